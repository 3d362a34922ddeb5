/*
 * Moves score music through clip files: a region is written to a file and, for a cut, then removed
 * from the score; a paste reads the file back and places its music. The two files in clipSlots are
 * shared by the slot functions, and CreateClipFileNames has to name them first, since copy and
 * paste by slot return at once while a path is empty. PasteClipFile reads with ReadClipFile,
 * places with PlaceClip inside RunMassEdit, and then refreshes lyrics, playback, selection and
 * views. PasteMultiple repeats the reading and placing for a grid of copies within a single edit.
 */
#include "Scv/Clipboard/MusicClipboard.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/ScoreFiles/ClipContents.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/ClipCopy.h"
#include "Scv/Clipboard/ClipPaste.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

// Indexed by kClipboardSlot (0) and kDragClipSlot (1), so a new slot number needs a larger array
// and a new case in Slot.
MENSORFILE clipSlots[2];

// The files are deleted before the slots are reset, because the reset drops the paths by which
// DeleteClipFiles finds them.
void ForgetClipFiles() {
    DeleteClipFiles();
    for (MENSORFILE& slot : clipSlots)
        slot = MENSORFILE();
}

const GlobalReset clipSlotsReset(ForgetClipFiles);

// Null for a slot number other than 0 and 1, so the callers test the pointer before they look at
// the path.
MENSORFILE* Slot(int slot) {
    return slot == kClipboardSlot || slot == kDragClipSlot ? &clipSlots[slot] : nullptr;
}

// Reads the clip file whole: NothingToPaste for a missing or empty file (or any open failure when not reported).
int ReadClipFile(LIBFILE& file, bool report, ClipContents& clip) {
    int error = OpenPacketFile(file, FileKind::Clip);
    if (error != 0)
        return !report || error == MensorError::EndOfFile || error == MensorError::CannotOpen
                   ? MensorError::NothingToPaste
                   : error;
    // A clip that ends with its header holds nothing.
    if (file.file.IsAtEnd())
        error = MensorError::NothingToPaste;
    else if (file.file.fileVersion != kClipFormatVersion)
        error = MensorError::ClipVersion;
    int32_t length = 0;
    // The checks stop at the first error, so the chunk is looked up only in a clip of the right
    // version. A chunk of zero or negative length counts as nothing to paste.
    if (error == 0 && (error = file.file.FindChunk(kClipChunkId, length)) == 0 && length <= 0)
        error = MensorError::NothingToPaste;
    if (error == 0)
        error = ReadClipContents(file, clip);
    // Closed after success and after an error alike, so the same LIBFILE can be opened again; the
    // repeated reads of PasteMultiple depend on it.
    file.file.Close();
    // Data that runs out in the middle of the contents is treated as an empty clip, not as a read
    // error.
    return error == MensorError::EndOfFile ? MensorError::NothingToPaste : error;
}

void FollowPaste(const SCVREGION& region) {
    Notify<PlaybackServices>().MarkMusicChanged(false);
    // The pasted region becomes the selection before the views are redrawn, so the redraw already
    // shows it.
    SetCurrentRegion(region, -1);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The region at a point of the score for a destination: its slot, measure and position, to the measure's end.
SCVREGION RegionAt(const SCVMUSICPOINT& point) {
    // A starting value for PlaceClip, which takes the region by reference and leaves in it what
    // the clip filled; PasteMultiple reads the end point back from there.
    SCVREGION region;
    region.start = region.end = point;
    region.end.duraPos = kEndOfMeasure;
    return region;
}

// From which fret music pasted onto tablature is set; the answer stands for the next question. False on Cancel.
bool AskTabPasteOption(int16_t& lowestFret) {
    return RunNumberOrAllDialog(nullptr, &lowestFret, false);
}

} // namespace

bool CreateClipFileNames() {
    bool made = true;
    // MakeTempName stands to the left of && so that it still runs for the second slot when the
    // first one failed.
    for (MENSORFILE& slot : clipSlots)
        made = slot.MakeTempName() == 0 && made;
    return made;
}

void DeleteClipFiles() {
    for (MENSORFILE& slot : clipSlots)
        if (slot.PathLength() > 0 && slot.Exists())
            slot.Delete();
}

