/*
 * Stores the expressions attached to entries as numbered incidents of a detail record, and tells
 * the playback services when a change may alter what is heard. Whether an expression plays is
 * looked up in its text or shape definition each time, not kept in the record. The setters change
 * only the object in memory and do the playback notice, while Save writes the record without one,
 * so a caller changes through the setters and then saves. Saving in a part also records which
 * fields no longer follow the score.
 */
#include "Mensor/Graf/Dyna/StaffExpression.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"

#include <cstring>

namespace {

constexpr int16_t kNoteExprTag = DetailTag::NoteExpression;
// -1 has all 16 bits set, so in a mask it covers a whole field.
constexpr int16_t kNoteExprWholeWord = -1;

void InvalidateNotePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

} // namespace

// The count is filled in even when i is negative or the load fails, so a caller can ask for the
// number alone.
bool StaffExpression::Load(int32_t entry, int i, int* count) {
    if (count)
        *count = Count(entry);
    return i >= 0 && LoadEntryDetailInci(kNoteExprTag, entry, static_cast<int16_t>(i), this);
}

void StaffExpression::Save(int32_t entry, int i, bool propagate) const {
    if (entry == 0 || i < 0)
        return;
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kNoteExprTag));
    StaffExpression shown;
    // The record as it now reads is needed for the comparison, so it is loaded before the save
    // below replaces it. With propagate, or in the score, no mask is touched.
    if (part != SCORE_PART_ID && !propagate && manager && shown.Load(entry, i)) {
        StaffExpression mask;
        // An existing mask is extended, so fields unlinked earlier stay unlinked; without one it
        // starts from explicit zeros.
        if (!manager->LoadMaskInci(EntryHigh(entry), EntryLow(entry), part, static_cast<int16_t>(i), &mask, nullptr))
            mask = StaffExpression{0, 0, 0, 0, 0};
        bool unlink = false;
        // The two offsets are unlinked as a pair, even if only one of them moved.
        if (posadd != shown.posadd || lineadd != shown.lineadd) {
            mask.posadd = mask.lineadd = kNoteExprWholeWord;
            unlink = true;
        }
        // The exclusive or leaves the bits that differ, and only those within PerPart count; a
        // change to other flag bits unlinks nothing.
        if ((flag ^ shown.flag) & StaffExpressionFlag::PerPart) {
            mask.flag |= StaffExpressionFlag::PerPart;
            unlink = true;
        }
        if (unlink)
            manager->SaveMaskInci(
                eDetailKey(kNoteExprTag, EntryHigh(entry), EntryLow(entry), part, static_cast<int16_t>(i)), &mask,
                manager->GetUndoTarget());
    }
    SaveEntryDetailInci(kNoteExprTag, entry, static_cast<int16_t>(i), this);
}

int StaffExpression::Append(int32_t entry) const {
    // An expression needs an entry and a definition, so a 0 in either is refused with -1.
    if (entry == 0 || dynumber == 0)
        return -1;
    const int at = AppendEntryDetailInci(kNoteExprTag, entry, this);
    if (at >= 0 && AffectsPlayback())
        InvalidateNotePlayback();
    return at;
}

bool StaffExpression::Delete(int32_t entry, int i) {
    StaffExpression old;
    // Asked before the deletion, because afterwards the record can no longer be loaded to find its
    // definition.
    const bool plays = old.Load(entry, i) && old.AffectsPlayback();
    const bool deleted = DeleteEntryDetailInci(kNoteExprTag, entry, static_cast<int16_t>(i));
    if (deleted && plays)
        InvalidateNotePlayback();
    return deleted;
}

bool StaffExpression::DeleteAll(int32_t entry) {
    const int count = Count(entry);
    if (count <= 0)
        return false;
    DeleteEntryDetailIncis(kNoteExprTag, entry, 0, static_cast<int16_t>(count));
    InvalidateNotePlayback();
    return true;
}

