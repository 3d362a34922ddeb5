/*
 * Draws a sample staff from left to right: each symbol drawn returns the x where the next one
 * starts, and a part that is not requested takes no room. PreviewStaffScope changes the global
 * graphics state for the drawing and restores it in its destructor, so it has to outlive every
 * drawing call and coordinate conversion. The optional measure of notes fills what is left of the
 * width. DrawStaffSignaturePreview only gathers the signatures of a real staff and measure and
 * passes them on.
 */
#include "Scv/Views/SignaturePreview.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/TimeSigDraw.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int32_t kLeadIn = 24;
constexpr int32_t kSpacing = 24;
// In device units, unlike the distances around it, so it is applied to the rectangle's edges
// before they are converted.
constexpr int32_t kInsetDevice = 2;
constexpr int32_t kFullSize = 100;
// The notes stand on the middle line, their stems up; the dot of a dotted beat half a space above it.
constexpr int32_t kMiddleLine = 2 * kSpacing;
constexpr int32_t kDotGap = 6;
// Beams are filled in the ink itself (a shade of 100 is the window colour).
constexpr int16_t kBeamShade = 0;

// The written value of a beat: the plain value and whether it is dotted.
struct BeatNote {
    int32_t plain = QUARTER;
    bool dotted = false;
};
// Halves from a whole note until the value fits in the duration, and treats any excess as a dot:
// three eighths give a dotted quarter. Durations above a whole note stay a dotted whole, and those
// below a 128th stay a plain 128th.
BeatNote NoteOfBeat(int32_t duration) {
    BeatNote note;
    int32_t plain = WHOLE;
    while (plain > duration && plain > ONETWENTYEIGHTH)
        plain /= 2;
    note.plain = plain;
    note.dotted = duration > plain;
    return note;
}

int32_t HeadOf(int32_t plain) {
    const MusicCharacters& m = GetMusicCharacters();
    return plain >= WHOLE ? m[symWholeHead] : plain >= HALF ? m[symHalfHead] : m[symQuartHead];
}

// One measure of the meter from left to right on the staff whose top line is top: a note for each beat, spread
// evenly; the flagged beats of one composite group share their beams.
void DrawPreviewMeasure(const TimeSig& ts, int32_t left, int32_t right, int32_t top) {
    EGraphicsContext* c = CurrentContext();
    const int16_t count = ts.CountBeats();
    // Also keeps the division by count below from meeting zero, and draws nothing when the
    // signatures have used up the width.
    if (!c || count <= 0 || right <= left)
        return;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const float y = static_cast<float>(top - kMiddleLine);
    const float stem = static_cast<float>(o.normalStemLength);
    const float step = static_cast<float>(right - left) / static_cast<float>(count);
    struct Placed {
        float stemX = 0;
        int group = 0;
        BeatNote note;
    };
    std::vector<Placed> placed;
    for (int beat = 0; beat < count; ++beat) {
        const BeatNote note = NoteOfBeat(ts.GetBeatDuration(beat));
        const int32_t head = HeadOf(note.plain);
        // Each head stands a quarter of a step into its share of the width. Four beats over 400
        // units have a step of 100 and stand at 25, 125, 225 and 325.
        const float x = static_cast<float>(left) + step * static_cast<float>(beat) + step / 4;
        const float headRight = x + NoteheadGlyphWidth(head, MENSORFONT{});
        DrawMusicGlyph(head, x, y);
        if (note.dotted)
            DrawMusicGlyph(GetMusicCharacters()[symDot], headRight + kDotGap, y + kSpacing / 2);
        // Stems go up, so they stand at the head's right edge. Whole notes are recorded too,
        // although they get no stem, and they end a beamed run.
        placed.push_back({headRight, ts.GetBeatGroup(beat), note});
    }
    const float beamThickness = static_cast<float>(o.beamThickness) / 64.0f;
    const float beamStep = static_cast<float>(o.beamSpacing) + beamThickness;
    for (size_t i = 0; i < placed.size();) {
        size_t j = i;
        // Extends the run while neighbours share a group and are shorter than a quarter. Four
        // eighth beats in groups 0, 0, 1, 1 give two beamed pairs; a quarter always stands alone.
        while (j + 1 < placed.size() && placed[j + 1].group == placed[i].group && placed[j + 1].note.plain < QUARTER &&
               placed[i].note.plain < QUARTER)
            ++j;
        // All heads are on the same line, so one tip height serves the whole run and the beams
        // come out level.
        const float tip = y + stem;
        for (size_t k = i; k <= j; ++k) {
            if (placed[k].note.plain >= WHOLE)
                continue;
            c->SetSolidPenAndRealize(1, static_cast<float>(o.stemLineWidth) / 64.0f);
            c->VerticalLine(placed[k].stemX, y, tip, 4);
            // Only a note on its own gets flags; in a longer run the beams drawn below take their
            // place.
            if (i == j)
                DrawUpStemFlags(placed[k].note.plain, placed[k].stemX, tip);
        }
        if (j > i) {
            int32_t beams = 0;
            // The shortest value in the run sets the number of beams, and each beam spans from the
            // first stem to the last.
            for (size_t k = i; k <= j; ++k)
                beams = std::max<int32_t>(beams, BeamCountForDuration(placed[k].note.plain));
            for (int32_t b = 0; b < beams; ++b) {
                // The first beam hangs from the stem tips and further ones follow beneath it,
                // towards the heads.
                const float beamTop = tip - static_cast<float>(b) * beamStep;
                c->Rectangle(FRECT{placed[i].stemX, beamTop, placed[j].stemX, beamTop - beamThickness}, 0, 1,
                             kBeamShade);
            }
        }
        i = j + 1;
    }
}
} // namespace

