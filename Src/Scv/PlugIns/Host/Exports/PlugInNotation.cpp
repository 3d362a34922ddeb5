// Notation services for plug-ins: the program's own rebeam, rebar and measure deletion run on a region.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/NoteMover.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInRecords.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

// The first layout whose plug-ins may delete measures.
constexpr uint32_t kDeleteMeasuresVersion = 0x0B000000;
// The top bit of the 16-bit layer word. It is tested as a bit, so any negative value asks for
// every layer: -1 works the same as -32768.
constexpr int16_t kEveryLayer = static_cast<int16_t>(0x8000);
constexpr int kMoverLayers = 4;

// A note picked by a plug-in for the note mover: its entry and its id within the entry.
struct PickedNote {
    int32_t entry;
    int16_t noteId;
    bool operator==(const PickedNote&) const = default;
};

// Kept between export calls: SX_SelectNote fills the list, and SX_NoteMover reads it and then
// empties it.
std::vector<PickedNote>& PickedNotes() {
    static std::vector<PickedNote> picked;
    return picked;
}

const GlobalReset pickedNotesReset([] { PickedNotes().clear(); });

// Matches by entry number and note id, not by the note's position in the entry.
bool IsPicked(const TENTRY& entry, int note) {
    const PickedNote item{entry.entnum, static_cast<int16_t>(entry.notes[note].GetNoteID())};
    const std::vector<PickedNote>& picked = PickedNotes();
    return std::find(picked.begin(), picked.end(), item) != picked.end();
}

// The note mover's handles for the layer's notes (chosen: every note, or the picked ones) made current while it runs.
class MoverHandles {
public:
    // The current list is saved before it is replaced. When the frame can't be loaded no handles
    // are put in, yet the new list still becomes current, so the mover doesn't work on the earlier
    // selection.
    MoverHandles(const SCVMUSICPOINT& source, int layer, bool allNotes) : previous(GetHandleList()) {
        TGRAF frame;
        const int16_t staff = SX_SlotToInst(source.iuSlot, source.iuList, kPlugInHostVersion);
        if (frame.LoadFrame(staff, source.meas, static_cast<int16_t>(layer)))
            PutNoteHandles(handles, frame, [&](const TENTRY& entry, int n) { return allNotes || IsPicked(entry, n); });
        // The current list now points into this object, so the object must stay alive until the
        // mover has returned.
        SetHandleList(&handles);
    }
    ~MoverHandles() { SetHandleList(previous); }
    // A copy would hold handles of its own and restore the previous list a second time.
    MoverHandles(const MoverHandles&) = delete;
    MoverHandles& operator=(const MoverHandles&) = delete;

private:
    SelectionHandleList handles;
    SelectionHandleList* previous;
};

SCVMUSICPOINT ToScvPoint(const PlugInMusicPoint& point) {
    SCVMUSICPOINT scv;
    scv.iuList = point.iuList;
    scv.iuSlot = point.iuSlot;
    scv.meas = point.meas;
    scv.duraPos = point.duraPos;
    return scv;
}

} // namespace

