/*
 * Converts the details, entries, frames and tuplet definitions of older layouts directly in the
 * document's stores, so nothing is handed back to the caller. The detail steps run a callback over
 * the incidents of a tag: it returns true when its edited words are to be kept, and false when the
 * incident stays as it is or the callback has saved it itself. Several steps can't be repeated,
 * because tone codes are replaced by note ids, bits are toggled and tuplets are regrouped, so a
 * second run would take converted data for old data. Apart from the old-tag moves, which compare
 * the data version themselves, the steps run unconditionally and rely on the caller to choose
 * them.
 */
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstring>

namespace {

// Release 3.0, stage 2, build 25 by the header's version word; the comparison below includes this
// layout.
constexpr uint32_t kLastMeasureTextDetailLayout = 0x03000219;
// The tuplet table of the tool settings: nine 12-byte entries in each of two cmpers, first and second halves.
constexpr uint16_t kTupletTableFirstHalves = 5;
constexpr uint16_t kTupletTableSecondHalves = 6;
constexpr int kTupletTableEntries = 9;
// Where the converted table is kept: a cmper of the tool settings that no layout uses (9-12 hold the current tool
// values).
constexpr uint16_t kConvertedTupletTable = 13;
constexpr int kTupletFirstHalfWords = 5;

// Copies every incident of one Details tag to another under the same key.
void CopyDetailTag(int16_t from, int16_t to) {
    ForEachDetailIncident(from, [&](const eDetailKey& key, int16_t* words) {
        SaveDetailInci(to, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), key.inci, words);
        return false;
    });
}

// Entry details are keyed by the entry number split over both cmpers: entry 0x00012345 has cmper1
// 0x0001 and cmper2 0x2345.
uint16_t High(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
}
uint16_t Low(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFF);
}

// A note's id: bits 0-4 of the third word of its slot (bits 16-20 of its flags); 0 none yet, 31 a slot that takes
// none. A note entry's ids run from 1 to 12.
constexpr uint16_t kNoteIdBits = 0x1F;
constexpr int kNoteIdWord = 2;
constexpr int kNoSlotId = 31;
constexpr uint32_t kNoteEntryFlag = 0x40000000;

int NoteIdOf(const ENTRYNOTE& note) {
    return note.words[kNoteIdWord] & kNoteIdBits;
}
// The id is ORed in unmasked, so it must lie in 0-31; a larger one would spill into the other flag
// bits of the word.
void SetNoteId(ENTRYNOTE& note, int id) {
    note.words[kNoteIdWord] = static_cast<uint16_t>((note.words[kNoteIdWord] & ~kNoteIdBits) | id);
}

// The notes of the entry without an id get the lowest ids that no other note holds.
void AssignMissingNoteIds(ENTRYREC& entry) {
    const int n = std::clamp<int>(entry.count, 0, kMaxEntryNotes);
    // Bit n stands for id n. Ids are collected from the whole entry before one is given out, so a
    // new id can't collide with that of a later note.
    uint32_t used = 0;
    for (int i = 0; i < n; ++i) {
        // A slot marked 31 is treated as having no id, so it gets a real one below.
        if (NoteIdOf(entry.notes[i]) == kNoSlotId)
            SetNoteId(entry.notes[i], 0);
        if (const int id = NoteIdOf(entry.notes[i]); id != 0 && id <= kMaxEntryNotes)
            used |= 1u << id;
    }
    for (int i = 0; i < n; ++i) {
        const int id = NoteIdOf(entry.notes[i]);
        // Ids from 13 to 30 are out of range and are replaced just like 0.
        if (id != 0 && id <= kMaxEntryNotes)
            continue;
        // There are as many ids as an entry can have notes, so a free one is always found. With
        // ids 1, 0, 3 the middle note gets 2.
        for (int free = 1; free <= kMaxEntryNotes; ++free)
            if (!(used & (1u << free))) {
                used |= 1u << free;
                SetNoteId(entry.notes[i], free);
                break;
            }
    }
}

