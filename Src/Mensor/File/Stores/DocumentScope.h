#pragma once
// The one way to work on another document for a while: the scope makes a document current and, at its end, makes
// the one current before current again, so that no early return or stop forgets the way back.

#include "Mensor/File/Stores/DocumentRecords.h"

#include <cstdint>

class DocumentScope {
public:
    // What the end of the scope makes current.
    enum class End : uint8_t {
        // The document current before, or none when none was.
        Previous,
        // The document current before; when none was, the scope's document stays current (a command of a window
        // leaves its document current).
        PreviousIfAny,
    };

    explicit DocumentScope(int16_t document, End end = End::Previous)
        : previous_(GetCurrentDocumentNumber()), end_(end), entered_(SetCurrentDocument(document)) {}
    // Makes document current and, at the end, the document back when there is one (a dialog's own document, kept
    // from before the work began), in place of the one current before.
    DocumentScope(int16_t document, int16_t back)
        : previous_(back), end_(End::PreviousIfAny), entered_(SetCurrentDocument(document)) {}
    // Remembers the current document, for work that switches documents itself (a new slot is made current).
    explicit DocumentScope(End end = End::Previous) : DocumentScope(GetCurrentDocumentNumber(), end) {}
    ~DocumentScope() {
        if (!kept_ && (end_ == End::Previous || previous_ > 0))
            SetCurrentDocument(previous_);
    }
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

    // The document current before the scope (or the one given to go back to).
    int16_t Previous() const { return previous_; }
    // What SetCurrentDocument answered when the scope began: negative when the document could not be made current.
    int16_t Entered() const { return entered_; }
    // The work succeeded: the document current at the end of the scope stays current.
    void Keep() { kept_ = true; }

private:
    int16_t previous_;
    End end_;
    int16_t entered_;
    bool kept_ = false;
};
