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

// What a tool of a subsystem above the tool framework paints over the page (its typing box), after the handles;
// registered at start-up, each painter once.
using ToolOverlayPainter = void (*)(GdiDC& memory);
void RegisterToolOverlayPainter(ToolOverlayPainter painter);
