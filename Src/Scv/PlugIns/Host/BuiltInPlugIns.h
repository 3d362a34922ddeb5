#pragma once
// The built-in plug-ins: the named entries of the built-in table (InternalPlugins.h) loaded by file name from the
// built-in plug-in folder at start-up with the plug-in loader, never enumerated, run by kind and item.

#include "Platform/Win32/WinTypes.h"

#include <string>

class InternalPlugin;

// Populates the table and loads every named entry.
void InitializeInternalPlugins();
// Loads one named entry; a file that does not load is forgotten, with its not-found message when the entry warns
// and the warnings are on.
void LoadInternalPlugin(InternalPlugin& entry);
// Terminates, unloads and frees every loaded built-in plug-in.
void UnloadInternalPlugins(HWND main);
// Loads the interchange plug-in's library ahead of the built-ins, for the process, and has it start its converter
// on a thread of its own while the program starts (the built-ins' load later binds the same library).
void StartInterchangeConverterEarly();
// Item 0 of the system-divider plug-in inside its own undoable edit; what closing the edit answers.
bool RunDividerPlugin();
// The file a named entry is loaded from: the built-in folder and the library its name stands for.
std::u16string BuiltInPlugInPath(const InternalPlugin& entry);
