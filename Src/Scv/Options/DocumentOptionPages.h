#pragma once
// The pages of the Document Options sheet, in the order the sheet lists them, each made by its own factory.

#include "Scv/Options/OptionPropertyPage.h"

#include <memory>
#include <vector>

using OptionPage = std::unique_ptr<SVScvOptionPropertyPage>;

// Accidentals, alternate notation, augmentation dots and beams.
OptionPage MakeAccidentalsPage();
OptionPage MakeAltNotationPage();
OptionPage MakeAugDotPage();
OptionPage MakeBeamOptionsPage();
// Chords, clefs, flags and fonts.
OptionPage MakeChordOptionsPage();
OptionPage MakeClefOptionsPage();
OptionPage MakeFlagsPage();
OptionPage MakeFontOptionsPage();
// Grace notes, grids and guides, key signatures.
OptionPage MakeGraceNoteOptionsPage();
OptionPage MakeGridsAndGuidesPage();
OptionPage MakeKeySignatureOptionsPage();
// Layers, lines and curves, lyrics.
OptionPage MakeLayerOptionsPage();
OptionPage MakeLinesAndCurvesPage();
OptionPage MakeLyricOptionsPage();
// Staves, stems and text.
OptionPage MakeStaffOptionsPage();
OptionPage MakeStemOptionsPage();
OptionPage MakeTextOptionsPage();
// Time signatures and tuplets.
OptionPage MakeTimeSignaturePage();
OptionPage MakeTupletDefPage();

// Every page of the sheet, in its order.
std::vector<OptionPage> MakeDocumentOptionPages();
