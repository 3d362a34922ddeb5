/*
 * Keeps one plug-in library from loading to unloading and runs its menu items. Load binds the
 * entry points, checks the version and initializes the plug-in; Enumerate fills the item list that
 * GetMenuStatus and Invoke search; Unload terminates the plug-in before freeing the library.
 * Invoke can load a library on demand and sends the import of a file down a path of its own. A
 * PlugInCall object surrounds every call into the plug-in. The entry table is the state they
 * share: an empty invoke entry means that nothing is bound.
 */
#include "Scv/PlugIns/Host/ScvPlugIn.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Win/Prefs/Settings.h"

#include <cfenv>
#include <cstring>
#include <string>

namespace {

// The item the host runs for the interchange plug-in's import of a file.
constexpr int16_t kImportXmlItem = -1;
// Looked up when an import runs and not in Bind, so a library without this entry can still be
// loaded.
constexpr char kImportXmlEntry[] = "ImportXml";
// The longest path the import hands the plug-in.
constexpr int kImportPathUnits = 1024;
// The interchange plug-in's menu items that import and export a score.
constexpr int16_t kInterchangeImportItem = 1, kInterchangeExportItem = 2;

// A copy of the interchange plug-in loaded from the plug-in folder beside the built-in one: a library whose name is
// the built-in plug-in's whatever its extension.
bool IsInterchangeCopy(const ScvPlugIn& plugin) {
    // The built-in plug-in itself must answer false here, or Invoke would send its own import and
    // export items to the File menu commands.
    const ScvPlugIn* builtIn = GetInternalPlugin(InternalPluginKind::XmlBridge);
    if (!builtIn || builtIn == &plugin)
        return false;
    // The file name without folder and extension: "C:\x\abc.dll" gives "abc". Both pointers must
    // lie in the same string for the subtraction to hold. The stems are compared exactly, so upper
    // and lower case differ.
    const auto stem = [](const WCHAR* path) {
        const WCHAR* name = FindPathFileName(path);
        return std::u16string(name, static_cast<size_t>(FindPathExtension(name) - name));
    };
    const std::string_view builtInName = kxmlbridgePlugInName;
    // Widens the name one char to one unit, which is right for ASCII names only.
    const std::u16string builtInPath(builtInName.begin(), builtInName.end());
    return stem(plugin.GetPath()) == stem(builtInPath.c_str());
}
// Guards an enumeration that never answers 0.
constexpr int32_t kMostItems = 0x7FFF;

// The function is found by name at run time, so the compiler cannot check this signature against
// the library's; any change must be made on both sides.
extern "C" using ImportXmlProc = uint8_t(*)(int window, const char* path, int flags);

// Loading a library may run code that changes the floating-point environment; it is put back as it was, with no
// exception left pending.
HMODULE LoadKeepingFloatingPointState(const WCHAR* path) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    HMODULE module = LoadLibraryW(path);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Restores the rounding mode and exception masks together with the status flags as they stood
    // before the load.
    std::fesetenv(&saved);
    return module;
}

// A text of the 8-bit description into its 128-unit field; one that needs more units goes to the overrun report.
void ConvertDescriptionText(const char (&from)[kPlugInTextBytes], char16_t (&to)[kPlugInTextUnits]) {
    // The length is bounded by the field, so a text that fills it without a terminator is not read
    // past its end.
    const std::u16string wide = AnsiToWide(std::string(from, strnlen(from, kPlugInTextBytes)));
    // One unit is kept for the terminator: 127 units fit, 128 do not. A refused text leaves the
    // target as it was, which is empty because ConvertDescription starts from a zeroed
    // description.
    if (wide.size() > kPlugInTextUnits - 1) {
        ReportBufferOverrun(static_cast<intptr_t>(wide.size()));
        return;
    }
    wide.copy(to, wide.size());
    to[wide.size()] = 0;
}

PlugInItemDescription ConvertDescription(const PlugInItemDescriptionA& from) {
    PlugInItemDescription to{};
    ConvertDescriptionText(from.menuText, to.menuText);
    ConvertDescriptionText(from.promptText, to.promptText);
    ConvertDescriptionText(from.editCaption, to.editCaption);
    to.needsSelection = from.needsSelection;
    to.hasStatus = from.hasStatus;
    // The size is taken from the target, so both reserved fields must keep the same length.
    std::memcpy(to.reserved, from.reserved, sizeof to.reserved);
    to.itemFlags = from.itemFlags;
    return to;
}

} // namespace

