#pragma once
// The recording switch and the open step, read by every record write.

#include <cstdint>

// Values of the recording switch: only kUndoRecordingOn records changes.
enum UndoRecording : int32_t {
    kUndoRecordingBulk = -2,   // while a file is read or written, or a bulk edit runs: edit brackets do nothing
    kUndoRecordingPaused = -1, // edits go ahead without recording
    kUndoRecordingOff = 0,
    kUndoRecordingOn = 1,
};

inline int32_t UndoRecordingState = kUndoRecordingOn;
inline int32_t& EditRecordingState = UndoRecordingState;

// Sets the recording switch for a scope and puts the previous value back on every way out.
class UndoRecordingScope {
public:
    explicit UndoRecordingScope(int32_t state) : saved(UndoRecordingState) { UndoRecordingState = state; }
    ~UndoRecordingScope() { UndoRecordingState = saved; }
    UndoRecordingScope(const UndoRecordingScope&) = delete;
    UndoRecordingScope& operator=(const UndoRecordingScope&) = delete;

private:
    int32_t saved;
};

// The one open step of the program: its number (0 = none) and the document it belongs to.
namespace UndoOpenState {
inline uint32_t number = 0;
inline int16_t document = 0;
// Calls that change records and are running (AutomaticUndoStep), and the automatic step that one of them
// opened and ends when the outermost returns (number 0 = none).
inline int32_t changeCalls = 0;
inline uint32_t automaticNumber = 0;
inline int16_t automaticDocument = 0;
} // namespace UndoOpenState
