#pragma once
// The entry frames the converter loaded through the natives, as other natives reach them by the frame's handle.

#include <jni.h>

struct EXTGF2005a;

namespace xmlbridge {

// The frame the Tgf object's handle names while it is loaded (and whether it has the older layout); null otherwise.
EXTGF2005a* LoadedFrameOf(JNIEnv* env, jobject tgf, bool& older);

} // namespace xmlbridge
