#pragma once
// The paper sizes that the page size dialogs offer: section "Page Sizes" of the configuration file "pagesizes.txt",
// one "name=width, height; top, bottom, left, right[, single-staff left]" line per paper, distances in inches unless
// a number carries its own unit letter. The dialogs list them in file order, followed by an entry for a size of
// their own.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {
class kvINIFile;
}

inline constexpr char kPageSizesFileName[] = "pagesizes.txt";
inline constexpr char kPageSizesSection[] = "Page Sizes";

// One paper: its name as the file has it, the size in MVPU and the margins in their stored signs (top and right
// negative, bottom and left positive); the left margin of a score of one staff.
struct PageSizeEntry {
    std::string name;
    int32_t width = 0, height = 0;
    int32_t top = 0, bottom = 0, left = 0, right = 0, singleStaffLeft = 0;
};

// Reads one value; false when it gives no page of a size the page records can hold.
bool ParsePageSizeValue(const char* value, PageSizeEntry& entry);

class PageSizeList {
public:
    // The papers of the section, in file order; a value that gives no page is left out.
    void Read(const kvLib::kvINIFile& file);
    // The user's "pagesizes.txt", which the factory copy gives a user who has none; no papers when it is missing.
    void Load();
    int Count() const { return static_cast<int>(entries.size()); }
    // Paper n (1-based) with width and height exchanged for landscape; false, the entry untouched, beyond the list.
    bool GetPageSize(int n, bool landscape, PageSizeEntry& out) const;

    // The list of a combo box, emptied first: "name (width x height)" per paper in the current unit, then (unless
    // left out) the entry of string 7903. The number of papers listed.
    int FillPageSizePopup(HWND dialog, int id, bool withOther = true) const;
    // The portrait size of entry i (from 0); false for the entry of a size of its own and beyond.
    bool GetEntrySize(int index, int32_t& height, int32_t& width) const;
    // The entry of a size: the first whose width is the smaller and height the larger dimension, else the first the
    // other way round, else the entry of a size of its own.
    int MatchingEntry(int32_t height, int32_t width) const;
    // The first paper of the size in portrait (landscape false) or turned (true); -1 for none.
    int FindSize(int32_t width, int32_t height, bool& landscape) const;

private:
    std::vector<PageSizeEntry> entries;
};
