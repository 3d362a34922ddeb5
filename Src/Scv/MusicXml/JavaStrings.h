#pragma once
// Strings between the converter and the host: Java strings from zero-terminated bytes (the Java side's default
// charset, or a named one with the default as the fall-back), from UTF-16 text, and back into new buffers or fixed
// fields. Each conversion answers null (or leaves the field) on failure and never throws.

#include <jni.h>

#include <cstddef>
#include <optional>
#include <string>

namespace xmlbridge {

// Bytes up to the first zero (at most `limit`) through the default charset; null on failure.
jstring NewJavaString(JNIEnv* env, const char* bytes, size_t limit = SIZE_MAX);
// Zero-terminated bytes of the default charset, as the host's texts come; null on failure.
inline jstring NewJavaText(JNIEnv* env, const char* bytes) {
    return NewJavaString(env, bytes);
}
// Through the named charset when the name is a non-empty string, the default one when it is absent, empty or
// unknown to the Java side.
jstring NewJavaStringEncoded(JNIEnv* env, const char* bytes, size_t limit, jstring encoding);
// A fixed field of n bytes, not necessarily zero-terminated: its bytes up to the first zero or n.
inline jstring NewJavaStringFixed(JNIEnv* env, const char* bytes, size_t n) {
    return NewJavaString(env, bytes, n);
}
// A fixed 10-byte field through the named charset, as NewJavaStringEncoded.
inline constexpr size_t kFixedEncodedBytes = 10;
inline jstring NewJavaStringFixedEncoded(JNIEnv* env, const char* bytes, jstring encoding) {
    return NewJavaStringEncoded(env, bytes, kFixedEncodedBytes, encoding);
}
// UTF-16 units up to the first zero (at most `limit`).
jstring NewJavaStringFromUtf16(JNIEnv* env, const char16_t* text, size_t limit = SIZE_MAX);

// The default charset's bytes; nothing when getBytes throws (the exception is left pending) or the string is null.
std::optional<std::string> JavaStringToBytes(JNIEnv* env, jstring string);
// The named charset's bytes, the default charset's when the name is unknown (the exception cleared).
std::optional<std::string> JavaStringToBytesEncoded(JNIEnv* env, jstring string, jstring encoding);
// The string's UTF-16 units; nothing (the exception cleared) on failure.
std::optional<std::u16string> JavaStringToUtf16(JNIEnv* env, jstring string);

// Into a fixed field of n bytes: a shorter text is zero-filled, a longer one cut to n bytes, whose last is then 0
// when `force` is set. False (the field untouched) when the bytes cannot be had.
bool JavaStringToByteField(JNIEnv* env, jstring string, char* field, size_t n, bool force);
// The same through the named charset (the default one when the name is unknown).
bool JavaStringToByteFieldEncoded(JNIEnv* env, jstring string, jstring encoding, char* field, size_t n, bool force);
// Into a fixed field of n UTF-16 units: a shorter text is zero-filled, a longer one has its last unit set to 0.
bool JavaStringToUtf16Field(JNIEnv* env, jstring string, char16_t* field, size_t n);
// Into a 260-unit path field: at most 259 units and always a zero unit after them.
inline constexpr size_t kPathUnits = 260;
// Into a 260-byte path field, its last byte 0 when the bytes fill it.
inline bool JavaTextToBytePath(JNIEnv* env, jstring string, char* field) {
    return JavaStringToByteField(env, string, field, kPathUnits, true);
}
bool JavaTextToUtf16Path(JNIEnv* env, jstring string, char16_t (&field)[kPathUnits]);
// The record frame's names of the same two copies.
inline bool JavaStringToPath(JNIEnv* env, jstring string, char* field) {
    return JavaTextToBytePath(env, string, field);
}
inline bool JavaStringToWidePath(JNIEnv* env, jstring string, char16_t (&field)[kPathUnits]) {
    return JavaTextToUtf16Path(env, string, field);
}
// A path buffer's text up to its first zero (at most the whole buffer); null on failure.
inline jstring NewJavaTextFromUtf16Path(JNIEnv* env, const char16_t (&path)[kPathUnits]) {
    return NewJavaStringFromUtf16(env, path, kPathUnits);
}
inline jstring NewJavaTextFromBytePath(JNIEnv* env, const char* path) {
    return NewJavaStringFixed(env, path, kPathUnits);
}

} // namespace xmlbridge
