// The copy routines of the two details that carry text: the key symbol list (at most nine bytes in a 10-byte field)
// and the text detail (zero-terminated bytes of any length), both through the object's charset. Unlike the other
// details, a create keeps the key only when the host took the record, and a failed load clears the string.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <optional>
#include <string>
#include <vector>

namespace xmlbridge {
namespace {

// Carries one string per detail between a Java object and a host record. Create and save turn the
// string into bytes before they call the host, so a string that cannot be converted sends nothing.
// Load works the other way: it reads into a local buffer, builds a Java string from it and then
// keeps the key the host was asked with. The two registrations at the end tie the routines to
// their tags.
constexpr uint32_t kKeySymbolListTag = 0x64744B53;
constexpr uint32_t kDetailStringTag = 0x6473444E;
constexpr size_t kKeySymbolBytes = 10;

// A string field of the object and its encoding, with their local references dropped at the end of the scope.
class StringAndEncoding {
public:
    // The members are initialised in the order they are declared. A field that is null in Java
    // gives a null reference here, which the destructor has to skip.
    StringAndEncoding(JNIEnv* env, jobject detail, jfieldID string, jfieldID encoding)
        : env(env), text(static_cast<jstring>(env->GetObjectField(detail, string))),
          charset(static_cast<jstring>(env->GetObjectField(detail, encoding))) {}
    ~StringAndEncoding() {
        if (text)
            env->DeleteLocalRef(text);
        if (charset)
            env->DeleteLocalRef(charset);
    }
    // A copy would delete the same two local references a second time.
    StringAndEncoding(const StringAndEncoding&) = delete;
    StringAndEncoding& operator=(const StringAndEncoding&) = delete;

    JNIEnv* env;
    jstring text;
    jstring charset;
};

void StoreString(JNIEnv* env, jobject detail, jfieldID field, const char* bytes, size_t limit, jfieldID encoding) {
    auto charset = static_cast<jstring>(env->GetObjectField(detail, encoding));
    jstring text = NewJavaStringEncoded(env, bytes, limit, charset);
    // A null text is stored as well, so the old string does not survive when no new one could be
    // made. Once the field is set it keeps the string alive, and the local reference can go.
    env->SetObjectField(detail, field, text);
    if (text)
        env->DeleteLocalRef(text);
    if (charset)
        env->DeleteLocalRef(charset);
}

// The array reference fixes the size at compile time, so a caller cannot pass a shorter buffer
// than the length given to the conversion.
bool KeySymbolsOf(JNIEnv* env, jobject detail, char (&field)[kKeySymbolBytes]) {
    const KeySymbolListMembers& k = Java().keySymbolList;
    const StringAndEncoding string(env, detail, k.string, k.encoding);
    return JavaStringToByteFieldEncoded(env, string.text, string.charset, field, kKeySymbolBytes, true);
}

bool CreateKeySymbolList(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    char field[kKeySymbolBytes] = {};
    if (!KeySymbolsOf(env, detail, field))
        return false;
    DetailKey block = DetailKeyFrom(key);
    if (api::SX_CreateEData(tag, &block, field, kKeySymbolBytes, kBridgeVersion) == 0)
        return false;
    // The host gets the key by address, so the object keeps the block as it stands after the call,
    // not the key that was passed in.
    KeepDetailKey(env, detail, block);
    return true;
}

bool SaveKeySymbolList(JNIEnv* env, jobject detail, uint32_t tag) {
    char field[kKeySymbolBytes] = {};
    return KeySymbolsOf(env, detail, field) &&
           SaveDetailRecord(env, detail, tag, field, kKeySymbolBytes, kBridgeVersion);
}

bool LoadKeySymbolList(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    // A direction outside -1 to 1 is refused before the object is touched, so unlike a failed read
    // it leaves the string as it was.
    if (direction < -1 || direction > 1)
        return false;
    const KeySymbolListMembers& k = Java().keySymbolList;
    DetailKey block = DetailKeyFrom(key);
    char field[kKeySymbolBytes] = {};
    if (!LoadRecordInDirection(tag, &block, direction, field, kKeySymbolBytes, kBridgeVersion)) {
        env->SetObjectField(detail, k.string, nullptr);
        return false;
    }
    StoreString(env, detail, k.string, field, kKeySymbolBytes, k.encoding);
    KeepDetailKey(env, detail, block);
    return true;
}

std::optional<std::string> DetailTextOf(JNIEnv* env, jobject detail) {
    const DetailMembers& d = Java().detail;
    const StringAndEncoding string(env, detail, d.text, d.encoding);
    return JavaStringToBytesEncoded(env, string.text, string.charset);
}

// The text's bytes and their zero; the record ends at the first zero the text holds.
int32_t RecordSizeOf(const std::string& bytes) {
    // Copying from c_str() stops at the first zero: "abc" gives 4, the five bytes "ab", zero, "cd"
    // give 3, and an empty text gives 1.
    return static_cast<int32_t>(std::string(bytes.c_str()).size() + 1);
}

bool CreateDetailString(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    const std::optional<std::string> bytes = DetailTextOf(env, detail);
    if (!bytes)
        return false;
    DetailKey block = DetailKeyFrom(key);
    if (api::SX_CreateEData(tag, &block, bytes->c_str(), RecordSizeOf(*bytes), kBridgeVersion) == 0)
        return false;
    KeepDetailKey(env, detail, block);
    return true;
}

bool SaveDetailString(JNIEnv* env, jobject detail, uint32_t tag) {
    const std::optional<std::string> bytes = DetailTextOf(env, detail);
    return bytes && SaveDetailRecord(env, detail, tag, bytes->c_str(), RecordSizeOf(*bytes), kBridgeVersion);
}

bool LoadDetailString(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    // There is no stepping for this detail: a request for the previous or next record returns
    // false and leaves the text alone.
    if (direction != 0)
        return false;
    const DetailMembers& d = Java().detail;
    DetailKey block = DetailKeyFrom(key);
    int32_t size = 0;
    std::vector<char> buffer;
    // The first call passes no buffer and asks for the size alone. A size of zero or less counts
    // as a failed load, which also keeps the cast below from a negative value.
    bool loaded = api::SX_LoadEData(tag, &block, nullptr, &size, kBridgeVersion) != 0 && size > 0;
    if (loaded) {
        // One zero byte more than the record, so the text ends even when the record has no
        // terminator. A size of 5 gives a buffer of 6, and StoreString gets the limit 5 back from
        // buffer.size() - 1, whatever the second call writes to size.
        buffer.assign(static_cast<size_t>(size) + 1, '\0');
        loaded = api::SX_LoadEData(tag, &block, buffer.data(), &size, kBridgeVersion) != 0;
    }
    if (!loaded) {
        env->SetObjectField(detail, d.text, nullptr);
        return false;
    }
    StoreString(env, detail, d.text, buffer.data(), buffer.size() - 1, d.encoding);
    KeepDetailKey(env, detail, block);
    return true;
}

// The slots are create, load, save and delete. Save and delete routines have the same signature,
// so the compiler would not notice the two being swapped.
const RecordRoutinesRegistration kKeySymbols(RecordFamily::Detail, {kKeySymbolListTag, CreateKeySymbolList,
                                                                    LoadKeySymbolList, SaveKeySymbolList, nullptr});
const RecordRoutinesRegistration kDetailString(RecordFamily::Detail, {kDetailStringTag, CreateDetailString,
                                                                      LoadDetailString, SaveDetailString, nullptr});

} // namespace
} // namespace xmlbridge
