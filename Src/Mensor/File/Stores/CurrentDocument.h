#pragma once
// The globals that select where every record operation goes: the current document number (1 and up,
// 0 = none), the current part id (0 = the score) and the current document's dirty value. They change only
// through SetCurrentDocument, SetCurrentPart and SetDocumentDirty (DocumentRecords.h); record operations
// read them on every call, so the reads are inline.

#include <cstdint>

// Dirty values of a document.
enum DocumentDirty : int32_t {
    kDocumentUnchanged = 0,
    // Saved as an automatic copy since its last change: still unsaved, but not copied again until it changes.
    kDocumentAutoSaved = 1,
    kDocumentChanged = 2,
};

namespace CurrentDocumentState {
inline int16_t document = 0;
inline uint16_t part = 0;
inline int32_t dirty = 0;
} // namespace CurrentDocumentState

inline int16_t GetCurrentDocumentNumber() {
    return CurrentDocumentState::document;
}
inline uint16_t GetCurrentPartId() {
    return CurrentDocumentState::part;
}
// The current part id as the part word of a record key holds it.
inline int16_t GetCurrentPartKey() {
    return static_cast<int16_t>(CurrentDocumentState::part);
}
// The current document's dirty value: kDocumentUnchanged, or kDocumentChanged after a change.
inline int32_t GetDocumentDirty() {
    return CurrentDocumentState::dirty;
}
inline void SetDocumentDirty(int32_t value) {
    CurrentDocumentState::dirty = value;
}
