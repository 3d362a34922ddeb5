#pragma once
// The layout of one staff-measure for an editing tool: its current layer laid out as the drawing shows it, handed
// to the entry-editing engine that the tool framework registers, and saved back when the engine edited it.

#include <cstdint>

class GFHOLD;
class KeySigInfo;
class TGRAF;
struct TimeSig;

// How a measure is drawn or edited.
namespace MeasureDrawMode {
inline constexpr int32_t Normal = 0;
// The engine edits the laid-out frame, which is saved when it changed.
inline constexpr int32_t Edit = 1;
// Only the staff-measures whose reports are selected are drawn.
inline constexpr int32_t Selective = 2;
// The engine follows the pointer over the laid-out entries; nothing is saved.
inline constexpr int32_t Track = 100;
} // namespace MeasureDrawMode

struct MeasureDrawOptions {
    int32_t pointX = 0, pointY = 0;
    uint8_t value = 0;
    int32_t mode = MeasureDrawMode::Normal;
    // Copied from the caller's redraw request for the engine.
    int32_t request[2] = {};
    // Where the layout pass placed the staff-measure, for the engine: the page x (MVPU) at which its music starts,
    // the page y of the staff's top line, and the clef at its start.
    int32_t musicLeft = 0, staffTop = 0;
    int16_t clef = 0;
};

// Installed by real-time transcription while it runs: called first whenever a measure is drawn, with the drawing's
// options; the drawing relies on nothing it does.
using TranscriptionMeasureHookFunction = void (*)(const MeasureDrawOptions& options);
void SetTranscriptionMeasureHook(TranscriptionMeasureHookFunction hook);
TranscriptionMeasureHookFunction GetTranscriptionMeasureHook();
// The options of a plain measure drawing: the last word of the redraw request marks it.
MeasureDrawOptions PlainMeasureDrawOptions();
// The options every measure drawing takes while a redraw publishes its own (a staff-measure drawn again in place),
// else the plain ones.
MeasureDrawOptions CurrentMeasureDrawOptions();
class PublishedDrawOptionsScope {
public:
    explicit PublishedDrawOptionsScope(const MeasureDrawOptions& options);
    ~PublishedDrawOptionsScope();
    PublishedDrawOptionsScope(const PublishedDrawOptionsScope&) = delete;
    PublishedDrawOptionsScope& operator=(const PublishedDrawOptionsScope&) = delete;

private:
    bool hadPrevious;
    MeasureDrawOptions previous;
};

// Installed by a progress display while it draws a page: called with the stage (12: a barline is drawn), the
// system and two zeros; what it returns is not used.
using PageProgressCallbackFunction = void (*)(int32_t stage, int32_t system, int32_t, int32_t);
inline constexpr int32_t kPageProgressBarline = 12;
void SetPageProgressCallback(PageProgressCallbackFunction callback);
PageProgressCallbackFunction GetPageProgressCallback();

// The tool framework's engine that edits or tracks a laid-out frame of entries.
class EntryEditEngine {
public:
    virtual ~EntryEditEngine() = default;
    // True when an edit changed the frame.
    virtual bool Track(int16_t staff, int16_t measure, uint16_t iuList, TGRAF& frame, int32_t musicWidth,
                       const MeasureDrawOptions& options, const KeySigInfo& key, const TimeSig& timeSig,
                       GFHOLD& holder) = 0;
};

// The registered engine (none until the tool framework registers one; tests register their own).
void SetEntryEditEngine(EntryEditEngine* engine);
EntryEditEngine* GetEntryEditEngine();