// Without a pattern a null time signature is handed on. With one, its beats and beat duration go
// into a local TimeSig that lives until the rebeam returns.
SX_EXPORT int16_t SX_RebeamRegion(const PlugInRegion* region, const PlugInBeamPattern* pattern, uint32_t) {
    return GuardExport("SX_RebeamRegion", int16_t{0}, [&]() -> int16_t {
        if (!region)
            return 0;
        PlugInExportFrame frame(true);
        const SCVREGION full = ToFullRegion(*region);
        if (!pattern)
            return RebeamRegion(full, nullptr) ? 1 : 0;
        TimeSig timeSig;
        timeSig.Set(pattern->beats, pattern->beatDuration, false, false);
        return RebeamRegion(full, &timeSig) ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_RebarRegion(const PlugInRegion* region, int32_t options, int16_t rebeamAfter, int16_t fillEmpty,
                                 int16_t regroupRests, uint32_t) {
    return GuardExport("SX_RebarRegion", int16_t{0}, [&]() -> int16_t {
        if (!region)
            return 0;
        PlugInExportFrame frame(true);
        SCVREGION full = ToFullRegion(*region);
        RebarSwitches switches;
        switches.rebeamAfter = rebeamAfter != 0;
        switches.fillEmptyInRegion = fillEmpty != 0;
        switches.regroupRests = regroupRests != 0;
        // Every layer is rebarred, whatever the view shows.
        const bool currentLayerOnly = GetShowCurrentLayerOnly();
        SetShowCurrentLayerOnly(false);
        // Only the low 16 bits of the options are kept: 0x10003 arrives as 3.
        const bool done = RebarRegion(full, static_cast<uint16_t>(options), switches);
        SetShowCurrentLayerOnly(currentLayerOnly);
        return done ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t flag, uint32_t version) {
    return GuardExport("SX_DeleteMeasures", int16_t{0}, [&]() -> int16_t {
        if (version < kDeleteMeasuresVersion || count < 1 || first < 1 || first > MSPEC::CountMeasures())
            return 0;
        PlugInExportFrame frame(true);
        ScvRegion region;
        // The last measure is included: first 5 and count 3 give last 7.
        const int16_t last = static_cast<int16_t>(first + count - 1);
        region.SetIUList(0);
        region.SetStart(1, first, 0);
        region.SetEnd(1, last, kEndOfMeasure);
        // Both ends were set on slot 1, so the region is widened to all staves before the measures
        // are removed.
        region.SelectAllStaves();
        return RemoveMeasures(region.region, nullptr, flag != 0) ? 1 : 0;
    });
}

SX_EXPORT void SX_NoteMover(const PlugInMusicPoint* source, const PlugInMusicPoint* target, int16_t mode,
                            int16_t layers, int16_t allNotes, uint32_t) {
    GuardExport("SX_NoteMover", 0, [&] {
        // Both slots must resolve to a staff. A call refused here returns before the list is
        // cleared, so the picked notes stay for the next call.
        if (!source || !target || SX_SlotToInst(source->iuSlot, source->iuList, kPlugInHostVersion) == 0 ||
            SX_SlotToInst(target->iuSlot, target->iuList, kPlugInHostVersion) == 0)
            return 0;
        PlugInExportFrame frame(true);
        const SCVMUSICPOINT from = ToScvPoint(*source), to = ToScvPoint(*target);
        const bool picked = !PickedNotes().empty();
        // A layer word of 2 runs only the pass for layer 2, and 0x8000 runs 0 to 3. A value such
        // as 7 matches no layer, and the call then only clears the picks.
        for (int layer = 0; layer < kMoverLayers; ++layer) {
            if (!(layers & kEveryLayer) && layer != layers)
                continue;
            // Cross-staffing goes through the handles even for all notes, because
            // SetCrossStaffNotes has no argument that says which notes are meant.
            if (mode == NoteMoverMode::CrossStaff) {
                const MoverHandles handles(from, layer, allNotes != 0);
                SetCrossStaffNotes(from, to, layer);
            } else if (allNotes) {
                MoveNotes(from, to, mode, true, layer);
            } else if (picked) {
                // Reached only when notes were picked. With neither allNotes nor picks the layer
                // is left alone.
                const MoverHandles handles(from, layer, false);
                MoveNotes(from, to, mode, false, layer);
            }
        }
        // Cleared after the loop, since each layer's handles are built from the same picks.
        PickedNotes().clear();
        return 0;
    });
}

// A null entry empties the list, a negative note picks the whole entry, and any other note picks
// that one index. Picks add up over several calls until they are cleared.
SX_EXPORT void SX_SelectNote(const EXENTRY* entry, int16_t note, uint32_t) {
    GuardExport("SX_SelectNote", 0, [&] {
        if (!entry) {
            PickedNotes().clear();
            return 0;
        }
        // The caller's count is held to the size of the notes array, so the loop below can't index
        // past it.
        const int count = std::clamp<int>(entry->noteCount, 0, kExEntryNotes);
        if (entry->entryNumber == 0 || note >= count)
            return 0;
        PlugInExportFrame frame(true);
        // With three notes, note -1 runs over 0, 1 and 2, while note 1 runs over 1 alone.
        for (int n = note < 0 ? 0 : note; n < (note < 0 ? count : note + 1); ++n) {
            const PickedNote item{entry->entryNumber, entry->notes[n].noteId};
            if (std::find(PickedNotes().begin(), PickedNotes().end(), item) == PickedNotes().end())
                PickedNotes().push_back(item);
        }
        return 0;
    });
}
