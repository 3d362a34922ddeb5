#pragma once
// Staff names: the text blocks a staff record names, laid out at the staff's name position, numbered among the
// staves of the same instrument, or a default name on the screen.

#include "Mensor/Graf/Drvr/Layout/Staves/NamePos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/AlignedTextBlock.h"

#include <cstdint>
#include <string>

namespace AutoNumberStyle {
inline constexpr uint16_t On = 0x8000;
inline constexpr uint16_t StyleMask = 0x7FFF;
inline constexpr int Decimal = 0;
inline constexpr int Roman = 1;
inline constexpr int Ordinal = 2;
inline constexpr int Letter = 3;
inline constexpr int DecimalPeriod = 4;
} // namespace AutoNumberStyle

// Whether staves without a name text show their default name on the screen (a program preference).
bool GetShowDefaultStaffNames();
void SetShowDefaultStaffNames(bool show);
// The font of default names, full or abbreviated: the document's default font of their kind.
MENSORFONT GetDefaultStaffNameFont(bool abbreviated);
// The full or abbreviated default name of a staff (at most 64 characters).
std::u16string GetDefaultStaffName(int16_t staff, bool abbreviated);

// The staff's number among its instrument's numbered staves, put into the text; the characters added.
int AppendAutoNumber(STYLED_TEXT_STREAM& text, int16_t staff);
// The staff's number among the numbered staves of its instrument in the score's list; 0 when it is alone.
int CountAutoNumber(const StaffSpec& spec, int16_t staff);
// The name as plain text (numbered), for inserts; empty when the staff has none.
std::u16string GetStaffNameText(int16_t staff, bool abbreviated);
// The characters a text shows, evaluated inserts included.
std::u16string GetShownText(RAW_TEXT_STREAM& text);
// The text with every caret doubled, so that it shows as written.
std::u16string CaretEscaped(const std::u16string& text);
// A new staff-name text block holding the text (carets kept as literal carets) in the default font of full or
// abbreviated staff names; its id, 0 for an empty text or when it could not be saved.
int16_t CreateStaffNameBlock(const std::u16string& text, bool abbreviated);
