/*
 * Upgrades detail records and the flags of entries and notes, with a function for each step. Some
 * rebuild records through WidenDetailRecords, whose callbacks append the new words to record;
 * others walk the incidents of a tag, or the entries through ChangeEachEntry, whose callback
 * returns whether the entry changed. Order matters for the beam details: ScaleBeamDetailValues
 * works on the second incident that WidenBeamDetails adds. Where a step replaces a whole tag, the
 * source records are deleted only after their values have been carried over.
 */
#include "Mensor/File/Upgrade/UpgradeDetailLayouts.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <vector>

namespace {

// The beam details in the order their upgrade visits them.
constexpr int16_t kBeamDetailTags[] = {DetailTag::PrimaryBeamAlterUp, DetailTag::PrimaryBeamAlterDown,
                                       DetailTag::SecondaryBeamAlterUp, DetailTag::SecondaryBeamAlterDown};
constexpr int kTwoIncidentWords = 2 * kDetailInciWords;

// The note's id in bits 16-20 of its flags.
constexpr uint32_t kNoteIdMask = 0x001F0000;
constexpr int kNoteIdShift = 16;

// The second flag word of an entry and the flags of its notes.
constexpr uint16_t kSmartShapeMarksFlag = 0x0020;
// words[2] is the high half: words[1] 0x0080 and words[2] 0x0003 give 0x00030080, whose note id is
// 3.
uint32_t NoteFlags(const ENTRYNOTE& note) {
    return (static_cast<uint32_t>(note.words[2]) << 16) | note.words[1];
}
void SetNoteFlags(ENTRYNOTE& note, uint32_t flags) {
    note.words[1] = static_cast<uint16_t>(flags & 0xFFFF);
    note.words[2] = static_cast<uint16_t>(flags >> 16);
}

// Clears the note flag on every note of the entry; whether one had it.
bool ClearNoteFlag(ScvEntry& entry, uint32_t flag) {
    bool cleared = false;
    // The second bound keeps the index inside the notes array even when count is larger.
    for (int i = 0; i < entry.count && i < kMaxEntryNotes; ++i) {
        const uint32_t f = NoteFlags(entry.notes[i]);
        if (f & flag) {
            SetNoteFlags(entry.notes[i], f & ~flag);
            cleared = true;
        }
    }
    return cleared;
}

} // namespace

// An old incident becomes ten words, which is two incidents: its own five, then 0, -1 and three
// zeros. The -1 stands in word 6, where ScaleBeamDetailValues changes positive values only, so it
// stays -1.
void WidenBeamDetails() {
    AdvanceUpgradeProgress();
    for (int16_t tag : kBeamDetailTags)
        WidenDetailRecords(tag, [](const eDetailKey&, const int16_t* old, DetailWords& record) {
            record.insert(record.end(), {old[0], old[1], old[2], old[3], old[4], 0, -1, 0, 0, 0});
        });
}

void UpgradeFloatDetails() {
    AdvanceUpgradeProgress();
    constexpr int16_t kTag = DetailTag::IndependentTimeSig;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, kTag)) {
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t old[kDetailInciWords] = {};
        LoadDetailInci(kTag, c1, c2, 0, old);
        // Word 3 is cleared, and the words the list leaves out, the whole second incident, are
        // zero.
        const int16_t record[kTwoIncidentWords] = {old[0], old[1], old[2], 0, old[4]};
        SaveDetailIncis(kTag, c1, c2, 0, 2, record);
        // Moves the walk past the rest of this record, including the incident just written, so
        // that each record is converted once.
        key.inci = kInciToEnd;
    }
}

// Divides each old record between a note alteration and an accidental alteration, both made from
// word 0. For example, {1, 0, 12, 5, 0} gives a note alteration of 100 percent with horizPos 12,
// and an accidental of 100 percent with vertPos 5. A half left at its defaults is not stored.
void SplitNoteAlterDetails() {
    AdvanceUpgradeProgress();
    constexpr int16_t kFullSize = 100;
    ForEachDetailIncident(DetailTag::TagCN, [&](const eDetailKey& key, const int16_t* old) {
        const int32_t entry = EntryOfKey(key);
        NOTEALTER head(old[0]);
        head.resizePercent = old[1] != 0 ? old[1] : kFullSize;
        head.horizPos = old[2];
        head.fontCharLow = static_cast<uint16_t>(old[4] & 0x00FF);
        if (!head.IsDefault())
            SaveNoteAlter(head, entry, true);
        ACCIALTER accidental(old[0]);
        accidental.resizePercent = kFullSize;
        accidental.vertPos = old[3];
        if (!accidental.IsDefault())
            SaveAccidentalAlteration(accidental, entry);
        return false;
    });
    DeleteAllDetailsOfTag(DetailTag::TagCN);
}

