/*
 * Upgrade steps that bring option and settings records to a later layout: a step loads a record,
 * changes, widens or replaces its words and saves it under the same or another record number. The
 * steps hand data to each other only through the stored records, so their order matters. The tool
 * ids must be widened before they are renumbered, and the sixteen-entry clef table must be built
 * before entries 16 and 17 are added. The one variable kept here is the playback style preference,
 * which has to be set before ResetPlaybackStyleRecord runs.
 */
#include "Mensor/File/Upgrade/UpgradeOptionSettings.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Others ToolSettings cmper 9: the tool command ids of the tool palette, bytes before 3.8b7, int32 values since.
constexpr uint16_t kToolIdTable = 9;
constexpr int kToolIds = 12;
// The last layer number, inclusive: the records of layers 0 to 3 are visited.
constexpr int kLastLayerAttributes = 3;
constexpr int kLayerFlagWord = 5;

// A multi-incident option record as words: the words read, the rest zero. The steps that change some fields of a
// record change it only where the file has it: a record the file lacks takes the current defaults.
void LoadOptionWords(int16_t record, int16_t* words, int count) {
    LoadOtherWords(record, kOptionBlockCmper, words, count);
}
void SaveOptionWords(int16_t record, const int16_t* words, int count) {
    SaveOtherWords(record, kOptionBlockCmper, words, count);
}

// Hands the flag word of each stored layer record to the change by reference, then saves the whole
// incident, so the other words stay as read. A layer without a record is skipped and none is
// created for it.
template <typename Change> void EditLayerAttributes(Change&& change) {
    for (uint16_t layer = 0; layer <= kLastLayerAttributes; ++layer) {
        IncidentWords w;
        if (!LoadOtherInci(OtherTag::LayerAttributes, layer, 0, w.w))
            continue;
        change(w.w[kLayerFlagWord]);
        SaveOtherInci(OtherTag::LayerAttributes, layer, 0, w.w);
    }
}

} // namespace

// Reads the table as one unsigned byte per id, so a stored 200 stays 200 and does not turn
// negative. Nothing here tells the byte form from the int32 form, so the step may run only on a
// table still in bytes.
void WidenToolIdTable() {
    AdvanceUpgradeProgress();
    unsigned char bytes[kOtherInciSize];
    if (!LoadOtherInci(OtherTag::ToolSettings, kToolIdTable, 0, bytes))
        return;
    int32_t ids[kToolIds];
    for (int i = 0; i < kToolIds; ++i)
        ids[i] = bytes[i];
    // The byte record goes first, since the int32 values take four times the room and are stored
    // over several incidents.
    DeleteOtherCmper(OtherTag::ToolSettings, kToolIdTable);
    SaveOtherMultiInci(OtherTag::ToolSettings, kToolIdTable, 0, ids, sizeof ids);
}

// Two cases: a nonzero word in the first clef record is cleared and nothing else changes; if it is
// zero or the record is absent, the size word of each old clef record is cleared instead.
// UpgradeOptionList109 multiplies that size into the base adjustment, so a cleared size gives 0
// there.
void SpreadOption42() {
    AdvanceUpgradeProgress();
    IncidentWords w;
    if (LoadOptionRecord(OldOption::FirstOldClef, w) && w[OldOption::OldClefT42W5] != 0) {
        w[OldOption::OldClefT42W5] = 0;
        SaveOptionRecord(OldOption::FirstOldClef, w);
        return;
    }
    for (int16_t record = OldOption::FirstOldClef; record <= OldOption::LastOldClef; ++record)
        EditOptionRecord(record, [](IncidentWords& o) { o[OldOption::OldClefSize] = 0; });
}

