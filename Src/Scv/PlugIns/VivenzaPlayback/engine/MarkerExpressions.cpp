/*
 * Turns an effect into a text expression of the document and hands back the id of its definition,
 * which can then be placed on a staff. GetMarkerExpression tries three sources in order: the
 * entries remembered in score.markers, the definitions already in the document, and last a newly
 * created one. Whatever id comes out is remembered, so a later request with a matching entry skips
 * the document. A key switch is stored in two host records, the text definition and a playback
 * record under the same id, and both the search and the creation have to treat it that way.
 * PlaceExpression is a separate step that takes the id.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/MarkerExpressions.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cstring>
#include <vector>

namespace vzp {
namespace {

// Key switches keep their raw MIDI message in this record, stored under the id of the text
// definition it belongs to.
constexpr uint32_t kPlaybackRecordTag = pdk::FourCC('o', 't', 'P', 'D');
constexpr int kHeadWords = 17;
constexpr int32_t kHeadBytes = kHeadWords * 2;
constexpr int32_t kDefinitionRoom = 600;
constexpr int kValueWord = 2, kAuxWord = 3, kExtraWord = 4, kFlagWord = 5, kStyleWord = 6, kBaselineWord = 12;
constexpr int16_t kTextStyle = 3;
constexpr uint16_t kTypeMask = 0x00FF;
// Set for the tempo and program types only. A program definition therefore gets the flag word
// 0x11C0 (0x1000, 0x100 and 192), and kTypeMask brings it back to 0xC0 when definitions are
// compared.
constexpr uint16_t kTypedValue = 0x1000;
constexpr int16_t kOffValue = 1000;
constexpr int16_t kNewRecord = -1;
// Playback types of the markers.
constexpr uint16_t kTempoType = 1, kRawMidiType = 4, kChannelType = 5, kSwingType = 14, kProgramType = 192;
constexpr int16_t kNoteOn = 0x90, kNoteOff = 0x80, kKeySwitchVelocity = 64, kRawMidiBytes = 3;
constexpr int kPlaybackWords = 6, kPlaybackKeyWord = 2;
// The flag the host also reads: the marker shows on screen, not on the printed page.
constexpr uint16_t kHiddenInPrint = 0x4000;
constexpr int16_t kTempoMarker = 103;

uint16_t PlaybackType(int16_t code) {
    switch (code) {
    case MarkerCode::kKeySwitch:
        return kRawMidiType;
    case MarkerCode::kChannel:
        return kChannelType;
    case kTempoMarker:
        return kTempoType;
    case MarkerCode::kSwing:
        return kSwingType;
    default:
        return kProgramType;
    }
}

// The aux a cache lookup compares: none (-1) for the key switch, 0 for a channel.
int16_t LookupAux(int16_t code, int16_t aux) {
    // With -1 the aux test is skipped altogether, so a swing or key switch entry matches whatever
    // aux the caller passes.
    if (code == MarkerCode::kKeySwitch || code == MarkerCode::kSwing)
        return -1;
    return code == MarkerCode::kChannel ? int16_t{0} : aux;
}

int16_t PlaybackKey(int16_t id) {
    int16_t key[kKeyWords] = {id, 0};
    int16_t words[kPlaybackWords] = {};
    int32_t size = sizeof words;
    // The key is word 2, so at least 6 bytes must have been loaded; a shorter or missing record
    // gives -1 instead of a zero that would look like key 0.
    if (!pdk::SX_LoadEData(kPlaybackRecordTag, key, words, &size, kVersion) || size < (kPlaybackKeyWord + 1) * 2)
        return -1;
    return words[kPlaybackKeyWord];
}

// The first definition of the document that the run wrote for this marker.
int16_t FindDefinition(uint16_t type, int16_t value, int16_t extra, const std::string& text) {
    int16_t key[kKeyWords] = {0, 0};
    std::vector<uint8_t> buffer(kDefinitionRoom + 1);
    // Each call moves the key on to the next definition, which is why key[0] is the id of the
    // match when the loop returns.
    while (pdk::SX_NextEData(kTextDefinitionTag, key, buffer.data(), kDefinitionRoom, kTextDefinitionVersion)) {
        int16_t head[kHeadWords];
        std::memcpy(head, buffer.data(), sizeof head);
        const auto flags = static_cast<uint16_t>(head[kFlagWord]);
        // Only definitions carrying the run's own flag are candidates, so a user's expression with
        // the same text is never taken over.
        if (!(flags & kRunDefinition) || (flags & kTypeMask) != type || head[kExtraWord] != extra)
            continue;
        // CreateDefinition writes 0 into the value word of a key switch, so its key number has to
        // come from the playback record.
        const int16_t compared = type == kRawMidiType ? PlaybackKey(key[0]) : head[kValueWord];
        // The host gives the text with its font commands in front.
        const auto* chars = reinterpret_cast<const char*>(buffer.data() + kHeadBytes);
        DynString stored(std::string(chars, strnlen(chars, kDefinitionRoom - kHeadBytes)));
        stored.StripCaretCommands();
        // Both tests are needed. Program changes share one text whatever their value, while an on
        // and an off marker of the same value differ only in the text.
        if (compared == value && stored.Text() == text)
            return key[0];
    }
    // 0 means not found and makes GetMarkerExpression create a definition; it is distinct from the
    // -1 of a refused creation.
    return 0;
}

int16_t CreateDefinition(int16_t code, uint16_t type, int16_t value, int16_t aux, int16_t extra, bool off,
                         const std::string& text) {
    // The record is the 34-byte head followed by the text; the extra byte stays 0 and ends the
    // string.
    std::vector<uint8_t> record(static_cast<size_t>(kHeadBytes) + text.size() + 1, 0);
    int16_t head[kHeadWords] = {};
    const bool typed = type == kTempoType || type == kProgramType;
    head[kValueWord] = code == MarkerCode::kKeySwitch ? int16_t{0} : value;
    head[kAuxWord] =
        code == MarkerCode::kKeySwitch || code == MarkerCode::kChannel || code == MarkerCode::kSwing ? int16_t{0} : aux;
    head[kExtraWord] = extra;
    head[kFlagWord] = static_cast<int16_t>(type | kRunDefinition | (typed ? kTypedValue : 0));
    head[kStyleWord] = kTextStyle;
    head[kBaselineWord] = kTextStyle;
    std::memcpy(record.data(), head, sizeof head);
    std::memcpy(record.data() + kHeadBytes, text.data(), text.size());
    // The record number goes in as -1 to ask for a new one, and the host's number is read back
    // from the same key afterwards.
    int16_t key[kKeyWords] = {kNewRecord, 0};
    if (!pdk::SX_CreateEData(kTextDefinitionTag, key, record.data(), static_cast<int32_t>(record.size()),
                             kTextDefinitionVersion))
        return -1;
    if (type == kRawMidiType) {
        // Word 0 is the length of the message, followed by its three bytes: key switch 36 gives 3,
        // 0x90, 36, 64, and the off marker has 0x80 as its status.
        const int16_t playback[kPlaybackWords] = {
            kRawMidiBytes, off ? kNoteOff : kNoteOn, value, kKeySwitchVelocity, 0, 0};
        int16_t playbackKey[kKeyWords] = {key[0], 0};
        pdk::SX_SaveEData(kPlaybackRecordTag, playbackKey, playback, sizeof playback, kVersion);
    }
    return key[0];
}

} // namespace

std::string MarkerText(int16_t code, int16_t value, bool off) {
    std::string text;
    switch (code) {
    case MarkerCode::kKeySwitch:
        text = "VZP: KS=" + std::to_string(value);
        break;
    case MarkerCode::kChannel:
        // Channels are held from 0 and written from 1, so value 0 reads "VZP: Channel=1".
        // FindDefinition compares this text exactly, so a change of wording stops it from matching
        // definitions written earlier.
        text = "VZP: Channel=" + std::to_string(value + 1);
        break;
    case kTempoMarker:
        text = "VZP: tempo=" + std::to_string(value);
        break;
    case MarkerCode::kSwing:
        text = "VZP:swing";
        break;
    default:
        text = "VZP:progrChange";
        break;
    }
    return off ? text + ":off" : text;
}

int16_t GetMarkerExpression(PerformanceScore& score, int16_t code, int16_t value, int16_t aux, int16_t extra,
                            bool off) {
    // Adding 1000 keeps on and off apart in the list: key switch 36 is remembered as 36, its off
    // marker as 1036. The document records and the text get the plain value.
    const auto cachedValue = static_cast<int16_t>(off ? value + kOffValue : value);
    const int16_t lookupAux = LookupAux(code, aux);
    for (const MarkerEntry& m : score.markers)
        if (m.code == code && m.value == cachedValue && (lookupAux == -1 || m.aux == lookupAux))
            return m.id;
    const uint16_t type = PlaybackType(code);
    const std::string text = MarkerText(code, value, off);
    int16_t id = FindDefinition(type, value, extra, text);
    if (id == 0)
        id = CreateDefinition(code, type, value, aux, extra, off, text);
    // A refused creation is remembered too, so a matching request later returns -1 without asking
    // the host again.
    score.markers.push_back(MarkerEntry{code, cachedValue, 0, id});
    return id;
}

bool PlaceExpression(int16_t id, int16_t measure, int32_t position, int16_t staff, int16_t verticalOffset,
                     uint16_t flags) {
    if (id <= 0)
        return false;
    return AddExpressionAssignment({.id = id,
                                    .measure = measure,
                                    .position = position,
                                    .staffWord = staff,
                                    .value = verticalOffset,
                                    .flags = static_cast<uint16_t>(flags | kHiddenInPrint),
                                    .staffAttached = true});
}

} // namespace vzp
