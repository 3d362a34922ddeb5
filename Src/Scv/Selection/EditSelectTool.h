#pragma once
// The base of the tools that edit a selection of measures or items; the tools of the subsystems that work on
// measures derive from it.

#include "Scv/Tools/ScorvoTool.h"

#include <cstdint>

// The base of the tools that edit a selection of measures or items: a press selects measures (and drags them to
// a drop point), Delete and Backspace delete or clear them, Shift with the navigation keys extends the selection
// (MeasureSelection.cpp); the Edit commands that delete measures and break or make multimeasure rests work on the
// selected measures (EditSelectCommands.cpp).
class EditSelectTool : public ScorvoTool {
public:
    bool OnMouseDown(TM_MOUSECLICK_DATA* record) override;
    bool OnKeyDown(TM_KEYDOWN_DATA* record) override;
    bool OnMenuCommand(TM_MENU_DATA* record) override;
    // Every measure of every staff of the view becomes the selection.
    bool OnSelectAll() override;
    bool IsToolCommandEnabled(int commandId) override;
    // Select All always; cut, copy and paste wait for the music clipboard.
    bool IsEditCommandEnabled(int commandId) override;

    // The selection's highlight shown while the tool is current and around every redraw of the view
    // (EditSelectTool.cpp); a delegation by the selection tool (mode 2) leaves it to that tool.
    bool Activate(int mode) override;
    bool Deactivate(int mode) override;
    bool OnShowSelection() override;
    bool OnHideSelection() override;
    bool OnBeginViewUpdate(int kind) override;
    bool OnEndViewUpdate() override;
    bool Message61() override;
    // True over a reported item, whose menu then shows; elsewhere the hand grabber takes the press.
    bool OnRightMouseDown(TM_MOUSECLICK_DATA* record) override;
    // The region tools' keys (accelerator table 50443) become commands of the main window.
    bool PreTranslateMessage(MSG* message) override;
    bool ShowSelectionOnActivate(int mode);
    bool HideSelectionOnDeactivate(int mode);
    bool DrawSelection();
    bool EraseSelection();
    // The Edit commands (with a window) and the built-in plug-ins' commands grayed or enabled in the window's menu
    // (the main window's for null).
    bool UpdateMenus(HWND window) override;
    // Whether a context menu of the selection shows, and where: from the keyboard at the mouse while measures are
    // selected; from the mouse inside the selection, or on a reported item (measures selected at the point first).
    bool PrepareContextMenu(POINT* point, bool fromKeyboard);
    // The context menu of a tool that works on one staff-measure: from the keyboard at the selection's first
    // staff-measure, from the mouse at the one measureAt finds under the point; the command chosen in the submenu
    // of the tools' context menus goes to apply with it. False when no menu showed.
    bool StaffMeasureContextMenu(TM_MOUSECLICK_DATA* record, int submenu,
                                 bool (*measureAt)(POINT point, int16_t& staff, int16_t& measure),
                                 bool (*apply)(int32_t command, int16_t staff, int16_t measure));
    // The selection tool's double-click: the selection widens a step (whole measures, then every staff).
    bool WidenSelectionAtPoint(POINT* point);
    bool SelectsMeasures() const override { return true; }
};
