#pragma once
// Scanned music: an outside music-recognition library ("SSLite.dll" in the components folder) scans and
// recognises pages into an interchange file, which the built-in interchange plug-in imports as a new document.
// Also the entry points that hand interchange files to that plug-in, and the main menu's lock while the library
// runs its own windows.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;

// The scanning commands: scan and import (35279), or only set the library's options (35409).
void ScanAndImport(bool settingsOnly);
// Runs the library; true when it wrote a result file at resultPath.
bool RunScanner(const WCHAR* resultPath, bool settingsOnly);
// The plug-in's import of the file (null: its own import command, which asks for the file); its answer.
bool ImportInterchangeScoreFile(MENSORFILE* file);
// Whether the file is of the interchange kind (its type field then says so).
bool IsInterchangeScore(MENSORFILE& file);
// The document open's hand-over after the kind test: true when the file was an interchange file and went to the
// plug-in.
bool ImportIfInterchangeScore(MENSORFILE& file);
// The export command (35608).
bool ExportInterchangeScore();

// Disables every enabled item of the window's menu bar; the mask of the items it disabled (bit i for item i, the
// first 32 items). RestoreMainMenu enables them again.
uint32_t DisableMainMenu(HWND window);
void RestoreMainMenu(HWND window, uint32_t mask);

// Program options kept with the scanning module, captured and restored by the program's options.
int32_t GetScanOptionValue();
void SetScanOptionValue(int32_t value);
intptr_t GetScanOptionPointer();
void SetScanOptionPointer(intptr_t value);
int16_t GetScanOptionShort(int which);
void SetScanOptionShort(int which, int16_t value);
