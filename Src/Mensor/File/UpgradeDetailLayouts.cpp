/*
 * Rewrites detail records and entry flags from older layouts to later ones, one upgrade step per
 * public function. Steps that lengthen records pass a builder to WidenDetailRecords, which gathers
 * the old incidents, deletes the tag and appends what the builder returns. Steps on entries go
 * through ForEachEntry, whose callback edits a loaded copy and reports whether it must be saved.
 * The steps build on one another's results and are not repeatable at will: ScaleBeamDetailValues,
 * for instance, expects the two-incident form that WidenBeamDetails writes.
 */
#include "Mensor/File/UpgradeDetailLayouts.h"

#include "Mensor/File/EntryStore.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"

#include <vector>

namespace {

// The beam details in the order their upgrade visits them.
constexpr int16_t kBeamDetailTags[] = {DetailTag::PrimaryBeamAlterUp, DetailTag::PrimaryBeamAlterDown,
                                       DetailTag::SecondaryBeamAlterUp, DetailTag::SecondaryBeamAlterDown};
constexpr int kTwoIncidentWords = 2 * kDetailInciWords;

// The second flag word of an entry and the flags of its notes.
constexpr uint16_t kSmartShapeMarksFlag = 0x0020;
// Word 2 is the high half and word 1 the low half: words[1] = 0x0080 and words[2] = 0x0060 read as
// 0x00600080.
uint32_t NoteFlags(const ENTRYNOTE& note) {
    return (static_cast<uint32_t>(note.words[2]) << 16) | note.words[1];
}
void SetNoteFlags(ENTRYNOTE& note, uint32_t flags) {
    note.words[1] = static_cast<uint16_t>(flags & 0xFFFF);
    note.words[2] = static_cast<uint16_t>(flags >> 16);
}

// Every entry of the document: the change answers whether to save it.
template <typename Change> void ForEachEntry(Change&& change) {
    // Number 0 both starts the walk and ends it. An entry that fails to load is skipped without
    // stopping the others.
    for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
        ENTRYREC entry;
        if (LoadEntry(number, entry) && change(entry))
            SaveEntry(entry);
    }
}

// Clears the note flag on every note of the entry; whether one had it.
bool ClearNoteFlag(ENTRYREC& entry, uint32_t flag) {
    bool cleared = false;
    // The second bound keeps the loop inside the notes array when the stored count is larger than
    // it.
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

void WidenBeamDetails() {
    AdvanceUpgradeProgress();
    for (int16_t tag : kBeamDetailTags)
        WidenDetailRecords(tag, [](const eDetailKey&, const int16_t* old) {
            // The -1 lands in word 6, the word ScaleBeamDetailValues multiplies; being negative,
            // it is passed over there and keeps its meaning.
            return DetailWords{old[0], old[1], old[2], old[3], old[4], 0, -1, 0, 0, 0};
        });
}

void RetagEntryTextDetails(int16_t tag, int16_t olderTag) {
    AdvanceUpgradeProgress();
    WidenDetailRecords(tag, [olderTag](const eDetailKey& key, const int16_t* old) {
        // The value of the entry's first older record for the same note.
        int16_t v = 0;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kDetailInciWords];
        // Incidents are tried from 0 until one fails to load. Without a match on word 0, v stays
        // 0.
        for (int16_t inci = 0; LoadDetailInci(olderTag, c1, c2, inci, w); ++inci)
            if (w[0] == old[0]) {
                v = w[1];
                break;
            }
        // Three incidents: the value found goes into words 6 and 7, and old word 3 moves to words
        // 11 and 13, leaving 0 in its former place.
        return DetailWords{old[0], old[1], old[2], 0, old[4], 0, v, v, 0, 0, 0, old[3], 0, old[3], 0};
    });
    // Comes last because the builder above still looks values up under the older tag. Older
    // records that matched nothing go too, so their values are dropped.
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
            // Both incidents are handled together at incident 0; taking incident 1 as well would
            // scale the same value again.
            if (key.inci != 0)
                continue;
            int16_t w[kTwoIncidentWords] = {};
            const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
            // A record with fewer than two incidents has no word 6 to scale, and zero or negative
            // values stay as they are.
            if (LoadDetailIncis(tag, c1, c2, 0, 2, w) < 2 || w[kScaledWord] <= 0)
                continue;
            // A value of 3 becomes 192. Nothing marks the record as scaled, so a second run would
            // multiply it again.
            w[kScaledWord] = static_cast<int16_t>(w[kScaledWord] * kScale);
            SaveDetailIncis(tag, c1, c2, 0, 2, w);
        }
    }
}