ScvPlugIn::ScvPlugIn() {
    // An empty path marks an object without a library; Load refuses it.
    std::memset(path, 0, sizeof path);
}

// Clears the path first through the default constructor, so a null or overlong name leaves it
// empty. The copy omits the terminator and relies on that clearing: at most 259 units are copied
// into the 260 of MAX_PATH.
ScvPlugIn::ScvPlugIn(const WCHAR* file) : ScvPlugIn() {
    if (!file)
        return;
    const size_t length = std::u16string_view(file).size();
    if (length >= MAX_PATH) {
        ReportBufferOverrun(static_cast<intptr_t>(length));
        return;
    }
    std::memcpy(path, file, length * sizeof(WCHAR));
}

// Copies the module handle without loading the library again. Both objects then stand for a single
// load, and an Unload through one of them gives it back for both.
ScvPlugIn::ScvPlugIn(const ScvPlugIn& other)
    : flags(other.flags), loaded(other.loaded), module(other.module), entries(other.entries), items(other.items) {
    std::memcpy(path, other.path, sizeof path);
}

ScvPlugIn& ScvPlugIn::operator=(const ScvPlugIn& other) {
    // Also keeps memcpy from being called with the same source and target, which it does not
    // allow.
    if (this == &other)
        return *this;
    std::memcpy(path, other.path, sizeof path);
    flags = other.flags;
    loaded = other.loaded;
    module = other.module;
    entries = other.entries;
    items = other.items;
    return *this;
}

// Does not free the library, since copies may share the handle; that takes an explicit Unload. It
// only withdraws this object's address before it becomes invalid.
ScvPlugIn::~ScvPlugIn() {
    ForgetCurrentPlugIn(this);
}

// Path, flags, items and the module handle stay. Callers deal with the handle themselves.
void ScvPlugIn::ResetEntries() {
    entries = PlugInEntryTable();
    loaded = 0;
}

// Loads the library and looks up its entry points without running any of them. The library counts
// as loaded only when the set is complete.
bool ScvPlugIn::Bind() {
    module = LoadKeepingFloatingPointState(path);
    if (!module)
        return false;
    BindEntry(module, entries.versionProc, kPlugInVersionEntry);
    BindEntry(module, entries.init, kPlugInInitEntry);
    BindEntry(module, entries.enumerate, kPlugInEnumerateEntry);
    BindEntry(module, entries.enumerateUtf16, kPlugInEnumerateUtf16Entry);
    BindEntry(module, entries.invoke, kPlugInInvokeEntry);
    BindEntry(module, entries.terminate, kPlugInTerminateEntry);
    BindEntry(module, entries.menuStatus, kPlugInMenuStatusEntry);
    // Either form of enumeration will do, but the other five entries are required. Later code
    // calls several of them without a test and depends on this check.
    const bool complete = entries.versionProc && entries.init && entries.invoke && entries.terminate &&
                          entries.menuStatus && (entries.enumerate || entries.enumerateUtf16);
    if (!complete) {
        // Refused before any of its entry points ran.
        FreeLibrary(module);
        module = nullptr;
        ResetEntries();
        return false;
    }
    loaded = 1;
    return true;
}

// Can be called again on a loaded library: it then skips Bind but repeats the version exchange and
// the initialization. A refusal after Bind leaves the library loaded, so the caller has to follow
// it with Unload, as Invoke does.
bool ScvPlugIn::Load(HWND main) {
    if (!path[0])
        return false;
    if (!loaded && !Bind())
        return false;
    {
        // The braces end this call object before the one for init is made.
        PlugInCall call(this, 0);
        entries.version = entries.versionProc(kPlugInHostVersion);
    }
    // Both ends of the range are accepted. A plug-in outside it is turned away before its init
    // runs.
    if (entries.version < kOldestPlugInVersion || entries.version > kPlugInHostVersion)
        return false;
    // Cleared first because init receives the address and may leave the flags unwritten; bits from
    // an earlier load would otherwise remain.
    flags = 0;
    PlugInCall call(this, 0);
    return entries.init(main, &flags) != 0;
}