// Builds the sixteen-entry clef table from three sources: built-in defaults for all entries, then
// the option records over entries 0 to 7, then the older table over entries 8 to 15.
void UpgradeOptionList109() {
    AdvanceUpgradeProgress();
    constexpr int kEntries = 16, kFromOptionRecords = 8;
    // The 2000 layout kept the fine adjustment in units of 12 MVPU.
    constexpr int16_t kOldAdjustUnit = 768;
    // Each row is adjust, character and vertical displacement; the size is passed as 0 for all of
    // them.
    constexpr int16_t kDefaults[kEntries][3] = {{-10, 38, -6},  {-4, 66, -4},   {-2, 66, -2},  {2, 63, -2},
                                                {-10, 214, -4}, {-3, 86, -6},   {9, 116, -2},  {0, 63, -4},
                                                {-12, 38, -8},  {0, 66, 0},     {-6, 66, -6},  {-8, 66, -8},
                                                {-10, 139, -6}, {-17, 160, -6}, {-5, 230, -2}, {-10, 0, -6}};
    ClefDefShort table[kEntries] = {};
    auto entry = [&](int i, int16_t a, int16_t b, int16_t c, int16_t size) {
        table[i].adjust = a;
        // The cast keeps the 16 bits, so a character code from 0x8000 up, negative as a stored
        // word, becomes its unsigned value.
        table[i].clefChar = static_cast<uint16_t>(b);
        table[i].clefYdisp = c;
        // A size of 2 becomes 1536. Sizes from -42 to 42 fit the 16-bit field, 42 giving 32256.
        table[i].baseAdjust = static_cast<int16_t>(size * kOldAdjustUnit);
    };
    // Must come before the two loops below: they overwrite only the entries that they can read.
    for (int i = 0; i < kEntries; ++i)
        entry(i, kDefaults[i][0], kDefaults[i][1], kDefaults[i][2], 0);
    for (int i = 0; i < kFromOptionRecords; ++i) {
        IncidentWords w;
        if (LoadOptionRecord(static_cast<int16_t>(OldOption::FirstOldClef + i), w))
            entry(i, w[OldOption::OldClefAdjust], w[OldOption::OldClefChar], w[OldOption::OldClefYDisp],
                  w[OldOption::OldClefSize]);
    }
    // The older table's eight-byte entries (adjust, character, displacement, size); entries a short table lacks
    // keep their defaults.
    int16_t old[kFromOptionRecords][4] = {};
    const int read = ClefDefs::LoadTiny(old, kFromOptionRecords);
    // Entry 0 of the older table becomes entry 8 of the new one, entry 7 becomes entry 15.
    for (int i = 0; i < read; ++i)
        entry(kFromOptionRecords + i, old[i][0], old[i][1], old[i][2], old[i][3]);
    // Only after LoadTiny has read the older entries, because this removes the table they come
    // from.
    ClefDefs::Delete();
    ClefDefs::SaveShort(table, kEntries);
    constexpr uint16_t kFirstDeleted = 8, kLastDeleted = 15;
    for (uint16_t c2 = kFirstDeleted; c2 <= kLastDeleted; ++c2)
        for (int16_t tag : {DetailTag::KeyClefOctavesFlat, DetailTag::KeyClefOctavesSharp}) {
            // The count is taken first so that one call removes the incidents from 0 on for this
            // pair of tag and second comparator.
            const int n = CountDetailIncis(tag, 0, c2);
            if (n > 0)
                DeleteDetailIncis(tag, 0, c2, 0, static_cast<int16_t>(n));
        }
}

// Fills slots 16 and 17 and keeps the other entries as loaded. It has to follow
// UpgradeOptionList109, which replaces the whole table with sixteen entries and would drop these
// two.
void UpgradeOptionList109Entries16And17() {
    AdvanceUpgradeProgress();
    // Without a table the document takes the current one.
    if (!ClefDefs::Exists())
        return;
    ClefDefShort table[kClefCount] = {};
    ClefDefs::LoadShort(table, kClefCount);
    // The two tablature clefs are drawn from shapes of their letters, built in this document.
    constexpr int kDrawnFromShape = 5;
    for (int clef : {16, 17}) {
        // Whatever the load put into the slot is wiped, so the character and the displacements are
        // zero and the clef is drawn from its shape alone.
        table[clef] = ClefDefShort{};
        table[clef].adjust = -10;
        table[clef].shapeID = BuildTabClefShape(clef);
        table[clef].flag = kDrawnFromShape;
    }
    ClefDefs::Delete();
    ClefDefs::SaveShort(table, kClefCount);
}

// The value leaves the ledger record, where its word becomes 0, and is written to both vertical
// slur thickness fields: a stored 7 gives 7 at the start and 7 at the end. Without a ledger record
// the slur thickness record is not touched.
void MoveOption73Field() {
    AdvanceUpgradeProgress();
    int16_t v = 0;
    const bool moved = EditOptionRecord(OldOption::LedgerT73W5.record, [&](IncidentWords& o) {
        v = o[OldOption::LedgerT73W5];
        o[OldOption::LedgerT73W5] = 0;
    });
    if (moved) {
        IncidentWords thickness;
        thickness[OldOption::SlurThicknessStartVertical] = v;
        thickness[OldOption::SlurThicknessEndVertical] = v;
        SaveOptionRecord(OldOption::SlurThicknessStartVertical.record, thickness);
    }
}

