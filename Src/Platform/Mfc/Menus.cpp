/*
 * Keeps menus as lists of items behind registered handles and shows them in one of two ways. Plain
 * menus are copied into Qt menus, whose sub-menus are refilled from the item lists each time they
 * open. Menus with owner-drawn items or column breaks get a popup window of their own, run by a
 * nested message loop that ends with a chosen command or 0. Both ways tell the owner window about
 * opening through WM_INITMENUPOPUP, and the choice reaches it as a posted WM_COMMAND unless the
 * caller asked for it as the return value.
 */
#include "Platform/Mfc/Menus.h"

#include "Platform/Mfc/QtText.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/MenuTemplate.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cairo.h>

#include <unordered_map>

using WindowCore::Find;
using WindowCore::Window;

namespace {

// One entry of a menu. MakeItem fills sub for an MF_POPUP item and id for any other, leaving the
// unused one at zero, so the flags must be tested before either is read.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    std::u16string text;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;
};

struct Menu {
    std::vector<Item> items;
    ULONG_PTR data = 0;
};

// An open popup of the core's own: its menu, the owner that measures and draws owner-drawn items, where each item
// stands, the highlighted item and the outcome.
struct Popup {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    // In client coordinates and in the order of the menu's items: the same index names an item and
    // its rectangle.
    std::vector<RECT> rects;
    int hot = -1;
    bool armed = false; // the mouse moved or was pressed inside: a button release chooses
    bool done = false;
    UINT chosen = 0;
};

using MenuRegistry = HandleRegistry<Menu>;

// Everything the menu code shares across calls: the registered menus, the popups now open and the
// two hooks that can take the place of a user.
struct MenuState {
    MenuRegistry menus;
    // Each pointer leads to a Popup on the stack of a running TrackOwnPopup, which takes the entry
    // out before it returns. Sub-menus opened from a popup add entries of their own.
    std::unordered_map<HWND, Popup*> popups;
    WindowCore::MenuRobot robot;
    POINT lastPopup{};
    WindowCore::MenuPopupDriver driver;
};

// The state is built on first use, so code that runs during static initialisation can call this in
// any order.
MenuState& M() {
    static MenuState state;
    return state;
}

void ResetMenus() {
    M().menus.Clear();
    M().popups.clear();
    M().robot = nullptr;
    M().driver = nullptr;
}

const GlobalReset kMenusReset(ResetMenus);

Menu* Get(HMENU menu) {
    return M().menus.Get(MenuRegistry::FromPointer(menu));
}

HMENU Make() {
    return static_cast<HMENU>(MenuRegistry::AsPointer(M().menus.Register(Menu{})));
}

// The menu and position of an item by command (searched through the sub-menus) or by position.
Menu* Locate(HMENU menu, UINT item, UINT flags, size_t& index) {
    Menu* m = Get(menu);
    if (!m)
        return nullptr;
    // A position counts within this one menu, separators included; sub-menus are searched only for
    // a command.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        index = item;
        return m;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        // Popups and separators are passed over even when their id matches, since theirs is
        // usually a plain 0 that would answer a search for command 0.
        if (!(m->items[i].flags & MF_POPUP) && !(m->items[i].flags & MF_SEPARATOR) && m->items[i].id == item) {
            index = i;
            return m;
        }
        // The search goes down into a sub-menu before it moves on, and the first match wins. The
        // menu returned may therefore be a sub-menu of the one passed in, and the index is valid
        // only in that returned menu.
        if (m->items[i].flags & MF_POPUP)
            if (Menu* found = Locate(m->items[i].sub, item, flags, index))
                return found;
    }
    return nullptr;
}

// The last two arguments change meaning with the flags: idOrSub is a menu handle for MF_POPUP, and
// text is a plain value for MF_OWNERDRAW, which must not be read as a string. MF_BYPOSITION only
// tells how to find a place, so it is not stored with the item.
Item MakeItem(UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
    Item it;
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP)
        it.sub = reinterpret_cast<HMENU>(idOrSub);
    else
        it.id = static_cast<UINT>(idOrSub);
    if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR) && text)
        it.text = text;
    return it;
}

// Declared ahead because AddSubMenu calls it when a sub-menu opens, while Fill itself calls
// AddSubMenu.
template <class Target> void Fill(Target& target, HMENU menu, HWND owner);