// Asks for items 0, 1, 2 and so on until the plug-in answers 0, and replaces the previous list.
// Needs a completed Bind, because the 8-bit entry is called untested when the UTF-16 one is
// absent.
bool ScvPlugIn::Enumerate(HWND main) {
    items.SetSize(0);
    for (int32_t index = 0; index < kMostItems; ++index) {
        ScvPlugInMenuItem item{};
        item.itemIndex = static_cast<int16_t>(index);
        int16_t answer = 0;
        {
            PlugInCall call(this, static_cast<int16_t>(index));
            // The UTF-16 entry wins when both exist, which spares the text a trip through the code
            // page.
            if (entries.enumerateUtf16) {
                answer = entries.enumerateUtf16(main, index, &item.description);
            } else {
                PlugInItemDescriptionA narrow{};
                answer = entries.enumerate(main, index, &narrow);
                item.description = ConvertDescription(narrow);
            }
        }
        // The answer is tested before the item is appended, so the description filled on the
        // closing call is dropped. Answers of 1, 1, 0 give two items.
        if (answer == 0)
            break;
        // Each description gets its terminators, whatever the plug-in wrote.
        item.description.menuText[kPlugInTextUnits - 1] = 0;
        item.description.promptText[kPlugInTextUnits - 1] = 0;
        item.description.editCaption[kPlugInTextUnits - 1] = 0;
        items.Append(item);
    }
    items.SetSize(items.GetSize(), true);
    return true;
}

void ScvPlugIn::Terminate(HWND main) {
    if (!loaded || !entries.terminate)
        return;
    PlugInTerminateProc terminate = entries.terminate;
    // Cleared before the call, so a second Terminate, even one made while the plug-in is still
    // shutting down, returns at once.
    entries.terminate = nullptr;
    PlugInCall call(this, 0);
    terminate(main);
}

BOOL ScvPlugIn::Unload(HWND main) {
    // Has to come before FreeLibrary, as the terminate code lives in the library. The table is
    // reset afterwards because its pointers lead nowhere once the library is gone.
    Terminate(main);
    // An object without a module counts as successfully unloaded.
    BOOL result = TRUE;
    if (module) {
        result = FreeLibrary(module);
        module = nullptr;
    }
    ResetEntries();
    return result;
}

// Copies the first item with this index. The output may be null for a mere test, and stays
// unchanged when nothing matches.
bool ScvPlugIn::FindItem(int16_t index, ScvPlugInMenuItem* out) const {
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i].itemIndex == index) {
            if (out)
                *out = items[i];
            return true;
        }
    return false;
}

// Finds the item by its command id, then applies the host's own conditions before asking the
// plug-in, so the plug-in is not called for an item that is disabled anyway.
PlugInMenuState ScvPlugIn::GetMenuStatus(int32_t commandId, bool documentOpen) {
    const ScvPlugInMenuItem* item = nullptr;
    for (int i = 0; i < items.GetSize() && !item; ++i)
        if (items[i].commandId == commandId)
            item = items.GetPointer(i);
    if (!item)
        return kNotAPlugInCommand;
    // Without the flag set by the plug-in's init, its items are available only while the current
    // part is number 0.
    if (!(flags & kPlugInRunsInParts) && GetCurrentPartId() != 0)
        return kPlugInItemDisabled;
    if (!documentOpen && !(item->description.itemFlags & kPlugInItemWithoutDocument))
        return kPlugInItemDisabled;
    // An item that declares no status of its own is enabled without a call, as is one whose status
    // entry is not bound.
    if (item->description.hasStatus == 0 || !entries.menuStatus)
        return kPlugInItemEnabled;
    const int16_t index = item->itemIndex;
    PlugInCall call(this, index);
    return entries.menuStatus(index) != 0 ? kPlugInItemEnabled : kPlugInItemDisabled;
}

bool ScvPlugIn::RunInvoke(int16_t index, HWND window, bool selectionNonEmpty, const PlugInRegion& selection,
                          const PlugInRegion& whole) {
    // A negative answer means failure, 0 success without changes to show, and a positive one
    // success followed by a refresh. So 0 returns true but redraws nothing.
    int16_t answer = -1;
    // The plug-in may switch or close the document. Undo step numbers are compared only if the
    // same document is still current afterwards and no transaction is open.
    const int16_t document = GetCurrentDocumentNumber();
    const uint32_t before = document > 0 ? GetLastUndoStepNumber() : 0;
    {
        PlugInCall call(this, index);
        // An empty selection is passed as null, while the whole region is passed in every case,
        // zeroed when no document is open.
        answer = entries.invoke(window, static_cast<uint16_t>(index), selectionNonEmpty ? &selection : nullptr, &whole);
    }
    // A run is one step of the user's, named by the plug-in's own edit: the steps it made after it (the music
    // spacing it asked for) are taken back with it.
    if (document > 0 && GetCurrentDocumentNumber() == document && GetOpenUndoTransactionNumber() == 0)
        JoinStepsSince(before, 0);
    if (answer > 0)
        RefreshAfterPlugInChange();
    return answer >= 0;
}

