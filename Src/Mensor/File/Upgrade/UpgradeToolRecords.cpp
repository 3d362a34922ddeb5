/*
 * Moves tool settings, playback channels, playback lists, repeats, staff-list names and page text
 * assignments from older record layouts to newer ones. Most steps load the old incidents, build
 * the new form in memory and write it under the same tag, so the old data must be read in full
 * before it is deleted or overwritten. The tool settings instead move from one tag to another, and
 * their old table goes last. Channel records are numbered from 1 while playback lists count
 * channels from 0, and both the channel and the list code rely on that offset. Several steps can't
 * be repeated, as they would take new incidents for old ones.
 */
#include "Mensor/File/Upgrade/UpgradeToolRecords.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kToolBlocksLayout = 0x03000200;
constexpr uint32_t kToolDefaultsLayout = 0x03000211;
constexpr uint16_t kOldToolCmper = kOptionBlockCmper;

// Where each tool's block began in the old table, and its length.
struct ToolBlock {
    // The tool number is also the record number under the new tag.
    uint16_t tool;
    int16_t firstIncident;
    int bytes;
};
// An incident holds 12 bytes and every block starts on a fresh one: tool 2 has 32 bytes, which
// take incidents 2 to 4, so tool 3 starts at 5.
constexpr ToolBlock kToolBlocks[] = {{1, 0, 16},  {2, 2, 32},  {3, 5, 32},  {4, 8, 96}, {5, 16, 96},
                                     {6, 24, 96}, {7, 32, 16}, {8, 34, 48}, {9, 40, 12}};
// Sizes the buffer that each block passes through, so it must not be smaller than the largest
// length in the table.
constexpr int kLargestToolBlock = 96;
constexpr uint16_t kToolRecord10 = 10, kToolRecord11 = 11, kToolRecord12 = 12;
// The values a missing tool-value record 11 or 12 gets, and the smart lines' width of the layouts before the
// defaults.
constexpr int16_t kToolT141C11W0Default = 36;
constexpr int16_t kOldSmartLineWidthDefault = 118;
constexpr int32_t kSmartDashDefault = 18;

// The channel table: 24-byte records named in their own tag; the old one held six values per incident at cmper 0.
constexpr int kChannelRecordBytes = 24;
constexpr uint16_t kOldChannelCmper = 0;
constexpr uint16_t kChannelValueBits = 0x3FFF;
constexpr UINT kChannelNamePrefix = 7271;
// A full prefix of 25, the space and a three-digit number make exactly the 29 characters a name
// may have.
constexpr int kChannelPrefixChars = 25;
constexpr int kChannelNameChars = 29;
constexpr int kPlaySpecBytes = 14;
constexpr int16_t kPlaySpecFlags = 0x5055;

// The four kinds of staff list share one number space and one name tag.
constexpr int16_t kStaffListTags[] = {OtherTag::RepeatStaffList1, OtherTag::RepeatStaffList2,
                                      OtherTag::RepeatStaffList3, OtherTag::RepeatStaffList4};
constexpr size_t kStaffListNameFormatChars = 29;
constexpr size_t kStaffListNameChars = 127;

// A page text assignment: the flag word; the right-page position is new to the two-incident layout, so its bit is
// cleared.
constexpr int kPageTextFlagWord = 5;
constexpr uint16_t kPageTextRightPagePosition = 0x0800;
constexpr int16_t kIncisPerPageText = 2;

bool LoadOldTool(int16_t inci, IncidentWords& words) {
    return LoadOtherInci(OtherTag::OldToolSettings, kOldToolCmper, inci, words.w);
}

// Keeps the first n incidents of the cmper, when all of them exist.
void KeepFirstIncidents(int16_t tag, uint16_t cmper, int n) {
    std::vector<IncidentWords> kept(static_cast<size_t>(n));
    // Everything is loaded before anything is deleted, so a record with fewer than n incidents is
    // left as it was.
    for (int i = 0; i < n; ++i)
        if (!LoadOtherInci(tag, cmper, static_cast<int16_t>(i), kept[static_cast<size_t>(i)].w))
            return;
    DeleteOtherCmper(tag, cmper);
    AppendOtherIncis(tag, cmper, static_cast<int16_t>(n), kept.data());
}

// The byte keeps its sign: 0xFE05 gives -2 here and 5 from LowByte.
int16_t HighByte(int16_t v) {
    return static_cast<int8_t>(static_cast<uint16_t>(v) >> 8);
}
int16_t LowByte(int16_t v) {
    return static_cast<int8_t>(static_cast<uint16_t>(v) & 0xFF);
}

} // namespace

