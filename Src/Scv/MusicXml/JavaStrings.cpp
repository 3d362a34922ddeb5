/*
 * Carries text between C++ and Java by two routes. Byte text goes through a temporary Java byte
 * array and the String constructors or getBytes, so Java does the charset work; UTF-16 units are
 * copied straight across. The class and method ids of the byte route come from the cache behind
 * Java(). The fixed-field writers first fetch the whole text as a C++ string and touch the field
 * only once that has succeeded.
 */
#include "Scv/MusicXml/JavaStrings.h"

#include "Scv/MusicXml/JavaCaches.h"

#include <algorithm>
#include <cstring>

namespace xmlbridge {
namespace {

// A byte array of the bytes; null on failure.
jbyteArray NewBytes(JNIEnv* env, const char* bytes, size_t length) {
    // jsize is a signed 32-bit type, so a longer length would change value in the casts below.
    if (length > static_cast<size_t>(INT32_MAX))
        return nullptr;
    jbyteArray array = env->NewByteArray(static_cast<jsize>(length));
    if (!array)
        return nullptr;
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(length), reinterpret_cast<const jbyte*>(bytes));
    return array;
}

// A field filled to its last byte has no zero, and the limit stops the scan there: ten non-zero
// bytes with limit 10 give 10. Null counts as empty.
size_t BoundedLength(const char* bytes, size_t limit) {
    return bytes ? strnlen(bytes, limit) : 0;
}

bool NonEmpty(JNIEnv* env, jstring string) {
    return string && env->GetStringLength(string) > 0;
}

// The bytes of an array answered by getBytes; nothing when the call threw.
std::optional<std::string> TakeBytes(JNIEnv* env, jobject array) {
    // The exception stays pending here, so the caller decides whether to clear it or pass it on.
    if (env->ExceptionCheck() || !array)
        return std::nullopt;
    auto bytes = static_cast<jbyteArray>(array);
    const jsize length = env->GetArrayLength(bytes);
    std::string out(static_cast<size_t>(length), '\0');
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    // Freed at once, so that many conversions within one native call do not pile up local
    // references.
    env->DeleteLocalRef(array);
    return out;
}

} // namespace

jstring NewJavaString(JNIEnv* env, const char* bytes, size_t limit) {
    return NewJavaStringEncoded(env, bytes, limit, nullptr);
}

jstring NewJavaStringEncoded(JNIEnv* env, const char* bytes, size_t limit, jstring encoding) {
    const StringMembers& s = Java().string;
    // Room for the two local references made below, the array and the string.
    if (!s.cls || env->EnsureLocalCapacity(2) < 0)
        return nullptr;
    jbyteArray array = NewBytes(env, bytes ? bytes : "", BoundedLength(bytes, limit));
    if (!array)
        return nullptr;
    jobject string = nullptr;
    if (NonEmpty(env, encoding)) {
        string = env->NewObject(s.cls, s.fromBytesEncoded, array, encoding);
        // An unknown charset name makes the constructor throw. The exception has to go before the
        // next NewObject, which may not be called with one pending.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            string = nullptr;
        }
    }
    // Reached without a string when no name was given or the named charset failed; the same array
    // serves again.
    if (!string)
        string = env->NewObject(s.cls, s.fromBytes, array);
    // DeleteLocalRef is allowed while an exception is pending, so the array is released even if
    // the constructor threw.
    env->DeleteLocalRef(array);
    return static_cast<jstring>(string);
}

jstring NewJavaStringFromUtf16(JNIEnv* env, const char16_t* text, size_t limit) {
    size_t length = 0;
    // The limit is tested before the unit is read, so a full buffer without a zero is not overrun.
    while (text && length < limit && text[length])
        ++length;
    if (length > static_cast<size_t>(INT32_MAX))
        return nullptr;
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(text ? text : u""), static_cast<jsize>(length));
}

std::optional<std::string> JavaStringToBytes(JNIEnv* env, jstring string) {
    const StringMembers& s = Java().string;
    if (!string || !s.getBytes)
        return std::nullopt;
    return TakeBytes(env, env->CallObjectMethod(string, s.getBytes));
}

std::optional<std::string> JavaStringToBytesEncoded(JNIEnv* env, jstring string, jstring encoding) {
    const StringMembers& s = Java().string;
    if (!string || !s.getBytesEncoded)
        return std::nullopt;
    if (NonEmpty(env, encoding)) {
        // This tests whether there is a result, not its length: an empty string converts to zero
        // bytes and still counts as success.
        if (auto bytes = TakeBytes(env, env->CallObjectMethod(string, s.getBytesEncoded, encoding)))
            return bytes;
        env->ExceptionClear();
    }
    return JavaStringToBytes(env, string);
}

std::optional<std::u16string> JavaStringToUtf16(JNIEnv* env, jstring string) {
    if (!string)
        return std::nullopt;
    // The length counts UTF-16 units, so a character outside the basic plane takes two.
    const jsize length = env->GetStringLength(string);
    std::u16string out(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(string, 0, length, reinterpret_cast<jchar*>(out.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    return out;
}

namespace {

bool BytesToField(const std::optional<std::string>& bytes, char* field, size_t n, bool force) {
    if (!bytes || n == 0)
        return false;
    const size_t copied = std::min(bytes->size(), n);
    std::memcpy(field, bytes->data(), copied);
    std::memset(field + copied, 0, n - copied);
    // An exact fit leaves no room for a zero either, hence >=. With n = 4, "abcd" becomes "abc"
    // and a zero under force, but keeps its four bytes without it.
    if (bytes->size() >= n && force)
        field[n - 1] = 0;
    return true;
}

} // namespace

bool JavaStringToByteField(JNIEnv* env, jstring string, char* field, size_t n, bool force) {
    return BytesToField(JavaStringToBytes(env, string), field, n, force);
}

bool JavaStringToByteFieldEncoded(JNIEnv* env, jstring string, jstring encoding, char* field, size_t n, bool force) {
    return BytesToField(JavaStringToBytesEncoded(env, string, encoding), field, n, force);
}

bool JavaStringToUtf16Field(JNIEnv* env, jstring string, char16_t* field, size_t n) {
    const std::optional<std::u16string> text = JavaStringToUtf16(env, string);
    if (!text || n == 0)
        return false;
    const size_t copied = std::min(text->size(), n);
    std::copy_n(text->data(), copied, field);
    std::fill(field + copied, field + n, u'\0');
    // Here an exact fit is kept whole: with n = 4, "abcd" fills the field without a zero, while
    // "abcde" becomes "abc" and a zero. Readers must therefore stop at n.
    if (text->size() > n)
        field[n - 1] = 0;
    return true;
}

bool JavaTextToUtf16Path(JNIEnv* env, jstring string, char16_t (&field)[kPathUnits]) {
    const std::optional<std::u16string> text = JavaStringToUtf16(env, string);
    if (!text)
        return false;
    // One unit is held back for the zero: a 300-unit text gives 259 units and one zero, a 10-unit
    // text 10 units and 250 zeros.
    const size_t copied = std::min(text->size(), kPathUnits - 1);
    std::copy_n(text->data(), copied, field);
    std::fill(field + copied, field + kPathUnits, u'\0');
    return true;
}

} // namespace xmlbridge
