#include "Platform/Mfc/Menus.h"

#include "Platform/Mfc/WindowInternals.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/MenuTemplate.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <unordered_map>

using WindowCore::Find;
using WindowCore::Window;

namespace {

struct Item {
    UINT flags = 0;
    UINT id = 0;
    std::u16string text;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;
};

struct Menu {
    std::vector<Item> items;
};

struct MenuState {
    std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
    uintptr_t next = 0x20000;
    WindowCore::MenuRobot robot;
    POINT lastPopup{};
};

MenuState& M() {
    static MenuState state;
    return state;
}

void ResetMenus() {
    M().menus.clear();
    M().robot = nullptr;
}

const GlobalReset kMenusReset(ResetMenus);

Menu* Get(HMENU menu) {
    auto it = M().menus.find(menu);
    return it == M().menus.end() ? nullptr : it->second.get();
}

HMENU Make() {
    HMENU handle = reinterpret_cast<HMENU>(M().next);
    M().next += 0x10;
    M().menus.emplace(handle, std::make_unique<Menu>());
    return handle;
}

// The menu and position of an item by command (searched through the sub-menus) or by position.
Menu* Locate(HMENU menu, UINT item, UINT flags, size_t& index) {
    Menu* m = Get(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        index = item;
        return m;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_POPUP) && !(m->items[i].flags & MF_SEPARATOR) && m->items[i].id == item) {
            index = i;
            return m;
        }
        if (m->items[i].flags & MF_POPUP)
            if (Menu* found = Locate(m->items[i].sub, item, flags, index))
                return found;
    }
    return nullptr;
}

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

QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

template <class Target> void Fill(Target& target, HMENU menu, HWND owner);

// The owner hears which item the pointer is on (WM_MENUSELECT) and, with the flags 0xFFFF, that the menu closed.
void TellItemSelected(QAction& action, UINT id, HMENU menu, HWND owner) {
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
template <class Target> void Fill(Target& target, HMENU menu, HWND owner) {
    Menu* m = Get(menu);
    if (!m)
        return;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (it.flags & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        if (it.flags & MF_OWNERDRAW) {
            // An owner-drawn item tells its size; its look is the owner's, so the popup shows its number.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, it.id, 0, 0, it.data};
            if (owner)
                SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        }
        const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (it.flags & MF_POPUP) {
            QMenu* sub = AddSubMenu(target, it.text, it.sub, static_cast<int>(i), owner);
            sub->setEnabled(enabled);
            target.addMenu(sub);
            continue;
        }
        QAction* action = target.addAction(ToQ(it.text));
        action->setData(it.id);
        TellItemSelected(*action, it.id, menu, owner);
        action->setEnabled(enabled);
        action->setCheckable(it.flags & MF_CHECKED);
        action->setChecked(it.flags & MF_CHECKED);
    }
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

POINT LastPopupPoint() {
    return M().lastPopup;
}

int MenuBarHeight(const Window& w) {
    return !(w.style & WS_CHILD) && Get(w.menu) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void SyncMenuBar(Window& w) {
    QWidget* widget = w.widget;
    if (!widget)
        return;
    const int height = MenuBarHeight(w);
    if (!height) {
        delete w.menuBar.data();
        return;
    }
    auto* bar = qobject_cast<QMenuBar*>(w.menuBar.data());
    if (!bar) {
        bar = new QMenuBar(widget);
        bar->setNativeMenuBar(false);
        const HWND owner = w.handle;
        QObject::connect(bar, &QMenuBar::triggered, bar, [owner](QAction* action) {
            if (IsWindow(owner) && action->data().isValid())
                PostMessageW(owner, WM_COMMAND, action->data().toUInt(), 0);
        });
        w.menuBar = bar;
    }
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
    std::vector<HMENU> subs;
    for (const Item& it : m->items)
        if (it.flags & MF_POPUP)
            subs.push_back(it.sub);
    M().menus.erase(menu);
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
    m->items[index] = MakeItem(flags, idOrSub, text);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, position, flags, index);
    if (!m)
        return FALSE;
    m->items.erase(m->items.begin() + static_cast<ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, position, flags, index);
    if (!m)
        return FALSE;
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
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    size_t index = 0;
    Menu* m = Locate(menu, item, flags, index);
    if (!m)
        return static_cast<UINT>(-1);
    const Item& it = m->items[index];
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
    if (!buffer || size <= 0)
        return static_cast<int>(text.size());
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
    if (info->fMask & MIIM_STATE)
        it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (info->fState & (MF_GRAYED | MF_CHECKED));
    if (info->fMask & MIIM_ID)
        it.id = info->wID;
    if (info->fMask & MIIM_DATA)
        it.data = info->dwItemData;
    if (info->fMask & MIIM_STRING)
        it.text = info->dwTypeData ? std::u16string(info->dwTypeData) : std::u16string();
    return TRUE;
}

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
    if (!LoadMenuTemplates(module, name, kResourceTypeMenu, menus, tables) || menus.size() != 1)
        return nullptr;
    HMENU menu = CreateMenu();
    if (!AppendTemplateItems(menu, menus.front().items)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!Get(menu))
        return FALSE;
    if (owner && !(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = 0;
    M().lastPopup = POINT{x, y};
    if (M().robot) {
        chosen = M().robot(menu);
    } else if (qApp && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QMenu qmenu;
        TellMenuClosed(qmenu, owner);
        Fill(qmenu, menu, owner);
        if (QAction* action = qmenu.exec(QPoint(x, y)))
            chosen = action->data().toUInt();
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && owner)
        PostMessageW(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}
