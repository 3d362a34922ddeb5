/*
 * Turns the dialog's choices into text repeats assigned to measures. For each mark a repeat style
 * is found or created, an assignment record ties it to a measure, and the measure is flagged as
 * carrying a mark. The order matters: the segno and coda styles are made before the jumps, because
 * the jumps use those style numbers as targets.
 */
#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace coda {
namespace {

using pdk::FourCC;
constexpr uint32_t kRepeatAssignment = FourCC('S', 'O', 'R', 'U');
constexpr uint32_t kAssignmentVersion = 0x0A000000;
constexpr uint32_t kMiscPrefs = FourCC('p', 'f', 'M', 'S');
constexpr int32_t kMiscPrefsBytes = 104;
constexpr uint16_t kMarkedMeasure = 0x0001;
constexpr int16_t kVerticalPosition = 58;
// The music font's segno and coda sign.
constexpr char kSegnoSign[] = "%";
constexpr char kCodaSign[] = "\xDE";
constexpr int16_t kSignSize = 24;

// Written to the document as raw bytes, so the order and 16-bit width of the fields are part of
// the stored format.
struct Assignment {
    int16_t horzPos = 0;
    int16_t actuate = 0;
    int16_t target = 0;
    int16_t repnum = 0;
    int16_t vertPos = kVerticalPosition;
    int16_t flag = 0;
    int16_t staffList = 0;
};
static_assert(sizeof(Assignment) == 14);

// A measure field left empty (0) names no measure: its mark is not made.
void Assign(int16_t measure, const Assignment& assignment) {
    if (measure < 1)
        return;
    int16_t cmper = measure, inci = -1;
    pdk::CreateOthers(kRepeatAssignment, cmper, inci, &assignment, sizeof assignment, kAssignmentVersion);
}

Assignment Mark(int16_t style, int16_t flag, int16_t target = 0, int16_t actuate = 0, int16_t horzPos = 0) {
    Assignment assignment;
    assignment.repnum = style;
    assignment.flag = flag;
    assignment.target = target;
    assignment.actuate = actuate;
    assignment.horzPos = horzPos;
    return assignment;
}

} // namespace

void AddCodaMarks(const CodaOptions& options, int16_t measure, const MarkFont& font) {
    // The jump back belongs at the end of the measure before the coda: for a coda at 33 that is
    // 32. For a coda at 1 it is 0, and Assign then makes no mark.
    const auto before = static_cast<int16_t>(measure - 1);
    const auto efx = static_cast<int16_t>(font.effects);
    int16_t segnoStyle = 0;
    if (options.dsAlCoda && options.segno) {
        segnoStyle = pdk::FindOrCreateTextRepeat(kSegnoSign, 0, kSignSize, 0, 0);
        const auto at = static_cast<int16_t>(options.segnoMeasure);
        Assign(at, Mark(segnoStyle, 0x00D2));
        pdk::SetMeasureFlag(at, kMarkedMeasure);
    }
    if (options.dcAlCoda || options.dsAlCoda) {
        const char* text = options.dcAlCoda ? "D.C. al Coda" : "D.S. al Coda";
        const int16_t style = pdk::FindOrCreateTextRepeat(text, font.font, font.size, efx, 1);
        // D.S. al Coda without a segno style has no sign to aim at and gets the same assignment as
        // D.C. al Coda; otherwise the target is the segno's style number.
        if (options.dcAlCoda || segnoStyle == 0)
            Assign(before, Mark(style, 0x0012, 1));
        else
            Assign(before, Mark(style, 0x0032, segnoStyle));
        pdk::SetMeasureFlag(before, kMarkedMeasure);
    }
    int16_t codaStyle = 0;
    if (options.codaSymbol) {
        codaStyle = pdk::FindOrCreateTextRepeat(kCodaSign, 0, kSignSize, 0, 0);
        Assign(measure, Mark(codaStyle, 0x0052));
    }
    if (options.codaText) {
        const int16_t style = pdk::FindOrCreateTextRepeat("Coda", font.font, font.size, efx, 0);
        int16_t offset = 0;
        // With the sign in the same measure, the word is shifted sideways so that the two don't
        // start at the same position; the amount depends on the name of font 0.
        if (options.codaSymbol) {
            char name[256] = {};
            pdk::SX_FontNumToName(0, name, pdk::kLibraryVersion);
            offset = std::strcmp(name, "Bopface") == 0 ? 104 : 58;
        }
        Assign(measure, Mark(style, 0x0052, 0, 0, offset));
        // The sign's style wins as the target for To Coda; the word's style serves only when there
        // is no sign.
        if (!codaStyle)
            codaStyle = style;
    }
    if (options.codaSymbol || options.codaText)
        pdk::SetMeasureFlag(measure, kMarkedMeasure);
    uint8_t prefs[kMiscPrefsBytes] = {};
    if (pdk::LoadOthers(kMiscPrefs, 0, 0, prefs, kMiscPrefsBytes)) {
        uint16_t word;
        std::memcpy(&word, prefs + 102, 2);
        // Clears just the top bit, so 0x8003 becomes 0x0003; the rest of the record is saved back
        // as it was loaded.
        word &= 0x7FFF;
        std::memcpy(prefs + 102, &word, 2);
        pdk::SaveOthers(kMiscPrefs, 0, 0, prefs, kMiscPrefsBytes);
    }
    if (options.toCoda) {
        const char* text = options.codaSymbol ? "To Coda #" : "To Coda";
        const int16_t style =
            pdk::FindOrCreateTextRepeat(text, font.font, font.size, efx, options.codaSymbol ? 0x41 : 1);
        const auto at = static_cast<int16_t>(options.toCodaMeasure);
        // Without any coda mark there is no style to point to, so the target is the coda's measure
        // number, with a different flag word to match.
        if (codaStyle)
            Assign(at, Mark(style, 0x0432, codaStyle, 2));
        else
            Assign(at, Mark(style, 0x0492, measure, 2));
        pdk::SetMeasureFlag(at, kMarkedMeasure);
    }
}

} // namespace coda
