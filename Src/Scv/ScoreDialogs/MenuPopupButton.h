#pragma once
// A push button of a dialog that pops up a menu under itself, remembers the command chosen, checks it in the menu
// (unless the menu is shared by several buttons) and shows the chosen item's text on the button.

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>

class SVMenu;
class SVMenuInterface;

class USVMenuPopupMenu : public CWnd {
public:
    USVMenuPopupMenu(int32_t noneCommand, UINT noneTextId, bool menuShared)
        : noneCommand_(noneCommand), current_(noneCommand), noneTextId_(noneTextId), menuShared_(menuShared) {}
    ~USVMenuPopupMenu() override;

    // Binds the button to the dialog item and its menu; unless told not to, the item's messages reach the button,
    // so that a click pops the menu up.
    void Bind(HWND owner, int item, SVMenuInterface* menu, bool noSubclass = false);
    // Makes the menu eight blank items (commands 1 to 8) that it draws itself, on the button's face as well.
    void AttachBlankMenu(HWND owner, int item, SVMenu* menu, bool noSubclass = false);
    // The choice of the user or of the caller: the check mark moves to it (menus of one button) and the item shows
    // its text; the none command shows the none text, or nothing.
    virtual void SelectCommand(int32_t command);
    int32_t GetSelection() const { return current_; }
    void SetTextSet(bool set) { textSet_ = set; }
    bool IsTextSet() const { return textSet_; }
    void ForgetMenu() { menu_ = nullptr; }
    SVMenuInterface* Menu() const { return menu_; }
    // Pops the menu up under the item; the command chosen (0 when none), which is selected.
    int32_t TrackMenu();
    // The click of a button bound without its messages: the menu popped up, and a choice told to the owner with
    // notification code 1 of the item.
    void OnClicked();
    void SetItalic(bool italic) { italic_ = italic; }
    // The face of an owner-drawn item: the menu's picture of the choice when the menu draws the face, else the
    // caption (in italics when asked).
    void DrawItem(const DRAWITEMSTRUCT& item);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void SetItemText(const char16_t* text);

    HWND owner_ = nullptr;
    int item_ = 0;
    SVMenuInterface* menu_ = nullptr;
    int32_t noneCommand_;
    int32_t current_;
    UINT noneTextId_;
    bool menuShared_;
    bool textSet_ = false;
    bool italic_ = false;
    SVMenu* faceMenu_ = nullptr;
};