// A negative index is the file import, an enumerated item gets the checks its description asks
// for, and any other index goes to the built-in path at the end.
bool ScvPlugIn::Invoke(int16_t index, MENSORFILE* file) {
    if (index < 0) {
        // The import needs all three: the right index, the built-in interchange plug-in and a
        // file. Any other negative index fails here and never reaches an item search.
        const bool interchange = GetInternalPlugin(InternalPluginKind::XmlBridge) == this;
        return index == kImportXmlItem && interchange && file && ImportXml(file);
    }
    // The Plug-ins menu's import and export of the interchange plug-in's copy are the File menu's: one converter,
    // a new document with its heading, and an undo that starts after the import.
    if ((index == kInterchangeImportItem || index == kInterchangeExportItem) && IsInterchangeCopy(*this))
        return SX_ExecuteMenuItem(index == kInterchangeImportItem ? kCmdFileImport : kCmdFileExport,
                                  kPlugInHostVersion) != 0;
    ScvPlugInMenuItem item{};
    if (FindItem(index, &item)) {
        const bool documentOpen = GetCurrentDocumentNumber() > 0;
        if (!documentOpen && !(item.description.itemFlags & kPlugInItemWithoutDocument))
            return false;
        HWND window = nullptr;
        PlugInRegion selection{}, whole{};
        bool selected = false;
        if (documentOpen) {
            // Without a document this is skipped: the window stays null and nothing counts as
            // selected.
            selected = GetPlugInRegions(&window, &selection, &whole);
            if (!selected && item.description.needsSelection) {
                AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PlugInNeedsSelectionAlert);
                // True although nothing ran: the user has already been told why, so the caller
                // does not see a failure.
                return true;
            }
        }
        // An empty invoke entry means that the library is not bound, so it is loaded on first use.
        // Unload clears up after any stage at which Load may have stopped.
        if (!entries.invoke && !Load(window)) {
            Unload(window);
            return false;
        }
        // Read before the run and written back after it, whatever the plug-in answered. Only the
        // item with exactly this prompt text runs with the warning off.
        const bool fullMeasureWarning = ReadSettingBool(Setting::FullMeasWarning, 1);
        if (std::u16string_view(item.description.promptText) == u"Mid Measure Repeats")
            WriteSettingBool(Setting::FullMeasWarning, 0);
        const bool ran = RunInvoke(index, window, selected, selection, whole);
        WriteSettingBool(Setting::FullMeasWarning, fullMeasureWarning ? 1 : 0);
        return ran;
    }
    // The built-in plug-ins, whose items are never enumerated.
    if (!entries.invoke)
        return false;
    // Remembered from before the run, so the switch mode is set back to 0 exactly when it was set
    // to 1, even if the plug-in changes the active tool.
    const bool toolActive = IsToolActive();
    if (toolActive)
        SetPlugInToolSwitchMode(1);
    HWND window = nullptr;
    PlugInRegion selection{}, whole{};
    const bool selected = GetPlugInRegions(&window, &selection, &whole);
    const bool ran = RunInvoke(index, window, selected, selection, whole);
    if (toolActive)
        SetPlugInToolSwitchMode(0);
    return ran;
}

// Makes a new document and then lets the plug-in convert the file. The two flags tell the failures
// apart: with no document made the host reports the error, and with one made but not filled it
// closes that document.
bool ScvPlugIn::ImportXml(MENSORFILE* file) {
    ImportXmlProc import = nullptr;
    bool made = false;
    bool imported = false;
    // The entry is looked up before the document is made, so a library without it leaves no empty
    // document behind.
    if (module && BindEntry(module, import, kImportXmlEntry) && file) {
        WCHAR wide[kImportPathUnits] = {};
        file->GetPath(wide, kImportPathUnits);
        made = SX_ExecuteMenuItem(kCmdFileNewDefaultDocumentAlias, kPlugInHostVersion) != 0;
        if (made) {
            // Held in a named string so that the pointer given to the plug-in stays valid
            // throughout the conversion.
            const std::string path = WideToAnsi(std::u16string_view(wide));
            PlugInCall call(this, 0);
            imported = import(0, path.c_str(), 1) != 0;
        }
    }
    if (imported)
        return true;
    // A conversion that ran has shown its reason; only one that could not start is reported here.
    if (made)
        SX_CloseCurrentDocumentWindow(kPlugInHostVersion);
    else
        ReportMensorError(MensorError::CannotRead, file);
    return false;
}
