/*
 * Handles the chords stored as details of single entries, in two passes that share
 * EntryChordRecord and its ToChordAssign. ConvertChordSymbols2001 rewrites the records in place:
 * it shifts offsets, writes the fretboard options and builds missing fretboard groups.
 * ConvertEntryChords then walks measures, staves, layers and entries, turns each record into a
 * chord assignment of the staff and measure, and deletes the record. Where a document needs both
 * passes, the 2001 pass has to run first, because the other removes the records it edits.
 */
#include "Mensor/Graf/Drvr/Layout/Upgrade/EntryChordUpgrade.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/Graf/Drvr/Layout/Chords/BuiltInFretboards.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <cstring>
#include <vector>

namespace {

// capoData: bits 0-5 the capo fret, bit 6 capo on, bit 7 hidden.
constexpr uint16_t kEntryChordCapoBits = 0x00FF;
constexpr uint16_t kEntryChordHidden = 0x0080;
// An entry flag of the chords attached to entries: without it the chord's assignment is hidden.
constexpr uint32_t kEntryChordShown = 0x04000000;
// Word 3 of the entry's size detail: its size in percent.
constexpr int kEntrySizePercentWord = 3;
constexpr int16_t kFullSize = 100;
// A whole-measure rest's chord stands before the middle of the measure.
constexpr int32_t kWholeRestDuration = 4096;
constexpr int32_t kWholeRestChordBefore = 512;
constexpr int kEntryChordLayers = 4;
// The measure record's flag word (bytes 16-17) and its has-chords bit.
constexpr int kMeasureChordFlagWord = 8;
constexpr int16_t kMeasureHasChords = 0x0008;

// An entry number fills both 16-bit halves of a detail key: entry 0x00012345 is keyed by 0x0001
// and 0x2345. The unsigned cast keeps the shift free of sign bits.
uint16_t EntryChordKeyHigh(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
}
uint16_t EntryChordKeyLow(int32_t entry) {
    return static_cast<uint16_t>(entry & 0xFFFF);
}

// Succeeds only when both incidents are read, so half a chord counts as none and ends the loop in
// ConvertChordsOfEntry.
bool LoadFirstEntryChord(int32_t entry, EntryChordRecord& chord) {
    return LoadDetailIncis(DetailTag::EntryChord, EntryChordKeyHigh(entry), EntryChordKeyLow(entry), 0,
                           EntryChordRecord::kIncis, &chord) == EntryChordRecord::kIncis;
}

// The entry's flag decides first: without NoteDetails no size detail is looked up and the entry
// counts as full size.
int16_t EntrySizePercent(const TENTRY& entry) {
    if (!(entry.ef & EntryFlag::NoteDetails))
        return kFullSize;
    int16_t words[kDetailInciWords] = {};
    if (!LoadDetailInci(DetailTag::EntrySize, EntryChordKeyHigh(entry.entnum), EntryChordKeyLow(entry.entnum), 0,
                        words))
        return kFullSize;
    return words[kEntrySizePercentWord];
}

// The chords of one entry become chord assignments of the staff measure; whether any did.
bool ConvertChordsOfEntry(const TENTRY& entry, int16_t staff, int16_t measure) {
    // The loop takes the chord at incident 0 and deletes it at the end of each turn, so it relies
    // on the entry's next chord moving up to the front.
    bool any = false;
    const int16_t size = EntrySizePercent(entry);
    int32_t position = entry.elldur;
    // A whole-measure rest ignores its elapsed duration. In a measure lasting 4096 the chord lands
    // at 4096 / 2 - 512 = 1536.
    if (entry.IsRest() && entry.actdur == kWholeRestDuration)
        position = MSPEC(measure).GetMeasureDuration(false) / 2 - kWholeRestChordBefore;
    EntryChordRecord score;
    while (LoadFirstEntryChord(entry.entnum, score)) {
        // The slot is fixed once, before the parts are visited, so the score and its parts write
        // to the same incidents. Counting inside the callback would see the assignment just saved
        // and give a part a slot of its own.
        const int16_t index = static_cast<int16_t>(
            CountDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure)) /
            ChordAssign::kIncis);
        ForEachPart([&](uint16_t part) {
            EntryChordRecord chord;
            // The chord is loaded again for each part to find words the part keeps for itself. The
            // record is ten 16-bit words without padding, so the byte comparison below is an exact
            // comparison of fields.
            if (!LoadFirstEntryChord(entry.entnum, chord))
                return true;
            // A linked part whose chord is the score's shows the score's assignment.
            if (part != SCORE_PART_ID && std::memcmp(&chord, &score, sizeof chord) == 0)
                return true;
            ChordAssign assign;
            // The entry's one size percentage serves both the chord symbol and its fretboard.
            chord.ToChordAssign(position, size, size, assign);
            // This only adds the hidden bit. A record that already had bit 7 set stays hidden even
            // if its entry shows chords, because ToChordAssign copied that bit.
            if (!(entry.ef & kEntryChordShown))
                assign.capoData |= kEntryChordHidden;
            SaveDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                            static_cast<int16_t>(index * ChordAssign::kIncis), ChordAssign::kIncis, &assign);
            return true;
        });
        any = true;
        // A chord that stays would be converted again and again.
        if (!DeleteDetailIncis(DetailTag::EntryChord, EntryChordKeyHigh(entry.entnum), EntryChordKeyLow(entry.entnum),
                               0, EntryChordRecord::kIncis))
            break;
    }
    return any;
}

} // namespace

