#pragma once
// The dumps and timing runs of the debug menu: the measure-duration file of the data folder, the character-set
// table, the plug-in record check, the insert and delete timing, the font lists, the database report, the drawing
// timings, the display list and the placed sample PDF.

#include "Platform/Win32/WinTypes.h"

#include <string>

// The owner of the debug menu's boxes and dialogs: the main window, or none.
HWND DebugOwnerWindow();

// The text of the measure-duration file for the current document (each line ended by "\n").
std::string MeasureDurationDumpText();
// Writes "MeasureDurDump.Log" in the data folder, replacing it, and tells so in an information box.
void DumpMeasureDurations();
// The table of the 256 byte values through the symbol and the system code page, to the debugger output.
void DumpCharacterSets();
// The line of one byte of that table, without its end of line.
std::string CharacterSetLine(unsigned char byte);
// Creates, saves and loads a plug-in record through the plug-in API inside an edit step that leaves nothing.
void CheckPlugInRecordSaveAndLoad();
// Times two measure insertions and two deletions and shows the four durations.
void TimeInsertAndDelete();
// One debugger-output line per font of the engine's default-font table, or of the document's font names.
void ListEngineFonts();
void ListDocumentFonts();
// The database size and slack of the open documents, in an information box.
void ShowDatabaseReport();

enum class DrawingTiming { ThisPage, ConsecutivePages, CopyFirstMeasure };
void RunDrawingTiming(DrawingTiming kind);
// The current window's display list to the debugger output.
void DumpCurrentDisplayList();
// Draws the first page of "sample.pdf" of the home folder into (10, 10)-(300, 300) of the active score view until
// the view is painted again; a file that cannot be read is told in a box.
void PlaceSamplePdf();