// The owner hears which item the pointer is on (WM_MENUSELECT) and, with the flags 0xFFFF, that the menu closed.
void TellItemSelected(QAction& action, UINT id, HMENU menu, HWND owner) {
    // The handles are captured by value and the owner is checked at the time of the event, as the
    // window may be gone by then. The action is also the connection's context, so the connection
    // ends with it.
    QObject::connect(&action, &QAction::hovered, &action, [id, menu, owner] {
        if (owner && IsWindow(owner))
            SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(menu));
    });
}

void TellMenuClosed(QMenu& qmenu, HWND owner) {
    QObject::connect(&qmenu, &QMenu::aboutToHide, &qmenu, [owner] {
        if (owner && IsWindow(owner))
            SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
}

// A sub-menu learns its items' states from its owner each time it opens (WM_INITMENUPOPUP), as the system's do.
QMenu* AddSubMenu(QWidget& parent, const std::u16string& text, HMENU sub, int position, HWND owner) {
    // The Qt menu starts empty and is filled only when it is about to show. The owner is told
    // first, so changes it makes to the item list in its handler appear in the same opening. The
    // parent widget owns the new menu.
    auto* qsub = new QMenu(ToQ(text), &parent);
    QObject::connect(qsub, &QMenu::aboutToShow, qsub, [qsub, sub, position, owner] {
        if (owner && IsWindow(owner))
            SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), position);
        qsub->clear();
        Fill(*qsub, sub, owner);
    });
    TellMenuClosed(*qsub, owner);
    return qsub;
}

// The items of a menu in a Qt menu or menu bar, each action carrying its command id.
// The menu whose item the owner is measuring: a measured item names only its command, which two menus may share.
HMENU measuredMenu = nullptr;

void SendMeasure(HWND owner, HMENU menu, MEASUREITEMSTRUCT& measure) {
    if (!owner)
        return;
    // The outer value is kept and put back, so a measurement started from within the owner's
    // handler does not lose the menu of the one around it.
    const HMENU outer = measuredMenu;
    measuredMenu = menu;
    SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    measuredMenu = outer;
}

template <class Target> void Fill(Target& target, HMENU menu, HWND owner) {
    Menu* m = Get(menu);
    if (!m)
        return;
    // Appends to whatever the target already holds, so a caller that refills a menu must clear it
    // first.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (it.flags & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        if (it.flags & MF_OWNERDRAW) {
            // An owner-drawn item tells its size; its look is the owner's, so the popup shows its number.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, it.id, 0, 0, it.data};
            SendMeasure(owner, menu, measure);
        }
        const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (it.flags & MF_POPUP) {
            // The position passed on counts separators too, which makes it the same number the
            // menu functions take with MF_BYPOSITION.
            QMenu* sub = AddSubMenu(target, it.text, it.sub, static_cast<int>(i), owner);
            sub->setEnabled(enabled);
            target.addMenu(sub);
            continue;
        }
        QAction* action = target.addAction(ToQ(it.text));
        // The command id is what later turns the action back into a WM_COMMAND; sub-menus get
        // none.
        action->setData(it.id);
        TellItemSelected(*action, it.id, menu, owner);
        action->setEnabled(enabled);
        // Qt ignores a check on an action that is not checkable, so this has to come first.
        action->setCheckable(it.flags & MF_CHECKED);
        action->setChecked(it.flags & MF_CHECKED);
    }
}

constexpr char kMenuFace[] = "Liberation Sans";
constexpr double kMenuTextHeight = 12;
constexpr int kTextItemHeight = 20;
constexpr int kSeparatorHeight = 8;
// Room left of a text for the check mark and right of it for the sub-menu arrow.
constexpr int kTextMargin = 22;
constexpr int kPopupEdge = 2;
constexpr UINT kColumnBreaks = MF_MENUBREAK | MF_MENUBARBREAK;

// A single owner-drawn item or column break sends the whole menu to the core's own popup. Only
// this menu's items are tested, not those of its sub-menus.
bool NeedsOwnPopup(const Menu& m) {
    return std::any_of(m.items.begin(), m.items.end(),
                       [](const Item& it) { return it.flags & (MF_OWNERDRAW | kColumnBreaks); });
}

