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
struct MENSORFONT;

// The symbol selector of the dialogs over the score that the Symbol command opens on the selection's character in its
// font, as they register it at start-up; true with the character chosen. The command does nothing while none is
// registered.
using SymbolChooser = bool (*)(HWND owner, int32_t& character, const MENSORFONT& font);
void RegisterSymbolChooser(SymbolChooser chooser);
// Registers the selector where it is defined: `const SymbolChooserRegistration symbols(&Run...);`.
struct SymbolChooserRegistration {
    explicit SymbolChooserRegistration(SymbolChooser chooser) { RegisterSymbolChooser(chooser); }
};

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
// The dialogs it opens are owned by owner.
bool DoTextMenuCommand(UINT command, EDIT_TEXT_BLOCK_SESSION* block, int fontKind, HWND owner);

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
void UpdateTextMenu(EDIT_TEXT_BLOCK_SESSION* block);