// Saves the state before touching it, then sets the scale and clears origin, page height and
// offset. The edges are converted last, so that they are in the coordinates the drawing will use.
PreviewStaffScope::PreviewStaffScope(const RECT& rect, int16_t scale) {
    GState& g = GetGState();
    originX = g.originX;
    originY = g.originY;
    pageHeight = g.pageHeight;
    xOffset = g.xOffset;
    fontScale = g.fontScaling;
    zoom = g.uniformZoom;
    if (scale != 0 && std::fabs(scale - g.uniformZoom) > FloatEpsilon)
        g.SetUniformScale(scale, true, true);
    g.SetFontScale(scale, false);
    g.SetOrigin(0, 0);
    g.SetPageHeight(0);
    g.xOffset = 0;
    left = g.DeviceToMVPUX(rect.left);
    right = g.DeviceToMVPUX(rect.right);
    const int32_t height = g.MVPUToDeviceY(kStaffHeight);
    // Centres the staff and negates the result, because device y grows downwards and staff y
    // upwards. For a rectangle from 10 to 110 and a staff 40 high, the top line is at device 40,
    // leaving 30 on either side.
    top = g.DeviceToMVPUY(-((rect.top + rect.bottom - height) / 2));
}

PreviewStaffScope::~PreviewStaffScope() {
    GState& g = GetGState();
    g.SetOrigin(originX, originY);
    g.SetPageHeight(pageHeight);
    g.xOffset = xOffset;
    // The zoom is set back only if it differs from the saved one, and the font scale follows it,
    // in the same order as in the constructor.
    if (zoom != 0 && std::fabs(zoom - g.uniformZoom) > FloatEpsilon)
        g.SetUniformScale(zoom, true, true);
    g.SetFontScale(fontScale, false);
}

void DrawSignaturePreview(const RECT& rect, uint32_t parts, int16_t clef, const KeySigInfo* key, const TimeSig* time,
                          int16_t scale) {
    // Has to be a named local: it keeps the preview state until the function returns, and the x
    // conversion below depends on it.
    const PreviewStaffScope staff(rect, scale);
    const GState& g = GetGState();
    int32_t x = g.DeviceToMVPUX(rect.left + kInsetDevice);
    const int32_t y = staff.top;
    if (parts & PreviewPart::Clef) {
        // A default staff specification is used, so the clef does not take on the settings of any
        // staff in the document.
        const StaffSpec defaults;
        x = DrawClef(clef, 0, 0, 0, -1, x + kLeadIn, y, kFullSize, true, &defaults, nullptr, 0);
    }
    if ((parts & PreviewPart::KeySignature) && key) {
        bool drew = false;
        x = DrawKeySignature(*key, clef, 0, x, y, false, true, kFullSize, &drew, kSpacing, nullptr);
    }
    if ((parts & PreviewPart::TimeSignature) && time)
        x = DrawTimeSignature(*time, 0, 0, false, x, y, false, kFullSize, kSpacing, nullptr);
    // The notes get the room between the last symbol and the inset right edge; if none is left,
    // nothing is drawn.
    if ((parts & PreviewPart::MeasureNotes) && time)
        DrawPreviewMeasure(*time, x + kLeadIn, g.DeviceToMVPUX(rect.right - kInsetDevice), y);
    // The lines go over the symbols.
    if (parts & PreviewPart::StaffLines)
        DrawStaffLines(staff.left, staff.right, y);
}

void DrawStaffSignaturePreview(const RECT& rect, uint32_t parts, int16_t staff, int16_t measure, int16_t scale) {
    // Staff 0 stands for no particular staff, so there is no clef to look up and clef 0 is used.
    const int16_t clef = staff == 0 ? 0 : GetStaffClefAtPoint(staff, measure, 0);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    StaffTimeSig time;
    time.SetForStaff(staff, measure);
    DrawSignaturePreview(rect, parts, clef, &key, &time, scale);
}
