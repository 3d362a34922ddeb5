#pragma once
// Texts about fonts: the spelling of the maker's engraving fonts, and the display texts of effects and sizes.

#include <cstdint>
#include <string>

// The engraving fonts are installed under spaced names and stored by older documents run together: exact
// whole-name replacement toward the spaced form (toSpaced) or the run-together form. Other names are unchanged.
std::string NormalizeBurinetName(const std::string& name, bool toSpaced);
// In place, within a buffer of size bytes; a replacement that would not fit leaves the name.
void NormalizeBurinetName(char* name, int size, bool toSpaced);

// Effect names by index 1-9 (1 plain, then bit b at index b + 2); empty for an index without a name.
const char* EffectName(int index);
// The resource library's text of the index, or the English name when it has none.
std::string EffectDisplayName(int index);

// The display names of the set effects (not "absolute" size), "plain" for none, blank-separated, cut to the
// buffer; the length written.
int EffectsText(uint16_t effects, char* buffer, int length);
// The size, followed by the absolute marker's text when the effects hold it; the length written.
int SizeText(int16_t size, uint16_t effects, char* buffer, int length);
