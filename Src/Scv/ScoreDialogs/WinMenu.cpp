/*
 * Wraps a Windows popup menu with text conversion, optional owner drawing and column layout, and
 * attaches blocks of bytes to menus and their items. Text reaches the menu through AppendText,
 * followed by AfterAppend, or through ModifyText. The byte blocks live in one store for the whole
 * process; a menu or item carries only a number that leads to them. ForEachMenuItem walks a menu
 * tree, and CheckItemInTree uses it to mark an item together with the entries that lead to it.
 * Positions in the wrapper's own methods count from 1, so they drop by one on the way to Windows.
 */
#include "Scv/ScoreDialogs/WinMenu.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The length is passed on because an ICU buffer need not end in a null character.
std::u16string Wide(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

std::u16string Wide(const ScvUString& text) {
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// 8-bit texts are in the system code page.
std::u16string Wide(const char* text) {
    return text ? AnsiToWide(text) : std::u16string();
}

struct DataBlock {
    int32_t tag;
    std::vector<uint8_t> bytes;
};

// Several blocks may share an id. Ids start at 1, since 0 in a menu's data means that none has
// been given.
struct DataStore {
    std::multimap<int32_t, DataBlock> blocks;
    int32_t next = 1;
};

// Created on first use, so it does not depend on the order in which static objects are
// initialised.
DataStore& Store() {
    static DataStore store;
    return store;
}

void ResetStore() {
    Store() = DataStore();
}

const GlobalReset kStoreReset(ResetStore);

// The data id of an item (item data) or, by position with item 0, of the menu (menu data); 0 when it has none.
int32_t DataId(HMENU menu, UINT item, bool byPosition) {
    if (byPosition && item == 0) {
        MENUINFO info{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, 0};
        return GetMenuInfo(menu, &info) ? static_cast<int32_t>(info.dwMenuData) : 0;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    return GetMenuItemInfoW(menu, item, byPosition, &info) ? static_cast<int32_t>(info.dwItemData) : 0;
}

void SetDataId(HMENU menu, UINT item, bool byPosition, int32_t id) {
    // Going through uint32_t avoids sign extension on 64-bit systems: -1 is stored as 0xFFFFFFFF,
    // and the cast in DataId turns it back into -1.
    const auto data = static_cast<ULONG_PTR>(static_cast<uint32_t>(id));
    if (byPosition && item == 0) {
        MENUINFO info{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, data};
        SetMenuInfo(menu, &info);
        return;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    SetMenuItemInfoW(menu, item, byPosition, &info);
}

// State of one walk: whether the item is still being looked for and, once it is found, the menu
// whose parent entry comes next.
struct TreeCheck {
    bool check;
    HMENU last;
    bool searching;
    UINT id;
};

// Relies on a walk that visits a sub-menu's items before the entry that opens it. The found item
// records its menu in last; when the entry opening that menu comes by, it is marked as well and
// last moves one level up, and so on to the root.
int CheckInTree(SVMenu& menu, int position, HMENU sub, void* context) {
    auto& c = *static_cast<TreeCheck*>(context);
    // Position 0 stands for the menu itself, which has no check mark.
    if (position == 0)
        return 0;
    const UINT flags = MF_BYPOSITION | (c.check ? MF_CHECKED : MF_UNCHECKED);
    if (!sub) {
        if (c.searching && menu.GetItemID(position) == c.id) {
            ::CheckMenuItem(menu, static_cast<UINT>(position - 1), flags);
            c.searching = false;
            c.last = menu;
        }
    } else if (sub == c.last) {
        ::CheckMenuItem(menu, static_cast<UINT>(position - 1), flags);
        c.last = menu;
    }
    return 0;
}

} // namespace

SVWinMenu::SVWinMenu(bool ownsMenu, bool ownerDraw, int32_t columns, bool squareThreshold)
    : ownsMenu_(ownsMenu), ownerDraw_(ownerDraw), columns_(columns), squareThreshold_(squareThreshold) {}

SVWinMenu::SVWinMenu(HMENU menu) : SVWinMenu(false) {
    Attach(menu);
}

SVWinMenu::~SVWinMenu() {
    // The MFC menu destructor destroys the handle it still holds, so a menu owned elsewhere must
    // be detached first.
    if (!ownsMenu_)
        Detach();
}

BOOL SVWinMenu::Create() {
    return CreatePopupMenu();
}

BOOL SVWinMenu::AppendText(UINT id, const std::u16string& text) {
    if (!AppendMenu(MF_STRING, id, text.c_str()))
        return FALSE;
    AfterAppend();
    return TRUE;
}

BOOL SVWinMenu::AppendItem(UINT id, const icu::UnicodeString& text) {
    return AppendItem(id, ScvUString(text));
}

BOOL SVWinMenu::AppendItem(UINT id, const ScvUString& text) {
    return AppendText(id, Wide(text));
}

BOOL SVWinMenu::AppendItem(UINT id, const ScvString& text) {
    return AppendItem(id, text.GetText());
}

BOOL SVWinMenu::AppendItem(UINT id, const char* text) {
    return AppendText(id, Wide(text));
}

BOOL SVWinMenu::AppendSubMenu(HMENU sub, const icu::UnicodeString& text) {
    return AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), Wide(text).c_str());
}

BOOL SVWinMenu::AppendSubMenu(HMENU sub, const char* text) {
    return AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), Wide(text).c_str());
}