// Tools 1 to 9 are copied as blocks, record 10 is gathered from single incidents, and records 11
// and 12 are completed with defaults. The first two steps apply only to data older than
// kToolBlocksLayout, while record 11 is written for any version.
void ConvertOldToolTables(uint32_t dataVersion) {
    AdvanceUpgradeProgress();
    if (dataVersion < kToolBlocksLayout) {
        for (const ToolBlock& block : kToolBlocks) {
            // Zeroed for each block, so nothing of the previous tool remains in the bytes that a
            // load does not fill.
            uint8_t bytes[kLargestToolBlock] = {};
            LoadOtherMultiInci(OtherTag::OldToolSettings, kOldToolCmper, block.firstIncident, bytes, block.bytes);
            SaveOtherMultiInci(OtherTag::ToolSettings, block.tool, 0, bytes, block.bytes);
        }
        namespace T = OldWord::ToolSettings10;
        IncidentWords tool10, old;
        // Incidents 46, 51 and 52 lie past the last block, which ends with incident 40. Each is
        // optional and fills only its own words of record 10.
        if (LoadOldTool(46, old)) {
            tool10.w[ToolWord::midiPlaybackT141C10W0] = old.w[OldWord::OldToolSettings46::MidiPlaybackT141C10W0];
            tool10.w[T::ToolT141C10W1] = old.w[OldWord::OldToolSettings46::ToolT141C10W1];
        }
        if (LoadOldTool(51, old))
            tool10.w[ToolWord::pageLayoutFlags] = old.w[OldWord::OldToolSettings51::PageLayoutFlags];
        if (LoadOldTool(52, old)) {
            tool10.w[T::ToolT141C10W3] = old.w[OldWord::OldToolSettings52::ToolT141C10W3];
            tool10.w[ToolWord::showCurrentLayerOnly] = old.w[OldWord::OldToolSettings52::ShowCurrentLayerOnly];
            tool10.w[T::ToolT141C10W5] = old.w[OldWord::OldToolSettings52::ToolT141C10W5];
        }
        SaveOtherInci(OtherTag::ToolSettings, kToolRecord10, 0, tool10.w);
    }
    IncidentWords tool11;
    if (!LoadOtherInci(OtherTag::ToolSettings, kToolRecord11, 0, tool11.w)) {
        tool11 = IncidentWords{};
        tool11.w[ToolWord::toolT141C11W0] = kToolT141C11W0Default;
        tool11.w[ToolWord::toolT141C11W3] = 1;
    }
    // A record 11 just built above has a zero width too, so in older data it also gets 118.
    if (dataVersion < kToolDefaultsLayout && tool11.w[ToolWord::smartLineWidth] == 0)
        tool11.w[ToolWord::smartLineWidth] = kOldSmartLineWidthDefault;
    IncidentWords old55;
    // Incident 55 wins over what record 11 already holds for these two words.
    if (LoadOldTool(55, old55)) {
        tool11.w[ToolWord::hairpinLineWidth] = old55.w[OldWord::OldToolSettings55::HairpinLineWidth];
        tool11.w[ToolWord::smartHookLength] = old55.w[OldWord::OldToolSettings55::SmartHookLength];
    }
    SaveOtherInci(OtherTag::ToolSettings, kToolRecord11, 0, tool11.w);
    if (dataVersion < kToolDefaultsLayout) {
        IncidentWords tool12;
        LoadOtherInci(OtherTag::ToolSettings, kToolRecord12, 0, tool12.w);
        // The dash length and gap are 32-bit values, high word first: a zero low word takes both defaults.
        if (tool12.w[ToolWord::smartDashLength + 1] == 0 || tool12.w[ToolWord::smartDashGap + 1] == 0) {
            IncidentWords dashes;
            // 18 is stored as the words 0 and 18, which is why the test above looks at the second
            // word of each value.
            SetOptionLong(dashes.w + ToolWord::smartDashLength, kSmartDashDefault);
            SetOptionLong(dashes.w + ToolWord::smartDashGap, kSmartDashDefault);
            SaveOtherInci(OtherTag::ToolSettings, kToolRecord12, 0, dashes.w);
        }
    }
    // Deleted last, because the blocks and the single incidents up to 55 are all read from this
    // table.
    DeleteOtherCmper(OtherTag::OldToolSettings, kOldToolCmper);
}

