/*
 * Builds and keeps the popup menus that offer percussion note types and percussion MIDI maps. The
 * note type menu follows a tree of groups; the three map menus are filled side by side from the
 * documents in the percussion maps folder. Command numbers link the menus to data: n in the file
 * menu is index n - 1 in the titles and paths, and n in the other two is index n - 1 in the map
 * table. All menus sit in one shared state, and rebuilding destroys the old ones, so pointers to
 * them must not be kept.
 */
#include "Scv/MidiSetup/PercussionMenus.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Util/DirectoryContents.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/MidiNameDocuments.h"

#include <memory>
#include <vector>

namespace {

// A group with child groups lists them in one column; a group of note types alone in four when it is long.
constexpr int32_t kNoteTypeColumns = 4;

// titles and paths run in parallel, one entry for each item of the file menu, with index 0 left
// empty for the built-in map.
struct PercMenus {
    std::unique_ptr<SVMenu> noteTypes;
    std::unique_ptr<SVMenu> files, maps, choice;
    SCVLIST<ScvString> titles, paths;
};

// A local static is created on first use, so it is ready whenever another static object's
// initialisation reaches it.
PercMenus& PercMenuState() {
    static PercMenus menus;
    return menus;
}

const GlobalReset kPercMenusReset([] { PercMenuState() = PercMenus(); });

ScvString MenuUtf8(const std::u16string& text) {
    return ScvString(Utf16ToUtf8(text).c_str());
}

icu::UnicodeString MenuLabel(const std::u16string& text) {
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

// Makes the object without calling Create, so callers get a non-null menu even before one has been
// built.
SVMenu* MenuOnRequest(std::unique_ptr<SVMenu>& menu) {
    if (!menu)
        menu = std::make_unique<SVMenu>();
    return menu.get();
}

// Adds a group as a sub-menu of parent, first its child groups by recursion and then its own note
// types. A group id not found in the list adds nothing.
void AppendGroup(SVMenu& parent, uint16_t groupId, const SCVLIST<PercGroupNode>& groups) {
    const PercGroupNode* node = nullptr;
    for (int i = 0; i < groups.GetSize() && !node; ++i)
        if (groups[i].groupId == groupId)
            node = &groups[i];
    if (!node)
        return;
    SVMenu popup(true, false, node->children.GetSize() > 0 ? 1 : kNoteTypeColumns, true);
    if (!popup.Create())
        return;
    ScvString name;
    GetPercGroupName(name, groupId);
    parent.AppendSubMenu(popup.GetHMenu(), name.GetText());
    // Windows destroys a sub-menu along with the menu that holds it, so the local object must give
    // up the handle. It can still be filled through the same object afterwards.
    popup.ReleaseOwnership();
    for (int i = 0; i < node->children.GetSize(); ++i)
        AppendGroup(popup, node->children[i], groups);
    for (int i = 0; i < node->members.GetSize(); ++i) {
        ScvString text;
        GetPercNoteTypeName(text, node->members[i]);
        // The note type itself is the command number, so a selection needs no lookup.
        popup.AppendItem(node->members[i], text);
    }
}

// The three map menus, or three sub-menus of them, filled together.
struct MapMenuSet {
    SVMenu* files;
    SVMenu* maps;
    SVMenu* choice;
};

void AppendDocument(const MapMenuSet& set, const FileNode& file, std::vector<PercMidiMap>& table) {
    PercMenus& menus = PercMenuState();
    const std::u16string title = file.GetNameWithoutExtension();
    const ScvString path = MenuUtf8(file.GetPath());
    // The number is taken before the path is appended. With only the built-in entry present, the
    // first document gets 1 + 1 = 2 and its path goes to index 1.
    set.files->AppendItem(static_cast<UINT>(menus.paths.GetSize() + 1), MenuLabel(title));
    menus.titles.Append(MenuUtf8(title));
    menus.paths.Append(path);
    SVMenu mapsPopup(true), choicePopup(true);
    if (!mapsPopup.Create() || !choicePopup.Create())
        return;
    set.maps->AppendSubMenu(mapsPopup.GetHMenu(), MenuLabel(title));
    set.choice->AppendSubMenu(choicePopup.GetHMenu(), MenuLabel(title));
    mapsPopup.ReleaseOwnership();
    choicePopup.ReleaseOwnership();
    // Marks where this document's maps begin. If the table holds 1 map and the document adds 3,
    // the loop runs over indexes 1 to 3 and gives commands 2 to 4 in both menus.
    const size_t first = table.size();
    LoadPercMIDIMapsFromNameDocument(path, table);
    for (size_t i = first; i < table.size(); ++i) {
        mapsPopup.AppendItem(static_cast<UINT>(i + 1), MenuLabel(table[i].displayName));
        choicePopup.AppendItem(static_cast<UINT>(i + 1), MenuLabel(table[i].displayName));
        table[i].path = path;
    }
}

// Two passes put the documents of a folder ahead of its sub-folders. The numbering runs on through
// the recursion, since the table and the path list are shared.
void AppendFolder(const MapMenuSet& set, const FileNode& folder, std::vector<PercMidiMap>& table) {
    for (int i = 0; i < folder.GetChildCount(); ++i)
        if (const FileNode* child = folder.GetChild(i); child && !child->IsFolder())
            AppendDocument(set, *child, table);
    for (int i = 0; i < folder.GetChildCount(); ++i) {
        const FileNode* child = folder.GetChild(i);
        if (!child || !child->IsFolder())
            continue;
        const icu::UnicodeString title = MenuLabel(child->GetNameWithoutExtension());
        SVMenu files(true), maps(true), choice(true);
        if (!files.Create() || !maps.Create() || !choice.Create())
            return;
        set.files->AppendSubMenu(files.GetHMenu(), title);
        set.maps->AppendSubMenu(maps.GetHMenu(), title);
        set.choice->AppendSubMenu(choice.GetHMenu(), title);
        files.ReleaseOwnership();
        maps.ReleaseOwnership();
        choice.ReleaseOwnership();
        AppendFolder({&files, &maps, &choice}, *child, table);
    }
}

} // namespace

SVMenu& GetPercNoteTypeMenu() {
    return *MenuOnRequest(PercMenuState().noteTypes);
}

// Replaces the menu object, so a reference obtained earlier from GetPercNoteTypeMenu is no longer
// valid.
void BuildPercNoteTypeMenu(const SCVLIST<PercGroupNode>& groups) {
    PercMenuState().noteTypes = std::make_unique<SVMenu>();
    SVMenu& menu = *PercMenuState().noteTypes;
    if (!menu.Create())
        return;
    for (int i = 0; i < groups.GetSize(); ++i)
        if (groups[i].parentGroup == groups[i].groupId)
            AppendGroup(menu, groups[i].groupId, groups);
}

SVMenu* GetPercMIDIMapFileMenu() {
    return MenuOnRequest(PercMenuState().files);
}

SVMenu* GetPercMIDIMapMenu() {
    return MenuOnRequest(PercMenuState().maps);
}

SVMenu* GetPercMIDIMapChoiceMenu() {
    return MenuOnRequest(PercMenuState().choice);
}

// The result tells whether any of the three menus existed, including one made on request and never
// filled.
bool DestroyPercMIDIMapMenus() {
    PercMenus& menus = PercMenuState();
    const bool existed = menus.files || menus.maps || menus.choice;
    menus.files.reset();
    menus.maps.reset();
    menus.choice.reset();
    menus.titles.SetSize(0);
    menus.paths.SetSize(0);
    return existed;
}

bool RebuildPercMIDIMapMenus() {
    const bool existed = DestroyPercMIDIMapMenus();
    PercMenus& menus = PercMenuState();
    menus.files = std::make_unique<SVMenu>();
    menus.maps = std::make_unique<SVMenu>();
    menus.choice = std::make_unique<SVMenu>();
    if (!menus.files->Create() || !menus.maps->Create() || !menus.choice->Create())
        return existed;
    std::vector<PercMidiMap> table = PercMidiMapTable();
    // Only the choice menu offers "no map"; it has a command of its own, outside the numbering of
    // the table.
    menus.choice->AppendItem(static_cast<UINT>(kNoPercMidiMapCommand),
                             MenuLabel(CachedStringResource(LibraryString::NoPercMidiMapName)));
    menus.choice->AppendSeparator();
    const std::u16string builtIn = table.empty() ? std::u16string() : table.front().displayName;
    for (SVMenu* menu : {menus.files.get(), menus.maps.get(), menus.choice.get()})
        menu->AppendItem(1, MenuLabel(builtIn));
    // Empty entries hold index 0 for the built-in map, which has no document, so that file command
    // n stays at index n - 1.
    menus.titles.Append(ScvString(""));
    menus.paths.Append(ScvString(""));
    const MENSORFILE folder(GetProgramFolderPath(kFolderPercussionMaps));
    // Without the folder the menus still offer the built-in map.
    if (folder.PathLength() > 0 && folder.Exists()) {
        DirectoryContentsList contents(folder, true, false, false, nullptr);
        if (const FileNode* root = contents.GetRoot())
            AppendFolder({menus.files.get(), menus.maps.get(), menus.choice.get()}, *root, table);
    }
    PercMidiMapTable() = std::move(table);
    return existed;
}

// Returned by value, so the caller's list survives a later rebuild.
SCVLIST<ScvString> GetPercMIDIMapDocumentTitles() {
    return PercMenuState().titles;
}

SCVLIST<ScvString> GetPercMIDIMapDocumentPaths() {
    return PercMenuState().paths;
}