// Fields of out that are not assigned here keep their values, so callers pass a freshly
// constructed assignment.
void EntryChordRecord::ToChordAssign(int32_t horzEdu, int16_t chPercent, int16_t fbPercent, ChordAssign& out) const {
    out.showPlay = showPlay;
    out.altBass = altBass;
    out.suffix = suffix;
    out.posadd = posadd;
    out.lineadd = lineadd;
    out.fbPosadd = fbPosadd;
    out.fbLineadd = fbLineadd;
    out.fbStyleID = fbStyleID;
    out.fbData = fbData;
    // Only the low byte comes from the record: 0x0100 in out and 0x0085 in the record give 0x0185.
    out.capoData = static_cast<uint16_t>((out.capoData & ~kEntryChordCapoBits) | (capoData & kEntryChordCapoBits));
    out.horzEdu = horzEdu;
    out.chPercent = chPercent;
    out.fbPercent = fbPercent;
    out.reserved = 0;
}

void ConvertEntryChords() {
    AdvanceUpgradeProgress();
    const int measures = MSPEC::CountMeasures();
    for (int16_t measure = 1; measure <= measures; ++measure) {
        bool chords = false;
        const IULIST staves(kScoreIUList);
        for (int slot = 0; slot < staves.GetSize(); ++slot) {
            const int16_t staff = staves[slot].inst;
            // Only real staves of the score list are visited; placeholders and special staves are
            // passed over.
            if (staff <= 0 || staff == kPlaceholderStaff || staves[slot].IsSpecialStaff())
                continue;
            const bool percussion = IsPercussionStaffAt(staff, measure, 0);
            for (int layer = 0; layer < kEntryChordLayers; ++layer) {
                TGRAF graph;
                if (graph.LoadFrame(staff, measure, layer, {.percussion = percussion}) == 0)
                    continue;
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY* entry = graph.GetEntry(i);
                    // An invalid entry ends the layer rather than being skipped.
                    if (!entry || !entry->IsValid())
                        break;
                    // The conversion reads the shown flag from the entry, so it must come before
                    // that flag is cleared below. The |= also makes the call run for every entry;
                    // a short-circuiting || would stop converting after the measure's first chord.
                    chords |= ConvertChordsOfEntry(*entry, staff, measure);
                    // The flag is the chord's: the entry keeps the rest of its record.
                    ENTRYREC record;
                    // The stored record is loaded afresh so that just this bit changes. The bit is
                    // cleared even if the entry had no chord to convert.
                    if ((entry->ef & kEntryChordShown) && LoadEntry(entry->entnum, record)) {
                        record.flags &= ~kEntryChordShown;
                        SaveEntry(record);
                    }
                }
            }
        }
        // The measure is saved only when its has-chords bit disagrees with what was converted.
        // With chords, a flag word of 0x0001 becomes 0x0009; without, 0x0009 goes back to 0x0001.
        int16_t words[kUpgradeMeasureSpecWords];
        if (!LoadMeasureSpecForUpgrade(measure, words) ||
            chords == ((words[kMeasureChordFlagWord] & kMeasureHasChords) != 0))
            continue;
        words[kMeasureChordFlagWord] =
            static_cast<int16_t>(chords ? (words[kMeasureChordFlagWord] | kMeasureHasChords)
                                        : (words[kMeasureChordFlagWord] & ~kMeasureHasChords));
        SaveMeasureSpecForUpgrade(measure, words);
    }
}

