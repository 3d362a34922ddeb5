#pragma once
// The recording switch and the open step, read by every record write.

#include <cstdint>

// 1 records changes; 0 and -1 edit without recording; -2 while a file is read (edit brackets do nothing).
inline int32_t UndoRecordingState = 1;
inline int32_t& EditRecordingState = UndoRecordingState;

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