BOOL SVWinMenu::AppendSeparator() {
    return AppendMenu(MF_SEPARATOR);
}

// Runs after each text item; sub-menus and separators are appended without it, so they are not
// made owner-drawn and the columns take them into account at the next text item.
void SVWinMenu::AfterAppend() {
    const int count = GetMenuItemCount();
    if (ownerDraw_ && count > 0) {
        const UINT id = GetMenuItemID(count - 1);
        const UINT state = GetMenuState(id, MF_BYCOMMAND);
        // ModifyMenu replaces the item's flags as a whole, so the checked and greyed states are
        // passed in again.
        ModifyMenu(id, (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)) | MF_BYCOMMAND | MF_OWNERDRAW, id, nullptr);
    }
    // With the threshold on, three columns begin only at the tenth item, as up to nine fit 3 * 3.
    if ((squareThreshold_ && columns_ * columns_ >= count) || columns_ < 2)
        return;
    LayoutColumns();
}

void SVWinMenu::LayoutColumns() {
    const int count = GetMenuItemCount();
    const int columns = squareThreshold_ && columns_ * columns_ >= count ? 1 : columns_;
    if (columns < 2)
        return;
    // Rounded up, so ten items in three columns give four per column, with breaks at indices 0, 4
    // and 8.
    const int perColumn = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(m_hMenu, static_cast<UINT>(i), TRUE, &info);
        // Old breaks have to be cleared because the column height grows: going from 12 to 13 items
        // in three columns moves the second column's start from index 4 to 5.
        info.fType = (i % perColumn == 0) ? (info.fType | MFT_MENUBREAK) : (info.fType & ~MFT_MENUBREAK);
        SetMenuItemInfoW(m_hMenu, static_cast<UINT>(i), TRUE, &info);
    }
}

void SVWinMenu::CheckItem(UINT id, bool check) {
    CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

void SVWinMenu::GetItemText(UINT id, ScvUString& text) const {
    CString s;
    GetMenuString(id, s, MF_BYCOMMAND);
    text = s;
}

void SVWinMenu::GetItemTextAt(int position, ScvUString& text) const {
    CString s;
    GetMenuString(static_cast<UINT>(position - 1), s, MF_BYPOSITION);
    text = s;
}

void SVWinMenu::GetItemText(UINT id, ScvString& text) const {
    ScvUString wide;
    GetItemText(id, wide);
    text = wide;
}

void SVWinMenu::GetItemTextAt(int position, ScvString& text) const {
    ScvUString wide;
    GetItemTextAt(position, wide);
    text = wide;
}

BOOL SVWinMenu::ModifyText(UINT item, UINT by, const std::u16string& text) {
    const UINT state = GetMenuState(item, by);
    // GetMenuState answers -1 when there is no such item.
    if (state == static_cast<UINT>(-1))
        return FALSE;
    // A sub-menu entry keeps its sub-menu, an item its command.
    HMENU sub = by == MF_BYPOSITION ? ::GetSubMenu(m_hMenu, static_cast<int>(item)) : nullptr;
    const UINT_PTR idOrSub =
        sub ? reinterpret_cast<UINT_PTR>(sub) : (by == MF_BYPOSITION ? GetMenuItemID(static_cast<int>(item)) : item);
    // Carried over because ModifyMenu would otherwise reset them, column break included. For a
    // sub-menu entry the mask also removes the item count that GetMenuState puts in the high byte.
    const UINT kept = state & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_MENUBREAK);
    return ModifyMenu(item, by | kept | (sub ? MF_POPUP : MF_STRING), idOrSub, text.c_str());
}

BOOL SVWinMenu::SetItemText(UINT id, const icu::UnicodeString& text) {
    return ModifyText(id, MF_BYCOMMAND, Wide(text));
}

BOOL SVWinMenu::SetItemText(UINT id, const ScvString& text) {
    return ModifyText(id, MF_BYCOMMAND, Wide(text.GetText()));
}

BOOL SVWinMenu::SetItemTextAt(int position, const icu::UnicodeString& text) {
    return ModifyText(static_cast<UINT>(position - 1), MF_BYPOSITION, Wide(text));
}

BOOL SVWinMenu::SetItemTextAt(int position, const ScvString& text) {
    return ModifyText(static_cast<UINT>(position - 1), MF_BYPOSITION, Wide(text.GetText()));
}

