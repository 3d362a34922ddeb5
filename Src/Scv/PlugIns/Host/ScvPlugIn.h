#pragma once
// The host's record of one plug-in file: its path, its flags word, the loaded library with its bound entry points
// and the menu items it described. A record goes new (not loaded) -> loaded (entry points bound) -> accepted (version
// and Init passed) -> terminated and unloaded at shut-down; unloading keeps the record.

#include "Mensor/Util/ScvList.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

struct MENSORFILE;

// The entry-point table: its size word (36 in the record layout of the protocol), the version the plug-in
// answered and the bound entry points (null when absent).
inline constexpr int32_t kPlugInEntryTableSize = 36;
struct PlugInEntryTable {
    int32_t size = kPlugInEntryTableSize;
    uint32_t version = 0;
    PlugInVersionProc versionProc = nullptr;
    PlugInInitProc init = nullptr;
    PlugInEnumerateProc enumerate = nullptr;
    PlugInEnumerateUtf16Proc enumerateUtf16 = nullptr;
    PlugInInvokeProc invoke = nullptr;
    PlugInTerminateProc terminate = nullptr;
    PlugInMenuStatusProc menuStatus = nullptr;
};

#pragma pack(push, 1)
// One menu item of a plug-in: the command id the host gave it, the index the plug-in described it under, and the
// description.
struct ScvPlugInMenuItem {
    int32_t commandId;
    int16_t itemIndex;
    PlugInItemDescription description;
};
#pragma pack(pop)
static_assert(sizeof(ScvPlugInMenuItem) == 788);

// What GetMenuStatus answers.
enum PlugInMenuState : int {
    kPlugInItemEnabled = 0,
    kPlugInItemDisabled = 1,
    kNotAPlugInCommand = 2,
};

class ScvPlugIn {
public:
    ScvPlugIn();
    // A path of 260 units or more goes to the buffer-overrun report and leaves the record without a path.
    explicit ScvPlugIn(const WCHAR* path);
    // Copies share the loaded library; each has its own item list.
    ScvPlugIn(const ScvPlugIn& other);
    ScvPlugIn& operator=(const ScvPlugIn& other);
    // A record that is the current plug-in makes the current plug-in none.
    ~ScvPlugIn();

    // Binds the library when not yet bound, runs the version handshake and Init; false when any of it fails.
    bool Load(HWND main);
    // The enumeration pass: the items the plug-in describes, from index 0 until it answers 0. Always true.
    bool Enumerate(HWND main);
    // Terminates (when bound) and unloads the library; the record keeps its path, flags and items. The loader's
    // answer.
    BOOL Unload(HWND main);
    // Calls the terminate entry once, in a call frame, and forgets it.
    void Terminate(HWND main);

    // The first item with the index, copied out (out may be null).
    bool FindItem(int16_t index, ScvPlugInMenuItem* out) const;
    // The enable state of a command of this plug-in.
    PlugInMenuState GetMenuStatus(int32_t commandId, bool documentOpen);
    // Runs the item (a negative index: only -1 on the interchange plug-in with a file, which imports it).
    bool Invoke(int16_t index, MENSORFILE* file);
    // The interchange plug-in's import of a file into a new document; false, with the engine's message, on failure.
    bool ImportXml(MENSORFILE* file);

    HMODULE GetModule() const { return module; }
    const WCHAR* GetPath() const { return path; }
    uint32_t GetFlags() const { return flags; }
    bool IsLoaded() const { return loaded != 0; }
    const PlugInEntryTable& GetEntries() const { return entries; }
    const SCVLIST<ScvPlugInMenuItem>& GetItems() const { return items; }
    SCVLIST<ScvPlugInMenuItem>& GetItems() { return items; }

private:
    bool Bind();
    void ResetEntries();
    // The selection and whole-document regions as invoke hands them, and the answer turned into the result.
    bool RunInvoke(int16_t index, HWND window, bool selectionNonEmpty, const PlugInRegion& selection,
                   const PlugInRegion& whole);

    WCHAR path[MAX_PATH];
    uint32_t flags = 0;
    uint8_t loaded = 0;
    HMODULE module = nullptr;
    PlugInEntryTable entries;
    SCVLIST<ScvPlugInMenuItem> items;
};
