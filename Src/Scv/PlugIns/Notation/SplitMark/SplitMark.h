#pragma once
// The system-divider plug-in: divider symbols (a glyph of the divider font) on the pages between stacked staff
// systems, at the left and/or right margin, as page texts; and their removal over a page range.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace splitmark {

inline constexpr int16_t kDialogId = 20128;
inline constexpr char kDividerFont[] = "BurinetFontSet";

#pragma pack(push, 1)
struct structDialogRecord {
    int16_t firstPage;
    int16_t lastPage;
    int16_t leftAdjust;  // MVPU
    int16_t rightAdjust; // MVPU
    int16_t verticalAdjust;
    int16_t fontSize;          // points
    int16_t verticalPlacement; // 0 between the last and first staff lines, 1 between the systems' boundaries
    int16_t pageRange;         // 0 all, 1 current, 2 the pages typed in
    int32_t rightSide;
    int32_t leftSide;
    int32_t ok;
    int32_t reserved;
    int16_t pageCount;
};
#pragma pack(pop)
static_assert(sizeof(structDialogRecord) == 34);

// Texts (each with its caption at kCaptionOffset more).
inline constexpr unsigned kCaptionOffset = 100;
enum StringId : unsigned {
    kEraseQuestion = 101,
    kNoDividers = 102,
    kAdjustmentRange = 103,
    kNoFont = 104,
    kBadPageRange = 105,
    kErased = 106,
    kCreateError = 107,
    kUpdateError = 109,
    kNoSide = 110,
    kMenuText = 151,
    kName = 152,
    kStatusText = 153,
};

structDialogRecord& Settings();
void XQD_REG_ResetToDefaults(structDialogRecord& record);
LONG XQD_REG_LoadCurrentSettings(structDialogRecord& record);
LONG XQD_REG_SaveCurrentSettings(const structDialogRecord& record);
int16_t XQFX_MessageBoxID(HWND owner, unsigned text, unsigned caption, UINT type);

// The divider text for the font size (caret commands of the divider font, then its glyph).
void DividerText(int16_t size, char* text, size_t room);
// Whether a text has the divider form.
bool IsDividerText(const char* text);
int16_t AutoCalcVAdjust(int16_t fontSize);
bool XQD_InsertSymbols(HWND owner, int32_t* count);
int16_t XQD_RemoveDividers(int16_t first, int16_t last);
int32_t XQD_UI_DisplayUserDialog(HWND owner, structDialogRecord& settings);
bool XQD_UI_DisplayFontWarningMessage(HWND owner);

} // namespace splitmark
