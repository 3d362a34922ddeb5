// The copy routines of the lyric syllable assignments (verse, chorus and section, in their older and newer tags) and
// of the lyric entry information. A loaded assignment also brings its syllable's text, style, hyphen and width, so
// that the converter need not read the text block itself; the text never goes back to the host.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/EntryDetailCopies.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/RecordRoutines.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <algorithm>
#include <cstring>

namespace xmlbridge {
namespace {

constexpr uint32_t kLyricTags[] = {0x65647665, 0x65646368, 0x65647365, 0x53647645, 0x53646348, 0x53647345};
constexpr uint32_t kUtf16From = 0x11000000;
constexpr uint32_t kPairFrom = 0x10000000;
constexpr uint32_t kOlderLyricVersion = 0x0F000200;
constexpr int kPairWords = 10;
constexpr int kOlderWords = 5;
// The syllable services' buffer: 255 characters and the zero after them.
constexpr int16_t kSyllableCapacity = 256;

// The Lyric class's fields by their place in the looked-up list.
enum LyricField {
    kRawTextNum,
    kSyll,
    kHorzOff,
    kVertOff,
    kWext,
    kFloatingHorzOff,
    kLyrFlags,
    kSyllStr,
    kSyllLen,
    kLyricFont,
    kSize,
    kEfx,
    kRed,
    kGreen,
    kBlue,
    kTracking,
    kBaselineShift,
    kSuperscript,
    kHyphen,
    kWidth,
    kEncoding
};

jfieldID LyricFieldId(LyricField field) {
    return EntryDetailField(EntryDetailClass::Lyric, field);
}

// The layout a versionValue names: the pair of incidents with flags, or the older single incident.
struct Tier {
    bool pair;
    bool utf16;
    uint32_t version;
};

Tier TierOf(JNIEnv* env, jobject lyric) {
    const uint32_t value = EntryDetailVersionOf(env, lyric);
    if (value >= kUtf16From)
        return {true, true, kBridgeVersion};
    if (value >= kPairFrom)
        return {true, false, kBridgeVersion};
    return {false, false, kOlderLyricVersion};
}

int32_t SizeOf(const Tier& tier) {
    return static_cast<int32_t>((tier.pair ? kPairWords : kOlderWords) * sizeof(int16_t));
}

// The record words of the tier: offsets 0 to 12 of the pair (the rest 0), or 0 to 8 of the single incident.
void FillLyric(JNIEnv* env, jobject lyric, const Tier& tier, int16_t (&words)[kPairWords]) {
    const int exchanged = tier.pair ? kLyrFlags + 1 : kOlderWords;
    for (int i = 0; i < exchanged; ++i)
        words[i] = env->GetShortField(lyric, LyricFieldId(static_cast<LyricField>(i)));
}

bool CreateLyric(JNIEnv* env, jobject lyric, const RecordKey& key, uint32_t tag) {
    const Tier tier = TierOf(env, lyric);
    int16_t words[kPairWords] = {};
    FillLyric(env, lyric, tier, words);
    return CreateEntryDetailRecord(env, lyric, tag, EntryDetailKeyFrom(key), words, SizeOf(tier), tier.version);
}

bool SaveLyric(JNIEnv* env, jobject lyric, uint32_t tag) {
    const Tier tier = TierOf(env, lyric);
    int16_t words[kPairWords] = {};
    FillLyric(env, lyric, tier, words);
    return SaveEntryDetailRecord(env, lyric, tag, words, SizeOf(tier), tier.version);
}

bool DeleteLyric(JNIEnv* env, jobject lyric, uint32_t tag) {
    return DeleteEntryDetailRecord(env, lyric, tag, TierOf(env, lyric).version);
}

// The syllable's text as the service gave it: UTF-16 units up to the reported length (never past the buffer's
// text), or zero-terminated bytes through the object's encoding.
jstring SyllableText(JNIEnv* env, jobject lyric, const Tier& tier, const char16_t* wide, const char* narrow,
                     int16_t length) {
    if (tier.utf16) {
        const size_t units = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(length, 0)),
                                              static_cast<size_t>(kSyllableCapacity - 1));
        return NewJavaStringFromUtf16(env, wide, units);
    }
    auto encoding = static_cast<jstring>(env->GetObjectField(lyric, LyricFieldId(kEncoding)));
    jstring text = NewJavaStringEncoded(env, narrow, static_cast<size_t>(kSyllableCapacity - 1), encoding);
    if (encoding)
        env->DeleteLocalRef(encoding);
    return text;
}

