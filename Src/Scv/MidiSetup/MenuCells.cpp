/*
 * Draws table cells that choose from a popup menu and runs their menus. The base cell paints the
 * text and the drop arrow and tracks a menu; the derived cells take their text from a route's
 * percussion map or from a patch. On a press they check the current item, track the menu, remove
 * the check and report the choice to the table. The report is sent, not posted, so the table
 * handles it before Activate goes on, and it must keep the cell alive until Activate has returned.
 */
#include "Scv/MidiSetup/MenuCells.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/MidiSetup/SetToPatchDialog.h"
#include "Scv/ScoreDialogs/WinMenu.h"

#include <algorithm>

namespace {

// A negative height asks for the height of the characters rather than of the whole font cell.
constexpr LONG kNoneFontHeight = -11;

int CxVScroll() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

} // namespace

void SVTableCellSVMenu::Init(HWND table, const ScvUString& text, int value) {
    LOGFONTW description{};
    description.lfHeight = kNoneFontHeight;
    description.lfWeight = 400;
    description.lfItalic = 1;
    const std::u16string face = CachedStringResource(LibraryString::TableCellFontFace);
    // Copies at most LF_FACESIZE - 1 characters, so the zeroed last element still ends the name.
    std::copy_n(face.c_str(), std::min<size_t>(face.size(), LF_FACESIZE - 1), description.lfFaceName);
    // Releases the font of an earlier Init before the object takes a new one.
    noneFont_.DeleteObject();
    noneFont_.CreateFontIndirect(&description);
    SVTableCellButton::Init(table, text, value);
}

void SVTableCellSVMenu::Draw(CDC* dc, const RECT& rect, UINT itemState) {
    clickArea_ = rect;
    const bool arrow = HasValue();
    dc->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
    const bool lit = DrawHighlight(*dc, rect, itemState, arrow);
    const int saved = dc->SaveDC();
    dc->SelectObject(value_ == -1 ? &noneFont_ : &font_);
    dc->SetTextColor(GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The text stops short of the arrow at the right. The room is left free even when no arrow is
    // drawn.
    RECT inner{rect.left + GetSystemMetrics(SM_CXDLGFRAME), rect.top + GetSystemMetrics(SM_CYDLGFRAME),
               rect.right - GetSystemMetrics(SM_CXDLGFRAME) - CxVScroll(),
               rect.bottom - GetSystemMetrics(SM_CYDLGFRAME)};
    const std::u16string shown = text_.GetText() ? std::u16string(text_.GetText()) : std::u16string();
    dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &inner, DT_WORD_ELLIPSIS | DT_BOTTOM);
    // Puts the former font and colour back, so noneFont_ is not left selected in the context when
    // the cell is destroyed.
    dc->RestoreDC(saved);
    if (arrow && CxVScroll() < rect.right - rect.left) {
        RECT button{rect.right - CxVScroll(), rect.top, rect.right, rect.bottom};
        DrawFrameControl(*dc, &button, DFC_SCROLL, editing_ ? DFCS_SCROLLCOMBOBOX | DFCS_FLAT : DFCS_SCROLLCOMBOBOX);
    }
}

int SVTableCellSVMenu::GetPreferredWidth() {
    return GetSystemMetrics(SM_CXEDGE) * 3 + CxVScroll();
}

int SVTableCellSVMenu::TrackAt(SVMenu& menu, int x, int y) const {
    if (!menu.GetHMenu())
        return -1;
    POINT point{x, y};
    ClientToScreen(table_, &point);
    const auto chosen = static_cast<int>(
        TrackPopupMenu(menu.GetHMenu(), TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0, table_, nullptr));
    // TrackPopupMenu returns 0 when the menu is dismissed, so no item can use command 0. This is
    // why the map commands are the library index plus one.
    return chosen == 0 ? -1 : chosen;
}