namespace {

constexpr int32_t kFretboardFontKind = 17;
constexpr int32_t kUpgradeChordFontKind = 4;
constexpr char kOldFretboardFont[] = "Marbelo";
// The old fretboard font's characters stood 36 points high.
constexpr int kOldFretboardPoints = 36;
constexpr int16_t kOldFretboardBaselineRise = 102;
constexpr int16_t kUpgradeOffsetShift = 12;
constexpr uint16_t kUpgradeFontFretboard = 0x8000;
constexpr uint16_t kUpgradeShowFretboard = 0x4000;
constexpr uint16_t kUpgradeLowercase = 0x8000;
constexpr uint16_t kUpgradeCapoLowBits = 0x007F;
constexpr int16_t kFretOptionIncident = 1;
constexpr int16_t kShowFretboardsIncident = 0;
constexpr int kShowFretboardsWord = 2;
constexpr int kOptionIncidentWords = 6;

// The fretboard character of an old suffix record (Others 140 keyed by the suffix, word 0); 0 without a suffix.
uint8_t LegacySuffixCharacter(int16_t suffix) {
    constexpr int kSuffixCharacterWord = 0;
    int16_t words[kOtherInciWords] = {};
    // A suffix of 0 means the chord has none, and a missing record gives the same result, 0.
    if (suffix == 0 || !LoadOtherInci(OtherTag::Fretboard, static_cast<uint16_t>(suffix), 0, words))
        return 0;
    return static_cast<uint8_t>(words[kSuffixCharacterWord]);
}

} // namespace