void WidenDetail1009() {
    AdvanceUpgradeProgress();
    WidenDetailRecords(DetailTag::ArticAssign, [](const eDetailKey& key, const int16_t* old) {
        // An empty result makes WidenDetailRecords append nothing, so records with a zero first
        // word or an all-zero key disappear.
        if (old[0] == 0 || (key.cmper1 == 0 && key.cmper2 == 0))
            return DetailWords{};
        return DetailWords{old[0], old[1], old[2], old[3], old[4], 0, 0, 0, 0, 0};
    });
}

void AddDetails1011And1012() {
    AdvanceUpgradeProgress();
    const int16_t above[kDetailInciWords] = {144, 0, 0, 0, 0};
    const int16_t below[kDetailInciWords] = {-144, 0, 0, 0, 0};
    // Both defaults sit under key 0, 0, which RetagDetailPairs leaves under these tags because it
    // moves only records with a nonzero cmper1.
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
        // Keys are only collected during the walk and deleted afterwards, so the incidents being
        // walked do not shift under it.
        std::vector<eDetailKey> moved;
        ForEachDetailIncident(pair.from, [&](const eDetailKey& key, int16_t* words) {
            if (key.cmper1 == 0)
                return false;
            AppendDetailInci(pair.to, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), words);
            moved.push_back(key);
            return false;
        });
        // Last first, so that the incidents still to delete keep their numbers.
        for (auto key = moved.rbegin(); key != moved.rend(); ++key)
            DeleteDetailInci(pair.from, static_cast<uint16_t>(key->cmper1), static_cast<uint16_t>(key->cmper2),
                             key->inci);
    }
}

void UpgradeEntryNoteFlags() {
    AdvanceUpgradeProgress();
    ForEachEntry([](ENTRYREC& entry) {
        const auto f = static_cast<uint16_t>(entry.wordC);
        const bool g15 = (entry.flags & 0x8000) != 0;
        // Bit 0x0400 must mirror entry flag 0x8000 and bit 0x0800 must be clear. With the entry
        // flag set, 0x0800 becomes 0x0400; with it clear, 0x0C00 becomes 0.
        bool changed = (f & 0x0800) != 0 || (g15 != ((f & 0x0400) != 0));
        entry.wordC = static_cast<int16_t>((g15 ? (f | 0x0400) : (f & ~0x0400)) & ~0x0800);
        // The call stands left of the || so that it runs even when the entry has already changed;
        // the other way round, the notes would keep their flags.
        changed = ClearNoteFlag(entry, 0x00600000) || changed;
        return changed;
    });
}

void ClearEntryNoteFlag80() {
    AdvanceUpgradeProgress();
    ForEachEntry([](ENTRYREC& entry) {
        bool changed = (entry.flags & 0x0A000000) != 0;
        entry.flags &= ~0x0A000000u;
        changed = ClearNoteFlag(entry, 0x80) || changed;
        return changed;
    });
}

void ClearEntryFlag800000() {
    AdvanceUpgradeProgress();
    ForEachEntry([](ENTRYREC& entry) {
        bool changed = false;
        for (int i = 0; i < entry.count && i < kMaxEntryNotes; ++i) {
            const uint32_t f = NoteFlags(entry.notes[i]);
            // The flag survives beside either of the other two: 0x800002 stays, while 0x800001
            // becomes 0x1.
            if ((f & 0x800000) && !(f & (0x2 | 0x1000000))) {
                SetNoteFlags(entry.notes[i], f & ~0x800000u);
                changed = true;
            }
        }
        return changed;
    });
}

void SetEntrySmartShapeLinkFlag() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::SmartShapeEntryMark, [](const eDetailKey& key, int16_t*) {
        const int32_t number = EntryOfKey(key);
        ENTRYREC entry;
        // An entry with several marks is saved once, since later marks find the flag already set.
        if (LoadEntry(number, entry) && !(static_cast<uint16_t>(entry.wordC) & kSmartShapeMarksFlag)) {
            entry.wordC = static_cast<int16_t>(entry.wordC | kSmartShapeMarksFlag);
            SaveEntry(entry);
        }
        return false;
    });
}
