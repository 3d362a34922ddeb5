/*
 * Gives syllables to entries, and moves, renumbers or copies assignments that exist. Assigning
 * walks the frames of one layer measure by measure and draws on the current lyric tag, number and
 * syllable, a shared state that each success advances. Moving follows the previous and next links
 * of the stored entries instead, stays within one voice and passes over notes that continue a tie.
 * Copying pairs the entries of two staff measures by their elapsed position.
 */
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricAssignmentMoves.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Nutx/SyllableScan.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLyricLayers = 4;

bool LoadFrameOf(TGRAF& frame, int16_t staff, int16_t measure, int layer) {
    return frame.LoadFrame(staff, measure, layer) != 0;
}

// Counting stops at the first invalid entry; whatever follows it is ignored.
int FrameEntryCount(const TGRAF& frame) {
    int count = 0;
    while (count < frame.GetEntryCount() && frame.GetEntry(count)->IsValid())
        ++count;
    return count;
}

// One untied note in a chord is enough for false, and the following note then takes a syllable of
// its own. Rests and entries without notes give false.
bool AllNotesTiedForward(const TENTRY& entry) {
    if (!entry.IsNote() || entry.numNotes <= 0)
        return false;
    for (int i = 0; i < entry.numNotes; ++i)
        if (!(entry.notes[i].flags & NoteFlag::TiedNext))
            return false;
    return true;
}

bool LoadChainEntry(int32_t number, ENTRYREC& record, TENTRY& entry) {
    if (number == 0 || !LoadEntry(number, record))
        return false;
    entry.LoadFromRecord(record);
    return true;
}

// Only the voice-2 bit is compared, so whole flag words can be passed.
bool SameVoice(uint32_t a, uint32_t b) {
    return ((a ^ b) & EntryFlag::Voice2) == 0;
}

// A note of the voice that does not continue a tie: the notes a lyric's syllables move between.
bool IsEligible(int32_t number, uint32_t voiceFlags) {
    ENTRYREC record;
    TENTRY entry;
    return LoadChainEntry(number, record, entry) && entry.IsNote() && SameVoice(record.flags, voiceFlags) &&
           !IsTieContinuation(number);
}

// An entry that cannot be loaded gives 0 just like the end of the chain, so walks simply end
// there.
int32_t ChainNeighbour(int32_t number, int direction) {
    ENTRYREC record;
    if (number == 0 || !LoadEntry(number, record))
        return 0;
    return direction > 0 ? record.next : record.previous;
}

// The next (or previous) eligible entry of the chain from the entry; 0 when none.
int32_t NextEligible(int32_t from, uint32_t voiceFlags, int direction) {
    int32_t at = ChainNeighbour(from, direction);
    // The guard ends the walk after a million steps should the links form a circle. The entry it
    // starts from is not tested itself.
    for (int guard = 0; at != 0 && guard < 1000000; ++guard, at = ChainNeighbour(at, direction))
        if (IsEligible(at, voiceFlags))
            return at;
    return 0;
}

// The entry's lyric flag is asked first: while it is clear, the entry counts as carrying nothing,
// whatever is stored. UpdateEntryLyricFlag therefore has to follow a move.
bool CarriesLyric(int32_t entry, int16_t tag, int16_t number) {
    ENTRYREC record;
    return LoadEntry(entry, record) && (record.flags & EntryFlag::Lyrics) &&
           FindLyricAssignment(tag, entry, number) >= 0;
}

// The entry of the destination frame at the elapsed position (one unit off at most): the first of the closest; grace
// notes only for a grace-note source.
int32_t EntryAtPosition(const TGRAF& frame, int32_t position, bool grace) {
    // Starting at 2 lets only distances 0 and 1 through. For position 1024, an entry at 1023 is
    // taken first and then replaced by one at 1024; one at 1022 is never taken.
    int32_t found = 0, best = 2;
    for (int i = 0, n = FrameEntryCount(frame); i < n; ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (e->IsGrace() != grace)
            continue;
        const int32_t distance = std::abs(e->elldur - position);
        if (distance < best) {
            best = distance;
            found = e->entnum;
        }
    }
    return found;
}

