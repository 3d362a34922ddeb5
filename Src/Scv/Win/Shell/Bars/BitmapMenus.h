#pragma once
// Pop-up menus under a push button whose items are pictures with texts (the picture and the text of an item are the
// bitmap and the string with the item's command id), that can keep the button's face showing the current choice;
// the tempo-mark menu of the playback controls; and the skinned image buttons of the playback controls, which show
// their cell of an image strip in its normal, pressed or disabled form.

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <memory>
#include <vector>

class GdiDC;

struct MEASUREITEMSTRUCT;

class SVBitmapMenu {
public:
    // A menu whose button face shows the chosen item's picture after the extra picture (0: none).
    SVBitmapMenu(HWND owner, int buttonId, UINT initialId, std::vector<UINT> items, UINT extraPicture);
    // A menu without a face.
    SVBitmapMenu(HWND owner, int buttonId, std::vector<UINT> items);
    virtual ~SVBitmapMenu();
    SVBitmapMenu(const SVBitmapMenu&) = delete;
    SVBitmapMenu& operator=(const SVBitmapMenu&) = delete;

    // The items become the entries of a pop-up menu, each with its text; false without items.
    bool LoadOwnerDrawnMenu(std::vector<UINT> items);
    // Shows the menu under the button; the chosen command id (0: none), which goes to OnSelect.
    UINT TrackAtButton();
    // The face of the button for the id (nothing for 0 or a menu without a face): its picture after the extra
    // one, greyed when disabled.
    virtual void OnSelect(UINT id, bool enabled);
    // The item's size: its picture's and its text's, side by side.
    void MeasureItem(MEASUREITEMSTRUCT& item) const;

    HMENU Handle() const { return menu_; }
    UINT CurrentId() const { return currentId_; }
    const GdiDC* Face() const { return face_.get(); }

protected:
    HWND owner_;
    int buttonId_;

private:
    HMENU menu_ = nullptr;
    std::unique_ptr<GdiDC> face_;
    UINT currentId_ = 0;
    UINT extraPicture_ = 0;
    bool updateFace_ = false;
};

// The tempo-mark menu: the note value that gets the beat (items 29101-29109).
class SVTempoMenu : public SVBitmapMenu {
public:
    static constexpr UINT kExtraPicture = 439;
    SVTempoMenu(HWND owner, int buttonId, UINT initialId);
    void OnSelect(UINT id, bool enabled) override;
    UINT TempoId() const { return tempoId_; }

private:
    UINT tempoId_;
};

// An image button: its cell of the strips (x offset and width), the pressed strip while it is held down, the
// disabled one while it is disabled; a click tells its parent (BN_CLICKED). Made in place of a dialog's button.
class SVPlaybackControlButton : public CWnd {
public:
    SVPlaybackControlButton() = default;
    ~SVPlaybackControlButton() override;
    // Replaces the dialog's button with the id, keeping its place; false when there is no such button.
    bool ReplaceDialogButton(HWND dialog, int id);
    void SetStrips(std::shared_ptr<GdiDC> normal, std::shared_ptr<GdiDC> pressed, std::shared_ptr<GdiDC> disabled,
                   int offset, int width);
    // Sizes the button to its cell.
    void SizeToContent();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void Paint(HDC dc, const RECT& client);
    // The cell of the strip to show (x offset and width).
    int cellOffset_ = 0, cellWidth_ = 0;
    std::shared_ptr<GdiDC> normal_, pressed_, disabled_;
    bool down_ = false;
};

// The tempo-unit button shows the cell of the menu's current tempo id.
class SVTempoMenuButton : public SVPlaybackControlButton {
public:
    void SetMenu(const SVTempoMenu* menu) { menu_ = menu; }

protected:
    void Paint(HDC dc, const RECT& client) override;

private:
    const SVTempoMenu* menu_ = nullptr;
};

// The cell index of a tempo id: 0 for the whole note and any id outside 29102-29109.
int TempoCellIndex(UINT id);
// The window class of the image buttons.
bool RegisterImageButtonClass();