void ResetRecords160() {
    AdvanceUpgradeProgress();
    // Trimming comes first, so the loop below meets only what is left of these records.
    KeepFirstIncidents(OtherTag::KeyFormat, 1, 1);
    KeepFirstIncidents(OtherTag::ToneCenterFlat, 1, 2);
    KeepFirstIncidents(OtherTag::ToneCenterSharp, 1, 2);
    OtherTagCursor formats(OtherTag::KeyFormat);
    while (formats.Next()) {
        IncidentWords w;
        if (!formats.Load(w.w))
            continue;
        // Words before AfterSizes are kept and the rest of the incident is cleared, in every key
        // format record and not only in number 1.
        std::fill(w.w + OldWord::OldKeyFormat::AfterSizes, w.w + kOtherInciWords, int16_t{0});
        SaveOtherInci(OtherTag::KeyFormat, static_cast<uint16_t>(formats.key.cmper), formats.key.inci, w.w);
    }
}

void ResetRecords190() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kSettingsCmper = 0;
    constexpr int16_t kDefaultPlaybackWord = 3251;
    IncidentWords settings;
    if (!LoadOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 0, settings.w))
        settings.w[OldWord::PlaybackSettings::Flags] = kDefaultPlaybackWord;
    int16_t& flags = settings.w[OldWord::PlaybackSettings::Flags];
    // Only the pair of low bits 01 is changed, to 11; the values 00, 10 and 11 stay, as do the
    // higher bits.
    if ((flags & 3) == 1) {
        flags = static_cast<int16_t>(flags | 3);
        SaveOtherInci(OtherTag::PlaybackSettings, kSettingsCmper, 0, settings.w);
    }
    // Only the record at cmper 0 survives.
    for (uint16_t cmper : OtherCmpersOf(OtherTag::PlaybackSettings))
        if (cmper != kSettingsCmper)
            DeleteOtherCmper(OtherTag::PlaybackSettings, cmper);
}

void NameChannelRecord(uint16_t cmper, bool unicode) {
    // An existing name is never replaced, so callers may pass the same channel several times.
    if (OtherInciExists(OtherTag::ChannelName, cmper, 0))
        return;
    char prefix[kChannelPrefixChars + 1] = {};
    LoadStringResourceA(kChannelNamePrefix, prefix, sizeof prefix);
    std::string name = prefix + std::string(" ") + std::to_string(cmper);
    // The cut comes after the number is added, so the limit covers prefix, space and digits
    // together.
    name.resize(std::min<size_t>(name.size(), kChannelNameChars));
    if (unicode)
        SaveOtherUString(OtherTag::ChannelName, cmper, 0, ScvUString(name.c_str()));
    else
        SaveOtherString(OtherTag::ChannelName, cmper, 0, name.c_str());
}

void RebuildOldChannels(const int16_t* old, uint16_t first) {
    for (int i = 0; i < kOtherInciWords; ++i) {
        int16_t record[kChannelRecordBytes / 2] = {};
        // The top two bits are dropped: 0xC005 becomes 5. With the sign bit gone, word 0 can't be
        // negative, and the rest of the 24 bytes starts as zero.
        record[0] = static_cast<int16_t>(old[i] & kChannelValueBits);
        SaveOtherMultiInci(OtherTag::Channel, static_cast<uint16_t>(first + i), 0, record, kChannelRecordBytes);
    }
}

void RebuildOldChannelTable() {
    AdvanceUpgradeProgress();
    const int n = CountOtherIncis(OtherTag::Channel, kOldChannelCmper);
    uint16_t b = 1;
    // Incident k fills channels 6k + 1 to 6k + 6, so incident 2 gives 13 to 18. The number
    // advances even when an incident fails to load, which keeps later channels in their places.
    for (int16_t inci = 0; inci < n; ++inci, b = static_cast<uint16_t>(b + kOtherInciWords)) {
        IncidentWords old;
        if (LoadOtherInci(OtherTag::Channel, kOldChannelCmper, inci, old.w))
            RebuildOldChannels(old.w, b);
    }
    // The new records start at 1, so removing cmper 0 takes away only the old table and its name.
    DeleteOtherCmper(OtherTag::Channel, kOldChannelCmper);
    DeleteOtherCmper(OtherTag::ChannelName, kOldChannelCmper);
}