bool CloneStaffMeasure(int16_t fromStaff, int16_t toStaff, int16_t fromMeasure, int16_t toMeasure, int layer,
                       int16_t tag, int16_t number, bool& copied) {
    TGRAF source, destination;
    // A frame that does not load means nothing to copy, not a failure, so the caller goes on with
    // the next one. False is kept for an assignment that could not be added.
    if (!LoadFrameOf(source, fromStaff, fromMeasure, layer) || !LoadFrameOf(destination, toStaff, toMeasure, layer))
        return true;
    for (int i = 0, n = FrameEntryCount(source); i < n; ++i) {
        const TENTRY* e = source.GetEntry(i);
        if (!(e->ef & EntryFlag::Lyrics))
            continue;
        const int32_t to = EntryAtPosition(destination, e->elldur, e->IsGrace());
        if (to == 0)
            continue;
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(tag, e->entnum, k, a, nullptr); ++k) {
            if (AssignmentLyricNumber(a) != number)
                continue;
            if (!AddLyricAssignment(tag, to, a))
                return false;
            copied = true;
        }
    }
    return true;
}

} // namespace

// The result says whether to go on, not whether something was assigned; that is what the flag is
// for. With three syllables, assigning the third sets the flag, returns false and puts the current
// syllable back to 1.
bool AssignSyllableToEntry(int32_t entry, bool* assigned) {
    if (assigned)
        *assigned = false;
    const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber(), syllable = CurrentSyllable();
    const uint16_t count = CountSyllables(LyricTextTagOf(tag), number);
    // Syllables count from 1, so a lyric without any refuses every value here.
    if (entry == 0 || !EntryExists(entry) || syllable < 1 || syllable > count)
        return false;
    LyricAssign a;
    a.words[0] = static_cast<int16_t>(static_cast<uint16_t>(number) & 0x0FFF);
    SetAssignmentSyllable(a, syllable);
    if (!AddLyricAssignment(tag, entry, a))
        return false;
    if (assigned)
        *assigned = true;
    if (syllable < count) {
        SetCurrentSyllable(static_cast<int16_t>(syllable + 1));
        return true;
    }
    SetCurrentSyllable(1);
    return false;
}

int16_t AssignSyllablesFrom(int16_t measure, int16_t staff, int16_t layer, int32_t entry) {
    int16_t result = measure;
    // The tie state lives outside the measure loop, so a note tied across the barline gets no
    // syllable in the next measure. It starts as false, so the clicked entry is never taken for a
    // continuation.
    bool started = false, previousTied = false;
    const int last = MSPEC::CountMeasures();
    for (int m = measure; m >= 1 && m <= last; ++m) {
        TGRAF frame;
        if (!LoadFrameOf(frame, staff, static_cast<int16_t>(m), layer))
            break;
        for (int i = 0, n = FrameEntryCount(frame); i < n; ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (!started) {
                if (e->entnum != entry)
                    continue;
                started = true;
            }
            // Skipped entries leave the tie state as it was, so a grace note or voice-2 entry
            // between two tied notes does not break the tie.
            if (e->IsRest() || e->IsGrace() || e->IsVoice2())
                continue;
            // The old state is read before it is overwritten because a note can end one tie and
            // begin another: of three notes tied in a row only the first gets a syllable.
            const bool tiedIn = previousTied;
            previousTied = AllNotesTiedForward(*e);
            if (tiedIn)
                continue;
            if (!AssignSyllableToEntry(e->entnum))
                return result;
            result = static_cast<int16_t>(m);
        }
        // The clicked entry not in the first frame ends the walk at once.
        if (!started)
            break;
    }
    return result;
}

// Walks back over entries of the other voice to the nearest one of the same voice, and that one
// alone decides.
bool IsTieContinuation(int32_t number) {
    ENTRYREC record;
    TENTRY entry;
    if (!LoadChainEntry(number, record, entry))
        return false;
    const uint32_t voice = record.flags;
    for (int32_t at = record.previous, guard = 0; at != 0 && guard < 1000000; ++guard) {
        ENTRYREC before;
        TENTRY e;
        if (!LoadChainEntry(at, before, e))
            return false;
        if (SameVoice(before.flags, voice))
            return AllNotesTiedForward(e);
        at = before.previous;
    }
    return false;
}

bool MoveEntryAssignments(int16_t tag, int32_t from, int32_t to, int16_t number) {
    bool moved = false;
    LyricAssign a;
    // The index moves only past assignments of other lyrics. After a delete it stays, as the loop
    // counts on the next assignment sliding into the same place.
    for (int16_t k = 0; LoadLyricAssignment(tag, from, k, a, nullptr);) {
        if (AssignmentLyricNumber(a) != number) {
            ++k;
            continue;
        }
        // Appending comes before deleting, so a failed append leaves the assignment on its old
        // entry.
        if (!AppendLyricAssignment(tag, to, a) || !DeleteLyricAssignment(tag, from, k))
            break;
        moved = true;
    }
    // Also done when the loop broke off after some moves, so both flags match what was really
    // moved.
    if (moved) {
        UpdateEntryLyricFlag(from);
        UpdateEntryLyricFlag(to);
    }
    return moved;
}