// Sets bits 12 and 13 and keeps the others: 0x0001 becomes 0x3001. The cast is needed because the
// operation is done in int.
void SetLayerAttributeBits3000() {
    AdvanceUpgradeProgress();
    EditLayerAttributes([](int16_t& flags) { flags = static_cast<int16_t>(flags | 0x3000); });
}

// Clears bit 14 only: 0x7000 becomes 0x3000, so the bits set by SetLayerAttributeBits3000 survive.
void ClearLayerAttributeBit4000() {
    AdvanceUpgradeProgress();
    EditLayerAttributes([](int16_t& flags) { flags = static_cast<int16_t>(flags & 0xBFFF); });
}

// The two records are treated differently: the symmetry record is written whole whether or not the
// document has one, while the break options are only edited in place, keeping the words not named
// here.
void SetOptions65And67() {
    AdvanceUpgradeProgress();
    IncidentWords slur;
    SetOptionLong(&slur[OldOption::SlurControlLiftLimit], 0x0600);
    SetOptionLong(&slur[OldOption::SlurEndLiftLimit], 0x0600);
    slur[OldOption::SlurSymmetry] = 0x2134;
    slur[OldOption::SlurAvoidCollisionsDefault] = 1;
    SaveOptionRecord(OldOption::SlurSymmetry.record, slur);
    EditOptionRecord(OldOption::SlurBreakOptions, [](IncidentWords& o) {
        o[OldOption::SlurAvoidStaffLines] = 1;
        o[OldOption::SlurObstacleClearance] = 18;
        o[OldOption::SlurMaxAngle] = 4500;
    });
}

// Looks the id up once and does not follow chains: 33000 gives 33001, not 33002. Ids outside the
// table come back unchanged and 33016 becomes 0. The mapping cannot be undone, as 33110 and 33112
// both give 33115, and applying it twice would shift ids again.
int32_t RenumberedToolId(int32_t id) {
    static constexpr int32_t kMap[][2] = {
        {33000, 33001}, {33001, 33002}, {33002, 33003}, {33003, 33004}, {33004, 33005}, {33005, 33006},
        {33006, 33019}, {33016, 0},     {33062, 33000}, {33110, 33115}, {33112, 33115}, {33111, 33116},
        {33113, 33116}, {33115, 33119}, {33116, 33111}, {33118, 33120}, {33119, 33121}, {33120, 33122},
        {33121, 33123}, {33122, 33124}, {33123, 33125}, {33124, 33126}, {33125, 33127}, {33126, 33128}};
    for (const auto& m : kMap)
        if (m[0] == id)
            return m[1];
    return id;
}

// Expects the int32 form that WidenToolIdTable writes. Ids a short record does not supply start as
// 0, which the mapping leaves at 0, and all twelve are saved.
void RenumberToolIds() {
    AdvanceUpgradeProgress();
    int32_t ids[kToolIds] = {};
    if (LoadOtherMultiInci(OtherTag::ToolSettings, kToolIdTable, 0, ids, sizeof ids) <= 0)
        return;
    for (int32_t& id : ids)
        id = RenumberedToolId(id);
    SaveOtherMultiInci(OtherTag::ToolSettings, kToolIdTable, 0, ids, sizeof ids);
}

// An incident 2 that is already there keeps its values; a new one gets 1 in its first word and
// zeros after it.
void AddOption55Incident2() {
    AdvanceUpgradeProgress();
    // Behind an incident 1 only: a record cut short takes its current defaults.
    if (OtherInciExists(OldOption::BeamOptions, kOptionBlockCmper, 1) &&
        !OtherInciExists(OldOption::BeamOptions, kOptionBlockCmper, 2)) {
        const int16_t w[kOtherInciWords] = {1, 0, 0, 0, 0, 0};
        SaveOtherInci(OldOption::BeamOptions, kOptionBlockCmper, 2, w);
    }
}

// Writes incident 1 with fixed values without looking for an earlier one. Once it has run on a
// document with this record, CopyOption67Incident finds the incident and does nothing.
void AddOption67Incident1() {
    AdvanceUpgradeProgress();
    if (!OptionRecordExists(OldOption::SlurBreakOptions))
        return;
    const int16_t w[kOtherInciWords] = {3, 1, 1, 1500, 0, 0};
    SaveOtherInci(OldOption::SlurBreakOptions, kOptionBlockCmper, 1, w);
}

