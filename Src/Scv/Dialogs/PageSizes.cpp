/*
 * Reads paper sizes with their margins from a configuration file and offers them to dialogs as a
 * combo list and through lookups by position or size. Load opens the file and passes it to Read,
 * which parses each value into an entry in MVPU; the other methods then work on that list in file
 * order. Positions count from 1 in GetPageSize but from 0 in FindSize, GetEntrySize and
 * MatchingEntry.
 */
#include "Scv/Dialogs/PageSizes.h"

#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <cmath>

namespace {

// The page records hold a page of up to this many MVPU each way (16-bit margins measure across it).
constexpr double kLargestPageMvpu = 32767;
constexpr size_t kSizeNumbers = 2, kMarginNumbers = 4;
// A file of more papers than a list can show is read this far.
constexpr size_t kMostPapers = 1000;
constexpr int kShownDecimals = 5;
constexpr int kOtherEntryLength = 128;

// The comma-separated distances of the text in MVPU, inches unless a number names its unit; false for a number
// that is no distance a page can have.
bool ReadDistances(const std::string& text, std::vector<int32_t>& out) {
    size_t start = 0;
    // The loop also runs when start equals the length, so empty text or a trailing comma yields an
    // empty token and is refused.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        size_t first = text.find_first_not_of(' ', start);
        first = first == std::string::npos ? end : std::min(first, end);
        const std::string token = text.substr(first, end - first);
        if (token.empty())
            return false;
        const double mvpu = UserUnitStringToMvpuDouble(ScvString(token.c_str()), MeasurementUnit::Inches);
        // NaN would slip through the size comparison, hence the separate finite test. The limit
        // also keeps the rounding below within range.
        if (!std::isfinite(mvpu) || std::fabs(mvpu) > kLargestPageMvpu)
            return false;
        out.push_back(RoundHalfAway(mvpu));
        start = end + 1;
    }
    return true;
}

} // namespace

// The form is "width,height;top,bottom,left,right" with an optional fifth margin for
// singleStaffLeft, which otherwise equals left. Top and right are stored negated:
// "8.5,11;0.5,0.5,0.5,0.5" gives 2448 by 3168, top and right -144, bottom and left 144. On failure
// the entry is left untouched; the name is the caller's to set.
bool ParsePageSizeValue(const char* value, PageSizeEntry& entry) {
    const std::string text = value ? value : "";
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos)
        return false;
    std::vector<int32_t> size, margins;
    if (!ReadDistances(text.substr(0, semicolon), size) || size.size() != kSizeNumbers || size[0] <= 0 ||
        size[1] <= 0 || !ReadDistances(text.substr(semicolon + 1), margins) || margins.size() < kMarginNumbers ||
        margins.size() > kMarginNumbers + 1)
        return false;
    entry.width = size[0];
    entry.height = size[1];
    entry.top = -margins[0];
    entry.bottom = margins[1];
    entry.left = margins[2];
    entry.right = -margins[3];
    entry.singleStaffLeft = margins.size() > kMarginNumbers ? margins[kMarginNumbers] : margins[2];
    return true;
}

// Replaces the list. Sections with a matching name are merged, and a value that does not parse is
// skipped without stopping the rest.
void PageSizeList::Read(const kvLib::kvINIFile& file) {
    entries.clear();
    for (const kvLib::INISection& section : file.GetSections()) {
        if (!kvLib::EqualsNoCase(section.name, kvLib::CharString(kPageSizesSection)))
            continue;
        for (const kvLib::TKeyValuePair& pair : section.pairs) {
            PageSizeEntry entry;
            if (entries.size() >= kMostPapers || !ParsePageSizeValue(pair.value.GetText(), entry))
                continue;
            entry.name = pair.key.GetText();
            entries.push_back(entry);
        }
    }
}

void PageSizeList::Load() {
    ConfigFile config(kPageSizesFileName, kFolderConfigFiles, false);
    // Cleared before the file is verified, so a failed load leaves an empty list and not the
    // previous papers.
    entries.clear();
    if (!config.VerifyConfigFile(false, 0))
        return;
    const kvLib::kvINIFile file(config.File());
    Read(file);
}

bool PageSizeList::GetPageSize(int n, bool landscape, PageSizeEntry& out) const {
    if (n < 1 || n > Count())
        return false;
    out = entries[size_t(n - 1)];
    // Only the two dimensions are exchanged; the margins stay as stored.
    if (landscape)
        std::swap(out.width, out.height);
    return true;
}

int PageSizeList::FillPageSizePopup(HWND dialog, int id, bool withOther) const {
    DeleteComboEntriesFrom(dialog, id, 0);
    // Redrawing is off while entries are added, so the combo does not repaint for each one, and
    // must be turned on again at the end.
    SendDlgItemMessageW(dialog, id, WM_SETREDRAW, FALSE, 0);
    for (const PageSizeEntry& entry : entries) {
        ScvString width, height;
        MvpuDoubleToUserUnitString(MeasurementUnit::Current, width, entry.width, kShownDecimals, false);
        MvpuDoubleToUserUnitString(MeasurementUnit::Current, height, entry.height, kShownDecimals, false);
        const std::string line = entry.name + " (" + width.GetText() + " x " + height.GetText() + ")";
        AddComboEntry(dialog, id, AnsiToWide(line).c_str());
    }
    if (withOther) {
        WCHAR other[kOtherEntryLength] = {};
        LoadStringResource(LibraryString::OtherPageSizeEntry, other, kOtherEntryLength);
        AddComboEntry(dialog, id, other);
    }
    SendDlgItemMessageW(dialog, id, WM_SETREDRAW, TRUE, 0);
    // The count covers the papers only, not the extra entry added by withOther.
    return Count();
}

// Takes the first entry that fits either way round, by exact MVPU. A square paper reports
// landscape false, and when nothing matches landscape is not written.
int PageSizeList::FindSize(int32_t width, int32_t height, bool& landscape) const {
    for (int i = 0; i < Count(); ++i) {
        const PageSizeEntry& e = entries[size_t(i)];
        if (e.width == width && e.height == height) {
            landscape = false;
            return i;
        }
        if (e.width == height && e.height == width) {
            landscape = true;
            return i;
        }
    }
    return -1;
}

bool PageSizeList::GetEntrySize(int index, int32_t& height, int32_t& width) const {
    if (index < 0 || index >= Count())
        return false;
    height = entries[size_t(index)].height;
    width = entries[size_t(index)].width;
    return true;
}

// Ignores the orientation asked for and prefers entries stored upright. With 3168 by 2448 first
// and 2448 by 3168 second, a 2448 wide, 3168 high page gives index 1, where FindSize gives 0 with
// landscape set. Without a match the result is Count(), one past the last paper.
int PageSizeList::MatchingEntry(int32_t height, int32_t width) const {
    const int32_t smaller = std::min(height, width), larger = std::max(height, width);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < Count(); ++i) {
            const PageSizeEntry& e = entries[size_t(i)];
            if ((pass == 0 && e.width == smaller && e.height == larger) ||
                (pass == 1 && e.height == smaller && e.width == larger))
                return i;
        }
    return Count();
}
