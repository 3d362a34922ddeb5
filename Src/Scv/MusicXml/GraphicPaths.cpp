/*
 * Moves a graphic's path between a Java string and the buffer the host uses, where the buffer's
 * wide flag alone chooses UTF-16 units or bytes in both directions.
 */
#include "Scv/MusicXml/GraphicPaths.h"

namespace xmlbridge {

bool CopyJavaPath(JNIEnv* env, jstring path, GraphicPathBuffer& buffer) {
    if (!path)
        return false;
    if (buffer.wide)
        return JavaTextToUtf16Path(env, path, buffer.units);
    return JavaTextToBytePath(env, path, reinterpret_cast<char*>(buffer.units));
}

jstring JavaPathOf(JNIEnv* env, const GraphicPathBuffer& buffer) {
    return buffer.wide ? NewJavaTextFromUtf16Path(env, buffer.units) : NewJavaTextFromBytePath(env, buffer.Bytes());
}

} // namespace xmlbridge