// Makes three incidents from each record of tag and the older record of the same note. The older
// value goes into words 6 and 7, or 0 when no older record matches; old word 3 moves to words 11
// and 13, and word 3 itself becomes 0.
void RetagEntryTextDetails(int16_t tag, int16_t olderTag) {
    AdvanceUpgradeProgress();
    WidenDetailRecords(tag, [olderTag](const eDetailKey& key, const int16_t* old, DetailWords& record) {
        // The value of the entry's first older record for the same note.
        int16_t v = 0;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kDetailInciWords];
        for (int16_t inci = 0; LoadDetailInci(olderTag, c1, c2, inci, w); ++inci)
            if (w[OldWord::NoteDetail::NoteId] == old[OldWord::NoteDetail::NoteId]) {
                v = w[OldWord::NoteDetail::Value];
                break;
            }
        record.insert(record.end(), {old[0], old[1], old[2], 0, old[4], 0, v, v, 0, 0, 0, old[3], 0, old[3], 0});
    });
    // The callback looks values up in the older records, so they can go only once the whole tag
    // has been widened.
    DeleteAllDetailsOfTag(olderTag);
}

void ScaleBeamDetailValues() {
    AdvanceUpgradeProgress();
    constexpr int kScaledWord = 6;
    constexpr int16_t kScale = 64;
    for (int16_t tag : kBeamDetailTags) {
        eDetailKey key;
        key.tag = kNoTag;
        while (NextDetailInci(key, tag)) {
            // The record is loaded and scaled whole at incident 0; acting at incident 1 as well
            // would multiply the value a second time.
            if (key.inci != 0)
                continue;
            int16_t w[kTwoIncidentWords] = {};
            const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
            // Records still of one incident are left alone, as are the values 0 and -1; a value of
            // 3 becomes 192.
            if (LoadDetailIncis(tag, c1, c2, 0, 2, w) < 2 || w[kScaledWord] <= 0)
                continue;
            w[kScaledWord] = static_cast<int16_t>(w[kScaledWord] * kScale);
            SaveDetailIncis(tag, c1, c2, 0, 2, w);
        }
    }
}

void WidenDetail1009() {
    AdvanceUpgradeProgress();
    WidenDetailRecords(DetailTag::ArticAssign, [](const eDetailKey& key, const int16_t* old, DetailWords& record) {
        // Nothing is appended for a record whose word 0 is 0 or whose cmpers are both 0.
        if (old[0] != 0 && (key.cmper1 != 0 || key.cmper2 != 0))
            record.insert(record.end(), {old[0], old[1], old[2], old[3], old[4], 0, 0, 0, 0, 0});
    });
}

void WidenDetail1047() {
    AdvanceUpgradeProgress();
    // The learned chords grow to two incidents: the fields the older record lacks are 0 in a new learned chord.
    WidenDetailRecords(DetailTag::LearnedChord, [](const eDetailKey&, const int16_t* old, DetailWords& record) {
        // Old word 4 is not carried over; 0 takes its place.
        record.insert(record.end(), {old[0], old[1], old[2], old[3], 0, 0, 0, 0, 0, 0});
    });
}

void AddDetails1011And1012() {
    AdvanceUpgradeProgress();
    const int16_t above[kDetailInciWords] = {144, 0, 0, 0, 0};
    // Low half first, -144 is 0xFFFFFF70: the word 0xFF70 reads as -144 and 0xFFFF as -1. A high
    // half of 0 would make the offset 65392.
    const int16_t below[kDetailInciWords] = {-144, -1, 0, 0, 0}; // the offset is 32 bits
    SaveDetailInci(DetailTag::ExpressionBaselineAbove, 0, 0, 0, above);
    SaveDetailInci(DetailTag::ExpressionBaselineBelow, 0, 0, 0, below);
}

void RetagDetailPairs() {
    AdvanceUpgradeProgress();
    const struct {
        int16_t from, to;
    } pairs[] = {{DetailTag::TagGL, DetailTag::TagGl},
                 {DetailTag::ChordBaseline, DetailTag::SystemChordBaseline},
                 {DetailTag::ExpressionBaselineAbove, DetailTag::SystemExpressionBaselineAbove},
                 {DetailTag::ExpressionBaselineBelow, DetailTag::SystemExpressionBaselineBelow},
                 {DetailTag::VerseBaseline, DetailTag::SystemVerseBaseline},
                 {DetailTag::ChorusBaseline, DetailTag::SystemChorusBaseline},
                 {DetailTag::SectionBaseline, DetailTag::SystemSectionBaseline}};
    for (const auto& pair : pairs) {
        std::vector<eDetailKey> moved;
        ForEachDetailIncident(pair.from, [&](const eDetailKey& key, int16_t* words) {
            // Records with cmper1 0 keep their tag, among them the two that AddDetails1011And1012
            // stores.
            if (key.cmper1 == 0)
                return false;
            AppendDetailInci(pair.to, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), words);
            // The keys are collected and deleted after the walk, since deleting here would
            // renumber incidents the walk has yet to reach.
            moved.push_back(key);
            return false;
        });
        // Last first, so that the incidents still to delete keep their numbers.
        for (auto key = moved.rbegin(); key != moved.rend(); ++key)
            DeleteDetailInci(pair.from, static_cast<uint16_t>(key->cmper1), static_cast<uint16_t>(key->cmper2),
                             key->inci);
    }
}

