/*
 * Builds the sheet's page list by running six adders over one vector; their order in the array is
 * the order of the pages.
 */
#include "Scv/Options/DocumentOptionPages.h"

std::vector<OptionPage> MakeDocumentOptionPages() {
    using Adder = void (*)(std::vector<OptionPage>&);
    static constexpr Adder kAdders[] = {AddAccidentalBeamPages, AddChordFontPages,     AddGraceGridsKeyPages,
                                        AddLayerLineLyricPages, AddStaffStemTextPages, AddTimeTupletPages};
    std::vector<OptionPage> pages;
    for (Adder add : kAdders)
        add(pages);
    return pages;
}
