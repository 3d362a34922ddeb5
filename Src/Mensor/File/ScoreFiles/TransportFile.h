#pragma once
// The text transport file: a whole document as lines of text (the header items, every Others and Details incident,
// every entry with its notes, every stored text), and its reader, which reads back what the writer writes.

#include "Mensor/File/Stores/FieldLayout.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;

// The file's first line, the name of its kind.
inline constexpr char kTransportFileText[] = "MENSOR TRANSPORTABLE FILE";
// Header items carried by the file; 27-30 are written as bare item lines.
constexpr int kTransportHeaderItems = 30;
constexpr int kTransportHeaderFieldItems = 26;

// The layout of a header item; an item outside 1-30 gets the single 4-byte layout.
const FIELDLAYOUT* GetHeaderItemLayout(int item);
// Parses a number of a token ('$' hexadecimal, '-' negative, any order before the digits) and stores its low
// width bytes (1, 2 or 4); returns where the number ended.
const char* ParseTransportNumber(const char* text, int width, void* destination);

// Writes the current document at the file's position; 0 or the first failing write's error.
int WriteTransportFile(MENSORFILE& file);
// Reads a whole text transport file into the current document, which it empties first, and upgrades a file of an
// older layout (the upgrade's status window shown as asked); 0 or an engine error.
int ReadTransportFile(MENSORFILE& file, HWND owner = nullptr, bool showStatus = false, bool wait = false);