// Sets the Y word of the dot offset to 0 for flagged notes. The entry must have both 0x40 and
// 0x1000, as the test compares with the whole mask, and the note must have 0x10000000. Note flags
// 0x10030000 give id 3, by which the DotOffset record is found; a note without such a record gets
// none.
void UpgradeNoteDetail1037() {
    AdvanceUpgradeProgress();
    constexpr uint32_t kEntryFlags = 0x40 | 0x1000;
    constexpr uint32_t kNoteFlag = 0x10000000;
    ChangeEachEntry([](int32_t number, ScvEntry& entry) {
        if ((entry.flags & kEntryFlags) != kEntryFlags)
            return false;
        for (int i = 0; i < entry.count && i < kMaxEntryNotes; ++i) {
            const uint32_t flags = NoteFlags(entry.notes[i]);
            if (!(flags & kNoteFlag))
                continue;
            const auto id = static_cast<int16_t>((flags & kNoteIdMask) >> kNoteIdShift);
            int16_t w[kDetailInciWords];
            if (FindEntryDetailByValue(DetailTag::DotOffset, number, id, w) < 0)
                continue;
            w[OldWord::NoteDetail::NoteId] = id;
            w[OldWord::DotOffset::Y] = 0;
            SaveEntryDetailByValue(DetailTag::DotOffset, number, id, w);
        }
        // Only detail records were saved; the entry itself is unchanged.
        return false;
    });
}

// Makes bit 0x0400 of wordC follow bit 0x8000 of the entry's flags, and clears 0x0800. With 0x8000
// set, a wordC of 0x0801 becomes 0x0401; without it, 0x0401 becomes 0x0001.
void UpgradeEntryNoteFlags() {
    AdvanceUpgradeProgress();
    ChangeEachEntry([](int32_t, ScvEntry& entry) {
        const auto f = static_cast<uint16_t>(entry.wordC);
        const bool g15 = (entry.flags & 0x8000) != 0;
        // Worked out from the old value before wordC is rewritten, so an entry already in the new
        // state reports no change.
        bool changed = (f & 0x0800) != 0 || (g15 != ((f & 0x0400) != 0));
        entry.wordC = static_cast<int16_t>((g15 ? (f | 0x0400) : (f & ~0x0400)) & ~0x0800);
        // The call stands before || so that it runs even when changed is already true. The mask
        // covers the two bits just above the note id, which keeps its value.
        changed = ClearNoteFlag(entry, 0x00600000) || changed;
        return changed;
    });
}

void ClearEntryNoteFlag80() {
    AdvanceUpgradeProgress();
    ChangeEachEntry([](int32_t, ScvEntry& entry) {
        // The mask holds two bits, 0x08000000 and 0x02000000; either one counts as a change.
        bool changed = (entry.flags & 0x0A000000) != 0;
        entry.flags &= ~0x0A000000u;
        changed = ClearNoteFlag(entry, 0x80) || changed;
        return changed;
    });
}

void ClearEntryFlag800000() {
    AdvanceUpgradeProgress();
    ChangeEachEntry([](int32_t, ScvEntry& entry) {
        bool changed = false;
        for (int i = 0; i < entry.count && i < kMaxEntryNotes; ++i) {
            const uint32_t f = NoteFlags(entry.notes[i]);
            // The flag goes only where neither 0x2 nor 0x1000000 is set: 0x00800001 becomes
            // 0x00000001, while 0x00800002 stays.
            if ((f & 0x800000) && !(f & (0x2 | 0x1000000))) {
                SetNoteFlags(entry.notes[i], f & ~0x800000u);
                changed = true;
            }
        }
        return changed;
    });
}

// Only sets the flag: an entry without a mark detail keeps whatever it has.
void SetEntrySmartShapeLinkFlag() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::SmartShapeEntryMark, [](const eDetailKey& key, int16_t*) {
        const int32_t number = EntryOfKey(key);
        ENTRYREC entry;
        // An entry with several marks is saved at the first one only, and a mark whose entry
        // cannot be loaded is passed over.
        if (LoadEntry(number, entry) && !(static_cast<uint16_t>(entry.wordC) & kSmartShapeMarksFlag)) {
            entry.wordC = static_cast<int16_t>(entry.wordC | kSmartShapeMarksFlag);
            SaveEntry(entry);
        }
        return false;
    });
}
