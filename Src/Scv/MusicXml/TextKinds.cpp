// The Others records that end in a text of their own length: text expression definitions (a header of placement
// and playback values, then the expression's text) and the plain text records, and the file descriptors whose path
// is a text record of its own. The host tells a record's size before it is read.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/OtherCopies.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace xmlbridge {
namespace {

// A record the host reports larger than this is not read.
constexpr int32_t kLargestTextRecord = 1 << 20;

jstring TextField(JNIEnv* env, jobject record, OtherField field) {
    return static_cast<jstring>(env->GetObjectField(record, OtherFieldId(field)));
}

// Stores a new text in the field (the field keeps its value when none was made) and lets the reference go.
void StoreText(JNIEnv* env, jobject record, OtherField field, jstring text) {
    if (!text)
        return;
    env->SetObjectField(record, OtherFieldId(field), text);
    env->DeleteLocalRef(text);
}

enum class WholeRecord { Read, NotFound, Unreadable };

// The record found at the key (direction 0) or by a step to the previous or next one, read whole after the host
// told its size: not found when there is no such record (or the direction is none of the three), unreadable when
// the size query or the read fails.
WholeRecord LoadWholeRecord(uint32_t tag, OthersKey& key, int32_t direction, int32_t stepSize, uint32_t queryVersion,
                            uint32_t readVersion, std::vector<uint8_t>& bytes) {
    if (direction == 1 || direction == -1) {
        const bool stepped = direction == 1 ? api::SX_NextEData(tag, &key, nullptr, stepSize, queryVersion) != 0
                                            : api::SX_PreviousEData(tag, &key, nullptr, stepSize, queryVersion) != 0;
        if (!stepped)
            return WholeRecord::NotFound;
    } else if (direction != 0) {
        return WholeRecord::NotFound;
    }
    int32_t size = 0;
    if (api::SX_LoadEData(tag, &key, nullptr, &size, queryVersion) == 0 || size < 0 || size > kLargestTextRecord)
        return WholeRecord::Unreadable;
    bytes.assign(static_cast<size_t>(size), 0);
    return api::SX_LoadEData(tag, &key, bytes.data(), &size, readVersion) != 0 ? WholeRecord::Read
                                                                               : WholeRecord::Unreadable;
}

// The bytes before the first zero byte.
std::string UpToZero(std::string bytes) {
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return bytes;
}

// ---- Text expression definitions.

constexpr uint32_t kTextExpressionTag = 0x534F4454;
constexpr uint32_t kEmptyTextExpressionTag = 0x6F744454;
constexpr int32_t kEmptyTextExpressionSize = 14;

// Where the expression's text lies after the header, and in what form.
enum class TextForm { DescriptionUtf16, DescriptionBytes, EncodedText };

struct TextExpressionLayout {
    uint32_t lowest;
    uint32_t version;
    uint16_t header;
    TextForm form;
    std::span<const OtherCell> cells;
};

#define SCV_EXPRESSION_VALUES                                                                                          \
    I16(4, Field::Expression::value), I16(6, Field::Expression::auxdata1), I16(8, Field::Expression::playPass),        \
        I16(10, Field::Expression::flag)
#define SCV_EXPRESSION_NEWER_PLACEMENT                                                                                 \
    I16(12, Field::Expression::measAlign), I16(14, Field::Expression::measExprAlign),                                  \
        I16(16, Field::Expression::measXadjust), I16(24, Field::Expression::vertMeasAlign),                            \
        I16(26, Field::Expression::category), I16(30, Field::Expression::noteYadjustBaseline),                         \
        I16(32, Field::Expression::noteYadjustEntry)
constexpr OtherCell kNewerHeader[] = {I16(0, Field::TextExpression::textIDKey),
                                      I16(2, Field::TextExpression::categorySpecific), SCV_EXPRESSION_VALUES,
                                      SCV_EXPRESSION_NEWER_PLACEMENT};
// Before categories of their own the word is written 0 and read as 0.
constexpr OtherCell kNewerHeader2009[] = {I16(0, Field::TextExpression::textIDKey),
                                          LoadZero16(Field::TextExpression::categorySpecific), SCV_EXPRESSION_VALUES,
                                          SCV_EXPRESSION_NEWER_PLACEMENT};
constexpr OtherCell kMiddleHeader[] = {
    I16(0, Field::TextExpression::textIDKey),    SCV_EXPRESSION_VALUES,
    I16(12, Field::Expression::measAlign),       I16(14, Field::Expression::measExprAlign),
    I16(16, Field::Expression::measXadjust),     I16(18, Field::Expression::noteAlign),
    I16(20, Field::Expression::noteExprAlign),   I16(22, Field::Expression::noteXadjust),
    I16(24, Field::Expression::vertMeasAlign),   I16(26, Field::Expression::measYadjust),
    I16(28, Field::Expression::vertNoteAlign),   I16(30, Field::Expression::noteYadjustBaseline),
    I16(32, Field::Expression::noteYadjustEntry)};
constexpr OtherCell kOldestHeader[] = {I16(0, Field::TextExpression::sizeFont), I16(2, Field::TextExpression::efx),
                                       SCV_EXPRESSION_VALUES};
SCV_OTHER_CHECK(kNewerHeader, 34);
SCV_OTHER_CHECK(kMiddleHeader, 34);
SCV_OTHER_CHECK(kOldestHeader, 12);

constexpr TextExpressionLayout kTextExpressionLayouts[] = {
    {kBridgeVersion, kBridgeVersion, 34, TextForm::DescriptionUtf16, kNewerHeader},
    {kVersion2010, kVersion8BitText, 34, TextForm::DescriptionBytes, kNewerHeader},
    {kVersion2009, kVersion8BitText, 34, TextForm::DescriptionBytes, kNewerHeader2009},
    {kVersion2004, kVersion2008, 34, TextForm::DescriptionBytes, kMiddleHeader},
    {0, kVersion2003, 12, TextForm::EncodedText, kOldestHeader},
};

const TextExpressionLayout& TextExpressionLayoutOf(JNIEnv* env, jobject record) {
    const uint32_t version = VersionValueOf(env, record);
    for (const TextExpressionLayout& layout : kTextExpressionLayouts)
        if (layout.lowest <= version)
            return layout;
    return kTextExpressionLayouts[std::size(kTextExpressionLayouts) - 1];
}

// The record of the object: its header and its text with a terminator; empty when the text is the oldest form's
// empty text, which has a record of its own.
std::vector<uint8_t> TextExpressionRecord(JNIEnv* env, jobject record, const TextExpressionLayout& layout) {
    std::string text;
    if (layout.form == TextForm::DescriptionUtf16) {
        const jstring description = TextField(env, record, Field::TextExpression::descText);
        const std::u16string units = JavaStringToUtf16(env, description).value_or(u"");
        if (description)
            env->DeleteLocalRef(description);
        text.assign(reinterpret_cast<const char*>(units.data()), units.size() * 2);
        text.append(2, '\0');
    } else {
        const OtherField field =
            layout.form == TextForm::EncodedText ? Field::TextExpression::text : Field::TextExpression::descText;
        const jstring source = TextField(env, record, field);
        const jstring encoding = TextField(env, record, Field::TextExpression::encoding);
        const std::optional<std::string> bytes = layout.form == TextForm::EncodedText
                                                     ? JavaStringToBytesEncoded(env, source, encoding)
                                                     : JavaStringToBytes(env, source);
        for (jstring local : {source, encoding})
            if (local)
                env->DeleteLocalRef(local);
        text = UpToZero(bytes.value_or(""));
        if (text.empty() && layout.form == TextForm::EncodedText)
            return {};
        text.push_back('\0');
    }
    std::vector<uint8_t> bytes(layout.header + text.size(), 0);
    WriteOtherCells(env, record, layout.cells, bytes.data());
    std::memcpy(bytes.data() + layout.header, text.data(), text.size());
    return bytes;
}

// Create and save: the text-carrying record, or the oldest form's fixed record of an empty text.
bool SendTextExpression(JNIEnv* env, jobject record, OthersKey& key, bool create) {
    const TextExpressionLayout& layout = TextExpressionLayoutOf(env, record);
    std::vector<uint8_t> bytes = TextExpressionRecord(env, record, layout);
    uint32_t tag = kTextExpressionTag, version = layout.version;
    if (bytes.empty()) {
        bytes.assign(kEmptyTextExpressionSize, 0);
        WriteOtherCells(env, record, layout.cells, bytes.data());
        tag = kEmptyTextExpressionTag;
        version = create ? kVersion2003 : kVersionOldest;
    }
    const auto size = static_cast<int32_t>(bytes.size());
    return create ? api::SX_CreateEData(tag, &key, bytes.data(), size, version) != 0
                  : api::SX_SaveEData(tag, &key, bytes.data(), size, version) != 0;
}

bool CreateTextExpression(JNIEnv* env, jobject record, const RecordKey& at, uint32_t) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    const bool created = SendTextExpression(env, record, key, true);
    KeepOthersKey(env, record, key);
    return created;
}

