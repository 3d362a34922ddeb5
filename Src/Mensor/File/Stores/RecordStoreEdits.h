#pragma once
// A count of the changes made to the records of every open document (entries, Others, Details, measure specs) and
// of the databases cleared or replaced. While it stays the same, what was read from the records is what they
// still hold: a frame loaded and saved back unchanged needs no second look at them.

#include <cstdint>

namespace RecordStoreEditState {
inline uint64_t edits = 1;
} // namespace RecordStoreEditState

inline uint64_t GetRecordStoreEdits() {
    return RecordStoreEditState::edits;
}
// Called by every writer of the records before it changes them (also when the change is then refused).
inline void NoteRecordStoreEdit() {
    ++RecordStoreEditState::edits;
}
