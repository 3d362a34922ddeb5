/*
 * Loads the plug-in files of a folder and keeps the accepted ones in one shared list, which the
 * command lookups and the menu read. A scan gathers its files in a list of its own, appends them
 * to the shared one and then numbers all items, so BuildPlugInMenu belongs after it. From then on
 * the command id is the key that leads from a menu choice to an item and its plug-in. Unloading
 * keeps the records in the list; ResetPlugInList empties it as well.
 */
#include "Scv/PlugIns/Host/PlugInList.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DebugOutput.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/PlugIns/Host/BuiltInPlugIns.h"
#include "Scv/PlugIns/Host/PlugInWindows.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"

#include <string>

namespace {

SCVLIST<ScvPlugIn>& List() {
    static SCVLIST<ScvPlugIn> list;
    return list;
}

// Gives the items of the list command ids in order, as far as the range reaches.
void NumberItems() {
    // Ids run on from one plug-in to the next: after a plug-in with 3 items, the second one starts
    // at kCmdPlugInFirst + 3. An item with a negative index uses up an id too. Items past
    // kCmdPlugInLast get 0, which BuildPlugInMenu leaves out.
    int32_t next = kCmdPlugInFirst;
    SCVLIST<ScvPlugIn>& list = List();
    for (int p = 0; p < list.GetSize(); ++p) {
        SCVLIST<ScvPlugInMenuItem>& items = list[p].GetItems();
        for (int i = 0; i < items.GetSize(); ++i)
            items[i].commandId = next <= kCmdPlugInLast ? next++ : 0;
    }
}

// The popup of the menu bar (or below it) that holds the item, null for none.
HMENU FindPopupHolding(HMENU menu, UINT id) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        for (int k = 0; k < GetMenuItemCount(sub); ++k)
            if (GetMenuItemID(sub, k) == id)
                return sub;
        // A popup's own items are tried before the popups below it, so the result is the popup
        // that directly holds the item, as appending to it requires.
        if (HMENU deeper = FindPopupHolding(sub, id))
            return deeper;
    }
    return nullptr;
}

} // namespace

SCVLIST<ScvPlugIn>& GetPlugInList() {
    return List();
}

bool LoadPlugInFile(HWND main, const WCHAR* path, SCVLIST<ScvPlugIn>& target) {
    ScvPlugIn plugin(path);
    // The order matters: the version can be read only once the file is loaded, and a plug-in newer
    // than the host is never asked for its items.
    if (plugin.Load(main) && plugin.GetEntries().version <= kPlugInHostVersion && plugin.Enumerate(main)) {
        target.Append(plugin);
        return true;
    }
    // Skipped: the reason goes to the debugger output, no message box.
    std::string name;
    PathToUtf8(path, name);
    const uint32_t version = plugin.GetEntries().version;
    // Loading is tested first because a version means something only for a loaded module; what
    // passes both tests was refused at a later step.
    if (!plugin.IsLoaded())
        DebugPrintf("plug-in %s skipped: it cannot be loaded or lacks an entry point\n", name.c_str());
    else if (version < kOldestPlugInVersion || version > kPlugInHostVersion)
        DebugPrintf("plug-in %s skipped: it answers the version 0x%08X\n", name.c_str(),
                    static_cast<unsigned>(version));
    else
        DebugPrintf("plug-in %s skipped: it refused to start\n", name.c_str());
    // Runs whichever step failed, so that a file that loaded but was refused does not stay loaded.
    plugin.Unload(main);
    return false;
}

bool ScanPlugInFolder(HWND main, const WCHAR* folder) {
    if (!folder || !folder[0])
        return false;
    // Code is loaded from a folder the settings name, never from wherever the program was started.
    if (!IsAbsolutePath(folder)) {
        std::string name;
        PathToUtf8(folder, name);
        DebugPrintf("plug-in folder %s skipped: it is not an absolute path\n", name.c_str());
        return false;
    }
    const std::u16string pattern = JoinPath(folder, std::u16string(u"*") + FileKindExtensions[FileKindEntry::PlugIn]);
    // The + 1 takes in the separator, so that a file name can be appended directly.
    const std::u16string directory = pattern.substr(0, PathFolderLength(pattern.c_str()) + 1);
    // Collected apart from the shared list, which stays untouched when nothing is accepted.
    SCVLIST<ScvPlugIn> found;
    int accepted = 0;
    WIN32_FIND_DATAW match;
    HANDLE search = FindFirstFileW(pattern.c_str(), &match);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // In a do loop, continue goes on to the condition, so a skipped entry still moves the
            // search to the next file.
            if (match.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            const std::u16string path = directory + match.cFileName;
            // The longest path accepted has 259 units, which leaves one of the 260 for the
            // terminator. A longer one is reported and the scan goes on.
            if (path.size() >= MAX_PATH) {
                ReportBufferOverrun(static_cast<intptr_t>(path.size()));
                continue;
            }
            if (LoadPlugInFile(main, path.c_str(), found))
                ++accepted;
        } while (FindNextFileW(search, &match));
        FindClose(search);
    }
    if (accepted == 0)
        return false;
    SCVLIST<ScvPlugIn>& list = List();
    for (int i = 0; i < found.GetSize(); ++i)
        list.Append(found[i]);
    list.SetSize(list.GetSize(), true);
    // Numbers the whole list from the start again. New plug-ins stand at the end, so those of an
    // earlier scan come out with the ids they had.
    NumberItems();
    return true;
}