bool SaveTextExpression(JNIEnv* env, jobject record, uint32_t) {
    OthersKey key = OthersKeyOf(env, record);
    return SendTextExpression(env, record, key, false);
}

bool LoadTextExpression(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t) {
    const TextExpressionLayout& layout = TextExpressionLayoutOf(env, record);
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    const int32_t stepSize = layout.form == TextForm::DescriptionUtf16   ? layout.header + 4
                             : layout.form == TextForm::DescriptionBytes ? layout.header + 2
                                                                         : kEmptyTextExpressionSize;
    std::vector<uint8_t> bytes;
    if (LoadWholeRecord(kTextExpressionTag, key, direction, stepSize, layout.version, layout.version, bytes) !=
        WholeRecord::Read)
        return false;
    const bool emptyText = layout.form == TextForm::EncodedText && bytes.size() < kEmptyTextExpressionSize;
    if (emptyText) {
        int32_t capacity = static_cast<int32_t>(bytes.size());
        bytes.assign(kEmptyTextExpressionSize, 0);
        if (api::SX_LoadEData(kEmptyTextExpressionTag, &key, bytes.data(), &capacity, kVersion2003) == 0)
            return false;
    }
    // A record shorter than its header is read as if the rest were zeros.
    bytes.resize(std::max<size_t>(bytes.size(), layout.header), 0);
    ReadOtherCells(env, record, layout.cells, bytes.data());
    const uint8_t* text = bytes.data() + layout.header;
    const size_t room = bytes.size() - layout.header;
    if (emptyText) {
        StoreText(env, record, Field::TextExpression::text, NewJavaString(env, ""));
    } else if (layout.form == TextForm::DescriptionUtf16) {
        std::u16string units(room / 2, u'\0');
        std::memcpy(units.data(), text, units.size() * 2);
        StoreText(env, record, Field::TextExpression::descText,
                  NewJavaStringFromUtf16(env, units.data(), units.size()));
    } else if (layout.form == TextForm::DescriptionBytes) {
        StoreText(env, record, Field::TextExpression::descText,
                  NewJavaString(env, reinterpret_cast<const char*>(text), room));
    } else {
        const jstring encoding = TextField(env, record, Field::TextExpression::encoding);
        StoreText(env, record, Field::TextExpression::text,
                  NewJavaStringEncoded(env, reinterpret_cast<const char*>(text), room, encoding));
        if (encoding)
            env->DeleteLocalRef(encoding);
    }
    KeepOthersKey(env, record, key);
    return true;
}

