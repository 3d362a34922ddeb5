#pragma once
// The text menus' commands: on the text block being edited (the font dialog, font size, style effects, justification,
// word wrap, hard space and hard hyphen, inserts, select all; each change one undo step of the editing session), on
// the selected blocks, or on the document's defaults for new text (one undoable edit each); and the states of their
// items.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <vector>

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
inline constexpr UINT PageInserts = 29609;
inline constexpr UINT JustifyOption = 29615;
inline constexpr UINT FixedSize = 29655;
inline constexpr UINT Strikeout = 58532;
// Horizontal left, centre, right; vertical top, middle, bottom; placed from the page's edges or from its margins.
inline constexpr UINT AlignLeft = 29701, AlignCenter = 29702, AlignRight = 29703;
inline constexpr UINT AlignTop = 29704, AlignMiddle = 29705, AlignBottom = 29706;
inline constexpr UINT AlignToPageEdge = 29707, AlignToMargins = 29708;
inline constexpr UINT FirstFrameItem = 29709, LastFrameItem = 29711;
// New texts placed in page view attach to measures, or to the page (NewTextAttachesToMeasure).
inline constexpr UINT AttachToMeasures = 29714, AttachToPage = 29715;
inline constexpr UINT TextBlockList = 58533;
} // namespace TextMenuId

// The font kind of text blocks, whose defaults the text menus change when no block is edited.
inline constexpr int kTextBlockFontKind = 8;

// The size dialog: the size field and the fixed-size box (three states: undecided when mixed).
namespace TextSizeDialog {
inline constexpr WORD kTemplate = 379;
inline constexpr int kSizeField = 3, kFixedBox = 4;
} // namespace TextSizeDialog

inline constexpr int16_t kTextMenuSizes[] = {3, 6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};

// The size dialog on a style whose valid attributes the mask names: on OK the size and the fixed-size effect the
// user gave go into the style and their bits into changed.
bool RunSizeDialog(HWND owner, TextStyle& style, const TEXT_STYLE_MASK& valid, TEXT_STYLE_MASK& changed);

// Applies a text menu command to the edited block, or without one to the document's defaults for text of the font
// kind; false when the command is not handled (select all also answers false after selecting, so that the caller's
// own handling runs; so do the commands that need a block when there is none).
bool TextMenuCommand(HWND owner, UINT command, EDIT_TEXT_BLOCK_SESSION* block, int fontKind);

// A font, size, style, justification or word-wrap command on text blocks that are not edited (the selected blocks
// of the text tool), one undo step: each block's whole text restyled (a toggle sets or clears its effect on all as the
// defaults have it), or its definition's justification set, or the first block's word wrap turned over for all.
// False for any other command.
bool TextMenuCommandOnBlocks(HWND owner, UINT command, const std::vector<uint16_t>& blocks);

// The style the commands start from: the block's selection style, or the default style of the font kind with the
// font group valid and the document's default tracking, baseline shift and superscript.
void GetCurrentTextStyle(EDIT_TEXT_BLOCK_SESSION* block, TEXT_STYLE_MASK& valid, TextStyle& style, int fontKind);
// Whether the document holds a text of the tag.
bool HasTextOfTag(int16_t tag);

// The state of one text menu item: false for an id that is not one; checked -1 when the item has no check mark.
struct TextMenuItemState {
    bool enabled = true;
    int checked = -1;
};
// With blocks selected (and none edited) the justification and word-wrap items show no check: the blocks may differ.
bool GetTextMenuItemState(UINT command, EDIT_TEXT_BLOCK_SESSION* block, TextMenuItemState& state,
                          bool blocksSelected = false);
// The font dialog, the sizes (29643-29654, larger, smaller, other, fixed) and the styles (plain, bold, italic,
// underline, hidden).
bool IsTextStyleCommand(UINT command);
// The font, size and style commands on the one style of a whole text: true when the command is one of them; the
// style then holds what the user changed (changed tells whether anything did) and caption the undo step's caption.
bool TextStyleCommand(HWND owner, UINT command, TextStyle& style, bool& changed, int32_t& caption);
// The state of a font, size or style item from such a style; false for any other item.
bool GetTextStyleMenuItemState(UINT command, const TextStyle& style, TextMenuItemState& state);
// Enables and checks every text menu item of the main menu.
void UpdateTextMenus(EDIT_TEXT_BLOCK_SESSION* block);