// The text as shown: a mnemonic's ampersand dropped ("&&" shows one), a tab as a gap before the shortcut.
std::string ShownText(const std::u16string& text) {
    std::u16string shown;
    // "&Open\tF3" becomes "Open", four spaces and "F3", and "&&" becomes "&", because the
    // character after an ampersand is always taken as it is. An ampersand at the very end has
    // nothing to mark and is shown.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i] == u'\t' ? std::u16string(u"    ") : std::u16string(1, text[i]);
    }
    return Utf16ToUtf8(shown);
}

int TextWidth(const std::string& utf8) {
    // One measuring context for the process, its font set once.
    static cairo_t* const cr = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* context = cairo_create(surface);
        cairo_surface_destroy(surface);
        cairo_select_font_face(context, kMenuFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(context, kMenuTextHeight);
        return context;
    }();
    // The advance is rounded to the nearest pixel: 50.4 gives 50 and 50.6 gives 51. It counts the
    // space the text takes up, trailing blanks included, not just its ink.
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    return static_cast<int>(e.x_advance + 0.5);
}

// A separator asks for no width and is stretched to its column later. An owner-drawn item has the
// size its owner writes into the structure, which stays 0 by 0 without an owner. A text of 50
// pixels makes an item 94 wide, with a margin of 22 on each side.
SIZE ItemSize(const Item& it, HMENU menu, HWND owner) {
    if (it.flags & MF_SEPARATOR)
        return SIZE{0, kSeparatorHeight};
    if (it.flags & MF_OWNERDRAW) {
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, it.id, 0, 0, it.data};
        SendMeasure(owner, menu, measure);
        return SIZE{static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
    }
    return SIZE{TextWidth(ShownText(it.text)) + 2 * kTextMargin, kTextItemHeight};
}

// The rectangles already include the left and top edge, so only the right and bottom edge are
// added. Without items the result is 4 by 4, just the two edges.
SIZE PopupSize(const std::vector<RECT>& rects) {
    SIZE size{2 * kPopupEdge, 2 * kPopupEdge};
    for (const RECT& r : rects) {
        size.cx = std::max<LONG>(size.cx, r.right + kPopupEdge);
        size.cy = std::max<LONG>(size.cy, r.bottom + kPopupEdge);
    }
    return size;
}

// The one test for what can be highlighted or chosen; mouse, keys and painting share it, so they
// agree on which items are dead.
bool Selectable(const Item& it) {
    return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// The right and bottom sides do not belong to a rectangle, so a point on the border of two items
// hits only one of them. A result of -1 means no item.
int HitItem(const Popup& p, POINT pt) {
    for (size_t i = 0; i < p.rects.size(); ++i)
        if (PtInRect(&p.rects[i], pt))
            return static_cast<int>(i);
    return -1;
}

UINT TrackOwnPopup(HMENU menu, int x, int y, HWND owner);

// The chosen item ends the popup with its command; a sub-menu opens beside it and ends the popup with its choice.
void Choose(HWND window, Popup& p, int index) {
    // An index of -1, from a release beside the items or a key press with nothing highlighted,
    // ends here and leaves the popup open.
    Menu* m = Get(p.menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size() || !Selectable(m->items[index]))
        return;
    const Item& it = m->items[static_cast<size_t>(index)];
    if (it.flags & MF_POPUP) {
        // The sub-menu opens at the item's upper right corner. Popup windows are placed in screen
        // coordinates, so the corner is converted first.
        POINT corner{p.rects[static_cast<size_t>(index)].right, p.rects[static_cast<size_t>(index)].top};
        ClientToScreen(window, &corner);
        const UINT chosen = TrackOwnPopup(it.sub, corner.x, corner.y, p.owner);
        // The sub-menu took the mouse capture and let it go when it closed; without taking it back
        // this popup would miss clicks outside itself.
        SetCapture(window);
        // A sub-menu closed without a choice leaves this popup open.
        if (!chosen)
            return;
        p.chosen = chosen;
    } else {
        p.chosen = it.id;
    }
    p.done = true;
}

// The next selectable item from the highlighted one in a direction: up and down in reading order, left and right to
// the item of the neighbouring column nearest the same height.
int NextItem(const Popup& p, const Menu& m, UINT key) {
    const int count = static_cast<int>(m.items.size());
    if (count == 0)
        return -1;
    if (key == VK_UP || key == VK_DOWN) {
        const int step = key == VK_DOWN ? 1 : -1;
        // With nothing highlighted the walk starts just outside the list, so Down reaches item 0
        // first and Up the last one.
        int i = p.hot < 0 ? (step > 0 ? -1 : count) : p.hot;
        // Goes round at most once and wraps at both ends: in a list of five, Down from 4 gives (4
        // + 1 + 5) % 5 = 0. If nothing can be selected the highlight stays.
        for (int n = 0; n < count; ++n) {
            i = (i + step + count) % count;
            if (Selectable(m.items[static_cast<size_t>(i)]))
                return i;
        }
        return p.hot;
    }
    if (p.hot < 0)
        return NextItem(p, m, VK_DOWN);
    const RECT& from = p.rects[static_cast<size_t>(p.hot)];
    int best = p.hot;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < count; ++i) {
        const RECT& r = p.rects[static_cast<size_t>(i)];
        // Only items wholly to the right or left count, which rules out the item's own column.
        const bool beside = key == VK_RIGHT ? r.left >= from.right : r.right <= from.left;
        if (!beside || !Selectable(m.items[static_cast<size_t>(i)]))
            continue;
        // Sideways distance weighs four times as much as height, which favours the nearest column;
        // within one column the sideways part is equal and the height decides. A column 80 pixels
        // away at the same height scores 320, one 160 away scores 640.
        const long distance = std::abs(r.left - from.left) * 4 + std::abs(r.top - from.top);
        if (distance < bestDistance)
            bestDistance = distance, best = i;
    }
    return best;
}

