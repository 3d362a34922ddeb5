// Notation services for plug-ins: the program's own rebeam, rebar and measure deletion run on a region.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/Edits/InsertDeleteMeasures.h"
#include "Scv/Edits/NoteMover.h"
#include "Scv/Edits/Rebarring.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/PlugIns/Host/PlugInApi.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"

namespace {

// The first layout whose plug-ins may delete measures.
constexpr uint32_t kDeleteMeasuresVersion = 0x0B000000;
constexpr int16_t kEveryLayer = static_cast<int16_t>(0x8000);
constexpr int kMoverLayers = 4;

SCVMUSICPOINT ToScvPoint(const PlugInMusicPoint& point) {
    SCVMUSICPOINT scv;
    scv.iuList = point.iuList;
    scv.iuSlot = point.iuSlot;
    scv.meas = point.meas;
    scv.duraPos = point.duraPos;
    return scv;
}

} // namespace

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
        const int16_t last = static_cast<int16_t>(first + count - 1);
        region.SetIUList(0);
        region.SetStart(1, first, 0);
        region.SetEnd(1, last, kEndOfMeasure);
        region.SelectAllStaves();
        return RemoveMeasures(region.region, nullptr, flag != 0) ? 1 : 0;
    });
}

SX_EXPORT void SX_NoteMover(const PlugInMusicPoint* source, const PlugInMusicPoint* target, int16_t mode,
                            int16_t layers, int16_t allNotes, uint32_t) {
    GuardExport("SX_NoteMover", 0, [&] {
        if (!source || !target || SX_SlotToInst(source->iuSlot, source->iuList, kPlugInHostVersion) == 0 ||
            SX_SlotToInst(target->iuSlot, target->iuList, kPlugInHostVersion) == 0)
            return 0;
        PlugInExportFrame frame(true);
        const SCVMUSICPOINT from = ToScvPoint(*source), to = ToScvPoint(*target);
        for (int layer = 0; layer < kMoverLayers; ++layer) {
            if (!(layers & kEveryLayer) && layer != layers)
                continue;
            // No notes are picked by plug-ins here, so only the whole layer or the cross-staff mode moves anything.
            if (mode == NoteMoverMode::CrossStaff)
                SetCrossStaffNotes(from, to, layer);
            else if (allNotes)
                MoveNotes(from, to, mode, true, layer);
        }
        return 0;
    });
}
