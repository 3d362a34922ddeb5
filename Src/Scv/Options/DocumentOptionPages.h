#pragma once
// The pages of the Document Options sheet, in the order the sheet lists them; each file of pages adds its own.

#include "Scv/ScoreDialogs/OptionPropertyPage.h"

#include <memory>
#include <vector>

using OptionPage = std::unique_ptr<SVScvOptionPropertyPage>;

// Adds a page of each class, in the order given.
template <class... Pages> void AddOptionPages(std::vector<OptionPage>& pages) {
    (pages.push_back(std::make_unique<Pages>()), ...);
}

// Accidentals, alternate notation, augmentation dots and beams.
void AddAccidentalBeamPages(std::vector<OptionPage>& pages);
// Chords, clefs, flags and fonts.
void AddChordFontPages(std::vector<OptionPage>& pages);
// Grace notes, grids and guides, key signatures.
void AddGraceGridsKeyPages(std::vector<OptionPage>& pages);
// Layers, lines and curves, lyrics.
void AddLayerLineLyricPages(std::vector<OptionPage>& pages);
// Staves, stems and text.
void AddStaffStemTextPages(std::vector<OptionPage>& pages);
// Time signatures and tuplets.
void AddTimeTupletPages(std::vector<OptionPage>& pages);

// Every page of the sheet, in its order.
std::vector<OptionPage> MakeDocumentOptionPages();