bool LoadLyric(JNIEnv* env, jobject lyric, const RecordKey& key, int32_t direction, uint32_t tag) {
    const Tier tier = TierOf(env, lyric);
    EntryDetailKey block = EntryDetailKeyFrom(key);
    int16_t words[kPairWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, words, SizeOf(tier), tier.version))
        return false;
    int16_t length = 0;
    int16_t hyphen = 0;
    int32_t width = 0;
    PlugInTextState style{};
    char16_t wide[kSyllableCapacity] = {};
    char narrow[kSyllableCapacity] = {};
    // The service names the lyric kind by the tag's two characters.
    const auto kind = static_cast<int16_t>(tag & 0xFFFF);
    const auto number = static_cast<uint16_t>(words[kRawTextNum]);
    const bool found = tier.utf16 ? api::SX_SyllableInfo_UTF16(kind, number, words[kSyll], wide, kSyllableCapacity,
                                                               &length, &style, &hyphen, &width, tier.version) != 0
                                  : api::SX_SyllableInfo(kind, number, words[kSyll], narrow, kSyllableCapacity, &length,
                                                         &style, &hyphen, &width, tier.version) != 0;
    const int exchanged = tier.pair ? kLyrFlags + 1 : kOlderWords;
    for (int i = 0; i < exchanged; ++i)
        env->SetShortField(lyric, LyricFieldId(static_cast<LyricField>(i)), words[i]);
    if (!tier.pair)
        env->SetShortField(lyric, LyricFieldId(kFloatingHorzOff), 0);
    if (!found) {
        length = 0;
        hyphen = 0;
        width = 0;
        style = PlugInTextState{};
    }
    jstring text = found ? SyllableText(env, lyric, tier, wide, narrow, length) : NewJavaString(env, "");
    env->SetObjectField(lyric, LyricFieldId(kSyllStr), text);
    if (text)
        env->DeleteLocalRef(text);
    unsigned char colour[4] = {};
    std::memcpy(colour, &style.values[0], sizeof colour);
    env->SetShortField(lyric, LyricFieldId(kSyllLen), length);
    env->SetShortField(lyric, LyricFieldId(kLyricFont), style.font);
    env->SetShortField(lyric, LyricFieldId(kSize), style.size);
    env->SetShortField(lyric, LyricFieldId(kEfx), style.effects);
    env->SetIntField(lyric, LyricFieldId(kRed), colour[0]);
    env->SetIntField(lyric, LyricFieldId(kGreen), colour[1]);
    env->SetIntField(lyric, LyricFieldId(kBlue), colour[2]);
    env->SetIntField(lyric, LyricFieldId(kTracking), style.values[1]);
    env->SetIntField(lyric, LyricFieldId(kBaselineShift), style.values[2]);
    env->SetIntField(lyric, LyricFieldId(kSuperscript), style.values[3]);
    env->SetBooleanField(lyric, LyricFieldId(kHyphen), hyphen != 0 ? JNI_TRUE : JNI_FALSE);
    env->SetIntField(lyric, LyricFieldId(kWidth), width);
    KeepEntryDetailKey(env, lyric, block);
    return true;
}

struct LyricRegistrations {
    LyricRegistrations() {
        for (uint32_t tag : kLyricTags)
            RecordRoutinesRegistration(RecordFamily::EntryDetail,
                                       {tag, CreateLyric, LoadLyric, SaveLyric, DeleteLyric});
    }
};
const LyricRegistrations kLyricRegistrations;

} // namespace
} // namespace xmlbridge