// The id of the entry's first note of the tone code, ids given first when that note has none; 0 when the entry has
// no such note.
int NoteIdOfToneCode(int32_t number, int16_t toneCode) {
    ENTRYREC entry;
    if (!LoadEntry(number, entry) || !(entry.flags & kNoteEntryFlag))
        return 0;
    const int n = std::clamp<int>(entry.count, 0, kMaxEntryNotes);
    for (int i = 0; i < n; ++i) {
        if (static_cast<int16_t>(entry.notes[i].words[0]) != toneCode)
            continue;
        const int id = NoteIdOf(entry.notes[i]);
        if (id != 0 && id <= kMaxEntryNotes)
            return id;
        // Saved at once, so that later details of the same entry find the ids given here instead
        // of numbering the notes afresh.
        AssignMissingNoteIds(entry);
        SaveEntry(entry);
        return NoteIdOf(entry.notes[i]);
    }
    return 0;
}

} // namespace

// Word 0 of these details names its note by tone code on entry and by note id afterwards. Where no
// note of the entry has that tone code, the detail keeps its word unchanged.
void RecomputeNoteDetailNoteIds() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::TagCN, [](const eDetailKey& key, int16_t* words) {
        const int id = NoteIdOfToneCode(EntryOfKey(key), words[0]);
        if (id != 0) {
            words[0] = static_cast<int16_t>(id);
            SaveEntryDetailInci(DetailTag::TagCN, EntryOfKey(key), key.inci, words);
        }
        return false;
    });
    for (int16_t tag : {DetailTag::TieAlterStart, DetailTag::TieAlterEnd})
        ForEachDetailIncident(tag, [](const eDetailKey& key, int16_t* words) {
            const int id = NoteIdOfToneCode(EntryOfKey(key), words[0]);
            if (id == 0)
                return false;
            words[0] = static_cast<int16_t>(id);
            return true;
        });
}

// Both version tests are separate: a file older than 3.0 goes through both blocks, one from 3.0 up
// to the last measure text layout only through the second.
void MoveOldDetailTags(uint32_t dataVersion) {
    if (dataVersion < LayoutVersion::Release3_0) {
        const int16_t moves[][2] = {{DetailTag::OldDotOffset, DetailTag::DotOffset},
                                    {DetailTag::TagSL, DetailTag::Tagsl},
                                    {DetailTag::OldNotePerformance, DetailTag::NotePerformance}};
        for (const auto& move : moves) {
            AdvanceUpgradeProgress();
            CopyDetailTag(move[0], move[1]);
        }
        AdvanceUpgradeProgress();
        for (const auto& move : moves)
            DeleteAllDetailsOfTag(move[0]);
    }
    if (dataVersion <= kLastMeasureTextDetailLayout) {
        ForEachDetailIncident(DetailTag::OldMeasureTextAssign, [](const eDetailKey& key, int16_t* words) {
            // Incidents with the top bit of their number set are not carried over; they go when
            // the old tag is deleted below.
            if ((static_cast<uint16_t>(key.inci) & 0x8000) == 0)
                SaveDetailInci(DetailTag::MeasureTextAssign, static_cast<uint16_t>(key.cmper1),
                               static_cast<uint16_t>(key.cmper2), key.inci, words);
            return false;
        });
        DeleteAllDetailsOfTag(DetailTag::OldMeasureTextAssign);
    }
}

// Word 0 holds a shape number and becomes 0 when that shape doesn't exist; words 1 and 4 are
// cleared in any case. Tagsl is also the target of the old tag moves, so those have to come first
// for the moved details to be covered.
void ClearInvalidShapeRefsInDetails() {
    AdvanceUpgradeProgress();
    for (int16_t tag : {DetailTag::TagSU, DetailTag::Tagsl})
        ForEachDetailIncident(tag, [](const eDetailKey&, int16_t* words) {
            words[1] = 0;
            words[4] = 0;
            if (!Shape::Exists(static_cast<uint16_t>(words[0])))
                words[0] = 0;
            return true;
        });
}

void ClearDetail1077Word4() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::TagLD, [](const eDetailKey&, int16_t* words) {
        words[4] = 0;
        return true;
    });
}

void ClearDetail1066Word4() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::StemAlter, [](const eDetailKey&, int16_t* words) {
        words[4] = 0;
        return true;
    });
}

void FlipChordDetailBits() {
    AdvanceUpgradeProgress();
    ForEachDetailIncident(DetailTag::OldChord, [](const eDetailKey&, int16_t* words) {
        words[1] = static_cast<int16_t>(words[1] ^ 0x0020);
        words[0] = static_cast<int16_t>(words[0] ^ 0x00E0);
        // Tested after the toggle, so it picks the incidents that had 0x0080 set before. Word 0 of
        // 0x0080 becomes 0x0060, then 0x0040, and word 1 loses 0x0020; word 0 of 0x0000 becomes
        // 0x00E0 and stays so.
        if ((words[0] & 0x0080) == 0) {
            words[0] = static_cast<int16_t>(words[0] & ~0x0020);
            words[1] = static_cast<int16_t>(words[1] & ~0x0020);
        }
        return true;
    });
}

