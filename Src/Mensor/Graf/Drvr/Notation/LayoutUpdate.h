#pragma once
// The layout update: after an edit the pages, systems and measure places from a page on are brought up to date by
// the page drawer measuring at a fixed scale, what the layout left over at the end is removed, and the other parts
// are marked for their own update. Also the program's layout options and the steps that the page drawing takes
// itself before it draws an outdated page.

#include <cstdint>

// The system-lock record (Others FrozenMeasures, kept per part, cmper = the first measure of a group of measures held
// together on one system), incident 0: the measure after the group and how the lock was made.
#pragma pack(push, 1)
struct FreezeMeasures {
    int16_t measure = 0;
    int16_t mode = 0;
    int16_t unused[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(FreezeMeasures) == 12);

// The eight-byte option block of the program options that holds the six layout options.
struct LayoutRecalcOptions {
    // Systems may move to other pages.
    bool recalcSystems = true;
    // Measures may move to other systems.
    bool recalcMeasures = true;
    // Frozen systems keep their measures.
    bool recalcRetainFrozenMeasures = true;
    // Measures placed by the layout are respaced.
    bool recalcRespaceMeas = false;
    // Drawing a page brings its layout up to date first.
    bool recalcAuto = true;
    // Measuring uses the printer's metrics.
    bool layoutWithPrinterMetrics = false;
    // Two options of other owners share the block; the update saves and restores them with the rest.
    uint8_t otherOptions[2] = {};
};
static_assert(sizeof(LayoutRecalcOptions) == 8);
LayoutRecalcOptions& GetLayoutRecalcOptions();

// Releases the frozen systems for its length when asked: recalcRetainFrozenMeasures is cleared, then put back.
class UnfreezeScope {
public:
    explicit UnfreezeScope(bool unfreeze);
    ~UnfreezeScope();
    UnfreezeScope(const UnfreezeScope&) = delete;
    UnfreezeScope& operator=(const UnfreezeScope&) = delete;

private:
    bool retained;
};

// The page a caller names with this bit is the page the current document window shows.
inline constexpr int16_t kCurrentPageBit = static_cast<int16_t>(0x8000);
// A last page of -1: to the end of the document.
inline constexpr int16_t kToLastPage = -1;

// What UpdateLayoutFromPage covers and does besides the layout.
struct LayoutUpdateRange {
    int32_t lastPage = kToLastPage;
    // The score and every other linked part are marked as needing their own update.
    bool markOtherParts = false;
    bool refreshScrollBars = false;
    // The caller has begun drawing already (measuring on its own device).
    bool drawingBegun = false;
};

// The layout update with the user's options, or with the temporary set that the edit follow-up asks for when
// useTemporaryOptions is set; the option block is the same afterwards.
bool UpdateLayout(bool useTemporaryOptions, int16_t page, int16_t lastPage, bool reflowMeasures,
                  bool refreshScrollBars);
// The layout update itself; false, with nothing changed, when drawing cannot be begun for measuring.
bool UpdateLayoutFromPage(int32_t drawOptions, int16_t page, const LayoutUpdateRange& range);
// A complete reflow from page 1 to the end: systems and measures move, frozen systems stay, nothing is respaced.
bool ReflowLayout();
// The plug-in interface's update from a page; unfreeze releases the frozen systems for its length.
void SX_UpdateLayout(int16_t page, int16_t unfreeze);
// Builds the layout from scratch when the current part has no page 1.
void EnsurePagesExist();
// Measures first..last make one staff system at the next layout update: a freeze record from the first.
bool FitMeasuresIntoOneSystem(int16_t first, int16_t last);
// Deletes the freeze records of the systems that start at a measure in first..last.
void UnfreezeMeasureRange(int16_t first, int16_t last);

// The steps of the update. LayoutPages lays the pages from page to lastPage (-1: to the end, then trims) out at the
// layout scale; each page into a report table of its own.
void LayoutPages(int16_t page, int32_t drawOptions, int32_t lastPage);
// Deletes the trailing pages without systems (with their page texts when no part keeps the page) and the systems
// after the one that holds the last measure; the number of pages deleted.
int TrimLayout();
// After the current part lost the page: its page texts go unless the score or another part keeps the page.
void DropOrphanedPageTexts(int16_t page);
// Makes the part current; whether it has the page and a page with systems.
bool PartKeepsPage(uint16_t part, int16_t page);

// Clears the first system of each page from the first page that holds systems at or after startPage up to endPage
// (0: every page), and the measures and fit records of its systems up to the first system of the next page after
// endPage. Blank pages keep their mark.
void ResetLayoutFrom(int16_t startPage, int16_t endPage, bool clearPageSystems, bool clearSystemMeasures);
// Deletes the freeze records of the frozen systems from the first system placed on a page from the page on.
void UnfreezeMeasuresFrom(int16_t page);
// Lays the part out from its first page in an edit step of its own when its definition asks for it; false when it
// does not or there is none.
bool UpdateLayoutForPart(uint16_t partId);