void SVWinMenu::CheckItemInTree(UINT id, bool check) {
    CheckItem(id, check);
    TreeCheck context{check, nullptr, true, id};
    SVMenu wrapper(m_hMenu);
    // The last argument asks for post-order, without which CheckInTree would pass a parent entry
    // before the item below it was found.
    ForEachMenuItem(wrapper, CheckInTree, &context, true, true);
}

int SVWinMenu::GetMetric(int index) const {
    if (index >= 0 && index <= 3)
        return 4;
    return index == 4 || index == 5 ? 20 : 0;
}

void SVWinMenu::DrawCheckMark(const FRECT& rect) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    COLORREF saved = 0;
    c->GetColor(&saved);
    const COLORREF text = GetSysColor(COLOR_MENUTEXT);
    c->SetColor(&text);
    // A tick of the height of the smaller side, centred.
    const float size = std::min(std::abs(rect.right - rect.left), std::abs(rect.top - rect.bottom)) * 0.6f;
    const float cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    // In a 20 by 10 rectangle the size is 6, so the strokes run from 3 left of the centre to 1
    // left and 3 down in y, then to 3 right and 3 up in y.
    c->Line(cx - size / 2, cy, cx - size / 6, cy - size / 2);
    c->Line(cx - size / 6, cy - size / 2, cx + size / 2, cy + size / 2);
    c->SetColor(&saved);
}

void SVWinMenu::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item)
        return;
    const int colour = (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU;
    // The background is filled first, as the hook draws the item's content over it.
    WindowCore::FillSolid(item->hDC, item->rcItem, GetSysColor(colour));
    SVMenuDrawItem record{item, RECT{}};
    DrawItemHook(record);
}

// The store keeps its own copy of the bytes, so the caller's buffer may go afterwards. A handle
// that is not a menu, a negative count, or a missing buffer with a positive count is ignored
// without notice.
void SetMenuItemDataBlock(HMENU menu, UINT item, bool byPosition, int32_t tag, int32_t count, const void* bytes) {
    if (!IsMenu(menu) || count < 0 || (count > 0 && !bytes))
        return;
    int32_t id = DataId(menu, item, byPosition);
    // The id is given out once per menu or item; later calls reuse it and add their block beside
    // the earlier ones.
    if (id == 0) {
        DataStore& store = Store();
        id = store.next;
        // After -1 the counter starts again at 1: 0 stays "no data".
        store.next = store.next == -1 ? 1 : store.next + 1;
        SetDataId(menu, item, byPosition, id);
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    Store().blocks.emplace(id, DataBlock{tag, std::vector<uint8_t>(first, first + count)});
}

// The buffer is zeroed to its full capacity before the copy: a block of 4 bytes read into 8 leaves
// four zeros behind it and a count of 4. Without a buffer the count is 0, not the size of the
// block.
void GetMenuItemDataBlock(HMENU menu, UINT item, bool byPosition, int32_t capacity, int32_t* count, void* buffer) {
    const int32_t id = DataId(menu, item, byPosition);
    const auto found = id ? Store().blocks.find(id) : Store().blocks.end();
    int32_t copied = 0;
    if (buffer && capacity > 0) {
        std::memset(buffer, 0, static_cast<size_t>(capacity));
        if (found != Store().blocks.end()) {
            copied = std::min<int32_t>(capacity, static_cast<int32_t>(found->second.bytes.size()));
            std::memcpy(buffer, found->second.bytes.data(), static_cast<size_t>(copied));
        }
    }
    if (count)
        *count = copied;
}

// Also restarts the ids at 1, while numbers already written into menus stay there, so menus that
// carry one should be finished with first.
void ClearMenuItemDataBlocks() {
    ResetStore();
}

// Calls back for each entry from position 1 and for the menu itself with position 0, which comes
// first in pre-order and last in post-order. The result is that of the last call; a nonzero value
// does not stop the walk.
int ForEachMenuItem(SVMenu& menu, SVMenuItemCallback callback, void* context, bool recurse, bool postOrder) {
    int result = 0;
    if (!postOrder)
        result = callback(menu, 0, nullptr, context);
    const int count = menu.GetItemCount();
    for (int position = 1; position <= count; ++position) {
        HMENU sub = GetSubMenu(menu, position - 1);
        // Windows reports -1 as the id of an entry that opens a sub-menu. An entry that is not
        // descended into is passed to the callback at once, in either order.
        const bool descend = recurse && sub && menu.GetItemID(position) == static_cast<UINT>(-1);
        if (!postOrder || !descend)
            result = callback(menu, position, sub, context);
        if (descend) {
            SVMenu wrapper(sub);
            result = ForEachMenuItem(wrapper, callback, context, recurse, postOrder);
            if (postOrder)
                result = callback(menu, position, sub, context);
        }
    }
    if (postOrder)
        result = callback(menu, 0, nullptr, context);
    return result;
}

void RestoreDrawColor(COLORREF saved) {
    SetDrawColor(saved);
}
