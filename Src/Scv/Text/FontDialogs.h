#pragma once
// Fonts of the score as Windows fonts and back, and the font dialogs: a plain one for a font triple and a text-style
// one whose attributes may be mixed over a selection (an effect box then starts undecided and comes back undecided
// unless the user decides it).

#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/FontTypes.h"

#include <cstdint>

namespace FontDialogTemplate {
inline constexpr int SizeAndEffects = 149;
inline constexpr int SizeOnly = 50325;
inline constexpr int EffectsOnly = 50324;
inline constexpr int FaceOnly = 5044;
inline constexpr int TextStyleExtra = 396;
inline constexpr int TextStyle = 397;
} // namespace FontDialogTemplate

// The program's controls of the font dialog templates besides the standard ones.
namespace FontDialogControl {
inline constexpr int Absolute = 50;
inline constexpr int Superscript = 80;
inline constexpr int BaselineShift = 70;
inline constexpr int Tracking = 90;
inline constexpr int PrinterFonts = 100;
inline constexpr int Hidden = 110;
// The text font dialog's button that opens the font annotation editor.
inline constexpr int Annotation = 30;
} // namespace FontDialogControl

// The longest face name a Windows font holds.
inline constexpr int kMaxFaceNameLength = LF_FACESIZE - 1;

// False, after a message, when the font's name is longer than a Windows font holds.
bool MensorFontToLogFont(LOGFONTW& out, int16_t font, int16_t size, uint16_t effects);
// The number of the face in the document's font list (added when missing); -1 when none is free.
int16_t LogFontToFontNumber(const LOGFONTW& font);

bool RunFontDialog(HWND owner, MENSORFONT& font, const ScvUString& sample, bool showSize, bool showEffects);
// A dialog item (a font button, say) shows the font's description with its size and effects.
void SetDlgItemFontText(HWND dialog, int item, const MENSORFONT& font);
// The attributes the user fixed go to fixed; in says which attributes are the same all over the selection.
bool RunFontStyleDialog(HWND owner, MENSORFONT& font, const ScvUString& sample, const TEXT_STYLE_MASK& in,
                        TEXT_STYLE_MASK& fixed, bool allowMixed, bool showSize, bool showStyle);
bool RunTextStyleFontDialog(HWND owner, TextStyle& style, const ScvUString& sample, const TEXT_STYLE_MASK& in,
                            TEXT_STYLE_MASK& fixed);

// The font annotation editor that the annotation button opens (registered by the tools at start-up; none: the button
// does nothing). True when it ended with OK; the score views are then redrawn.
using FontAnnotationEditorRunner = bool (*)(HWND owner);
void SetFontAnnotationEditorRunner(FontAnnotationEditorRunner runner);
// Runs the registered editor; false when none is registered or it did not end with OK.
bool RunRegisteredFontAnnotationEditor(HWND owner);

bool GetPrinterFontsFlag();
void SetPrinterFontsFlag(bool on);
