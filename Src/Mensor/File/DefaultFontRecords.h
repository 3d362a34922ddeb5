#pragma once
// The document's copy of the default-font table and the start-up set-up of the default fonts and of the
// program's font numbers from the settings.

#include "Mensor/Util/DefaultFonts.h"

// The table lives at the option cmper of OtherTag::OptionBlock24, six bytes per font kind.
inline constexpr uint16_t kDefaultFontsCmper = 0xFFFE;

bool SaveDefaultFonts();
bool SaveDefaultFontsFrom(const MENSORFONT* table, int count);
// Reads the stored table into the current one (or the given one), then upgrades what an older document lacks;
// false, the table untouched, when the document has none.
bool LoadDefaultFonts();
bool LoadDefaultFontsInto(MENSORFONT* table, int count);

// Sets the program's font numbers from the settings, creating font-name records as needed; the number of
// records added.
int InitFontGlobals();
void InitDefaultFontsFromSettings();
