#include "Scv/Options/DocumentOptionPages.h"

std::vector<OptionPage> MakeDocumentOptionPages() {
    using Factory = OptionPage (*)();
    static constexpr Factory kFactories[] = {
        MakeAccidentalsPage,    MakeAltNotationPage,         MakeAugDotPage,
        MakeBeamOptionsPage,    MakeChordOptionsPage,        MakeClefOptionsPage,
        MakeFlagsPage,          MakeFontOptionsPage,         MakeGraceNoteOptionsPage,
        MakeGridsAndGuidesPage, MakeKeySignatureOptionsPage, MakeLayerOptionsPage,
        MakeLinesAndCurvesPage, MakeLyricOptionsPage,        MakeStaffOptionsPage,
        MakeStemOptionsPage,    MakeTextOptionsPage,         MakeTimeSignaturePage,
        MakeTupletDefPage};
    std::vector<OptionPage> pages;
    pages.reserve(std::size(kFactories));
    for (Factory make : kFactories)
        pages.push_back(make());
    return pages;
}
