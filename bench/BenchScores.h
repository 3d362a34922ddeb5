#pragma once
// The scores of the benchmarks, built straight into the current document: 24 staves (or fewer) of plain eighths and
// sixteenths (about 51,000 entries at 200 measures), or of dense varied notation (about 50,000 notes: beamed eighths
// and sixteenths, chords with seconds, dotted rhythms, rests, ledger lines, ties and accidentals), respaced.

#include <cstddef>
#include <cstdint>
#include <memory>

class GdiDC;

enum ScoreKind { kPlain = 0, kNotation = 1 };
inline const char* const kKindNames[] = {"plain eighths and sixteenths", "dense varied notation"};

struct BenchScoreCounts {
    int64_t entries = 0;
    int64_t notes = 0;
};

// A fresh document of the staves and measures, made current; the entries and notes it holds.
BenchScoreCounts BuildBenchScore(int measures, ScoreKind kind, int staves = 24);

// Loads the first layer's frame graph of every staff and measure, as any pass over the notes must read them; the
// entries loaded.
int64_t LoadEveryFrame(int measures, int staves);

struct DrawnPages {
    int pages = 0;
    size_t bytes = 0;
};

// Every page of the current document drawn with the current drawing state, each into a display list of its own:
// the pages drawn and the bytes of their lists.
DrawnPages DrawEveryPage();

// The screen's drawing state on a bitmap of the page's size, from construction to destruction.
class ScreenPageDrawing {
public:
    ScreenPageDrawing(int width, int height, int dpi);
    ~ScreenPageDrawing();

private:
    std::unique_ptr<GdiDC> dc;
};

// The computed staff systems and pages forgotten, so that the next drawing lays the pages out anew.
void ForgetComputedPages();
