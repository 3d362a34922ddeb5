#pragma once
// The program's layout options and the steps of the layout update that the page drawing takes itself before it
// draws an outdated page: the systems and measures from a page on are cleared so that drawing places them anew.

#include <cstdint>

// Six option bytes of the general preferences.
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
};
LayoutRecalcOptions& GetLayoutRecalcOptions();

// Clears the first system of each page from the first page that holds systems at or after startPage up to endPage
// (0: every page), and the measures and fit records of its systems up to the first system of the next page after
// endPage. Blank pages keep their mark.
void ResetLayoutFrom(int16_t startPage, int16_t endPage, bool clearPageSystems, bool clearSystemMeasures);
// Deletes the freeze records of the frozen systems from the first system placed on a page from the page on.
void UnfreezeMeasuresFrom(int16_t page);
