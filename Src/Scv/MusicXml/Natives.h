#pragma once
// The natives of the converter's callback class, by group: each group's table of Java names, JNI signatures and
// functions, registered together when the Java VM starts. Each native's function bears the name of the Java method
// it implements. Every native traps native failures and answers its neutral value; none throws into Java.

#include <jni.h>

#include <vector>

namespace xmlbridge {

// The class the natives are registered with.
inline constexpr char kCallbackClass[] = "com/velmora/scorvotools/Pdk";
// The base class of the callback class that holds the Others kinds' named natives (KindNatives.def).
inline constexpr char kKindsClass[] = "com/velmora/scorvotools/PdkKinds";

std::vector<JNINativeMethod> DocumentNatives();
std::vector<JNINativeMethod> RecordNatives();
std::vector<JNINativeMethod> FrameNatives();
std::vector<JNINativeMethod> TextNatives();
std::vector<JNINativeMethod> HeaderNatives();
std::vector<JNINativeMethod> SlotNatives();
std::vector<JNINativeMethod> MetricsNatives();
std::vector<JNINativeMethod> OtherGraphicNatives();
std::vector<JNINativeMethod> KindNatives();

// The body's answer, or the fallback when it fails (out of memory and the like).
template <class R, class F> R Guarded(R fallback, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

// A table row: the native's Java name, its signature and its function.
template <class F> JNINativeMethod Native(const char* name, const char* signature, F* function) {
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(function)};
}

} // namespace xmlbridge
