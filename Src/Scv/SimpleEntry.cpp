/*
 * Holds the one caret state and the one palette that callers change by reference, with a
 * registered reset that puts both back to defaults, and moves the caret off removed measures.
 */
#include "Scv/SimpleEntry.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

SimpleEntryState state;
SimpleEntryPalette palette;

void ResetSimpleEntry() {
    state = SimpleEntryState();
    palette = SimpleEntryPalette();
}
const GlobalReset simpleEntryReset(ResetSimpleEntry);

} // namespace

SimpleEntryState& GetSimpleEntryState() {
    return state;
}

SimpleEntryPalette& GetSimpleEntryPalette() {
    return palette;
}

void SimpleEntryState::AdjustCaretForRemovedMeasures(int16_t first, int16_t count, bool deleted) {
    int m = caretMeasure;
    int last = static_cast<int>(first) + count - 1;
    if (m < first)
        return;
    if (m <= last) {
        // With measures 2 to 4 removed, a caret in 3 goes to 1 when deleted, to 2 when emptied.
        caretMeasure = deleted && first > 1 ? static_cast<int16_t>(first - 1) : first;
        caretPosition = 0;
    } else if (deleted) {
        caretMeasure = static_cast<int16_t>(m - count);
    }
}

bool IsSimpleEntryNoteCaret() {
    return palette.HasTool(SimpleEntryPalette::kNoteValue) || palette.mode == SimpleEntryPalette::kNoteCaretMode;
}
