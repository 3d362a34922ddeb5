// The natives of three small record kinds: the document's file header with its three version stamps, the clef
// definitions (the Globals records) and the settings incidents under the document-wide number, with the parts page
// set-up of its own form.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>

namespace xmlbridge {
namespace {

constexpr uint32_t kHeaderTag = 0x4F204845;
constexpr uint32_t kClefDefinitionTag = 0x67626366;
constexpr uint32_t kPartsPageTag = 0x6F743737;
// As a signed 16-bit number this is -2. The cast is needed because the key's number is an int16_t.
constexpr int16_t kSettingsNumber = static_cast<int16_t>(0xFFFE);
// A stamp keeps its year in one byte counted from here, so 1900 to 2155 can be stored.
constexpr int kYearBase = 1900;

#pragma pack(push, 1)
// The members add up to 3 + 3 + 4 + 4 + 4 + 4 + 4 + 12 = 38 bytes. Without the packing,
// mensorVersion would move from offset 6 to 8 and everything after it would shift.
struct VersionStamp {
    uint8_t year, month, day;
    char modifiedBy[3];
    int32_t mensorVersion;
    char application[4];
    char platform[4];
    int32_t appVersion;
    int32_t fileVersion;
    uint8_t reserved[12];
};
// The record goes to and from the host as raw bytes, so the order and sizes of the members are the
// format: 32 + 64 + 4 + 3 * 38 + 64 + 32 + 64 + 10 = 384.
struct FileHeader {
    char type[32];
    char copyright[64];
    int8_t status[4];
    VersionStamp stamps[3]; // created, modified, printed
    char title[64];
    char composer[32];
    char userCopyright[64];
    uint8_t reserved[10];
};
struct ClefDefinition {
    int16_t adjust;
    int32_t clefChar;
    int16_t values[7]; // clefYdisp, baseAdjust, shapeID, font, size, efx, flag
};
// Only the width of clefChar differs from the newer record, but that moves all seven values two
// bytes forward and makes the record 18 bytes instead of 20.
struct OlderClefDefinition {
    int16_t adjust;
    int16_t clefChar;
    int16_t values[7];
};
// This is another view of the same twelve bytes that other settings hold as six words, so its size
// must stay equal to theirs.
struct PartsPage {
    int32_t height, width;
    int16_t scaling, leftTop;
};
#pragma pack(pop)
static_assert(sizeof(VersionStamp) == 38 && sizeof(FileHeader) == 384);
static_assert(sizeof(ClefDefinition) == 20 && sizeof(OlderClefDefinition) == 18 && sizeof(PartsPage) == 12);

// The result is null when the Java field is null. It is a JNI local reference and ends when the
// native returns.
jstring StringField(JNIEnv* env, jobject object, jfieldID field) {
    return static_cast<jstring>(env->GetObjectField(object, field));
}

void LoadStamp(JNIEnv* env, jobject stamp, const VersionStamp& from) {
    const StampMembers& s = Java().header.stamp;
    // A stored 124 becomes 2024.
    env->SetShortField(stamp, s.year, static_cast<jshort>(from.year + kYearBase));
    env->SetShortField(stamp, s.month, from.month);
    env->SetShortField(stamp, s.day, from.day);
    // The size is passed because the text may fill all three bytes and leave no room for a closing
    // zero.
    env->SetObjectField(stamp, s.modifiedBy, NewJavaStringFixed(env, from.modifiedBy, sizeof from.modifiedBy));
    env->SetIntField(stamp, s.mensorVersion, from.mensorVersion);
    env->SetObjectField(stamp, s.application, NewJavaStringFixed(env, from.application, sizeof from.application));
    env->SetObjectField(stamp, s.platform, NewJavaStringFixed(env, from.platform, sizeof from.platform));
    env->SetIntField(stamp, s.appVersion, from.appVersion);
    env->SetIntField(stamp, s.fileVersion, from.fileVersion);
}

// The reverse of LoadStamp, field by field. The reserved bytes have no Java field and keep the
// zeros the caller's record began with.
void SaveStamp(JNIEnv* env, jobject stamp, VersionStamp& to) {
    const StampMembers& s = Java().header.stamp;
    // 2024 is stored as 124.
    to.year = static_cast<uint8_t>(env->GetShortField(stamp, s.year) - kYearBase);
    to.month = static_cast<uint8_t>(env->GetShortField(stamp, s.month));
    to.day = static_cast<uint8_t>(env->GetShortField(stamp, s.day));
    JavaStringToByteField(env, StringField(env, stamp, s.modifiedBy), to.modifiedBy, sizeof to.modifiedBy, false);
    to.mensorVersion = env->GetIntField(stamp, s.mensorVersion);
    JavaStringToByteField(env, StringField(env, stamp, s.application), to.application, sizeof to.application, false);
    JavaStringToByteField(env, StringField(env, stamp, s.platform), to.platform, sizeof to.platform, false);
    to.appVersion = env->GetIntField(stamp, s.appVersion);
    to.fileVersion = env->GetIntField(stamp, s.fileVersion);
}

jboolean JNICALL loadHeader(JNIEnv* env, jclass, jobject header) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        FileHeader record{};
        // The document's one header is kept under number 1, and saveHeader uses the same key.
        OthersKey key{1, 0, 0};
        int32_t size = sizeof record;
        if (!header || api::SX_LoadEData(kHeaderTag, &key, &record, &size, kBridgeVersion) == 0)
            return JNI_FALSE;
        const HeaderMembers& h = Java().header;
        const jstring encoding = StringField(env, header, h.encoding);
        env->SetObjectField(header, h.type, NewJavaStringFixed(env, record.type, sizeof record.type));
        env->SetObjectField(header, h.copyright, NewJavaStringFixed(env, record.copyright, sizeof record.copyright));
        // The converter's own array is filled in place. When it is missing or shorter than four
        // bytes it is skipped, and the rest of the header still loads.
        if (auto status = static_cast<jbyteArray>(env->GetObjectField(header, h.status));
            status && env->GetArrayLength(status) >= 4)
            env->SetByteArrayRegion(status, 0, 4, record.status);
        env->SetObjectField(header, h.title, NewJavaStringEncoded(env, record.title, sizeof record.title, encoding));
        env->SetObjectField(header, h.composer,
                            NewJavaStringEncoded(env, record.composer, sizeof record.composer, encoding));
        env->SetObjectField(header, h.userCopyright,
                            NewJavaStringEncoded(env, record.userCopyright, sizeof record.userCopyright, encoding));
        // The three stamps are objects the converter has already made, in the record's order of
        // created, modified and printed. A null one is passed over.
        for (int i = 0; i < 3; ++i)
            if (jobject stamp = env->GetObjectField(header, h.stamps[i])) {
                LoadStamp(env, stamp, record.stamps[i]);
                env->DeleteLocalRef(stamp);
            }
        return JNI_TRUE;
    });
}

