#pragma once
// Table cells that choose from a popup menu: the percussion MIDI map of an instrument's route (the program's map
// menu, commands library index + 1) and the MIDI patch of an instrument (the patch menu of its channel). The cell
// pops the menu up at the press and tells its table the choice; the table rebuilds the row.

#include "Mensor/Play/ScvPatch.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Scv/Dialogs/TableCells.h"

#include <cstdint>

class SVMenu;

class SVTableCellSVMenu : public SVTableCellButton {
public:
    void Init(HWND table, const ScvUString& text, int value) override;
    void Draw(CDC* dc, const RECT& rect, UINT itemState) override;
    void SetCellRect(const RECT&) override {}
    bool OnCellNotify(int code, int) override { return code == CELL_ITEM_CHOSEN; }
    int GetPreferredWidth() override;
    bool Activate(UINT, int, int) override { return text_.IsEmpty(); }

protected:
    // Pops the menu up at the press point (table client coordinates); the command chosen, or -1.
    int TrackAt(SVMenu& menu, int x, int y) const;

private:
    // The italic twin of the cell font, for a cell without a value.
    CFont noneFont_;
};

// The value is the library index of the route's map, or -1.
class SVTableCellPercMIDIMap : public SVTableCellSVMenu {
public:
    // value: the route; a negative one has no map.
    void Init(HWND table, const ScvUString& text, int value) override;
    bool Activate(UINT flags, int x, int y) override;
};

class SVTableCellMidnamPatchPopupMenu : public SVTableCellSVMenu {
public:
    static constexpr int16_t kNoPatch = -1;
    static constexpr int16_t kNoSound = -2;

    // The table sets these before Init: the patch, the channel whose patch menu serves the cell (kNoPatch: none,
    // kNoSound: the text of string 7309) and the route whose patch command 2 edits.
    ScvPatch patch;
    int16_t menuIndex = kNoPatch;
    int16_t route = -1;

    void Init(HWND table, const ScvUString& text, int value) override;
    bool Activate(UINT flags, int x, int y) override;
};

// Checks the first item of the menu tree that carries the patch and the sub-menu entries above it; its command,
// or 0 when none carries it.
UINT FindAndCheckPatchItem(SVMenu& menu, const ScvPatch& patch);
void UncheckPatchItem(SVMenu& menu, UINT command);
