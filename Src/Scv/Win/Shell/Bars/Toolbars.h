#pragma once
// The program's button bars: five tool palettes whose buttons select tools and the file toolbar whose buttons send
// menu commands. Each bar builds its buttons from a fixed table of command ids, shows the images the interface
// style calls for, keeps its arrangement in the registry under a name of its button size, and hands double-clicks
// and right-clicks on tool buttons to the tools.

#include "Platform/Mfc/AfxBars.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiDC;

// The registry key of the bars' arrangements under HKEY_CURRENT_USER.
inline constexpr char16_t kToolbarsKey[] = u"Software\\Cantorel\\ScorvoLyrette2012\\Lyrette\\Toolbars";

// What the palettes ask of the tools (tool manager and Simple Entry); nothing happens until the tools register.
class ToolPaletteTools {
public:
    virtual ~ToolPaletteTools() = default;
    // Whether the id names a tool the tool manager knows.
    virtual bool IsTool(UINT id) = 0;
    virtual UINT CurrentTool() = 0;
    virtual void SelectTool(UINT id) = 0;
    // The messages of the current tool: a palette button double-clicked (the palette's bitmap id), and the context
    // menu of a tool button at a screen point.
    virtual void ToolButtonDoubleClicked(UINT paletteId) = 0;
    virtual void ToolButtonContextMenu(POINT screen) = 0;
    // The Simple Entry sub-tool of a palette button.
    virtual void ChooseSimpleEntryTool(UINT id, bool doubleClick, bool fromMenu, bool detectDoubleClicks,
                                       bool force) = 0;
};
// Registers the tools (null: none); the tools before.
ToolPaletteTools* SetToolPaletteTools(ToolPaletteTools* tools);

// The palette options of section "Palettes", program-wide, read and written by the main tool palette.
bool GetAutoClosePalettes();
bool GetAutoCloseSimple();
bool GetSimpleShowRests();
// Kept for the run; the main tool palette writes them into the settings when it is destroyed.
void SetAutoClosePalettes(bool on);
void SetAutoCloseSimple(bool on);
void SetSimpleShowRests(bool on);

// The text a customising bar shows for a button: the command's string after its first "\n" (its tip), cut to
// size - 1 units; "(Error!)" without a string.
bool GetToolbarButtonText(UINT id, WCHAR* text, int size);

class SVToolBar : public CToolBar {
public:
    // The size names of the arrangement's registry value: small, medium and large.
    struct ValueNames {
        const char16_t* small;
        const char16_t* medium;
        const char16_t* large;
    };
    SVToolBar(std::vector<UINT> ids, UINT titleId, UINT bitmapId, ValueNames names);
    // The arrangement's value name for a toolbar size; empty (nothing saved or restored) outside the three sizes.
    static std::u16string StateValueNameFor(int32_t size, const ValueNames& names);
    ~SVToolBar() override;

    // The common creation, then the bar's own steps; false when the bar's window cannot be made.
    BOOL Create(CWnd* parent, DWORD style, UINT id);
    void SaveState();
    void RestoreState();
    // The button images again, in the interface style and colours now chosen.
    void ReloadImages();
    // The first button under a client point, -1 when none.
    int GetButtonIndexAt(POINT point) const;
    // The description of the button at an index for a customising bar: its command id and text; false outside the
    // bar's table.
    bool GetButtonInfo(int index, UINT& id, WCHAR* text, int size) const;
    // Customising may neither insert nor delete buttons.
    static bool QueryInsert() { return false; }
    static bool QueryDelete() { return false; }

    const std::u16string& StateValueName() const { return valueName_; }
    UINT BitmapId() const { return bitmapId_; }
    const std::vector<UINT>& Table() const { return ids_; }
    bool HasImages() const { return normal_ != nullptr; }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void DrawButtonImage(HDC dc, int index, const RECT& imageRect, bool down, bool disabled) override;
    // The steps of a bar after the common creation.
    virtual void OnCreated() {}
    virtual void OnDoubleClick(UINT id);
    virtual void OnContextMenu(UINT id, POINT screen);
    virtual void OnDestroying() {}

private:
    void LoadImages();

    std::vector<UINT> ids_;
    UINT titleId_;
    UINT bitmapId_;
    std::u16string valueName_;
    std::shared_ptr<GdiDC> normal_, hot_, disabled_;
    int imageCell_ = 0;
};

class SVMainToolPalette : public SVToolBar {
public:
    SVMainToolPalette();

protected:
    void OnCreated() override;
    void OnDestroying() override;
};

// The Simple Entry palettes hand their buttons to Simple Entry's sub-tool chooser.
class SVSimpleEntryPalette : public SVToolBar {
public:
    using SVToolBar::SVToolBar;

protected:
    void OnDoubleClick(UINT id) override;
    void OnContextMenu(UINT id, POINT screen) override;
};

class SVSimpleToolPalette : public SVSimpleEntryPalette {
public:
    SVSimpleToolPalette();
};

class SVSimpleRestsToolPalette : public SVSimpleEntryPalette {
public:
    SVSimpleRestsToolPalette();
};

class SVSmartShapesPalette : public SVToolBar {
public:
    SVSmartShapesPalette();
};

class SVNavigationToolPalette : public SVToolBar {
public:
    SVNavigationToolPalette();
};

class SVFileMenuToolbar : public SVToolBar {
public:
    SVFileMenuToolbar();

protected:
    // The Open button drops the open menu from its arrow.
    void OnCreated() override;
};