bool IsClipboardEmpty() {
    // A copy is opened and closed here, so the slot's own MENSORFILE is not touched by the test.
    MENSORFILE file = clipSlots[kClipboardSlot];
    int32_t length = 0;
    if (file.PathLength() == 0 || !file.Exists() || file.Open(0) != 0)
        return true;
    // A length that cannot be read counts as empty, just as a file that does not open does.
    const bool empty = file.GetLength(length) != 0 || length == 0;
    file.Close();
    return empty;
}

void CopySelectionToClip(const SCVREGION& region, bool cut, uint8_t, int slot) {
    MENSORFILE* target = Slot(slot);
    if (!target || target->PathLength() == 0)
        return;
    // The LIBFILE gets its own copy of the slot, so path changes during the write do not reach
    // clipSlots.
    LIBFILE file;
    file.file = *target;
    CopySelectionToClipFile(region, cut, file);
}

void CopySelectionToClipFile(const SCVREGION& region, bool cut, LIBFILE& file) {
    ScvRegion copied(region);
    // The cut mode is chosen from the normalized region. Cutting measures 3 to 5 on all staves
    // deletes those measures; the same cut on one staff of several clears their music and leaves
    // the measures in place.
    copied.Normalize();
    CutMode mode = CutMode::Copy;
    if (cut)
        mode = copied.IsFullStaffWholeMeasures() ? CutMode::DeleteMeasures : CutMode::ClearMusic;
    CopyRegionToClipFile(copied.region, mode, file);
}