// The value coming in is a route, but the one handed to the base class is a library index.
void SVTableCellPercMIDIMap::Init(HWND table, const ScvUString&, int value) {
    if (value < 0 || !RouteExists(value)) {
        SVTableCellSVMenu::Init(table, ScvUString(), -1);
        return;
    }
    const int16_t reference = LoadRoute(value).percussionMap;
    const int index = GetPercMidiMapIndex(reference);
    std::u16string name;
    // A map that is not in the library still has a name in the document's own record, found by the
    // route's reference.
    if (index >= 0) {
        GetPercMidiMapName(index, name);
    } else {
        ScvString stored;
        LoadOtherScvString(OtherTag::PercussionMidiMap, uint16_t(reference), 1, stored);
        name = Utf8ToUtf16(stored.GetText() ? stored.GetText() : "");
    }
    SVTableCellSVMenu::Init(table, ScvUString(name.c_str()), index);
}

bool SVTableCellPercMIDIMap::Activate(UINT, int x, int y) {
    if (!HasValue())
        return true;
    SVMenu* menu = GetPercMIDIMapMenu();
    if (!menu)
        return true;
    // Index 4 is command 5: item 5 is checked here, and choosing it sends 4 to the table.
    if (value_ != -1)
        menu->CheckItemInTree(static_cast<UINT>(value_ + 1), true);
    const int chosen = TrackAt(*menu, x, y);
    // The check comes off whether or not something was chosen, as the menu is not the cell's own
    // and may be opened for another route next.
    if (value_ != -1)
        menu->CheckItemInTree(static_cast<UINT>(value_ + 1), false);
    if (chosen != -1)
        ::SendMessageW(table_, TABLECELL_NOTIFY, CELL_ITEM_CHOSEN, chosen - 1);
    return true;
}

// The text depends on menuIndex and patch, not on the value passed. The base value only separates
// a cell without a patch (-1) from the others (0).
void SVTableCellMidnamPatchPopupMenu::Init(HWND table, const ScvUString&, int) {
    if (menuIndex == kNoPatch) {
        SVTableCellSVMenu::Init(table, ScvUString(), -1);
    } else if (menuIndex == kNoSound) {
        SVTableCellSVMenu::Init(table, ScvUString(CachedStringResource(LibraryString::NoSoundGroup).c_str()), 0);
    } else {
        SVTableCellSVMenu::Init(table, ScvUString(GetPatchName(patch, menuIndex).c_str()), 0);
    }
}

bool SVTableCellMidnamPatchPopupMenu::Activate(UINT, int x, int y) {
    if (!HasValue() || menuIndex == kNoPatch)
        return true;
    SVMenu& menu = GetChannelPatchMenu(menuIndex, true);
    const UINT found = FindAndCheckPatchItem(menu, patch);
    const int chosen = TrackAt(menu, x, y);
    UncheckPatchItem(menu, found);
    if (chosen == -1)
        return true;
    UncheckPatchItem(menu, static_cast<UINT>(chosen));
    // The patch of the item has to be in the cell before the message goes out, because the table
    // reads it from there while handling it.
    if (GetItemPatch(menu.GetHMenu(), static_cast<UINT>(chosen), patch)) {
        ::SendMessageW(table_, TABLECELL_NOTIFY, CELL_ITEM_CHOSEN, chosen);
        return true;
    }
    if (chosen == static_cast<int>(kPatchOtherCommand) && RouteExists(route)) {
        PlaybackRoute record = LoadRoute(route);
        // The dialog edits a copy, and the transaction starts only after it was accepted, so
        // cancelling leaves no undo step.
        if (EditPatchWithDialog(record.patch, menuIndex)) {
            StartEditTransaction(LibraryString::SetPatchCaption);
            EndEditTransaction(SaveRoute(route, record), true);
            patch = record.patch;
            ::SendMessageW(table_, TABLECELL_NOTIFY, CELL_ITEM_CHOSEN, chosen);
        }
        return true;
    }
    // Commands that carry no patch go to the main window. They are posted, so they run after this
    // press has been dealt with.
    if (AfxGetMainWnd())
        AfxGetMainWnd()->PostMessage(kProgramCommandMessage, static_cast<WPARAM>(chosen), 0);
    return true;
}

UINT FindAndCheckPatchItem(SVMenu& menu, const ScvPatch& patch) {
    const UINT found = FindPatchItem(menu, patch);
    if (found != 0)
        menu.CheckItemInTree(found, true);
    return found;
}

// Accepts 0, so the result of FindAndCheckPatchItem can be passed back without a test.
void UncheckPatchItem(SVMenu& menu, UINT command) {
    if (command != 0)
        menu.CheckItemInTree(command, false);
}
