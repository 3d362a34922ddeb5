#pragma once
// The print settings: the program-wide record the print dialog fills and the print loop reads, its plug-in form,
// and what the print loop asks of them page after page: which page comes next, where it goes on the sheet (tiles of
// a page larger than the paper, a page fitted to the sheet, two or four pages a sheet) and which marks surround it.

#include <cstdint>

#pragma pack(push, 1)
struct PluginPrintSettings {
    int16_t copies;
    int16_t firstPage;
    int16_t lastPage;
    char pageRange[256];
    int16_t oddEven;
    int16_t reverseOrder;
    int16_t cropMarks;
    int16_t registrationMarks;
    int16_t pageLabel;
    int16_t tilePages;
    int16_t pagesPerSheet;
    int32_t tileOverlap;
    int16_t dialogValue2;
    int16_t subtractMargins;
};
#pragma pack(pop)
static_assert(sizeof(PluginPrintSettings) == 284);

inline constexpr int32_t kPrintJobNameSize = 80;
inline constexpr int32_t kPrintRangeSize = 256;

namespace OddEvenPages {
inline constexpr int32_t All = 0;
inline constexpr int32_t OddOnly = 1;
inline constexpr int32_t EvenOnly = 2;
} // namespace OddEvenPages

#pragma pack(push, 1)
struct PrintSettingsRecord {
    int16_t copies;
    int16_t firstPage;
    int16_t lastPage;
    int16_t postScriptSetup;
    char jobName[kPrintJobNameSize];
    char pageRange[kPrintRangeSize];
    int32_t oddEven;
    int16_t reverseOrder;
    int16_t dialogValue1;
    int16_t cropMarks;
    int16_t registrationMarks;
    int16_t pageLabel;
    int16_t tilePages;
    int32_t pagesPerSheet;
    int16_t fitToSheet;
    int16_t outputEnabled;
    int32_t tileOverlap; // MVPU
    int16_t dialogValue2;
    int16_t subtractMargins;

    PrintSettingsRecord() { InitDefaults(); }
    void InitDefaults();
    bool IsValid() const { return copies > 0 && outputEnabled != 0; }
    void LoadFromPlugin(const PluginPrintSettings& plugin);
    void StoreToPlugin(PluginPrintSettings& plugin) const;
    void InitFromPlugin(const PluginPrintSettings& plugin);
};
#pragma pack(pop)
static_assert(sizeof(PrintSettingsRecord) == 376);

// The program's record.
PrintSettingsRecord& GetPrintSettings();
// Whether printing draws in the display colours (else in black); a program option, as the record's reverse order and
// fit to paper are.
int16_t& PrintInColorOption();

// Where the page iteration stands: the range text's cursor (an offset into it) and whether its next item starts.
struct PrintPageCursor {
    int32_t rangeOffset = 0;
    bool pending = true;
};
// The page after current (0 before the first) from the settings: the range text when it has one, else first to last
// with the odd/even choice and the order; 0 when no page is left. pageCount: the pages of the current part.
int16_t NextPageToPrint(const PrintSettingsRecord& settings, int16_t current, PrintPageCursor& cursor,
                        int16_t pageCount);

// The printer's sheet in output units: its size, the negated physical offsets of the printable area and the
// unprintable strips at the bottom and right; the resolution of the output units.
struct PrintSheet {
    int32_t paperWidth = 0, paperHeight = 0;
    int32_t minusOffsetX = 0, minusOffsetY = 0;
    int32_t bottomMargin = 0, rightMargin = 0;
    int32_t dpiX = 72, dpiY = 72;
};
// Places the page (width and height in points) on the sheet by moving the origin (output units, y down); tile and
// slot are the tile of a page split over sheets and the place of a page on a shared sheet. Returns the next tile
// (0: the page is done) through tile and the next slot (0: the sheet is full) through slot; the scale percentage
// through percent.
void PlacePrintPage(const PrintSettingsRecord& settings, double pageWidthPoints, double pageHeightPoints,
                    const PrintSheet& sheet, int16_t& tile, int16_t& slot, int16_t& percent, int32_t& originX,
                    int32_t& originY);
// Draws the crop marks, registration marks and page label of the settings around a page of the size (points) in
// the current context.
void DrawPageMarks(const PrintSettingsRecord& settings, double pageWidthPoints, double pageHeightPoints, int16_t page);
