#pragma once
// The page view's messages to the current tool, sent through the tool framework's guarded send to the operation of
// each message.

#include "Scv/Views/PageView.h"

class ScoreViewToolAdapter : public ScoreViewTool {
public:
    bool CanReceiveMessages() const override;
    bool Send(int message, intptr_t value) override;
    void PaintOverlays(GdiDC& memory) override;
};

// What a tool of a subsystem above the tool framework paints over the page (its text being edited, its typing box),
// registered at start-up by the subsystem, each painter once. They paint in the order of their place: those under
// the handles first, then the handles, then those over them (in the order of registration where places are equal).
enum class OverlayPlace {
    AttachmentLines,  // the lines that join the selected item to its attachment point, first
    TextEditing,      // the text block being edited, under everything the tools mark
    StaffStyleBands,  // the bands of the staff styles
    SimpleEntryMarks, // over the handles: Simple Entry's caret and preview
    TypingBoxes,      // the chord and lyric typing boxes, on top
};
using ToolOverlayPainter = void (*)(GdiDC& memory);
void RegisterToolOverlayPainter(ToolOverlayPainter painter, OverlayPlace place = OverlayPlace::TypingBoxes);
// Registers a painter where it is defined: `const OverlayPainterRegistration painted(&Paint, OverlayPlace::...);`.
struct OverlayPainterRegistration {
    explicit OverlayPainterRegistration(ToolOverlayPainter painter, OverlayPlace place = OverlayPlace::TypingBoxes) {
        RegisterToolOverlayPainter(painter, place);
    }
};
