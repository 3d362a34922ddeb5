// The document's fonts the converter exchanges: the newer record with the font's name, or the older exchange that
// spreads a font over four records of twelve bytes (its character set and family, then 36 bytes of its name). A
// load always takes the name the program now gives the font's number.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/OtherCopies.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>

namespace xmlbridge {
namespace {

constexpr uint32_t kFontTag = 0x534F464E;
constexpr uint32_t kOlderFontTag = 0x6F6E464E;
constexpr uint32_t kFontPieceTag = 0x6F74464E;
// The newer record is exchanged from this converter version on.
constexpr uint32_t kNewerFontFrom = 0x12000000;
constexpr int32_t kFontSize = 108;
constexpr int32_t kOlderFontSize = 268;
constexpr int32_t kFontNameOffset = 12;
constexpr int32_t kFontNameField = 96;
// The older exchange converts the name into a field of this size and sends its first three twelve-byte pieces.
constexpr int32_t kOlderNameField = 256;
constexpr int32_t kPieceSize = 12;
constexpr int16_t kNamePieces = 3;
constexpr size_t kHostFontName = 256;

constexpr OtherCell kFontFamily[] = {I16(0, Field::FontInfo::charsetAndOS), I16(2, Field::FontInfo::pitchAndFamily)};

bool NewerFont(JNIEnv* env, jobject record) {
    return static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(Field::Other::versionValue))) >= kNewerFontFrom;
}

// The font's name in the object's encoding into a field (zero-filled, its last byte 0).
void NameInto(JNIEnv* env, jobject record, char* field, size_t size) {
    const auto name = static_cast<jstring>(env->GetObjectField(record, OtherFieldId(Field::FontInfo::fontName)));
    const auto encoding = static_cast<jstring>(env->GetObjectField(record, OtherFieldId(Field::FontInfo::encoding)));
    if (name)
        JavaStringToByteFieldEncoded(env, name, encoding, field, size, true);
    for (jstring local : {name, encoding})
        if (local)
            env->DeleteLocalRef(local);
}

bool SendFont(JNIEnv* env, jobject record, OthersKey& key, bool create) {
    const auto send = [&](uint32_t tag, const uint8_t* bytes, int32_t size, uint32_t version) {
        return create ? api::SX_CreateEData(tag, &key, bytes, size, version) != 0
                      : api::SX_SaveEData(tag, &key, bytes, size, version) != 0;
    };
    if (NewerFont(env, record)) {
        uint8_t bytes[kFontSize] = {};
        WriteOtherCells(env, record, kFontFamily, bytes);
        NameInto(env, record, reinterpret_cast<char*>(bytes + kFontNameOffset), kFontNameField);
        return send(kFontTag, bytes, kFontSize, kBridgeVersion);
    }
    char name[kOlderNameField] = {};
    NameInto(env, record, name, sizeof name);
    key.inci = 0;
    uint8_t family[kPieceSize] = {};
    WriteOtherCells(env, record, kFontFamily, family);
    const bool sent = send(kFontPieceTag, family, kPieceSize, kVersion8BitText);
    // The name's pieces go to the incidents after the family, under the cmper the host kept.
    const OthersKey first = key;
    for (int16_t piece = 0; piece < kNamePieces; ++piece) {
        key.inci = static_cast<int16_t>(piece + 1);
        send(kFontPieceTag, reinterpret_cast<const uint8_t*>(name + piece * kPieceSize), kPieceSize, kVersion8BitText);
    }
    key = first;
    return sent;
}

bool CreateFont(JNIEnv* env, jobject record, const RecordKey& at, uint32_t) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    const bool created = SendFont(env, record, key, true);
    KeepOthersKey(env, record, key);
    return created;
}

bool SaveFont(JNIEnv* env, jobject record, uint32_t) {
    OthersKey key = OthersKeyOf(env, record);
    return SendFont(env, record, key, false);
}

bool LoadFont(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t) {
    const bool newer = NewerFont(env, record);
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    uint8_t bytes[kOlderFontSize] = {};
    if (!LoadRecordInDirection(newer ? kFontTag : kOlderFontTag, &key, direction, bytes,
                               newer ? kFontSize : kOlderFontSize, newer ? kBridgeVersion : kVersion8BitText))
        return false;
    ReadOtherCells(env, record, kFontFamily, bytes);
    char name[kHostFontName] = {};
    const auto encoding = static_cast<jstring>(env->GetObjectField(record, OtherFieldId(Field::FontInfo::encoding)));
    const jstring text = api::SX_FontNumToName(key.cmper, name, kBridgeVersion) != 0
                             ? NewJavaStringEncoded(env, name, sizeof name, encoding)
                             : NewJavaString(env, "");
    env->SetObjectField(record, OtherFieldId(Field::FontInfo::fontName), text);
    for (jstring local : {text, encoding})
        if (local)
            env->DeleteLocalRef(local);
    KeepOthersKey(env, record, key);
    return true;
}

const RecordRoutinesRegistration kFont(RecordFamily::Other, {kFontTag, CreateFont, LoadFont, SaveFont, nullptr});

} // namespace
} // namespace xmlbridge