int CopyRegionToClipFile(const SCVREGION& region, CutMode mode, LIBFILE& file) {
    int error = 0;
    {
        // The scope ends before an error is reported, so the alert does not come up under the wait
        // cursor.
        const WaitCursorScope wait;
        // The slot's file is replaced whole, so that a failed copy leaves the clip that was there.
        const MENSORFILE target = file.file;
        error = WriteThroughTemporary(file.file, target, [&](MENSORFILE&) {
            return WritePacketFile(file, FileKind::Clip, kClipChunkId,
                                   [&](LIBFILE& out) { return WriteClipMusic(out, region); });
        });
        // The target's path is put back, so the error report below and the caller work with the
        // clip's own name.
        file.file.AssignPath(target.path);
    }
    if (error != 0) {
        ReportMensorError(error, &file.file);
        return error;
    }
    // The clip has been written when this point is reached; a failed write returned above, before
    // any music was cut.
    if (mode == CutMode::Copy)
        return 0;
    const bool deleting = mode == CutMode::DeleteMeasures;
    const int32_t caption = deleting ? LibraryString::DeleteMeasuresCaption : LibraryString::ClearRegionMusicCaption;
    const auto cutMusic = [&] {
        if (!(deleting ? DeleteMeasures(region) : ClearMeasures(region, true, false)))
            return false;
        UpdateLyricsAfterEdit();
        return true;
    };
    // The outcome of the edit decides only whether the displays are refreshed. The function
    // returns 0 even when the cut did not go through, because its result speaks for the clip file.
    if (RunMassEdit(caption, cutMusic)) {
        Notify<PlaybackServices>().MarkMusicChanged(false);
        // Deleted measures cannot stay selected, so the selection is dropped before the redraw.
        if (deleting)
            ClearCurrentRegion();
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    return 0;
}

void PasteFromClipSlot(SCVREGION& region, bool paste, bool report, int, int slot) {
    MENSORFILE* source = Slot(slot);
    if (!source || source->PathLength() == 0)
        return;
    LIBFILE file;
    file.file = *source;
    PasteClipFile(region, paste, report, GetCurrentEditFilter(), file);
}

void PasteAtRegion(const SCVREGION& region, bool paste, bool report, int unused, int slot) {
    SCVREGION destination = region;
    PasteFromClipSlot(destination, paste, report, unused, slot);
}

int PasteClipFile(SCVREGION& region, bool paste, bool report, EditFilter* filter, LIBFILE& file) {
    // The clip is read and checked before the question and the edit, so an unusable clip leaves
    // both score and region as they were.
    ClipContents clip;
    const int error = ReadClipFile(file, report, clip);
    if (error != 0) {
        if (error != MensorError::NothingToPaste)
            ReportMensorError(error, &file.file);
        return error;
    }
    if (IsMensorRegionEmpty(region))
        return MensorError::NothingToPaste;
    // Music of one staff that is not tablature, pasted onto tablature: the user says from which fret it is set.
    int16_t lowestFret = 0;
    const bool refret = report && clip.sourceStaves.size() == 1 &&
                        ClipStaffStyleOf(clip.sourceStaves.front()) != ClipStaffStyle::Tablature &&
                        IsTabStaffAtPoint(region.start);
    if (refret && !AskTabPasteOption(lowestFret))
        return 0;
    // Starts after the fret question, so that dialog is not shown under the wait cursor.
    const WaitCursorScope wait;
    // PlaceClip changes the region it is given, so it works on a copy; the caller's region is set
    // only after the whole edit has succeeded.
    SCVREGION destination = region;
    const int32_t caption = paste ? LibraryString::PasteMusicCaption : LibraryString::InsertMusicCaption;
    const auto place = [&] {
        if (!PlaceClip(clip, destination, paste, filter))
            return false;
        // By now destination is the region the clip filled, so the conversion covers the pasted
        // music and not just the point of the paste.
        if (refret)
            ConvertRegionToTab(destination, lowestFret);
        UpdateLyricsAfterEdit();
        return true;
    };
    if (RunMassEdit(caption, place)) {
        region = destination;
        FollowPaste(region);
    }
    return 0;
}

// Starts no edit and refreshes nothing, so the caller has to wrap it, as PasteMultiple does with
// RunMassEdit. After a read error both flags are false; otherwise cancel is the opposite of
// changed.
int ReadClipMusic(const EditFilter* filter, bool& changed, LIBFILE& file, SCVREGION& destination, bool paste,
                  bool& cancel) {
    changed = cancel = false;
    ClipContents clip;
    if (const int error = ReadClipFile(file, false, clip))
        return error;
    changed = PlaceClip(clip, destination, paste, filter);
    cancel = !changed;
    return 0;
}

bool PasteMultiple(const MultiplePasteRecord& record, const SCVREGION& region, int, EditFilter* filter, bool drag) {
    LIBFILE file;
    file.file = clipSlots[drag ? kDragClipSlot : kClipboardSlot];
    // The clip is checked, and what is wrong with it told, once before the copies, each of which reads it again.
    ClipContents clip;
    if (IsMensorRegionEmpty(region) || ReadClipFile(file, true, clip) != 0)
        return false;
    // Zero stands for no limit. With both choices clear, countA 3 and countB 2 give two rows of
    // three copies, and a count of 0 is raised to 1.
    const int16_t across = record.choiceA ? int16_t{0} : std::max<int16_t>(record.countA, 1);
    const int16_t down = record.choiceB ? int16_t{0} : std::max<int16_t>(record.countB, 1);
    const int16_t lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    const auto list = static_cast<uint16_t>(region.start.iuList);
    const WaitCursorScope wait;
    SCVREGION covered = region;
    bool placed = false;
    const auto pasteAll = [&] {
        SCVMUSICPOINT rowStart = region.start;
        for (int row = 0; down == 0 || row < down; ++row) {
            // The rows end at the first slot without a staff, even if more rows were asked for.
            if (SlotToInst(list, rowStart.iuSlot, kIUPlainStaff) <= 0)
                break;
            SCVMUSICPOINT at = rowStart;
            int16_t height = 1;
            for (int copy = 0; across == 0 || copy < across; ++copy) {
                if (across == 0 && at.meas > lastMeasure)
                    break;
                SCVREGION destination = RegionAt(at);
                bool changed = false, cancel = false;
                // A copy that fails ends the whole grid, but returning placed keeps the copies
                // made before it.
                if (ReadClipMusic(filter, changed, file, destination, true, cancel) != 0 || cancel)
                    return placed;
                placed = true;
                // A clip that filled slots 4 to 5 has height 2, so the next row starts at slot 6
                // and does not overlap this one.
                height = static_cast<int16_t>(destination.end.iuSlot - destination.start.iuSlot + 1);
                covered.end = destination.end;
                // The next copy follows this one at once.
                MeasPoint next = MeasPoint::FromMusicPoint(destination.end);
                if (!next.Next())
                    break;
                at.meas = next.meas;
                at.duraPos = next.pos;
            }
            rowStart.iuSlot = static_cast<int16_t>(rowStart.iuSlot + height);
        }
        if (placed)
            UpdateLyricsAfterEdit();
        return placed;
    };
    if (!RunMassEdit(LibraryString::RepeatedPasteCaption, pasteAll) || !placed)
        return false;
    covered.start = region.start;
    if (!drag)
        FollowPaste(covered);
    else
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