bool MoveLyricAssignments(bool toEnd, int32_t start, int16_t tag, int16_t number, int direction) {
    ENTRYREC startRecord;
    if (start == 0 || !LoadEntry(start, startRecord))
        return false;
    const uint32_t voice = startRecord.flags;
    // The eligible notes from the start (kept first, eligible or not) to the end of the run.
    std::vector<int32_t> run{start};
    for (int32_t at = NextEligible(start, voice, 1); at != 0; at = NextEligible(at, voice, 1)) {
        run.push_back(at);
        // Without toEnd the run closes with the first note that lacks the lyric, which is the free
        // place for the last syllable, or with the last entry of the chain.
        if (!toEnd && (!CarriesLyric(at, tag, number) || ChainNeighbour(at, 1) == 0))
            break;
    }
    if (run.size() < 2)
        return false;
    bool moved = false;
    if (direction > 0) {
        // Back to front, so each target is emptied before it is filled. With A and B carrying
        // syllables and C free, B goes to C and then A to B; the other way round both would end on
        // C. The call stands before the || so that an earlier success cannot skip it.
        for (size_t i = run.size() - 1; i > 0; --i)
            moved = MoveEntryAssignments(tag, run[i - 1], run[i], number) || moved;
    } else {
        // From the first eligible note at or after the start.
        const size_t first = IsEligible(start, voice) ? 0 : 1;
        // Front to back for the same reason. The first note keeps its own assignments and gains
        // those of the second.
        for (size_t i = first; i + 1 < run.size(); ++i)
            moved = MoveEntryAssignments(tag, run[i + 1], run[i], number) || moved;
    }
    return moved;
}

bool RenumberLyricFromEntry(int32_t entry, int16_t tag, int16_t number, bool forward) {
    LyricAssign a;
    // The syllable found on the entry itself is where the renumbering starts.
    if (!CarriesLyric(entry, tag, number) || FindLyricAssignment(tag, entry, number, &a) < 0)
        return false;
    return RenumberLyricSyllables(tag, number, AssignmentSyllable(a), forward ? kRenumberDown : kRenumberUp, true);
}

bool CloneLyric(const LyricCloneSource& source, const LyricCloneTarget& target, int16_t tag, int16_t number,
                int onlyLayer) {
    if ((target.slot == source.firstSlot && target.measure == source.firstMeasure) || source.firstSlot <= 0 ||
        source.lastSlot < source.firstSlot || target.slot == 0)
        return false;
    bool copied = false;
    const int16_t baselineType = tag;
    // Source and target advance together: slots 2 to 4 copied to slot 5 land on 5, 6 and 7.
    for (int sm = source.firstMeasure, dm = target.measure; sm <= source.lastMeasure; ++sm, ++dm) {
        for (int ss = source.firstSlot, ds = target.slot; ss <= source.lastSlot; ++ss, ++ds) {
            INSTUSED fromUse, toUse;
            const int16_t fromStaff = SlotToInst(static_cast<uint16_t>(source.list), ss, -1, &fromUse);
            const int16_t toStaff = SlotToInst(static_cast<uint16_t>(target.list), ds, -1, &toUse);
            // Ends the slots of this measure only; the next measure starts again from the first
            // slot.
            if (fromStaff == 0 || toStaff == 0)
                break;
            if (fromUse.IsSpecialStaff() || toUse.IsSpecialStaff())
                continue;
            BaselineRecord baseline;
            // The baseline is copied whatever layer is asked for and does not count towards the
            // result.
            if (FindLyricBaseline(baseline, baselineType, 0, fromStaff, number) >= 0)
                SaveLyricBaseline(baseline, baselineType, 0, toStaff, number, false);
            for (int layer = 0; layer < kLyricLayers; ++layer) {
                // A negative onlyLayer takes all four layers.
                if (onlyLayer >= 0 && layer != onlyLayer)
                    continue;
                // A failed add ends the whole copy; the result still tells whether something was
                // copied before it.
                if (!CloneStaffMeasure(fromStaff, toStaff, static_cast<int16_t>(sm), static_cast<int16_t>(dm), layer,
                                       tag, number, copied))
                    return copied;
            }
        }
    }
    return copied;
}
