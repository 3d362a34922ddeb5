#pragma once
// The Simple Entry tool's caret and palette state, as far as the caret upkeep of region commands uses it.

#include <cstdint>

struct SimpleEntryState {
    int16_t caretMeasure = 1;
    // MDUR from the start of the caret measure.
    int32_t caretPosition = 0;

    // Keeps the caret in a measure that exists after measures first .. first + count - 1 were deleted (or only
    // emptied, deleted false).
    void AdjustCaretForRemovedMeasures(int16_t first, int16_t count, bool deleted);
};
SimpleEntryState& GetSimpleEntryState();

struct SimpleEntryPalette {
    static constexpr int32_t kNoteValue = 0x0001;
    static constexpr int32_t kRestValue = 0x0002;
    static constexpr int32_t kExclusiveTool = 0x2000;
    static constexpr int32_t kNoteCaretMode = 2;

    int32_t toolFlags = 0;
    int32_t mode = 0;

    // A palette tool is selected while the exclusive tool is not.
    bool HasTool(int32_t tool) const { return (toolFlags & tool) != 0 && (toolFlags & kExclusiveTool) == 0; }
};
SimpleEntryPalette& GetSimpleEntryPalette();

// Whether the caret stands for a note (a note value is selected, or the palette is in its note-caret mode).
bool IsSimpleEntryNoteCaret();
