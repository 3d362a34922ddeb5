#pragma once
// The graphics tool's state of a document: the placed graphics it has selected and what it does with them. Its own
// clicks, handles, menus and palette are not here yet: those operations do nothing, and the ones the tool procedure
// needs for a graphic handed to it (select, drag, nudge, delete) change the graphic records, one undoable step each.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <memory>
#include <vector>

class XGraphic;
class GraphicID;
class TM_MOUSECLICK_DATA;

class GraphicsToolState {
public:
    virtual ~GraphicsToolState() = default;

    virtual void UpdateMenus() {}
    // Activation on behalf of the selection tool.
    virtual void Activate() {}
    virtual void Deactivate(bool delegatedOrTemporary);
    virtual bool ContextMenu(const TM_MOUSECLICK_DATA& click) { return (void)click, false; }
    // Answers handled and does nothing.
    virtual bool AcceptMenuCommand() { return true; }
    virtual bool SetCursor(POINT point) { return (void)point, false; }
    virtual bool HasGraphicAt(int32_t x, int32_t y) { return (void)x, (void)y, false; }
    virtual void ReselectAfterScroll() {}
    virtual void RedrawHandles() {}
    // The tool's accelerator table on the main window; whether the message was translated.
    virtual bool TranslateAccelerators(MSG* message) { return (void)message, false; }
    virtual bool DoContextCommand(int32_t command, const XGraphic* graphic, bool delegated) {
        return (void)command, (void)graphic, (void)delegated, false;
    }

    // Opens the tool's undoable edit with the caption; Commit closes it.
    virtual void BeginEdit(int32_t caption);
    virtual bool BeginDrag(bool delegated);
    // The selected graphics move (MVPU, y down the page); whether any record changed.
    virtual bool MoveSelection(int32_t dx, int32_t dy);
    // Closes the open edit, kept when something changed since it opened; whether it was kept.
    virtual bool Commit();
    // The nudge of an arrow key (1/64 MVPU, y down the page): one undoable step.
    virtual bool Nudge(int32_t dx, int32_t dy);
    virtual bool DeleteSelected();

    // The graphic of the current document's group with the record of the id on the page.
    virtual XGraphic* FindGraphic(const GraphicID& id, int16_t page);
    // The graphic becomes the only one selected.
    virtual void SelectGraphic(const XGraphic& graphic, bool delegated);

    // A selected graphic: its record (tag, keys, graphic number) and the page keys it was selected on.
    struct Selected {
        int16_t tag = 0, firstKey = 0, secondKey = 0, incident = 0;
        int16_t key1 = 0, key2 = 0;
    };
    const std::vector<Selected>& Selection() const { return selection; }

protected:
    std::vector<Selected> selection;
    bool editOpen = false;
    bool changed = false;
};

// The state of the current document, made on first use (null without a document).
GraphicsToolState* GetGraphicsToolState();
// Replaces the current document's state (a test's own object, say); the old one goes.
void SetGraphicsToolState(std::unique_ptr<GraphicsToolState> state);

// A nudge distance (1/64 MVPU) in whole MVPU, halves away from zero.
int32_t NudgeToWholeMVPU(int32_t sub);
