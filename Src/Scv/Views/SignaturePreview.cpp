#include "Scv/Views/SignaturePreview.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/TimeSigDraw.h"
#include "Mensor/Output/GState.h"

#include <cmath>

namespace {
constexpr int32_t kLeadIn = 24;
constexpr int32_t kSpacing = 24;
constexpr int32_t kInsetDevice = 2;
constexpr int32_t kFullSize = 100;
} // namespace

void DrawSignaturePreview(const RECT& rect, uint32_t parts, int16_t clef, const KeySigInfo* key, const TimeSig* time,
                          int16_t scale) {
    GState& g = GetGState();
    const int32_t originX = g.originX, originY = g.originY, pageHeight = g.pageHeight, xOffset = g.xOffset;
    const float fontScale = g.fontScaling, zoom = g.uniformZoom;
    if (scale != 0 && std::fabs(scale - g.uniformZoom) > FloatEpsilon)
        g.SetUniformScale(scale, true, true);
    g.SetFontScale(scale, false);
    g.SetOrigin(0, 0);
    g.SetPageHeight(0);
    g.xOffset = 0;

    int32_t x = g.DeviceToMVPUX(rect.left + kInsetDevice);
    const int32_t height = g.MVPUToDeviceY(kStaffHeight);
    const int32_t offset = (rect.top + rect.bottom - height) / 2;
    const int32_t y = g.DeviceToMVPUY(-offset);
    if (parts & PreviewPart::Clef) {
        const StaffSpec defaults;
        x = DrawClef(clef, 0, 0, 0, -1, x + kLeadIn, y, kFullSize, true, &defaults, nullptr, 0);
    }
    if ((parts & PreviewPart::KeySignature) && key) {
        bool drew = false;
        x = DrawKeySignature(*key, clef, 0, x, y, false, true, kFullSize, &drew, kSpacing, nullptr);
    }
    if ((parts & PreviewPart::TimeSignature) && time)
        DrawTimeSignature(*time, 0, 0, false, x, y, false, kFullSize, kSpacing, nullptr);
    // The lines go over the symbols.
    if (parts & PreviewPart::StaffLines)
        DrawStaffLines(g.DeviceToMVPUX(rect.left), g.DeviceToMVPUX(rect.right), y);

    g.SetOrigin(originX, originY);
    g.SetPageHeight(pageHeight);
    g.xOffset = xOffset;
    if (zoom != 0 && std::fabs(zoom - g.uniformZoom) > FloatEpsilon)
        g.SetUniformScale(zoom, true, true);
    g.SetFontScale(fontScale, false);
}

void DrawStaffSignaturePreview(const RECT& rect, uint32_t parts, int16_t staff, int16_t measure, int16_t scale) {
    const int16_t clef = staff == 0 ? 0 : GetStaffClefAtPoint(staff, measure, 0);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    StaffTimeSig time;
    time.SetForStaff(staff, measure);
    DrawSignaturePreview(rect, parts, clef, &key, &time, scale);
}