void CopyOption67Incident() {
    AdvanceUpgradeProgress();
    if (!OptionRecordExists(OldOption::SlurBreakOptions) ||
        OtherInciExists(OldOption::SlurBreakOptions, kOptionBlockCmper, 1))
        return;
    IncidentWords first;
    LoadOptionRecord(OldOption::SlurBreakOptions, first);
    // The first word repeats the obstacle clearance of incident 0: the 18 that SetOptions65And67
    // stores there gives 18, 0, 1, 1500, 0, 0.
    const int16_t w[kOtherInciWords] = {first[OldOption::SlurObstacleClearance], 0, 1, 1500, 0, 0};
    SaveOtherInci(OldOption::SlurBreakOptions, kOptionBlockCmper, 1, w);
}

// Lengthens the record from 75 to 87 words. Only the first 75 are loaded, so whatever fills up the
// last old incident is not taken for data, and the twelve new words start at index 75.
void ExtendOption40() {
    AdvanceUpgradeProgress();
    constexpr int kOldWords = 75, kWords = 87;
    int16_t w[kWords] = {};
    if (!OptionRecordExists(OldOption::SlurContour))
        return;
    LoadOptionWords(OldOption::SlurContour, w, kOldWords);
    constexpr int16_t kAdded[kWords - kOldWords] = {1, 0, 8, 1, 0, 8, 3, 0, -8, 3, 0, -8};
    std::copy(std::begin(kAdded), std::end(kAdded), w + kOldWords);
    DeleteOptionRecord(OldOption::SlurContour);
    SaveOptionWords(OldOption::SlurContour, w, kWords);
}

// Replaces the record with 24 fixed words. The stored values are not read, and a document without
// the record gets one.
void ResetOption112() {
    AdvanceUpgradeProgress();
    const int16_t w[] = {9, 8, 0, 0, 0, 40, 0, 0, 40, 0, 0, 4, 0, 0, 40, 0, 0, 40, 9, 36, 40, 9, 36, 40};
    DeleteOptionRecord(OldOption::BendCurve);
    SaveOptionWords(OldOption::BendCurve, w, static_cast<int>(std::size(w)));
}

namespace {
constexpr int kOption69Words = 27;
// Load, change and save of the word-extension block for the three steps below. The change receives
// all 27 words and may write any of them; words a short record lacks arrive as zero and are then
// stored. Without the record the change is not called.
template <typename Change> void EditOption69(Change&& change) {
    if (!OptionRecordExists(OldOption::WordExtension))
        return;
    int16_t w[kOption69Words];
    LoadOptionWords(OldOption::WordExtension, w, kOption69Words);
    change(w);
    SaveOptionWords(OldOption::WordExtension, w, kOption69Words);
}
} // namespace

void SetOptions2004a() {
    AdvanceUpgradeProgress();
    EditOptionRecord(OldOption::WordExtMinLength.record, [](IncidentWords& o) {
        o[OldOption::WordExtMinLength] = 38;
        o[OldOption::WordExtensionMode] = 1;
    });
    IncidentWords o44;
    LoadOptionRecord(OldOption::WordExtensionXOffset.record, o44);
    EditOption69([&](int16_t* w) {
        // The fifth value is derived: the stored horizontal offset plus 38, so an offset of 12
        // gives 50. The other five are fixed.
        const int16_t values[] = {19, -8, 0, 16, static_cast<int16_t>(o44[OldOption::WordExtensionXOffset] + 38), 0};
        std::copy(std::begin(values), std::end(values), w + OldOption::WordExtensionT69W15.word);
    });
}

void UpgradeSmartShapeOptions() {
    AdvanceUpgradeProgress();
    IncidentWords o43, o44;
    LoadOptionRecord(OldOption::WordExtensionYOffset.record, o43);
    LoadOptionRecord(OldOption::WordExtensionXOffset.record, o44);
    // The offsets are copied as stored, without the 38 that SetOptions2004a adds, and their source
    // records stay unchanged.
    EditOption69([&](int16_t* w) {
        w[OldOption::WordExtensionT69W1.word] = o44[OldOption::WordExtensionXOffset];
        w[OldOption::WordExtensionT69W2.word] = o43[OldOption::WordExtensionYOffset];
    });
}

