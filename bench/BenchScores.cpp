/*
 * Builds synthetic scores in the current document and then reads or draws them. Measures and
 * staves are stored first, then one frame of entries for each staff and measure, made from small
 * plans of durations and pitches, and the respacing comes last. The loading and drawing functions
 * work on whatever document is current, so a score has to be built before them. Drawing also
 * relies on the global drawing state, which ScreenPageDrawing sets up and ends.
 */
#include "BenchScores.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include <vector>

namespace {

constexpr int kStaffDistance = -288;

// One entry as the measure makers describe it, before BuildBenchScore turns it into a TENTRY. The
// flags go to the entry, while noteFlags and the alteration go to every note of its chord.
struct EntryPlan {
    int32_t dura;
    std::vector<int> steps; // none: a rest
    uint32_t flags = 0;
    uint32_t noteFlags = 0;
    int16_t alteration = 0; // tone-code alteration bits of every note
};
// Tone-code alterations: bit 3 lowers, bits 0-2 the size.
constexpr int16_t kRaised = 0x1, kLowered = 0x9;

// Four kinds of measure in turn, the pitches moving with the staff and measure so that stems, beams and ledger
// lines vary: beamed eighths, chords with seconds, beamed sixteenths, dotted rhythms with a tie, a rest and
// accidentals.
std::vector<EntryPlan> NotationMeasure(int staff, int measure) {
    // The base lies between -6 and 6, and at() adds -2 to 6 to it. Staff 1, measure 1 gives 8 % 13
    // - 6 = 2, so its first chord starts at step 0.
    const int base = (staff * 5 + measure * 3) % 13 - 6;
    auto at = [&](int k) { return base + (k * 5) % 9 - 2; };
    std::vector<EntryPlan> plan;
    switch (measure % 4) {
    case 0:
        // A beam starts at every even entry, which groups the eighths in pairs.
        for (int k = 0; k < 8; ++k)
            plan.push_back({EIGHTH, {at(k)}, k % 2 == 0 ? EntryDrawBits::BeamStart : 0u});
        break;
    case 1:
        // The middle note lies one step above the lowest, which makes the second in each chord.
        for (int k = 0; k < 4; ++k)
            plan.push_back({QUARTER, {at(k), at(k) + 1, at(k) + 4}});
        break;
    case 2:
        for (int k = 0; k < 16; ++k)
            plan.push_back({SIXTEENTH, {at(k) + k % 3}, k % 4 == 0 ? EntryDrawBits::BeamStart : 0u});
        break;
    default:
        plan.push_back({QUARTER + EIGHTH, {at(0)}, EntryDrawBits::BeamStart});
        plan.push_back({EIGHTH, {at(1)}, 0, 0, kRaised});
        plan.push_back({EIGHTH + SIXTEENTH, {at(2)}, EntryDrawBits::BeamStart});
        plan.push_back({SIXTEENTH, {at(3)}, 0, 0, kLowered});
        plan.push_back({QUARTER, {at(4), at(4) + 2}, 0, NoteFlag::TiedNext});
        plan.push_back({QUARTER, {}});
        break;
    }
    return plan;
}

// The plain score: every third measure sixteenths, the others eighths.
std::vector<EntryPlan> PlainMeasure(int measure) {
    std::vector<EntryPlan> plan;
    // Either count adds up to a whole note, since each entry lasts WHOLE / count.
    int count = measure % 3 == 0 ? 16 : 8;
    for (int e = 0; e < count; ++e)
        plan.push_back({WHOLE / count, {(e * 3) % 11}});
    return plan;
}

} // namespace