// For entries carrying the flag, the details themselves decide: the flag survives only if a first
// articulation incident exists, and a first note expression incident sets bit 0 of wordC instead.
void CheckEntryFlag200000() {
    AdvanceUpgradeProgress();
    constexpr uint32_t kOldFlag = 0x200000;
    ChangeEachEntry([](int32_t number, ScvEntry& entry) {
        if ((entry.flags & kOldFlag) == 0)
            return false;
        int16_t words[kDetailInciWords];
        if (!LoadDetailInci(DetailTag::ArticAssign, High(number), Low(number), 0, words))
            entry.flags &= ~kOldFlag;
        if (LoadDetailInci(DetailTag::NoteExpression, High(number), Low(number), 0, words))
            entry.wordC = static_cast<int16_t>(entry.wordC | 0x0001);
        return true;
    });
}

void RescaleFrameRepeatWidths() {
    AdvanceUpgradeProgress();
    constexpr int16_t kFixedWidths = 0x0800;
    constexpr int16_t kCurrentWidthBase = 600;
    constexpr int16_t kWidthScaled = 0x0002;
    OtherTagCursor frames(OtherTag::Frame);
    while (frames.Next()) {
        int16_t w[kOtherInciWords];
        namespace F = OldWord::Frame;
        // Skipping a zero base also keeps the division below valid.
        if (!frames.Load(w) || (w[F::Flags] & kFixedWidths) || w[F::WidthBase] == 0 ||
            w[F::WidthBase] == kCurrentWidthBase)
            continue;
        const int32_t base = w[F::WidthBase];
        const int32_t first = OptionLong(w + F::FirstEntry), last = OptionLong(w + F::LastEntry);
        // The base is cleared as its entries are rescaled, so a later pass skips this frame.
        w[F::WidthBase] = 0;
        SaveOtherInci(OtherTag::Frame, static_cast<uint16_t>(frames.key.cmper), frames.key.inci, w);
        // The chain is followed as far as it goes: a broken link ends it, a loop is cut by the entry count.
        int32_t guard = CountEntries();
        for (int32_t number = first; number != 0 && guard-- > 0;) {
            ENTRYREC entry;
            if (!LoadEntry(number, entry))
                break;
            // The bit in wordC marks a width as done, so an entry reached through two frames is
            // scaled only once.
            if ((entry.wordC & kWidthScaled) == 0 && entry.wordB != 0) {
                entry.wordC = static_cast<int16_t>(entry.wordC | kWidthScaled);
                // With a base of 480, a width of 240 becomes 240 * 600 / 480 = 300. The product is
                // computed as int, and the division drops any fraction.
                entry.wordB = static_cast<int16_t>(entry.wordB * kCurrentWidthBase / base);
                SaveEntry(entry);
            }
            // Tested after the entry is handled, so the last entry of the frame is included.
            if (number == last)
                break;
            number = entry.next;
        }
    }
}

// Works in place: the buffer must hold kTupletWords words, with the old layout at its start. New
// words without an old counterpart become 0.
void ConvertTupletWords(int16_t words[kTupletWords]) {
    int16_t o[kOldTupletWords];
    std::memcpy(o, words, sizeof o);
    namespace O = OldWord::OldTuplet;
    namespace N = OldWord::Tuplet;
    int16_t n[kTupletWords] = {};
    std::memcpy(n, o, O::NumberYOffset * sizeof(int16_t));
    n[N::NumberYOffset] = o[O::NumberYOffset];
    n[N::BracketYOffset] = o[O::BracketYOffset];
    // Old positions become lengths and a difference: with BracketYOffset 20, Word6 30 and Word8
    // 36, both hooks are 10 and the slope is 6.
    n[N::LeftHookLength] = static_cast<int16_t>(o[O::Word6] - o[O::BracketYOffset]);
    n[N::RightHookLength] = static_cast<int16_t>(o[O::Word6] - o[O::BracketYOffset]);
    n[N::Slope] = static_cast<int16_t>(o[O::Word8] - o[O::Word6]);
    const uint16_t flags = static_cast<uint16_t>(o[O::Flags]);
    uint16_t n9 = static_cast<uint16_t>((flags & ~0x0B00u) | 0x0400u);
    // Taken from the old flags, since 0x0400 is already set in n9 for every tuplet.
    const uint16_t k = (flags & 0x0400) ? 2 : 1;
    switch (flags & 0x000F) {
    case 1:
        n9 |= k;
        break;
    case 2:
        n9 |= k | 0x1000;
        break;
    case 3:
        n9 |= k | 0x2000;
        break;
    default:
        break;
    }
    n[N::Flags] = static_cast<int16_t>(n9);
    std::memcpy(words, n, sizeof n);
}