// A text into its field in the header's encoding, cut with a zero byte last.
void EncodedField(JNIEnv* env, jobject header, jfieldID field, jstring encoding, char* to, size_t size) {
    // The field must be zero-filled beforehand, since only the text's bytes are written. When the
    // string gives no bytes, the field stays empty.
    const std::optional<std::string> bytes = JavaStringToBytesEncoded(env, StringField(env, header, field), encoding);
    if (!bytes)
        return;
    // For the 32-byte composer at most 31 bytes are copied, so the last one keeps its zero.
    const size_t n = std::min(bytes->size(), size - 1);
    std::memcpy(to, bytes->data(), n);
}

jboolean JNICALL saveHeader(JNIEnv* env, jclass, jobject header) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!header)
            return JNI_FALSE;
        const HeaderMembers& h = Java().header;
        // The record is built from zeros and not from the stored header. The reserved bytes, a
        // missing status array and a missing stamp are therefore saved as zeros.
        FileHeader record{};
        JavaStringToByteField(env, StringField(env, header, h.type), record.type, sizeof record.type, true);
        JavaStringToByteField(env, StringField(env, header, h.copyright), record.copyright, sizeof record.copyright,
                              true);
        if (auto status = static_cast<jbyteArray>(env->GetObjectField(header, h.status));
            status && env->GetArrayLength(status) >= 4)
            env->GetByteArrayRegion(status, 0, 4, record.status);
        const jstring encoding = StringField(env, header, h.encoding);
        EncodedField(env, header, h.title, encoding, record.title, sizeof record.title);
        EncodedField(env, header, h.composer, encoding, record.composer, sizeof record.composer);
        EncodedField(env, header, h.userCopyright, encoding, record.userCopyright, sizeof record.userCopyright);
        // Each stamp goes back to the place loadHeader took it from. The reference is released
        // within the loop, so it does not last until the native returns.
        for (int i = 0; i < 3; ++i)
            if (jobject stamp = env->GetObjectField(header, h.stamps[i])) {
                SaveStamp(env, stamp, record.stamps[i]);
                env->DeleteLocalRef(stamp);
            }
        OthersKey key{1, 0, 0};
        return api::SX_SaveEData(kHeaderTag, &key, &record, sizeof record, kBridgeVersion) != 0;
    });
}

