#pragma once
// The preference kinds' classes and field IDs, looked up once when the Java VM starts (after the preference base
// class) and released at terminate.

#include <jni.h>

namespace xmlbridge {

// False at the first class or field the converter lacks.
bool CachePrefsFieldIds(JNIEnv* env);
void ReleasePrefsClasses(JNIEnv* env);

} // namespace xmlbridge