void SetOptions2004b() {
    AdvanceUpgradeProgress();
    EditOption69([](int16_t* w) {
        const int16_t values[] = {16, 0, 0, 17, 0, 0};
        std::copy(std::begin(values), std::end(values), w + OldOption::WordExtensionT69W21.word);
    });
}

// Widens the record from 13 to 17 words; the added values land in words 13 to 16. As in
// ExtendOption40, the load stops at the old length so that padding behind it is not kept.
void ExtendOption108() {
    AdvanceUpgradeProgress();
    constexpr int kOldWords = 13, kWords = 17;
    int16_t w[kWords] = {};
    if (!OptionRecordExists(OldOption::MusicSpacing))
        return;
    LoadOptionWords(OldOption::MusicSpacing, w, kOldWords);
    const int16_t added[] = {84, 12, 0, 2};
    std::copy(std::begin(added), std::end(added), w + kOldWords);
    DeleteOptionRecord(OldOption::MusicSpacing);
    SaveOptionWords(OldOption::MusicSpacing, w, kWords);
}

// Makes bit 0 of a key signature record's flags say whether octave details exist for its number.
// The first pass clears the bit everywhere, so that a stale mark cannot stay; the second sets it
// for the numbers found in the details.
void MarkRecords162WithDetails() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::KeySigAttrib, [](const eOtherKey& key, int16_t* w) {
        if (key.inci != 0)
            return false;
        // Clears bit 0 and keeps the other flags; returning true has the changed incident written
        // back.
        w[OldWord::KeySigAttrib::Flags] = static_cast<int16_t>(w[OldWord::KeySigAttrib::Flags] & 0xFFFE);
        return true;
    });
    for (int16_t tag : {DetailTag::KeyClefOctavesFlat, DetailTag::KeyClefOctavesSharp})
        ForEachDetailIncident(tag, [](const eDetailKey& key, int16_t*) {
            IncidentWords w;
            const auto number = static_cast<uint16_t>(key.cmper1);
            int16_t& flags = w.w[OldWord::KeySigAttrib::Flags];
            // A number usually has several details, so the save is skipped once the bit is set. A
            // number without an attribute record gets none.
            if (LoadOtherInci(OtherTag::KeySigAttrib, number, 0, w.w) && !(flags & 1)) {
                flags = static_cast<int16_t>(flags | 1);
                SaveOtherInci(OtherTag::KeySigAttrib, number, 0, w.w);
            }
            // The detail itself is only read, so it is not written back.
            return false;
        });
}

void WriteViewStateRecord() {
    AdvanceUpgradeProgress();
    IncidentWords o26, o37;
    const bool has26 = LoadOptionRecord(OldOption::FlagT26W0.record, o26);
    LoadOptionRecord(OldOption::KeptT37W4.record, o37);
    // Only a stored 0 gives 0; a document without the record counts as having the flag set.
    const int16_t f = (!has26 || o26[OldOption::FlagT26W0] != 0) ? 1 : 0;
    const int16_t w[kOtherInciWords] = {f, 0, -136, o37[OldOption::KeptT37W4], 0, 0};
    SaveOtherInci(OtherTag::ViewRecord, kOptionBlockCmper, 0, w);
}

void ClearOptionFlag2007() {
    AdvanceUpgradeProgress();
    EditOptionField(OldOption::TextT97W4, 0);
}

namespace {
bool openOptionsPlaybackStyle = true;
// Resets to the same value as the initializer above, so the two must be changed together.
const GlobalReset openOptionsPlaybackStyleReset([] { openOptionsPlaybackStyle = true; });
} // namespace

// Returns a reference so that the caller can set the preference as well as read it.
bool& OpenOptionsPlaybackStyleFlag() {
    return openOptionsPlaybackStyle;
}

