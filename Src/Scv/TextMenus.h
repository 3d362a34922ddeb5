#pragma once
// The text menus' commands on the text block being edited: the font dialog, font size, style effects, justification,
// word wrap, hard space and hard hyphen, select all. Each change is one undo step of the editing session.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Nutx/TextStyleMask.h"

class EDIT_TEXT_BLOCK_SESSION;

namespace TextMenuId {
inline constexpr UINT HardHyphen = 29600;
inline constexpr UINT HardSpace = 29601;
inline constexpr UINT FontDialog = 29607;
inline constexpr UINT WordWrap = 29608;
inline constexpr UINT FirstJustification = 29610; // to 29614: justifications 0 to 4
inline constexpr UINT LastJustification = 29614;
inline constexpr UINT FirstSize = 29643; // to 29654: the sizes of kTextMenuSizes
inline constexpr UINT LastSize = 29654;
inline constexpr UINT SizeLarger = 29656;
inline constexpr UINT SizeDialog = 29658;
inline constexpr UINT Symbol = 29665;
inline constexpr UINT SizeSmaller = 29657;
inline constexpr UINT Plain = 29659;
inline constexpr UINT Bold = 29660;
inline constexpr UINT Italic = 29661;
inline constexpr UINT Underline = 29662;
inline constexpr UINT Hidden = 29664;
inline constexpr UINT SelectAll = 53195;
} // namespace TextMenuId

// The size dialog: the size field and the fixed-size box (three states: undecided when mixed).
namespace TextSizeDialog {
inline constexpr WORD kTemplate = 379;
inline constexpr int kSizeField = 3, kFixedBox = 4;
} // namespace TextSizeDialog

inline constexpr int16_t kTextMenuSizes[] = {3, 6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

// The size dialog on a style whose valid attributes the mask names: on OK the size and the fixed-size effect the
// user gave go into the style and their bits into changed.
bool RunSizeDialog(HWND owner, TextStyle& style, const TEXT_STYLE_MASK& valid, TEXT_STYLE_MASK& changed);

// Applies a text menu command to the edited block; false when the command is not handled (select all also answers
// false after selecting, so that the caller's own handling runs).
bool TextMenuCommand(HWND owner, UINT command, EDIT_TEXT_BLOCK_SESSION* block, int fontKind);