bool DeleteTextExpression(JNIEnv* env, jobject record, uint32_t) {
    OthersKey key = OthersKeyOf(env, record);
    return api::SX_DeleteEData(kTextExpressionTag, &key, TextExpressionLayoutOf(env, record).version) != 0;
}

const RecordRoutinesRegistration kTextExpression(RecordFamily::Other,
                                                 {kTextExpressionTag, CreateTextExpression, LoadTextExpression,
                                                  SaveTextExpression, DeleteTextExpression});

// ---- Plain text records: UTF-16 from the bridge's version on (8-bit text of the object's encoding before), and
// one kind that is always 8-bit.

constexpr uint32_t kEightBitTextTag = 0x6F734463;

bool WideText(JNIEnv* env, jobject record, uint32_t tag) {
    return tag != kEightBitTextTag && VersionValueOf(env, record) >= kBridgeVersion;
}

uint32_t EightBitVersion(uint32_t tag) {
    return tag == kEightBitTextTag ? kBridgeVersion : kVersion8BitText;
}

// The object's text with its terminator, in the tag's form; nothing when the text cannot be had.
std::optional<std::string> TextRecord(JNIEnv* env, jobject record, uint32_t tag) {
    const jstring text = TextField(env, record, Field::OtherString::text);
    std::optional<std::string> bytes;
    if (WideText(env, record, tag)) {
        if (const std::optional<std::u16string> units = JavaStringToUtf16(env, text)) {
            bytes.emplace(reinterpret_cast<const char*>(units->data()), units->size() * 2);
            bytes->append(2, '\0');
        }
    } else {
        const jstring encoding = TextField(env, record, Field::OtherString::encoding);
        if (const std::optional<std::string> encoded = JavaStringToBytesEncoded(env, text, encoding))
            bytes = UpToZero(*encoded) + '\0';
        if (encoding)
            env->DeleteLocalRef(encoding);
    }
    if (text)
        env->DeleteLocalRef(text);
    return bytes;
}