BenchScoreCounts BuildBenchScore(int measures, ScoreKind kind, int staves) {
    BenchScoreCounts counts;
    ResetRegisteredGlobals();
    // Questions of subsystems the benchmark does not link get their neutral answers, not a failed check each.
    RegisterSubsystemStandIns();
    // The measures, staves and frames below are stored in the current document, so its slot has to
    // exist before them.
    CreateDocumentSlot();
    UndoRecordingState = kUndoRecordingOff;
    for (int m = 0; m < measures; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.Append();
    }
    IULIST list(kScoreIUList);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        INSTUSED entry;
        entry.inst = staff;
        // Staff 1 sits at 0, staff 2 at -288 and staff 3 at -576.
        entry.separ = (staff - 1) * kStaffDistance;
        list.AppendStaff(entry);
    }
    for (int16_t staff = 1; staff <= staves; ++staff)
        for (int16_t m = 1; m <= measures; ++m) {
            TGRAF graph;
            // PlainMeasure takes no staff, so in the plain score all staves carry the same music.
            // The returned vector lives until the loop over it ends.
            for (const EntryPlan& p : kind == kNotation ? NotationMeasure(staff, m) : PlainMeasure(m)) {
                TENTRY entry;
                // An empty list of steps leaves out the Note flag, which makes the entry a rest;
                // it still counts as an entry but adds no notes.
                entry.ef = EntryFlag::Valid | p.flags | (p.steps.empty() ? 0 : EntryFlag::Note);
                entry.dura = static_cast<int16_t>(p.dura);
                entry.ReserveNotes(static_cast<int>(p.steps.size()));
                for (size_t n = 0; n < p.steps.size(); ++n) {
                    // The step sits above the four alteration bits: step 3 raised is 0x31, lowered
                    // 0x39. A negative step keeps its sign, so -2 unaltered is -32.
                    entry.notes[n].tcd = static_cast<int16_t>((p.steps[n] << 4) | p.alteration);
                    entry.notes[n].flags |= p.noteFlags;
                }
                graph.AppendEntryCopy(entry);
                ++counts.entries;
                counts.notes += static_cast<int64_t>(p.steps.size());
            }
            graph.SaveFrame(staff, m, 0, nullptr, 0, false, false, 0);
        }
    // Both spaces are set before the respacing, which needs all the frames saved.
    SetDefaultMeasureFrontSpace(24);
    SetDefaultMeasureBackSpace(12);
    RespaceDocument();
    return counts;
}

int64_t LoadEveryFrame(int measures, int staves) {
    int64_t loaded = 0;
    for (int16_t staff = 1; staff <= staves; ++staff)
        for (int16_t m = 1; m <= measures; ++m) {
            TGRAF graph;
            graph.LoadFrame(staff, m, 0, false, nullptr, false, false, nullptr);
            // Summing the entries gives a figure to check: one plain staff of three measures holds
            // 8 + 8 + 16 = 32.
            loaded += graph.GetEntryCount();
        }
    return loaded;
}

DrawnPages DrawEveryPage() {
    DrawnPages drawn;
    for (bool more = true; more;) {
        DISPLIST list;
        list.BeginRecording(100);
        // The number is raised before the call, so drawing starts at page 1. The result tells
        // whether another page follows; the last page is therefore counted too, and at least one
        // page is always drawn.
        more =
            GetCurrentReportTable().DrawPage(static_cast<int16_t>(++drawn.pages), 0, nullptr, true, 0, nullptr, true);
        list.EndRecording();
        drawn.bytes += list.MemoryBytes();
    }
    return drawn;
}

ScreenPageDrawing::ScreenPageDrawing(int width, int height, int dpi)
    : dc(GdiDC::CreateBitmap(width, height, dpi, dpi)) {
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
}

ScreenPageDrawing::~ScreenPageDrawing() {
    // The destructor's body runs before the members are destroyed, so the drawing state lets go of
    // the bitmap while dc still owns it.
    GetGState().EndDrawing();
}

void ForgetComputedPages() {
    DeleteAllOthersOfTag(OtherTag::StaffSystemSpec);
    DeleteAllOthersOfTag(OtherTag::PageSpec);
}
