#pragma once
// The graphics tool's state of a document: the placed graphics it has selected and what it does with them. A press
// selects the graphic under the pointer and drags it; the selected graphic shows eight handles at its frame's
// corners and edge middles; arrow keys nudge it, Delete deletes it, a double-click or its context menu edits its
// attributes; each change is one undoable step.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "Scv/Tools/ToolProcedures.h"

#include <cstdint>
#include <memory>
#include <vector>

class XGraphic;
class GraphicID;
class TM_MOUSECLICK_DATA;

// The handles of a selected graphic's frame: corners and edge middles; a point inside the frame away from them.
namespace GraphicHandleKind {
inline constexpr int16_t TopLeft = 1, TopMiddle = 2, TopRight = 3, RightMiddle = 4, BottomRight = 5, BottomMiddle = 6,
                         BottomLeft = 7, LeftMiddle = 8, Inside = 9;
} // namespace GraphicHandleKind

// The commands of the graphics tool's menu and context menu.
namespace GraphicsCommand {
// The context menu: sub-menu 77; 84 when nothing was chosen.
inline constexpr int kContextSubMenu = 77;
inline constexpr int32_t kNothingChosen = 84;
} // namespace GraphicsCommand

class GraphicsToolState {
public:
    virtual ~GraphicsToolState() = default;

    virtual void UpdateMenus() {}
    // Activation on behalf of the selection tool.
    virtual void Activate() {}
    virtual void Deactivate(bool delegatedOrTemporary);
    // The context menu of the graphic under the click (the first selected one from the keyboard).
    virtual bool ContextMenu(const TM_MOUSECLICK_DATA& click);
    // The command chosen from the graphics' context menu at the window point; kNothingChosen when none was.
    virtual int32_t ChooseContextCommand(HWND window, POINT point);
    // A command of the tool's menu: Place Graphic asks for a picture and places it on the page shown (or, attaching
    // to measures, on the measure under the pointer or the page's first), Graphic Attributes edits the selected
    // graphic's attributes, the alignment commands align the selected page graphic, the attach pair chooses where
    // new graphics go; every command is answered as handled.
    virtual bool AcceptMenuCommand(int32_t command);
    // The pointer over the window point: with graphics attaching to measures the measure under it is hovered;
    // otherwise the sizing pointer of a selected frame's handle (the four-way arrow inside a frame), unchanged away
    // from them, the arrow with nothing selected.
    virtual bool SetCursor(POINT point);
    virtual bool HasGraphicAt(int32_t x, int32_t y) { return GraphicAt(POINT{x, y}) != nullptr; }
    virtual void ReselectAfterScroll() { RedrawHandles(); }
    // The handles of the selected graphics made again at their frames.
    virtual void RedrawHandles();
    // The tool's accelerator table on the main window; whether the message was translated.
    virtual bool TranslateAccelerators(MSG* message) { return (void)message, false; }
    // 35582 deletes the selection, 60004 edits the graphic's attributes; any other is not handled.
    virtual bool DoContextCommand(int32_t command, const XGraphic* graphic, bool delegated);
    // A press of the tool (window point): the graphic under it is selected and dragged, a double-click edits its
    // attributes, a press away from every graphic deselects.
    virtual bool MouseDown(const TM_MOUSECLICK_DATA& click);
    // The graphic drawn under the window point that the tool can edit; null when none.
    virtual XGraphic* GraphicAt(POINT point);
    // The handle kind of a selected graphic's frame under the window point (0 when none).
    int16_t HandleKindAt(POINT point);
    void DeselectAll();
    // Whether the selection holds one graphic (every selected instance has the same record).
    bool SelectionIsOneGraphic() const;
    // The attributes dialog for the selected graphic, one undoable step; whether it changed anything.
    virtual bool EditAttributes();
    // Asks for a picture and places it at the top left of the margins of the page shown, selected: one undoable step.
    virtual bool PlaceChosenGraphic();
    // The selected page graphic takes the alignment of the command (its offset along that axis cleared): one step.
    bool AlignSelected(int32_t command);
    // The state of a command of the tool's menu; false for a command not of it.
    bool MenuItemState(int32_t command, bool& enabled, int& checked);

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
    // The graphic becomes the only one selected, with its instances on the other pages that show it.
    virtual void SelectGraphic(const XGraphic& graphic, bool delegated);

    // A selected graphic: its record (tag, keys, graphic number) and the page keys it was selected on.
    struct Selected {
        int16_t tag = 0, firstKey = 0, secondKey = 0, incident = 0;
        int16_t key1 = 0, key2 = 0;
    };
    const std::vector<Selected>& Selection() const { return selection; }
    // Every loaded instance of the graphic joins the selection; unless all, a page graphic with a place of its own
    // on right-hand pages leaves out the instances of the other hand.
    void SelectInstances(Selected of, bool all);

protected:
    friend class GraphicHandleSet;
    std::vector<Selected> selection;
    bool editOpen = false;
    bool changed = false;
};

// The eight handles a selected graphic shows at its frame, as the tool's selection holds them.
class GraphicHandleSet : public GraphicAttributeHandles {
public:
    GraphicHandleSet(GraphicsToolState& tool, XGraphic& graphic) : tool(tool), graphic(graphic) {}
    // Skipped for a graphic the tool does not edit here; the graphic's handles go and, with eraseGraphic, its frame
    // on the score view is painted again without it.
    void Hide(bool eraseGraphic) override;
    // The graphic, where it now is, becomes the selection with its instances and shows its handles; a graphic the
    // tool does not edit here is only drawn again.
    void Show(bool redrawGraphic) override;
    // The attributes dialog for the graphic, its handles hidden while it changes; whether it was confirmed.
    bool EditAttributes(bool& fileChanged);

private:
    void RepaintFrame();

    GraphicsToolState& tool;
    XGraphic& graphic;
};

// The state of the current document, made on first use (null without a document).
GraphicsToolState* GetGraphicsToolState();
// Replaces the current document's state (a test's own object, say); the old one goes.
void SetGraphicsToolState(std::unique_ptr<GraphicsToolState> state);

// The state of a command of the graphics tool's menu in the current document; false for a command not of it.
bool GraphicsMenuItemState(int32_t command, bool& enabled, int& checked);

// A nudge distance (1/64 MVPU) in whole MVPU, halves away from zero.
int32_t NudgeToWholeMVPU(int32_t sub);