// The version in the object chooses the record's form, and loading and saving both ask here. If
// the converter changes the version between the two, the clef is saved in the other form. The
// comparison is unsigned so that a high version is not taken for a negative one.
bool NewerClefLayout(JNIEnv* env, jobject clef) {
    return static_cast<uint32_t>(env->GetIntField(clef, Java().globals.versionValue)) >= kBridgeVersion;
}

jboolean JNICALL loadGlobals(JNIEnv* env, jclass, jobject globals, jshort number) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const GlobalsMembers& g = Java().globals;
        // The class is checked besides the tag because the field IDs used below belong to the clef
        // definition class, and JNI does not allow them on an object of another class.
        if (!globals || static_cast<uint32_t>(env->GetIntField(globals, g.tagValue)) != kClefDefinitionTag ||
            !env->IsInstanceOf(globals, g.clefDef))
            return JNI_FALSE;
        OthersKey key{number, 0, 0};
        // Both forms are read into these shared values, so the copying into the Java object below
        // is written only once.
        int16_t values[7] = {};
        int16_t adjust = 0;
        if (NewerClefLayout(env, globals)) {
            ClefDefinition record{};
            int32_t size = sizeof record;
            if (api::SX_LoadEData(kClefDefinitionTag, &key, &record, &size, kBridgeVersion) == 0)
                return JNI_FALSE;
            adjust = record.adjust;
            // The newer form sets clefChar and the older one sets clefCharNative. The field of the
            // form not in use keeps what it had.
            env->SetIntField(globals, g.clefChar, record.clefChar);
            std::memcpy(values, record.values, sizeof values);
        } else {
            OlderClefDefinition record{};
            int32_t size = sizeof record;
            if (api::SX_LoadEData(kClefDefinitionTag, &key, &record, &size, kVersion8BitText) == 0)
                return JNI_FALSE;
            adjust = record.adjust;
            env->SetShortField(globals, g.clefCharNative, record.clefChar);
            std::memcpy(values, record.values, sizeof values);
        }
        env->SetShortField(globals, g.adjust, adjust);
        for (size_t i = 0; i < std::size(values); ++i)
            env->SetShortField(globals, g.values[i], values[i]);
        // The number is kept in the object because saveGlobals gets none as a parameter and reads
        // it from here.
        env->SetShortField(globals, g.globalsNumber, key.cmper);
        return JNI_TRUE;
    });
}

jboolean JNICALL saveGlobals(JNIEnv* env, jclass, jobject globals) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const GlobalsMembers& g = Java().globals;
        if (!globals || static_cast<uint32_t>(env->GetIntField(globals, g.tagValue)) != kClefDefinitionTag ||
            !env->IsInstanceOf(globals, g.clefDef))
            return JNI_FALSE;
        // The number comes from the object, so a clef is saved under the one it was loaded with
        // unless the converter has changed the field.
        OthersKey key{env->GetShortField(globals, g.globalsNumber), 0, 0};
        int16_t values[7] = {};
        for (size_t i = 0; i < std::size(values); ++i)
            values[i] = env->GetShortField(globals, g.values[i]);
        if (NewerClefLayout(env, globals)) {
            // The values are given in the order of the structure's members, so reordering the
            // structure would need the same change here.
            ClefDefinition record{env->GetShortField(globals, g.adjust), env->GetIntField(globals, g.clefChar), {}};
            std::memcpy(record.values, values, sizeof values);
            return api::SX_SaveEData(kClefDefinitionTag, &key, &record, sizeof record, kBridgeVersion) != 0;
        }
        OlderClefDefinition record{
            env->GetShortField(globals, g.adjust), env->GetShortField(globals, g.clefCharNative), {}};
        std::memcpy(record.values, values, sizeof values);
        return api::SX_SaveEData(kClefDefinitionTag, &key, &record, sizeof record, kVersion8BitText) != 0;
    });
}