void ConvertChordSymbols2001() {
    // This comes first because every chord below is pointed at fretboard style 1.
    InitStandardChordAndFretDefaults();

    // The options of the fretboards: the old font gave the diagrams' size.
    const MENSORFONT fretFont = DefaultFontOfKind(kFretboardFontKind);
    char fontName[kFontNameBufferSize] = {};
    FontNumToName(fretFont.font, fontName, sizeof fontName);
    const bool oldFont = std::strcmp(fontName, kOldFretboardFont) == 0;
    // Integer division drops the fraction: the old font at 24 points gives 2400 / 36 = 66 percent.
    // Any other font gives 100.
    const int32_t scale = oldFont ? fretFont.size * 100 / kOldFretboardPoints : 100;
    const bool fontFretboards = !oldFont;
    // The scale is stored times 10000 as two words, high half first: 66 becomes 660000, or 0x000A
    // and 0x1220.
    const int32_t stored = scale * 10000;
    const int16_t words[kOptionIncidentWords] = {1,
                                                 1,
                                                 static_cast<int16_t>(fontFretboards ? 1 : 0),
                                                 static_cast<int16_t>(stored >> 16),
                                                 static_cast<int16_t>(stored & 0xFFFF),
                                                 0};
    SaveOptionIncident(OtherTag::OptionBlock41, kFretOptionIncident, words);
    // This reads incident 0, while the save above went to incident 1, so the new options do not
    // affect the answer. The buffer starts at zero, which means fretboards are not shown.
    int16_t first[kOptionIncidentWords] = {};
    LoadOptionIncident(OtherTag::OptionBlock41, kShowFretboardsIncident, first);
    const bool showFretboards = first[kShowFretboardsWord] != 0;
    const int16_t chordPoints = DefaultFontOfKind(kUpgradeChordFontKind).size;
    // Adding 0.5 before the cast rounds to nearest: 12-point chords give 12 / 36 * 102 = 34.
    const auto rise =
        static_cast<int16_t>(chordPoints / static_cast<double>(kOldFretboardPoints) * kOldFretboardBaselineRise + 0.5);

    // Every old chord, pair of incidents by pair.
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    eDetailKey key;
    // All keys are collected before anything is saved, so the walk never runs over records being
    // rewritten. Comparing with the last key alone is enough as long as the incidents of one key
    // arrive together.
    while (NextDetailInci(key, DetailTag::EntryChord)) {
        const auto k = std::make_pair(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
        if (keys.empty() || keys.back() != k)
            keys.push_back(k);
    }
    for (const auto& [c1, c2] : keys) {
        // Two incidents make a chord, so an odd one left over is ignored: 5 incidents count as 2
        // chords.
        const int count = CountDetailIncis(DetailTag::EntryChord, c1, c2) / EntryChordRecord::kIncis;
        for (int n = 0; n < count; ++n) {
            EntryChordRecord chord;
            const auto inci = static_cast<int16_t>(n * EntryChordRecord::kIncis);
            if (LoadDetailIncis(DetailTag::EntryChord, c1, c2, inci, EntryChordRecord::kIncis, &chord) !=
                EntryChordRecord::kIncis)
                continue;
            chord.posadd = static_cast<int16_t>(chord.posadd + kUpgradeOffsetShift);
            chord.fbPosadd = static_cast<int16_t>(chord.fbPosadd + kUpgradeOffsetShift);
            chord.fbStyleID = 1;
            if (fontFretboards) {
                chord.fbData |= kUpgradeFontFretboard;
            } else {
                chord.fbData = static_cast<uint16_t>(chord.fbData & ~kUpgradeFontFretboard);
                // The fretboard group is numbered by the suffix. A chord without a suffix uses one
                // of two shared groups, chosen by the lowercase bit of showPlay.
                const uint16_t group = chord.suffix != 0                      ? static_cast<uint16_t>(chord.suffix)
                                       : (chord.showPlay & kUpgradeLowercase) ? ChordAssign::kLowercaseGroup
                                                                              : ChordAssign::kUppercaseGroup;
                // The group is built only if the document and the chord both show fretboards and
                // the group has no item 0 yet, so later chords with the same suffix reuse it.
                if (showFretboards && (chord.showPlay & kUpgradeShowFretboard) && !FretGroupItemExists(group, 0)) {
                    ChordAssign made;
                    // The temporary assignment is taken before the rise is added and before the
                    // lower bits of fbData and the capo are cleared. Its position and sizes are
                    // neutral values.
                    chord.ToChordAssign(0, 100, 100, made);
                    CreateFretGroupFromBuiltIns(made, LegacySuffixCharacter(chord.suffix));
                }
                // Only diagrams that replace the old font are raised; fretboards still drawn from
                // a font keep their vertical offset.
                chord.fbLineadd = static_cast<int16_t>(chord.fbLineadd + rise);
            }
            // Of fbData just the top bit survives, the one that marks a font fretboard.
            chord.fbData = static_cast<uint16_t>(chord.fbData & kUpgradeFontFretboard);
            // Capo fret and capo-on bit go, while the hidden bit and the high byte stay: 0x00C3
            // becomes 0x0080.
            chord.capoData = static_cast<uint16_t>(chord.capoData & ~kUpgradeCapoLowBits);
            SaveDetailIncis(DetailTag::EntryChord, c1, c2, inci, EntryChordRecord::kIncis, &chord);
        }
    }
}