// A check mark at an item's left or a sub-menu's arrow at its right, drawn as strokes (no face need hold them).
void DrawMark(HDC dc, const RECT& r, COLORREF colour, bool arrow) {
    cairo_t* cr = WindowCore::CairoOf(dc);
    if (!cr)
        return;
    const double middle = (r.top + r.bottom) / 2.0;
    cairo_save(cr);
    // A COLORREF keeps red in its lowest byte and blue in the third, and cairo wants each part
    // from 0 to 1.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
    if (arrow) {
        const double x = r.right - kTextMargin / 2.0;
        cairo_move_to(cr, x - 2, middle - 4);
        cairo_line_to(cr, x + 2, middle);
        cairo_line_to(cr, x - 2, middle + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        const double x = r.left + kTextMargin / 2.0;
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, x - 4, middle);
        cairo_line_to(cr, x - 1, middle + 3);
        cairo_line_to(cr, x + 4, middle - 4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void PaintPopup(HWND window, const Popup& p) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_MENU));
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    if (const Menu* m = Get(p.menu)) {
        // The rectangles were measured when the popup opened, and the menu may have gained or lost
        // items since, so both lengths limit the loop.
        for (size_t i = 0; i < m->items.size() && i < p.rects.size(); ++i) {
            const Item& it = m->items[i];
            const RECT& r = p.rects[i];
            const bool hot = static_cast<int>(i) == p.hot && Selectable(it);
            if (it.flags & MF_SEPARATOR) {
                const int middle = (r.top + r.bottom) / 2;
                WindowCore::FillSolid(dc, RECT{r.left + 2, middle, r.right - 2, middle + 1},
                                      GetSysColor(COLOR_BTNSHADOW));
                continue;
            }
            if (it.flags & MF_OWNERDRAW) {
                const UINT state = (hot ? ODS_SELECTED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                                   ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                                   ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0);
                // For a menu the item's window field carries the menu handle, so the owner can
                // tell which menu it is drawing.
                DRAWITEMSTRUCT draw{ODT_MENU, 0, it.id,  ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(p.menu),
                                    dc,       r, it.data};
                SendMessageW(p.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
                continue;
            }
            if (hot)
                WindowCore::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
            const COLORREF colour = !Selectable(it) ? GetSysColor(COLOR_GRAYTEXT)
                                    : hot           ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                    : GetSysColor(COLOR_MENUTEXT);
            // For a text item the baseline lies 6 pixels above the bottom: half of the 8 pixels
            // the text height leaves free, and 2 more for letters that reach below the line.
            const int baseline = r.bottom - (kTextItemHeight - static_cast<int>(kMenuTextHeight)) / 2 - 2;
            if (it.flags & MF_CHECKED)
                DrawMark(dc, r, colour, false);
            WindowCore::DrawText(dc, r.left + kTextMargin, baseline, ShownText(it.text).c_str(), kMenuFace,
                                 kMenuTextHeight, colour);
            if (it.flags & MF_POPUP)
                DrawMark(dc, r, colour, true);
        }
    }
    EndPaint(window, &paint);
}

// Runs a popup to its end and returns the chosen command, or 0 if it was closed without one. The
// Popup lives on this stack frame, so the function must not return while the window can still find
// it.
UINT TrackOwnPopup(HMENU menu, int x, int y, HWND owner) {
    Popup p;
    p.menu = menu;
    p.owner = owner;
    p.rects = WindowCore::MenuItemRects(menu, owner);
    const SIZE size = PopupSize(p.rects);
    HWND window = CreateWindowExW(0, WindowCore::kMenuPopupClass, u"", WS_POPUP, x, y, size.cx, size.cy, owner, nullptr,
                                  nullptr, nullptr);
    if (!window)
        return 0;
    // The window procedure uses default handling until this entry exists, so it is made before the
    // window is shown and has to paint.
    M().popups[window] = &p;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // With the capture the popup also receives clicks outside its area, which is how they can
    // close it.
    SetCapture(window);
    // The driver runs once the popup is registered and shown, but before the loop, so messages it
    // posts to the window are handled there.
    if (M().driver)
        M().driver(window);
    MSG msg;
    // The loop also ends if something else destroys the window; the result is then 0.
    while (!p.done && IsWindow(window)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The quit message was meant for the loop outside, and this one has just consumed it,
            // so it is posted again with the same exit code. Each nested popup passes it on in
            // this way.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The entry goes before the window does, so messages sent during destruction get default
    // handling instead of a finished popup.
    M().popups.erase(window);
    if (GetCapture() == window)
        ReleaseCapture();
    DestroyWindow(window);
    return p.done ? p.chosen : 0;
}

// Builds the items of a menu from its template, popups as sub-menus; false when an item cannot be made.
bool AppendTemplateItems(HMENU menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& item : items) {
        BOOL made = FALSE;
        switch (item.kind) {
        case MenuTemplateItem::Kind::Separator:
            made = AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        case MenuTemplateItem::Kind::Command:
            made = AppendMenuW(menu, MF_STRING, item.id, item.text.c_str());
            break;
        case MenuTemplateItem::Kind::Popup: {
            HMENU sub = CreatePopupMenu();
            // The sub-menu is attached before it is filled. If one of its items then fails,
            // destroying the outermost menu frees the half-built sub-menu too.
            made = AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str()) &&
                   AppendTemplateItems(sub, item.items);
            break;
        }
        }
        if (!made)
            return false;
    }
    return true;
}

} // namespace