// All three conditions must hold. The same tag with number 1, or an object of another class, is
// handled as six plain words. The class test also comes before any use of the page's fields, which
// other settings objects need not have.
bool PartsPageForm(JNIEnv* env, jobject settings, uint32_t tag, jshort number) {
    return tag == kPartsPageTag && number == 0 && env->IsInstanceOf(settings, Java().settings.settings77);
}

jboolean JNICALL loadSettings(JNIEnv* env, jclass, jobject settings, jshort number) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!settings)
            return JNI_FALSE;
        const SettingsMembers& s = Java().settings;
        const auto tag = static_cast<uint32_t>(env->GetIntField(settings, s.tagValue));
        // The first part of the key is the same for all settings. The tag says which kind is
        // meant, and the converter's number chooses the incident under it.
        OthersKey key{kSettingsNumber, number, 0};
        int16_t words[6] = {};
        int32_t size = sizeof words;
        if (api::SX_LoadEData(tag, &key, words, &size, kBridgeVersion) == 0)
            return JNI_FALSE;
        if (PartsPageForm(env, settings, tag, number)) {
            PartsPage page{};
            // The twelve bytes are read anew as a page: words 0 and 1 are the height, 2 and 3 the
            // width, 4 the scaling and 5 the left and top value.
            std::memcpy(&page, words, sizeof page);
            env->SetIntField(settings, s.partsPageHeight, page.height);
            env->SetIntField(settings, s.partsPageWidth, page.width);
            env->SetShortField(settings, s.partsPageScaling, page.scaling);
            env->SetShortField(settings, s.partsLeftTop, page.leftTop);
            return JNI_TRUE;
        }
        auto values = static_cast<jshortArray>(env->GetObjectField(settings, s.values));
        // The array must be there with room for six values. A longer one is accepted, and its
        // elements from index 6 on are left alone.
        if (!values || env->GetArrayLength(values) < 6)
            return JNI_FALSE;
        env->SetShortArrayRegion(values, 0, 6, words);
        return JNI_TRUE;
    });
}

jboolean JNICALL saveSettings(JNIEnv* env, jclass, jobject settings, jshort number) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!settings)
            return JNI_FALSE;
        const SettingsMembers& s = Java().settings;
        const auto tag = static_cast<uint32_t>(env->GetIntField(settings, s.tagValue));
        int16_t words[6] = {};
        // The same test as in loadSettings decides the form, so a page loaded into its own fields
        // is also saved from them and not from the values array.
        if (PartsPageForm(env, settings, tag, number)) {
            const PartsPage page{
                env->GetIntField(settings, s.partsPageHeight), env->GetIntField(settings, s.partsPageWidth),
                env->GetShortField(settings, s.partsPageScaling), env->GetShortField(settings, s.partsLeftTop)};
            std::memcpy(words, &page, sizeof page);
        } else {
            auto values = static_cast<jshortArray>(env->GetObjectField(settings, s.values));
            // A missing or short array ends the call before the host is reached, so the stored
            // record stays as it was.
            if (!values || env->GetArrayLength(values) < 6)
                return JNI_FALSE;
            env->GetShortArrayRegion(values, 0, 6, words);
        }
        // Both forms end in the same twelve bytes, so one save under the key loadSettings uses
        // serves them.
        OthersKey key{kSettingsNumber, number, 0};
        return api::SX_SaveEData(tag, &key, words, sizeof words, kBridgeVersion) != 0;
    });
}

} // namespace

// saveGlobals is the one settings or clef native without an S in its signature, because its number
// travels in the object. The others take it as a jshort parameter.
std::vector<JNINativeMethod> HeaderNatives() {
    return {
        Native("loadSettings", "(Lcom/velmora/scorvotools/Settings;S)Z", loadSettings),
        Native("saveSettings", "(Lcom/velmora/scorvotools/Settings;S)Z", saveSettings),
        Native("loadGlobals", "(Lcom/velmora/scorvotools/Globals;S)Z", loadGlobals),
        Native("saveGlobals", "(Lcom/velmora/scorvotools/Globals;)Z", saveGlobals),
        Native("loadHeader", "(Lcom/velmora/scorvotools/Header;)Z", loadHeader),
        Native("saveHeader", "(Lcom/velmora/scorvotools/Header;)Z", saveHeader),
    };
}

} // namespace xmlbridge
