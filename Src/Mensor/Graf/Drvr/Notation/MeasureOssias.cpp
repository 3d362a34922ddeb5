/*
 * Draws the ossias attached to a measure and records where each one landed. DrawMeasureOssias
 * walks the measure's assignment records, DrawOssiaObject wraps one ossia in display-list markers
 * and a bounds recorder, and DrawOssia walks that ossia's own measures to draw staff lines, left
 * line, clef and layers. The rectangle travels back up the same path into the report table.
 * Records are read by rising index until a load fails, so a gap in the numbering ends the list.
 */
#include "Mensor/Graf/Drvr/Notation/MeasureOssias.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/LayerVisibility.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/TieList.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"

#include <algorithm>

namespace {

// The bounds of a drawn ossia as its report keeps them.
constexpr int32_t kOssiaBoundsKind = 4;
constexpr float kOssiaLinePen = 1.5625f;

// The header measured, then drawn from where it ends at the measure's start; its width.
int32_t DrawOssiaHeader(const OssiaMusic& music, int16_t clef, const StaffSpec& spec, int32_t x, int32_t y, bool draw) {
    if (music.flag & OssiaFlag::NoClef)
        return 0;
    const int32_t end =
        DrawClef(clef, music.qinst, music.qmeasure, music.qmeasure, -1, x + kClefGap, y, 100, draw, &spec, nullptr, 0);
    // end is compared with x, so the gap before the clef is already in it and the added kClefGap
    // is the one after. The clamp leaves one gap as the width if DrawClef returns a position left
    // of x.
    return std::max(end - x, 0) + kClefGap;
}

} // namespace

// The object itself is handed over as the record, so the packed field order and the size asserted
// in the header must match what is stored; a new or moved field changes what is read and saved.
bool MeasOssiaAssign::Load(int16_t staff, int16_t measure, int16_t index) {
    return LoadDetailInci(DetailTag::MeasOssiaAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                          index, this);
}

bool MeasOssiaAssign::Save(int16_t staff, int16_t measure, int16_t index) const {
    return SaveDetailInci(DetailTag::MeasOssiaAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                          index, this);
}

bool OssiaMusic::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::Ossia, static_cast<uint16_t>(ossia), n, this);
}

bool OssiaMusic::Save(int16_t ossia, int16_t n) const {
    return SaveOtherInci(OtherTag::Ossia, static_cast<uint16_t>(ossia), n, this);
}

bool OssiaBounds::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::OssiaBounds, static_cast<uint16_t>(ossia), n, this);
}

bool OssiaHeader::Load(int16_t ossia, int16_t n) {
    return LoadOtherInci(OtherTag::OssiaHeader, static_cast<uint16_t>(ossia), n, this);
}

void DrawOssia(int16_t ossia, int32_t y, int32_t x, int32_t width) {
    OssiaMusic music;
    EGraphicsContext* c = CurrentContext();
    // An ossia without a first measure returns here, before the tie scope is set up or a font
    // needs restoring.
    if (!c || !music.Load(ossia, 0))
        return;
    const MENSORFONT savedFont = GetCurrentFont();
    // The ossia's ties stay among its own notes.
    TieList ties;
    CurrentTieListScope tieScope(ties);
    LayerAttributes attributes[kLayerCount] = {};
    LoadAllLayerAttributes(attributes);
    for (int16_t n = 0; music.Load(ossia, n); ++n) {
        int32_t right = x + width;
        // x and y are changed for the rest of the loop, so offsets add up from measure to measure,
        // while right was taken before leftAdd: with x 100, width 200, leftAdd 10 and rightAdd 5
        // this measure runs from 110 to 305 and the next starts from 110. Without a bounds record
        // a measure keeps the place of the one before.
        if (OssiaBounds bounds; bounds.Load(ossia, n)) {
            y += bounds.topAdd;
            right += bounds.rightAdd;
            x += bounds.leftAdd;
        }
        const StaffSpec spec(music.qinst, MeasPoint{music.qmeasure, 0});
        const MSPEC source(music.qmeasure);
        OssiaHeader header;
        const int16_t clef = header.Load(ossia, n) ? header.clef : GetClefAtPoint(music.qinst, music.qmeasure);
        // Measured first because the header hangs to the left of x: a header 30 wide at x 110 puts
        // the left edge at 80 and leaves the music's origin at 110.
        const int32_t headerWidth = DrawOssiaHeader(music, clef, spec, x, y, false);
        const int32_t left = x - headerWidth;
        if (!(music.flag & OssiaFlag::NoStaffLines))
            DrawLines(spec, y, left, right, kFullStaffPercent);
        if (!(music.flag & OssiaFlag::NoLeftLine)) {
            c->SetPenAndRealize(1, kOssiaLinePen, 0, 0, 0);
            c->Line(float(left), float(y), float(left), float(y - kStaffHeight));
        }
        DrawOssiaHeader(music, clef, spec, left, y, true);
        const int32_t front = GetMeasureFrontSpace(source);
        // A positive width is used as it is; otherwise the source measure's space less its front
        // and back counts, so 600 with 40 and 20 gives 540, and never less than 0.
        const int32_t musicWidth =
            width > 0 ? width : std::max(source.measpace - front - GetMeasureBackSpace(source), 0);
        StaffMeasureContext ctx = StaffMeasureContextAt(nullptr, music.qinst, music.qmeasure, x + front, y, musicWidth);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!IsLayerShown(layer, &attributes[layer]))
                continue;
            ctx.layer = layer;
            LAYERGRAFS layers;
            if (layers.LoadLayer(ctx))
                layers.DrawEntries(ctx);
        }
    }
    SetCurrentFontOrDefault(savedFont);
}

RECT DrawOssiaObject(int32_t kind, int16_t ossia, int32_t y, int32_t x, int32_t width, MarkerKey* marker) {
    const MarkerKey key = BeginObjectMarker(kind, kNewMarker);
    if (marker)
        *marker = key;
    BoundsRecorder recorder;
    recorder.Start(kOssiaBoundsKind);
    DrawOssia(ossia, y, x, width);
    // Stop and the end marker run even when DrawOssia returned early, so the marker begun above is
    // closed in either case.
    recorder.Stop(true);
    AddDisplayListMarkerEnd();
    return recorder.GetBounds();
}

void DrawMeasureOssias(IMTReportTable& table, int16_t staff, const MSPEC& mspec, int16_t measure, int32_t staffY,
                       int32_t x, int32_t musicWidth) {
    if (!(mspec.meflag & MeasureFlag::HasOssias))
        return;
    const bool screen = IsScreenOutput();
    MeasOssiaAssign assign;
    for (int16_t index = 0; assign.Load(staff, measure, index); ++index) {
        // A skipped ossia still uses up its index, so a report carries the record's number and not
        // a running count.
        if ((assign.flags & MeasOssiaFlag::Hidden) && !screen)
            continue;
        const MeasureOssiaReport report{DrawOssiaObject(ObjectKind::MeasureOssia, assign.arbnum, staffY + assign.topadd,
                                                        x + assign.leftadd, musicWidth, nullptr),
                                        staff, measure, index, assign.topadd};
        // Drawing the same ossia again replaces its report instead of adding a second one for the
        // same staff, measure and index.
        auto same =
            std::find_if(table.measureOssias.begin(), table.measureOssias.end(), [&](const MeasureOssiaReport& r) {
                return r.staff == staff && r.measure == measure && r.index == index;
            });
        if (same != table.measureOssias.end())
            *same = report;
        else
            table.measureOssias.push_back(report);
    }
}
