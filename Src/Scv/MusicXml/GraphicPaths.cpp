#include "Scv/MusicXml/GraphicPaths.h"

namespace xmlbridge {

bool CopyJavaPath(JNIEnv* env, jstring path, GraphicPathBuffer& buffer) {
    if (!path)
        return false;
    if (buffer.wide)
        return JavaStringToWidePath(env, path, buffer.units);
    return JavaStringToPath(env, path, reinterpret_cast<char*>(buffer.units));
}

jstring JavaPathOf(JNIEnv* env, const GraphicPathBuffer& buffer) {
    return buffer.wide ? NewJavaStringFromUtf16(env, buffer.units, kPathUnits)
                       : NewJavaStringFixed(env, buffer.Bytes(), kPathUnits);
}

} // namespace xmlbridge
