#include "Scv/Options/BeamSample.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Views/SignaturePreview.h"

#include <vector>

namespace {

// A measure of common time in eighths: four notes, then a note, a rest and two notes.
constexpr int kSlots = 8;
constexpr bool kRestAt[kSlots] = {false, false, false, false, false, true, false, false};
constexpr int kHalf = kSlots / 2;
constexpr int32_t kSpacing = 24;
constexpr int32_t kInset = 12;
// The heads stand on the bottom line, their stems up into the staff; the primary beam's middle lies on the second
// line or in the space above it; a rest's half-stem is a space long.
constexpr int32_t kHeadLine = 4 * kSpacing;
constexpr int32_t kBeamLine = kSpacing;
constexpr int32_t kRestLine = 2 * kSpacing;
constexpr int32_t kHalfStem = kSpacing;
// Beams are filled in the ink itself (a shade of 100 is the window colour).
constexpr int16_t kBeamShade = 0;

// The groups of slots that share a beam: by the beat, or four eighths together.
std::vector<std::pair<int, int>> Groups(int picture) {
    const bool four = (picture & BeamSampleBit::FourEighthsInCommonTime) != 0;
    const bool withRests = (picture & BeamSampleBit::RestsInFourEighths) != 0;
    std::vector<std::pair<int, int>> groups;
    for (int start = 0; start < kSlots; start += kHalf) {
        bool rest = false;
        for (int s = start; s < start + kHalf; ++s)
            rest = rest || kRestAt[s];
        if (four && (!rest || withRests))
            groups.push_back({start, start + kHalf - 1});
        else
            groups.insert(groups.end(), {{start, start + 1}, {start + 2, start + 3}});
    }
    return groups;
}

} // namespace

void DrawBeamSample(const RECT& rect, int picture, int16_t scale) {
    const PreviewStaffScope staff(rect, scale);
    EGraphicsContext* c = CurrentContext();
    if (!c || staff.right - staff.left <= 2 * kInset)
        return;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const MusicCharacters& m = GetMusicCharacters();
    const float step = static_cast<float>(staff.right - staff.left - 2 * kInset) / kSlots;
    const float head = static_cast<float>(staff.top - kHeadLine);
    const float thickness = static_cast<float>(o.beamThickness) / 64.0f;
    const float beamMiddle = static_cast<float>(staff.top - kBeamLine) +
                             ((picture & BeamSampleBit::PrimaryBeamInSpace) ? kSpacing / 2.0f : 0.0f);
    const float tip = beamMiddle + thickness / 2;
    float stemX[kSlots] = {};
    for (int s = 0; s < kSlots; ++s) {
        const float x = static_cast<float>(staff.left + kInset) + step * static_cast<float>(s) + step / 4;
        if (kRestAt[s]) {
            DrawMusicGlyph(m[symERest], x, static_cast<float>(staff.top - kRestLine));
            stemX[s] = x + NoteheadGlyphWidth(m[symERest], MENSORFONT{}) / 2;
        } else {
            DrawMusicGlyph(m[symQuartHead], x, head);
            stemX[s] = x + NoteheadGlyphWidth(m[symQuartHead], MENSORFONT{});
        }
    }
    const bool overRests = (picture & BeamSampleBit::ExtendOverRests) != 0;
    const float stemWidth = static_cast<float>(o.stemLineWidth) / 64.0f;
    for (const auto& [first, last] : Groups(picture)) {
        // With the extension the beam runs over the group's rests, else a rest breaks it: the notes on each side
        // beam alone, and a note left alone takes a flag.
        const auto noteFrom = [lastStep = last](int s) {
            while (s <= lastStep && kRestAt[s])
                ++s;
            return s;
        };
        for (int from = noteFrom(first), to = from; from <= last; from = noteFrom(to + 1)) {
            to = from;
            while (to < last && (overRests || !kRestAt[to + 1]))
                ++to;
            for (int s = from; s <= to; ++s) {
                c->SetSolidPenAndRealize(1, stemWidth);
                if (!kRestAt[s])
                    c->VerticalLine(stemX[s], head, tip, 4);
                else if (picture & BeamSampleBit::HalfStemsOnRests)
                    c->VerticalLine(stemX[s], tip - thickness - kHalfStem, tip, 4);
            }
            if (to == from)
                DrawUpStemFlags(EIGHTH, stemX[from], tip);
            else
                c->Rectangle(FRECT{stemX[from], tip, stemX[to], tip - thickness}, 0, 1, kBeamShade);
        }
    }
    DrawStaffLines(staff.left, staff.right, staff.top);
}
