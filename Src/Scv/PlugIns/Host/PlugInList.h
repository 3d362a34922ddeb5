#pragma once
// The plug-in list: every plug-in file of the plug-in folder that the start-up scan accepted, kept by value from
// start-up to the end of the process. Each item a plug-in describes gets a command id of its own and an item of the
// main menu's Plug-ins menu; running the command invokes the item.

#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/PlugIns/Host/ScvPlugIn.h"

#include <string>

SCVLIST<ScvPlugIn>& GetPlugInList();

// Loads every plug-in file (extension ".sxt") of the folder, not its sub-folders, into the plug-in list; true when
// at least one was accepted. The accepted plug-ins' items get their command ids.
bool ScanPlugInFolder(HWND main, const WCHAR* folder);
// Loads, checks, initialises and enumerates one file; an accepted one is appended to the target. A refused file
// is unloaded and shows nothing.
bool LoadPlugInFile(HWND main, const WCHAR* path, SCVLIST<ScvPlugIn>& target);
// Closes every plug-in window, unloads the built-in plug-ins when asked, then terminates and unloads every plug-in
// of the list (the records stay).
void UnloadAllPlugIns(HWND main, bool alsoBuiltIns);

// The item with the command id and its plug-in's module (either out may be null).
bool FindPlugInCommand(int32_t commandId, ScvPlugInMenuItem* item, HMODULE* module);
// The plug-in that holds the command, null for none.
ScvPlugIn* FindPlugInOfCommand(int32_t commandId);
// The status-line text of a plug-in command: its item's prompt.
bool GetPlugInMessageString(int32_t commandId, std::u16string& text);

// Puts the items of the list into the menu bar's Plug-ins menu (the popup that holds the placeholder item).
void BuildPlugInMenu(HMENU bar);

// Test hook: the list emptied (its plug-ins unloaded first).
void ResetPlugInList();
