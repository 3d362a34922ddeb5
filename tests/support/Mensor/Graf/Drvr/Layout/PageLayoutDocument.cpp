/*
 * Brings a document to the state page drawing starts from: spacing around measures, four font
 * names, page inserts, default fonts and the duration allotment. Font numbers 0 to 3 follow the
 * order of the names array, with the music font at 0.
 */
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageLayoutInserts.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/FontNames.h"
#include "Platform/Win32/CharCase.h"

#include <gtest/gtest.h>

void SetUpPageLayoutDocument() {
    SetDefaultMeasureFrontSpace(24);
    SetDefaultMeasureBackSpace(12);
    const char* names[] = {DefaultMusicFontName, "Times New Roman", "Arial", "Courier New"};
    const uint16_t encodings[] = {0x2002, 0x2000, 0x2000, 0x2000}; // symbol, then ANSI character sets
    for (int16_t font = 0; font < 4; ++font) {
        // A new document may hold the face already, from its default fonts.
        char held[kFontNameBufferSize] = {};
        if (FontNumToName(font, held, kFontNameBufferSize)) {
            EXPECT_TRUE(EqualsNoCaseAscii(held, names[font])) << held;
            continue;
        }
        // The font's own number is passed in and must come back, so that numbers and names stay in
        // step. A mismatch returns from the function here, before the steps below.
        ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
    }
    RegisterPageLayoutInsertSources();
    LoadDefaultFontsFromSettings();
    CreateDefaultDurationAllotment();
}