void ConvertTupletDefs() {
    AdvanceUpgradeProgress();
    DeleteAllDetailsOfTag(DetailTag::RenumberScratch);
    // Each old incident grows into three under the same tag, so the old ones are set aside first:
    // incident 0 fills 0-2 and would otherwise overwrite old incidents 1 and 2 before they are
    // read.
    CopyDetailTag(DetailTag::TupletDef, DetailTag::RenumberScratch);
    DeleteAllDetailsOfTag(DetailTag::TupletDef);
    ForEachDetailIncident(DetailTag::RenumberScratch, [](const eDetailKey& key, int16_t* first) {
        const uint16_t c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t words[kTupletWords] = {};
        std::memcpy(words, first, kDetailInciSize);
        // The second half lies under its own tag with the same key and incident number. That tag
        // may be deleted only after the loop.
        LoadDetailInci(DetailTag::OldTupletDefRest, c1, c2, key.inci, words + kDetailInciWords);
        ConvertTupletWords(words);
        SaveDetailIncis(DetailTag::TupletDef, c1, c2, static_cast<int16_t>(key.inci * 3), 3, words);
        return false;
    });
    DeleteAllDetailsOfTag(DetailTag::OldTupletDefRest);
    DeleteAllDetailsOfTag(DetailTag::RenumberScratch);

    // The tool settings' table: first halves in one cmper, second halves in the next, nine entries each. Both stay
    // as read; the converted table is kept in a cmper of its own, in whole incidents.
    int16_t firstHalves[kTupletTableEntries * kOtherInciWords] = {};
    int16_t secondHalves[kTupletTableEntries * kOtherInciWords] = {};
    int16_t haveFirst = 0, haveSecond = 0;
    LoadOtherIncis(OtherTag::ToolSettings, kTupletTableFirstHalves, 0, kTupletTableEntries, firstHalves, &haveFirst);
    LoadOtherIncis(OtherTag::ToolSettings, kTupletTableSecondHalves, 0, kTupletTableEntries, secondHalves, &haveSecond);
    // One half is enough to build the table; the missing one counts as zeros.
    if (haveFirst > 0 || haveSecond > 0) {
        // Rounded up to whole incidents; the unused end of the last one stays zero.
        constexpr int kTableIncis = (kTupletTableEntries * kTupletWords + kOtherInciWords - 1) / kOtherInciWords;
        int16_t table[kTableIncis * kOtherInciWords] = {};
        for (int i = 0; i < kTupletTableEntries; ++i) {
            int16_t* entry = table + i * kTupletWords;
            // Only the first five of the six words in each 12-byte entry belong to the tuplet, so
            // the halves are joined without the sixth.
            std::memcpy(entry, firstHalves + i * kOtherInciWords, kTupletFirstHalfWords * sizeof(int16_t));
            std::memcpy(entry + kTupletFirstHalfWords, secondHalves + i * kOtherInciWords,
                        kTupletFirstHalfWords * sizeof(int16_t));
            ConvertTupletWords(entry);
        }
        // Emptied first, because the incidents are appended and would otherwise follow any already
        // there.
        DeleteOtherCmper(OtherTag::ToolSettings, kConvertedTupletTable);
        AppendOtherIncis(OtherTag::ToolSettings, kConvertedTupletTable, kTableIncis, table);
    }

    // This option takes part with five words only: the rest of the buffer enters the conversion as
    // zeros, and what it yields beyond word 4 is dropped.
    EditOptionRecord(OldOption::DefaultTuplet, [](int16_t* w) {
        int16_t words[kTupletWords] = {};
        std::memcpy(words, w, 5 * sizeof(int16_t));
        ConvertTupletWords(words);
        std::memcpy(w, words, 5 * sizeof(int16_t));
    });
}
