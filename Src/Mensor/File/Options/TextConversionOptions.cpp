/*
 * Keeps three yes-or-no options in one file-local struct and hands out references, so callers read
 * and write the live values; the reset callback assigns a fresh struct, which restores the
 * defaults.
 */
#include "Mensor/File/Options/TextConversionOptions.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

struct TextConversionOptions {
    bool convertOnOpen = true;
    bool showResults = false;
    bool fixSymbolFontsOnOpen = false;
};
TextConversionOptions textConversionOptions;
const GlobalReset textConversionOptionsReset([] { textConversionOptions = TextConversionOptions(); });

} // namespace

bool& ConvertTextOnOpen() {
    return textConversionOptions.convertOnOpen;
}

bool& ShowTextConversionResults() {
    return textConversionOptions.showResults;
}

bool& FixSymbolFontsOnOpen() {
    return textConversionOptions.fixSymbolFontsOnOpen;
}