namespace WindowCore {
void SetMenuRobot(MenuRobot robot) {
    M().robot = std::move(robot);
}

HMENU MenuBeingMeasured() {
    return measuredMenu;
}

POINT LastPopupPoint() {
    return M().lastPopup;
}

void SetMenuPopupDriver(MenuPopupDriver driver) {
    M().driver = std::move(driver);
}

std::vector<RECT> MenuItemRects(HMENU menu, HWND owner) {
    std::vector<RECT> rects;
    const Menu* m = Get(menu);
    if (!m)
        return rects;
    std::vector<SIZE> sizes;
    for (const Item& it : m->items)
        sizes.push_back(ItemSize(it, menu, owner));
    // Items run down a column, and one with a break flag starts the next column at the top. Two
    // texts 60 and 80 wide give {2, 2, 82, 22} and {2, 22, 82, 42}; a third, 50 wide with a break,
    // gives {82, 2, 132, 22}. The popup is then 134 by 44.
    int left = kPopupEdge;
    for (size_t first = 0; first < sizes.size();) {
        // The column takes its first item without looking at the break flag, so each round moves
        // on by at least one item and a break on the very first leaves no empty column.
        size_t end = first + 1;
        while (end < sizes.size() && !(m->items[end].flags & kColumnBreaks))
            ++end;
        LONG width = 0;
        // All items of a column get the width of its widest one, so the highlight and the
        // separators reach across the column.
        for (size_t i = first; i < end; ++i)
            width = std::max(width, sizes[i].cx);
        int top = kPopupEdge;
        for (size_t i = first; i < end; ++i) {
            rects.push_back(RECT{left, top, static_cast<LONG>(left + width), top + sizes[i].cy});
            top += sizes[i].cy;
        }
        left += width;
        first = end;
    }
    return rects;
}

LRESULT MenuPopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // There is no entry while the window is being created or destroyed, and then default handling
    // applies.
    auto found = M().popups.find(window);
    if (found == M().popups.end())
        return DefWindowProcW(window, message, wParam, lParam);
    Popup& p = *found->second;
    // The coordinates are signed: with the mouse captured, a point left of the popup arrives as
    // 0xFFF6 and has to be read as -10.
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        PaintPopup(window, p);
        return 0;
    // Painting fills the whole client area itself, so erasing first would only make it flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        RECT client{};
        GetClientRect(window, &client);
        // A press outside closes the popup with nothing chosen; mere movement outside only takes
        // the highlight away.
        if (message != WM_MOUSEMOVE && !PtInRect(&client, pt)) {
            p.done = true;
            return 0;
        }
        const int hit = HitItem(p, pt);
        if (hit != p.hot) {
            p.hot = hit;
            // The highlight follows the mouse at once, as a menu's does.
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
        // Once set this stays set. Until then a button release is ignored, so letting go of the
        // click that opened the menu chooses nothing.
        p.armed = p.armed || hit >= 0;
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (p.armed)
            Choose(window, p, HitItem(p, pt));
        return 0;
    case WM_KEYDOWN:
        if (const Menu* m = Get(p.menu)) {
            if (wParam == VK_ESCAPE) {
                p.done = true;
            } else if (wParam == VK_RETURN || wParam == VK_SPACE) {
                Choose(window, p, p.hot);
            } else if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT) {
                p.hot = NextItem(p, *m, static_cast<UINT>(wParam));
                InvalidateRect(window, nullptr, FALSE);
                UpdateWindow(window);
            }
        }
        return 0;
    case WM_CLOSE:
        p.done = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Child windows have no menu bar, and a handle whose menu has been destroyed counts as no menu.
int MenuBarHeight(const Window& w) {
    return !(w.style & WS_CHILD) && Get(w.menu) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void SyncMenuBar(Window& w) {
    QWidget* widget = w.widget;
    if (!widget)
        return;
    const int height = MenuBarHeight(w);
    if (!height) {
        // Deleting does nothing when there was no bar yet.
        delete w.menuBar.data();
        return;
    }
    auto* bar = qobject_cast<QMenuBar*>(w.menuBar.data());
    // A window never shown (a print run's frame) never pays for a menu bar: it is made when the window shows.
    if (!bar && !(w.style & WS_VISIBLE))
        return;
    if (!bar) {
        bar = new QMenuBar(widget);
        bar->setNativeMenuBar(false);
        // The lambda keeps the handle rather than a pointer to the window, because the window may
        // be gone when an action fires. Actions without a command id are left out, and the command
        // is posted so that it runs after Qt has finished with the menu.
        const HWND owner = w.handle;
        QObject::connect(bar, &QMenuBar::triggered, bar, [owner](QAction* action) {
            if (IsWindow(owner) && action->data().isValid())
                PostMessageW(owner, WM_COMMAND, action->data().toUInt(), 0);
        });
        w.menuBar = bar;
    }
    // The bar is reused but its items are rebuilt from the list each time, so this must run again
    // after a change to the top-level items; DrawMenuBar does that. Sub-menus refresh themselves
    // on opening.
    bar->clear();
    Fill(*bar, w.menu, w.handle);
    bar->setGeometry(0, 0, w.rect.right - w.rect.left, height);
    bar->show();
}
} // namespace WindowCore

HMENU CreateMenu() {
    return Make();
}

HMENU CreatePopupMenu() {
    return Make();
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = Get(menu);
    if (!m)
        return FALSE;
    // The sub-menu handles are copied first, as the items that hold them go away with the menu.
    std::vector<HMENU> subs;
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP)
            subs.push_back(it.sub);
    M().menus.Free(MenuRegistry::FromPointer(menu));
    for (HMENU sub : subs)
        DestroyMenu(sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Get(menu) != nullptr;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
    Menu* m = Get(menu);
    if (!m)
        return FALSE;
    m->items.push_back(MakeItem(flags, idOrSub, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
    size_t index = 0;
    // By command, the new item goes in front of the one found, in whichever sub-menu that is. By
    // position, an index at or past the end finds nothing and leads to the appending branch.
    Menu* m = Locate(menu, position, flags, index);
    if (!m) {
        // Past the end (or no such command): appended, as the system does.
        return (flags & MF_BYPOSITION) || !Get(menu) ? AppendMenuW(menu, flags, idOrSub, text) : FALSE;
    }
    m->items.insert(m->items.begin() + static_cast<ptrdiff_t>(index), MakeItem(flags, idOrSub, text));
    return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
    size_t index = 0;
    Menu* m = Locate(menu, position, flags, index);
    if (!m)
        return FALSE;
    // Only an owner-drawn item takes new item data (the text argument); any other keeps its own.
    const ULONG_PTR data = m->items[index].data;
    // The whole item is replaced, so check mark and greying come from the new flags and are lost
    // unless given again.
    m->items[index] = MakeItem(flags, idOrSub, text);
    if (!(flags & MF_OWNERDRAW))
        m->items[index].data = data;
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, position, flags, index);
    if (!m)
        return FALSE;
    // A removed sub-menu is only detached: its handle stays valid and the caller has to destroy or
    // attach it again. DeleteMenu destroys it instead.
    m->items.erase(m->items.begin() + static_cast<ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, position, flags, index);
    if (!m)
        return FALSE;
    // Read before the item is erased, as the handle is gone afterwards.
    HMENU sub = (m->items[index].flags & MF_POPUP) ? m->items[index].sub : nullptr;
    m->items.erase(m->items.begin() + static_cast<ptrdiff_t>(index));
    if (sub)
        DestroyMenu(sub);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = Get(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = Get(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& it = m->items[static_cast<size_t>(position)];
    // A popup has no command of its own and answers like a position outside the menu.
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = Get(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const Item& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, item, flags, index);
    if (!m)
        return static_cast<DWORD>(-1);
    UINT& f = m->items[index].flags;
    // The earlier check state is returned, either MF_CHECKED or 0, so that a missing item can be
    // told apart by its -1.
    DWORD previous = f & MF_CHECKED;
    f = (flags & MF_CHECKED) ? (f | MF_CHECKED) : (f & ~MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, item, flags, index);
    if (!m)
        return -1;
    UINT& f = m->items[index].flags;
    BOOL previous = static_cast<BOOL>(f & (MF_GRAYED | MF_DISABLED));
    // Both disabling bits are replaced together: flags with neither of them enable the item,
    // whichever it carried before. The bits it had before are returned.
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, item, flags, index);
    if (!m)
        return static_cast<UINT>(-1);
    const Item& it = m->items[index];
    // For a popup the low byte holds its flags and the bits from 8 up the number of its items:
    // three items add 0x300.
    if (it.flags & MF_POPUP)
        return (it.flags & 0xFF) | (static_cast<UINT>(GetMenuItemCount(it.sub)) << 8);
    return it.flags;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, item, flags, index);
    if (!m)
        return 0;
    const std::u16string& text = m->items[index].text;
    // Without a buffer only the length is returned, so a caller can ask for it first and add one
    // for the closing zero.
    if (!buffer || size <= 0)
        return static_cast<int>(text.size());
    // One place is kept for the closing zero, which the result does not count: "Open" into a
    // buffer of 4 gives "Ope" and 3.
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
    size_t index = 0;
    Menu* m = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, index);
    if (!m || !info)
        return FALSE;
    const Item& it = m->items[index];
    if (info->fMask & MIIM_STATE)
        info->fState = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID)
        info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = (it.flags & MF_POPUP) ? it.sub : nullptr;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    if (info->fMask & MIIM_FTYPE)
        info->fType = it.flags & (MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
    if (info->fMask & MIIM_STRING) {
        // With a buffer, cch goes in as its size and comes back as the number of characters
        // copied; without one it comes back as the full length. Neither result counts the closing
        // zero.
        if (info->dwTypeData && info->cch > 0) {
            UINT n = std::min<UINT>(static_cast<UINT>(it.text.size()), info->cch - 1);
            std::copy_n(it.text.data(), n, info->dwTypeData);
            info->dwTypeData[n] = 0;
            info->cch = n;
        } else {
            info->cch = static_cast<UINT>(it.text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
    size_t index = 0;
    Menu* m = Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, index);
    if (!m || !info)
        return FALSE;
    Item& it = m->items[index];
    // The old state bits are cleared first, so a state of 0 enables and unchecks the item.
    if (info->fMask & MIIM_STATE)
        it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (info->fState & (MF_GRAYED | MF_CHECKED));
    if (info->fMask & MIIM_ID)
        it.id = info->wID;
    if (info->fMask & MIIM_DATA)
        it.data = info->dwItemData;
    if (info->fMask & MIIM_STRING)
        it.text = info->dwTypeData ? std::u16string(info->dwTypeData) : std::u16string();
    if (info->fMask & MIIM_FTYPE) {
        // Only these type bits can be changed here; the item's other flags, such as MF_POPUP, are
        // kept.
        constexpr UINT kTypes = MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW;
        it.flags = (it.flags & ~kTypes) | (info->fType & kTypes);
    }
    return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
    Menu* m = Get(menu);
    if (!m || !info)
        return FALSE;
    if (info->fMask & MIM_MENUDATA)
        info->dwMenuData = m->data;
    return TRUE;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
    Menu* m = Get(menu);
    if (!m || !info)
        return FALSE;
    if (info->fMask & MIM_MENUDATA)
        m->data = info->dwMenuData;
    return TRUE;
}

// Only top-level windows take a menu; null removes the bar. The earlier menu is merely let go and
// stays registered.
BOOL SetMenu(HWND window, HMENU menu) {
    Window* w = Find(window);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    RECT before{};
    GetClientRect(window, &before);
    w->menu = menu;
    WindowCore::SyncMenuBar(*w);
    // The client area starts below the menu bar: the children move with it and the window learns its new size.
    for (HWND child : w->children)
        if (Window* c = Find(child))
            SyncGeometry(*c);
    RECT after{};
    GetClientRect(window, &after);
    // The bar changes only the height of the client area, so the width is not compared. Nothing is
    // sent when the height stays the same, as when one menu replaces another.
    if (after.bottom != before.bottom)
        SendMessageW(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(after.right), static_cast<WORD>(after.bottom)));
    return TRUE;
}

HMENU GetMenu(HWND window) {
    Window* w = Find(window);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND window) {
    Window* w = Find(window);
    if (!w || !GetMenu(window))
        return FALSE;
    WindowCore::SyncMenuBar(*w);
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
    std::vector<MenuTemplate> menus;
    std::vector<AcceleratorTemplate> tables;
    // Exactly one menu must come back; none or several count as failure.
    if (!LoadMenuTemplates(module, name, kResourceTypeMenu, menus, tables) || menus.size() != 1)
        return nullptr;
    HMENU menu = CreateMenu();
    // A failure part way through frees everything built so far, attached sub-menus included.
    if (!AppendTemplateItems(menu, menus.front().items)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!Get(menu))
        return FALSE;
    // Sent before anything is shown or chosen, so the owner can still add, check or grey items.
    if (owner && !(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = 0;
    M().lastPopup = POINT{x, y};
    // A robot answers in place of the popup, so nothing is shown. A driver comes next and always
    // gets the core's own popup, even for a plain menu. Without either, a popup appears only when
    // a Qt application runs on a platform other than "offscreen"; otherwise the choice stays 0.
    if (M().robot) {
        chosen = M().robot(menu);
    } else if (M().driver) {
        chosen = TrackOwnPopup(menu, x, y, owner);
    } else if (qApp && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        if (NeedsOwnPopup(*Get(menu))) {
            chosen = TrackOwnPopup(menu, x, y, owner);
        } else {
            QMenu qmenu;
            TellMenuClosed(qmenu, owner);
            Fill(qmenu, menu, owner);
            // A menu closed without a choice yields no action and leaves the result at 0.
            if (QAction* action = qmenu.exec(QPoint(x, y)))
                chosen = action->data().toUInt();
        }
    }
    // The caller gets the command itself here and no WM_COMMAND is posted. In the other case the
    // result is TRUE even when nothing was chosen.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner)
        PostMessageW(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}