void UnloadAllPlugIns(HWND main, bool alsoBuiltIns) {
    // Comes first because the windows run code of the modules that are unloaded below.
    CloseAllPlugInWindows();
    if (alsoBuiltIns)
        UnloadInternalPlugins(main);
    SCVLIST<ScvPlugIn>& list = List();
    for (int i = 0; i < list.GetSize(); ++i)
        list[i].Unload(main);
}

// Not to be asked for 0, the value shared by the items that got no id. The pointer leads into the
// list and is good only while its records stay in place.
ScvPlugIn* FindPlugInOfCommand(int32_t commandId) {
    SCVLIST<ScvPlugIn>& list = List();
    for (int p = 0; p < list.GetSize(); ++p) {
        const SCVLIST<ScvPlugInMenuItem>& items = list[p].GetItems();
        for (int i = 0; i < items.GetSize(); ++i) {
            if (items[i].commandId != commandId)
                continue;
            // A match with a negative index ends the search of this plug-in.
            if (items[i].itemIndex < 0)
                break;
            return list.GetPointer(p);
        }
    }
    return nullptr;
}

// Neither out is written when the result is false.
bool FindPlugInCommand(int32_t commandId, ScvPlugInMenuItem* item, HMODULE* module) {
    ScvPlugIn* plugin = FindPlugInOfCommand(commandId);
    if (!plugin)
        return false;
    const SCVLIST<ScvPlugInMenuItem>& items = plugin->GetItems();
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i].commandId == commandId) {
            if (item)
                *item = items[i];
            if (module)
                *module = plugin->GetModule();
            return true;
        }
    return false;
}

bool GetPlugInMessageString(int32_t commandId, std::u16string& text) {
    ScvPlugInMenuItem item{};
    if (!FindPlugInCommand(commandId, &item, nullptr))
        return false;
    text = item.description.promptText;
    return true;
}

namespace {

// A menu text with an underlined letter: its own '&' when it has one, else the first letter or digit no item
// before it underlines (none when every one is taken).
std::u16string WithMnemonic(const char16_t* text, std::u16string& taken) {
    std::u16string shown(text, std::char_traits<char16_t>::length(text));
    if (shown.find(u'&') != std::u16string::npos)
        return shown;
    // Letters are recognised by having two cases, digits by their range, so spaces and punctuation
    // are passed over. For "Check", "Clean" and "Copy" in turn, C is free for the first, the
    // second falls to L and the third to O: "&Check", "C&lean", "C&opy".
    for (size_t i = 0; i < shown.size(); ++i) {
        const char16_t c = CharUpperChar(shown[i]);
        const bool letter = (c >= u'0' && c <= u'9') || c != CharLowerChar(c);
        if (letter && taken.find(c) == std::u16string::npos) {
            taken += c;
            shown.insert(i, 1, u'&');
            return shown;
        }
    }
    return shown;
}

} // namespace

void BuildPlugInMenu(HMENU bar) {
    // The placeholder item marks the popup to fill. Once it has been deleted, a further call finds
    // no popup and adds nothing.
    HMENU menu = bar ? FindPopupHolding(bar, kCmdPlugInsNoPlugIns) : nullptr;
    if (!menu)
        return;
    bool any = false;
    std::u16string taken;
    SCVLIST<ScvPlugIn>& list = List();
    for (int p = 0; p < list.GetSize(); ++p) {
        const SCVLIST<ScvPlugInMenuItem>& items = list[p].GetItems();
        for (int i = 0; i < items.GetSize(); ++i)
            if (items[i].commandId != 0 && items[i].itemIndex >= 0) {
                const std::u16string shown = WithMnemonic(items[i].description.menuText, taken);
                AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(items[i].commandId), shown.c_str());
                any = true;
            }
    }
    // Deleted only after the new items are in, and kept when there are none, so that the popup is
    // never left empty.
    if (any)
        DeleteMenu(menu, kCmdPlugInsNoPlugIns, MF_BYCOMMAND);
}

void ResetPlugInList() {
    SCVLIST<ScvPlugIn>& list = List();
    // The modules are let go while their records still exist; SetSize then drops the records.
    for (int i = 0; i < list.GetSize(); ++i)
        list[i].Unload(nullptr);
    list.SetSize(0);
}

namespace {
const GlobalReset plugInListReset(ResetPlugInList);
} // namespace