void ResetPlaybackStyleRecord() {
    AdvanceUpgradeProgress();
    constexpr uint16_t kPlaybackStyleCmper = 1;
    constexpr int kPlaybackStyleWords = 18, kStyleKeyWord = 6;
    constexpr int16_t kNoStyle = 1, kStyleWithoutPlaybackValue = 18, kStyleOfPlaybackValue = 5;
    IncidentWords o50;
    LoadOptionRecord(OldOption::PlaybackSwing.record, o50);
    int16_t w[kPlaybackStyleWords] = {};
    // The preference decides first: when off, the key is 1 whatever the swing. When on, a swing of
    // 0 or less gives 18 and a swing of 30 gives 5. The key 18 has nothing to do with the record's
    // length of 18 words.
    w[kStyleKeyWord] = !OpenOptionsPlaybackStyleFlag()      ? kNoStyle
                       : o50[OldOption::PlaybackSwing] <= 0 ? kStyleWithoutPlaybackValue
                                                            : kStyleOfPlaybackValue;
    SaveOtherMultiInci(OtherTag::PlaybackStyle, kPlaybackStyleCmper, 0, w, sizeof w);
}

// Incident 0 of the time signature record holds the score's settings, incidents 1 and 2 those of
// the parts. Without incident 0 there is nothing to copy and the parts are left alone.
void CopyOptionValues2007() {
    AdvanceUpgradeProgress();
    constexpr int16_t kTimeSigRecord = OldOption::TimeSigOptions;
    IncidentWords score, o81;
    if (!LoadOptionRecord(kTimeSigRecord, score))
        return;
    LoadOptionRecord(OldOption::TimeSigBottomOffset.record, o81);
    // The characters as the score reads them (a stored 0 reads as its default).
    const MusicCharacters read = ReadDocumentMusicCharacters();
    // Each pair is the part's character to be written, then the score's character it is taken
    // from.
    const std::pair<int, int> characters[] = {{symTimeSigPlusParts, symPlusForTimeSig},
                                              {symTimeSigAbrvCommonParts, symTimeSigAbrvCommon},
                                              {symTimeSigAbrvCutParts, symTimeSigAbrvCut}};
    for (int16_t inci : {1, 2}) {
        IncidentWords parts;
        // Loaded first so that words not set below keep their stored values through the save.
        LoadOtherInci(kTimeSigRecord, kOptionBlockCmper, inci, parts.w);
        if (inci == 1) {
            // The parts' offsets and spaces, words 0-4 of incident 1, take the score's.
            const int16_t values[] = {score[OldOption::TimeSigTopOffset], o81[OldOption::TimeSigBottomOffset],
                                      o81[OldOption::TimeSigAbbreviationOffset], score[OldOption::TimeSigSpaceBefore],
                                      score[OldOption::TimeSigSpaceAfter]};
            std::copy(std::begin(values), std::end(values), parts.w);
        }
        for (const auto& [to, from] : characters) {
            const MusicCharacterSlot& slot = GetMusicCharacterSlot(to);
            // The slot names the record, incident and word where the part's character is kept. A
            // pair is written only in the round for its own incident.
            if (slot.tag == kTimeSigRecord && slot.inci == inci)
                parts.w[slot.word] = static_cast<int16_t>(read[from]);
        }
        SaveOtherInci(kTimeSigRecord, kOptionBlockCmper, inci, parts.w);
    }
}

void ResaveRecords160() {
    AdvanceUpgradeProgress();
    // The words are not changed; returning true for incident 0 alone is what causes the write.
    ForEachOtherIncident(OtherTag::KeyFormat, [](const eOtherKey& key, int16_t*) { return key.inci == 0; });
}

// The multimeasure-rest options of six words become the record of new rests. A file without them keeps the
// defaults (zero words would give new rests no width).
void ConvertMultimeasureRestOptions() {
    IncidentWords old;
    if (!LoadOptionRecord(OldOption::MultimeasureRest, old))
        return;
    // The words of the rest record (24 bytes) that the old options fill.
    constexpr int kMeasureWidthWord = 0, kVertNumberAdjustWord = 2, kShapeWord = 3;
    // A reference to the live document options, so the current settings change along with the
    // stored record. Binding it to an array of the defaults' size makes the compiler check the
    // length and lets sizeof below cover the whole array.
    int16_t(&rest)[std::size(kMultimeasureRestDefaults)] = GetDocOptions().multimeasureRest;
    // The defaults come first because the old options supply only three of the words.
    std::copy(std::begin(kMultimeasureRestDefaults), std::end(kMultimeasureRestDefaults), rest);
    rest[kMeasureWidthWord] = old[OldOption::RestMeasureWidth];
    rest[kVertNumberAdjustWord] = old[OldOption::RestNumberAdjust];
    rest[kShapeWord] = old[OldOption::RestShape];
    SaveOtherMultiInci(OldOption::MultimeasureRest, kOptionBlockCmper, 0, rest, sizeof rest);
}
