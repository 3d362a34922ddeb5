/*
 * Finds stretches of one layer in which equal values leap about or repeat a key, and flags their
 * notes. AccompanimentFigurePass walks the non-percussion staves of the region layer by layer and
 * gathers a FigureRun, which IsAccompanimentFigure judges when the run ends. Accepted runs go to
 * score.figures, and the flagging waits until the walk is over. The walk simply counts up through
 * the notes, so it relies on the order in which ReadNotes stores them: staff, then layer, then
 * measure.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/AccompanimentFigures.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <cstdlib>

namespace vzp {
namespace {

constexpr uint32_t kSkippedEntries = 0x10000000 | EntryBit::kGrace;
constexpr float kLeapShare = 0.75f, kRepeatShare = 0.8f;
constexpr int16_t kLongestFigureValue = 1024;

} // namespace

bool IsAccompanimentFigure(FigureRun& run, int32_t measureDuration) {
    if (run.endNote == run.startNote)
        return false;
    // The divisor counts stored notes, chord members included, so chords thin out the leap share.
    // Eight single notes from 10 to 17 with 7 leaps give 7 / 7 = 1; at value 512 they last 4096
    // and fill a measure of that duration.
    run.leapRatio = static_cast<float>(run.leaps) / static_cast<float>(run.endNote - run.startNote);
    // Rests are no key changes: 8 entries with 2 rests leave 5 intervals, and 4 repeats among them
    // just reach the 0.8 share.
    const int32_t intervals = run.entries - run.rests - 1;
    run.repeatRatio = intervals != 0 ? static_cast<float>(run.repeats) / static_cast<float>(intervals) : 0;
    return (run.leapRatio > kLeapShare && run.noteValue * run.entries >= measureDuration &&
            run.noteValue <= kLongestFigureValue) ||
           (run.repeatRatio >= kRepeatShare && run.noteValue < kLongestFigureValue);
}

void AccompanimentFigurePass(PerformanceScore& score) {
    const RunRegion& region = score.region;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        if (score.SlotInstrument(slot).IsAnyPercussion())
            continue;
        for (int layer = 0; layer < kLayers; ++layer) {
            FigureRun run;
            bool pending = true;
            int16_t previousKey = 0, firstMeasure = 0, lastMeasure = 0;
            auto end = [&](int32_t n) {
                if (pending)
                    return;
                // n is the first entry outside the run, so the end also takes in skipped entries
                // standing just before n.
                run.endNote = n - 1;
                if (IsAccompanimentFigure(run, score.MeasureDuration(lastMeasure))) {
                    FigureRecord figure;
                    figure.index = static_cast<int32_t>(score.figures.size());
                    figure.noteValue = run.noteValue;
                    figure.layer = static_cast<int16_t>(layer);
                    figure.firstMeasure = firstMeasure;
                    figure.lastMeasure = lastMeasure;
                    figure.entries = run.entries;
                    figure.startNote = run.startNote;
                    figure.endNote = run.endNote;
                    score.figures.push_back(figure);
                }
                pending = true;
            };
            int32_t n = score.GetCell(slot, region.startMeasure).layers[layer].firstNote;
            while (n > 0 && n < score.NoteCount()) {
                const PerfNote& note = score.GetNote(n);
                if (note.index == 0 || note.layer != layer || note.slot != slot || note.measure > region.endMeasure)
                    break;
                if (note.entryFlags & kSkippedEntries) {
                    ++n;
                    continue;
                }
                const bool isNote = IsNoteEntry(note);
                if (pending) {
                    run = FigureRun{};
                    run.startNote = n;
                    // The first entry's value is the yardstick for the whole run, within one unit
                    // either way, so 341 and 342 stay together and a drift cannot add up.
                    run.noteValue = static_cast<int16_t>(note.duration);
                    run.entries = 1;
                    run.rests = isNote ? 0 : 1;
                    previousKey = note.midiKey;
                    firstMeasure = lastMeasure = note.measure;
                    pending = false;
                } else if (std::abs(note.duration - run.noteValue) > 1) {
                    // The note is not consumed: with pending set again, it opens the next run on
                    // the coming turn.
                    end(n);
                    continue;
                } else {
                    if (isNote) {
                        const int d = std::abs(previousKey - note.midiKey);
                        if (d == 0)
                            ++run.repeats;
                        else if (d <= 2)
                            ++run.steps;
                        else
                            ++run.leaps;
                        previousKey = note.midiKey;
                    } else {
                        ++run.rests;
                    }
                    ++run.entries;
                    lastMeasure = note.measure;
                }
                n += std::max<int16_t>(note.chordSize, 1) - note.chordIndex;
            }
            end(n);
        }
    }
    for (size_t k = 1; k < score.figures.size(); ++k)
        for (int32_t i = score.figures[k].startNote; i <= score.figures[k].endNote; ++i)
            score.NoteAt(i).noteFlags |= kAccompanimentNote;
}

} // namespace vzp