bool SendText(JNIEnv* env, jobject record, uint32_t tag, OthersKey& key, bool create) {
    const std::optional<std::string> bytes = TextRecord(env, record, tag);
    if (!bytes)
        return false;
    const uint32_t version = WideText(env, record, tag) ? kBridgeVersion : EightBitVersion(tag);
    const auto size = static_cast<int32_t>(bytes->size());
    return create ? api::SX_CreateEData(tag, &key, bytes->data(), size, version) != 0
                  : api::SX_SaveEData(tag, &key, bytes->data(), size, version) != 0;
}

// A failed create leaves the object's key as it was.
bool CreateText(JNIEnv* env, jobject record, const RecordKey& at, uint32_t tag) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    if (!SendText(env, record, tag, key, true))
        return false;
    KeepOthersKey(env, record, key);
    return true;
}

bool SaveText(JNIEnv* env, jobject record, uint32_t tag) {
    OthersKey key = OthersKeyOf(env, record);
    return SendText(env, record, tag, key, false);
}

bool LoadText(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t tag) {
    const bool wide = WideText(env, record, tag);
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    std::vector<uint8_t> bytes;
    const WholeRecord found =
        LoadWholeRecord(tag, key, direction, 0, kBridgeVersion, wide ? kBridgeVersion : EightBitVersion(tag), bytes);
    // A record that was found but could not be read clears the text.
    if (found == WholeRecord::Unreadable)
        env->SetObjectField(record, OtherFieldId(Field::OtherString::text), nullptr);
    if (found != WholeRecord::Read)
        return false;
    jstring text = nullptr;
    if (wide) {
        std::u16string units(bytes.size() / 2, u'\0');
        std::memcpy(units.data(), bytes.data(), units.size() * 2);
        text = NewJavaStringFromUtf16(env, units.data(), units.size());
    } else {
        const jstring encoding = TextField(env, record, Field::OtherString::encoding);
        text = NewJavaStringEncoded(env, reinterpret_cast<const char*>(bytes.data()), bytes.size(), encoding);
        if (encoding)
            env->DeleteLocalRef(encoding);
    }
    env->SetObjectField(record, OtherFieldId(Field::OtherString::text), text);
    if (text)
        env->DeleteLocalRef(text);
    KeepOthersKey(env, record, key);
    return true;
}

const RecordRoutinesRegistration kTexts[] = {
    {RecordFamily::Other, {0x6F73444C, CreateText, LoadText, SaveText, nullptr}},
    {RecordFamily::Other, {0x6F734554, CreateText, LoadText, SaveText, nullptr}},
    {RecordFamily::Other, {0x6F735254, CreateText, LoadText, SaveText, nullptr}},
    {RecordFamily::Other, {0x6F736F63, CreateText, LoadText, SaveText, nullptr}},
    {RecordFamily::Other, {kEightBitTextTag, CreateText, LoadText, SaveText, nullptr}},
};

// ---- File descriptors: the descriptor names its path by the number of a path record.