bool StaffExpression::GetNext(int32_t& entry, int& i) {
    eDetailKey key(kNoteExprTag, EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()),
                   static_cast<int16_t>(i));
    // Entry 0 with index 0 asks for the first record. The end of the walk sets both back to 0, so
    // another call after a false answer starts over.
    if (entry == 0 && i == 0) {
        key.tag = kNoTag;
        key.cmper1 = key.cmper2 = 0;
    }
    if (!NextDetailInci(key, kNoteExprTag) || key.tag != kNoteExprTag) {
        entry = 0;
        i = 0;
        return false;
    }
    // The halves are widened unsigned: with cmper1 1 and cmper2 0x8001 the entry is 0x00018001,
    // whereas a sign-extended low half would overwrite the high one.
    entry = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                 static_cast<uint16_t>(key.cmper2));
    i = key.inci;
    return true;
}

bool StaffExpression::GetNextOfEntry(int32_t entry, int& i) {
    // Start with i at -1 to get index 0 first; the end puts it back to -1.
    if (i + 1 < Count(entry)) {
        ++i;
        return true;
    }
    i = -1;
    return false;
}

int StaffExpression::Count(int32_t entry) {
    return CountEntryDetailIncis(kNoteExprTag, entry);
}

bool StaffExpression::AffectsPlayback() const {
    if (dynumber == 0)
        return false;
    int16_t words[kOtherInciWords] = {};
    const int16_t tag = IsText() ? OtherTag::TextExprDef : OtherTag::ShapeExprDef;
    // The flag is the sixth 16-bit word of a definition, so incident 0 is enough and the whole
    // definition need not be loaded. A definition that cannot be loaded counts as not playing.
    constexpr int kFlagWord = 5;
    return LoadOtherInci(tag, static_cast<uint16_t>(dynumber), 0, words) &&
           TextExprDef::KindAffectsPlayback(static_cast<uint16_t>(words[kFlagWord]) & TextExprFlag::KindMask);
}

void StaffExpression::SetDefinitionId(int16_t id) {
    // Asked on both sides of the assignment, because the answer depends on the number held at that
    // moment.
    const bool before = AffectsPlayback();
    dynumber = id;
    if (AffectsPlayback() != before)
        InvalidateNotePlayback();
}

void StaffExpression::SetPosAdd(int16_t value) {
    // The position matters to playback only while the expression plays at its offset. The test
    // comes before the assignment, which would make value and posadd equal.
    if ((flag & StaffExpressionFlag::PlaysAtOffset) && value != posadd && AffectsPlayback())
        InvalidateNotePlayback();
    posadd = value;
}

void StaffExpression::SetPlaysAtOffset(bool on) {
    const bool was = (flag & StaffExpressionFlag::PlaysAtOffset) != 0;
    if (was != on && AffectsPlayback())
        InvalidateNotePlayback();
    flag = static_cast<uint16_t>(on ? flag | StaffExpressionFlag::PlaysAtOffset
                                    : flag & ~StaffExpressionFlag::PlaysAtOffset);
}

bool EntryHasPlaybackExpressions(int32_t entry) {
    StaffExpression note;
    for (int i = 0; note.Load(entry, i); ++i)
        if (note.AffectsPlayback())
            return true;
    return false;
}

void ShiftNoteExpressionDefIds(bool text, int16_t from, int16_t delta) {
    int32_t entry = 0;
    int i = 0;
    while (StaffExpression::GetNext(entry, i)) {
        StaffExpression note;
        // Text and shape definitions are numbered separately, so only references of the requested
        // kind move.
        if (note.Load(entry, i) && note.IsText() == text &&
            static_cast<uint16_t>(note.dynumber) >= static_cast<uint16_t>(from)) {
            note.SetDefinitionId(static_cast<int16_t>(note.dynumber + delta));
            // Saved with propagate true, so the new number is written without adding a part mask.
            note.Save(entry, i, true);
        }
    }
}