void UpgradeOldPlaybackLists() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper : OtherCmpersOf(OtherTag::PlaySpec)) {
        IncidentWords o;
        LoadOtherInci(OtherTag::PlaySpec, cmper, 0, o.w);
        // Four old values fill six places: the first one is used three times, at words 0, 2 and 3,
        // and the third and fourth move to words 4 and 5.
        const int16_t spec[kPlaySpecBytes / 2] = {o.w[0], o.w[1], o.w[0], o.w[0], o.w[2], o.w[3], kPlaySpecFlags};
        DeleteOtherCmper(OtherTag::PlaySpec, cmper);
        SaveOtherMultiInci(OtherTag::PlaySpec, cmper, 0, spec, kPlaySpecBytes);
        // The values count channels from 0 and the records from 1, so a value of 4 names channel
        // record 5. The flag word at index 6 is no channel and stays out of the loop.
        for (int k = 0; k < 6; ++k)
            NameChannelRecord(static_cast<uint16_t>(spec[k] + 1));
    }
}

void SplitRepeatRecords() {
    AdvanceUpgradeProgress();
    for (int16_t tag : {OtherTag::RepeatBack, OtherTag::RepeatEndingStart})
        for (uint16_t cmper : OtherCmpersOf(tag)) {
            IncidentWords o;
            LoadOtherInci(tag, cmper, 0, o.w);
            // The first incident keeps all the old words except those split below; the second
            // receives only the low bytes.
            IncidentWords first = o, second;
            for (int k : {OldWord::OldRepeat::PositionBytes3, OldWord::OldRepeat::PositionBytes4}) {
                first.w[k] = HighByte(o.w[k]);
                second.w[k] = LowByte(o.w[k]);
            }
            if (tag == OtherTag::RepeatEndingStart) {
                constexpr int k = OldWord::OldRepeatEnding::PositionBytes2;
                // Unlike the other positions, this pair is unsigned: 0xFE05 gives 254 and 5, where
                // HighByte would give -2.
                first.w[k] = static_cast<int16_t>(static_cast<uint16_t>(o.w[k]) >> 8);
                second.w[k] = static_cast<int16_t>(static_cast<uint16_t>(o.w[k]) & 0xFF);
            }
            const IncidentWords both[] = {first, second};
            SaveOtherIncis(tag, cmper, 0, 2, both);
        }
}

void NameUnnamedDefinitions() {
    AdvanceUpgradeProgress();
    ScvString format;
    LoadStringResourceToScvString(LibraryString::DefaultShowStaffListName, format);
    // A missing text counts as empty, since a std::string must not be built from a null pointer.
    std::string pattern = format.GetText() ? format.GetText() : "";
    pattern.resize(std::min(pattern.size(), kStaffListNameFormatChars));
    for (int16_t tag : kStaffListTags)
        for (uint16_t number : OtherCmpersOf(tag)) {
            // As the name tag is shared, a name stored for a number in one kind of list also
            // serves that number in the others.
            if (OtherInciExists(OtherTag::RepeatStaffListName, number, 0))
                continue;
            const ScvString formatted = ScvString::Format(pattern.c_str(), number);
            std::string name = formatted.GetText() ? formatted.GetText() : "";
            name.resize(std::min(name.size(), kStaffListNameChars));
            SaveOtherString(OtherTag::RepeatStaffListName, number, 0, name.c_str());
        }
}

void ResavePageTextAssignments() {
    AdvanceUpgradeProgress();
    struct OldAssignment {
        uint16_t page;
        IncidentWords words;
    };
    // All assignments are collected before the tag is emptied, because old and new share it and
    // single incidents could not be told from pairs. With two assignments on page 3, the old
    // incidents 0 and 1 become the pairs 0-1 and 2-3.
    std::vector<OldAssignment> old;
    OtherTagCursor cursor(OtherTag::PageTextAssign);
    while (cursor.Next()) {
        OldAssignment a{static_cast<uint16_t>(cursor.key.cmper), {}};
        if (cursor.Load(a.words.w))
            old.push_back(a);
    }
    DeleteAllOthersOfTag(OtherTag::PageTextAssign);
    // Appended in key order, assignment k of a page takes incidents 2k and 2k + 1; the rest of it is new and zero.
    for (OldAssignment& a : old) {
        int16_t& flag = a.words.w[kPageTextFlagWord];
        flag = static_cast<int16_t>(flag & ~kPageTextRightPagePosition);
        const IncidentWords both[kIncisPerPageText] = {a.words, {}};
        AppendOtherIncis(OtherTag::PageTextAssign, a.page, kIncisPerPageText, both);
    }
}