constexpr uint32_t kFileDescTag = 0x6F744664;
constexpr uint32_t kFilePathTag = 0x6F734670;
constexpr int32_t kFileDescSize = 12;
constexpr int16_t kStoredPathType = 1;
constexpr int16_t kNewNumber = -1;
constexpr int kPathIdOffset = 4;

constexpr OtherCell kFileDesc[] = {I16(0, Field::FileDesc::fdVersion), I16(2, Field::FileDesc::pathType),
                                   I16(kPathIdOffset, Field::FileDesc::pathID), I16(6, Field::FileDesc::volRefNum),
                                   I32(8, Field::FileDesc::dirID)};
SCV_OTHER_CHECK(kFileDesc, kFileDescSize);

// The descriptor with a new path record for a path that is not empty; false, sending nothing more, when the path
// record cannot be made.
bool SendFileDesc(JNIEnv* env, jobject record, OthersKey& key, bool create, bool& sent) {
    sent = false;
    uint8_t descriptor[kFileDescSize] = {};
    WriteOtherCells(env, record, kFileDesc, descriptor);
    const jstring path = TextField(env, record, Field::FileDesc::path);
    const std::string bytes = UpToZero(JavaStringToBytes(env, path).value_or(""));
    if (path)
        env->DeleteLocalRef(path);
    if (!bytes.empty()) {
        OthersKey pathKey{kNewNumber, 0, 0};
        if (api::SX_CreateEData(kFilePathTag, &pathKey, bytes.c_str(), static_cast<int32_t>(bytes.size() + 1),
                                kBridgeVersion) == 0)
            return false;
        std::memcpy(descriptor + kPathIdOffset, &pathKey.cmper, sizeof pathKey.cmper);
    }
    sent = true;
    return create ? api::SX_CreateEData(kFileDescTag, &key, descriptor, kFileDescSize, kBridgeVersion) != 0
                  : api::SX_SaveEData(kFileDescTag, &key, descriptor, kFileDescSize, kBridgeVersion) != 0;
}

bool CreateFileDesc(JNIEnv* env, jobject record, const RecordKey& at, uint32_t) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    bool sent = false;
    const bool created = SendFileDesc(env, record, key, true, sent);
    // A path that could not be stored sends no descriptor and leaves the object's key as it was.
    if (sent)
        KeepOthersKey(env, record, key);
    return created;
}

bool SaveFileDesc(JNIEnv* env, jobject record, uint32_t) {
    OthersKey key = OthersKeyOf(env, record);
    bool sent = false;
    return SendFileDesc(env, record, key, false, sent);
}

bool LoadFileDesc(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    uint8_t descriptor[kFileDescSize] = {};
    if (!LoadRecordInDirection(kFileDescTag, &key, direction, descriptor, kFileDescSize, kBridgeVersion))
        return false;
    ReadOtherCells(env, record, kFileDesc, descriptor);
    KeepOthersKey(env, record, key);
    int16_t pathType = 0, pathId = 0;
    std::memcpy(&pathType, descriptor + 2, sizeof pathType);
    std::memcpy(&pathId, descriptor + kPathIdOffset, sizeof pathId);
    if (pathType != kStoredPathType) {
        StoreText(env, record, Field::FileDesc::path, NewJavaString(env, ""));
        return true;
    }
    OthersKey pathKey{pathId, 0, 0};
    std::vector<uint8_t> bytes;
    switch (LoadWholeRecord(kFilePathTag, pathKey, 0, 0, kBridgeVersion, kBridgeVersion, bytes)) {
    case WholeRecord::Read:
        StoreText(env, record, Field::FileDesc::path,
                  NewJavaString(env, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        break;
    case WholeRecord::NotFound:
    case WholeRecord::Unreadable:
        // A path record that is not there is an empty path; one that cannot be read keeps the old path.
        if (bytes.empty())
            StoreText(env, record, Field::FileDesc::path, NewJavaString(env, ""));
        break;
    }
    return true;
}

const RecordRoutinesRegistration kFileDescRoutines(RecordFamily::Other,
                                                   {kFileDescTag, CreateFileDesc, LoadFileDesc, SaveFileDesc, nullptr});

} // namespace
} // namespace xmlbridge
