/*
 * Carries out text menu commands on the block being edited. Most style commands read the
 * selection's style and the mask of its uniform attributes, then build a new style with a second
 * mask naming what changes, which the block applies as a command with an undo caption.
 * TextMenuCommand tries the groups of commands in turn and answers whether one took the command.
 * The font and symbol dialogs note the selection before they open and set it again before the
 * change is made.
 */
#include "Scv/TextMenus.h"

#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/EditTextBlock.h"
#include "Scv/FontDialogs.h"
#include "Scv/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Ties a menu command to its bit in the style mask and its flag in the font's effect word, which
// are numbered separately.
struct EffectToggle {
    UINT command;
    int bit;
    uint16_t effect;
};
constexpr EffectToggle kToggles[] = {
    {TextMenuId::Bold, TextStyleBit::Bold, FontEffect::Bold},
    {TextMenuId::Italic, TextStyleBit::Italic, FontEffect::Italic},
    {TextMenuId::Underline, TextStyleBit::Underline, FontEffect::Underline},
    {TextMenuId::Hidden, TextStyleBit::Hidden, FontEffect::Hidden},
};

constexpr char16_t kHardHyphen[] = u"\u2011";
constexpr char16_t kHardSpace[] = u"\u00A0";

// The insert commands and the inserts they put at the caret.
struct InsertCommand {
    UINT command;
    CaretToken token;
};
// Looked up by searching, because the ids have gaps and follow no order of the tokens.
constexpr InsertCommand kInserts[] = {
    {29620, tti_date},        {29621, tti_time},      {29622, tti_page},     {29624, tti_composer},
    {29625, tti_title},       {29626, tti_copyright}, {29627, tti_sharp},    {29628, tti_flat},
    {29629, tti_natural},     {29633, tti_fdate},     {29636, tti_cprsym},   {29637, tti_value},
    {29638, tti_control},     {29639, tti_pass},      {29640, tti_subTitle}, {29641, tti_arranger},
    {29642, tti_lyricist},    {53160, tti_partname},  {58539, tti_dbflat},   {58540, tti_dbsharp},
    {58541, tti_description}, {58542, tti_filename},  {58543, tti_perftime}, {58544, tti_totpages},
};
// The performance time insert shows minutes and seconds.
constexpr int32_t kPerformanceTimeFormat = 4;

// The style is a working copy owned by RunSizeDialog, while changed is the caller's own mask,
// written when OK is chosen.
struct SizeDialogState {
    TextStyle* style;
    const TEXT_STYLE_MASK* valid;
    TEXT_STYLE_MASK* changed;
};

int SizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto& state = *static_cast<SizeDialogState*>(userData);
    using namespace TextSizeDialog;
    if (message == WM_INITDIALOG) {
        // With mixed sizes the field is not filled in; if it is still empty on OK, the size stays
        // out of the changed mask.
        if (state.valid->GetBit(TextStyleBit::Size))
            SetDlgItemInt(dialog, kSizeField, static_cast<UINT>(state.style->font.size), TRUE);
        // The box must have three states before it can show the undecided one set next.
        SetDlgItemThreeState(dialog, kFixedBox, true);
        CheckDlgButton(dialog, kFixedBox,
                       !state.valid->GetBit(TextStyleBit::Absolute)     ? BST_INDETERMINATE
                       : (state.style->font.efx & FontEffect::Absolute) ? BST_CHECKED
                                                                        : BST_UNCHECKED);
        SelectDlgItemText(dialog, kSizeField, 0, -1);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, kSizeField, text, 16);
        if (text[0]) {
            std::string digits;
            // A unit outside ASCII becomes a question mark, where the number parsing stops: "12½"
            // is read as 12.
            for (const WCHAR* c = text; *c; ++c)
                digits += *c < 0x80 ? static_cast<char>(*c) : '?';
            const long size = std::strtol(digits.c_str(), nullptr, 10);
            // Clamped before narrowing, so 40000 becomes 32767 instead of wrapping to -25536.
            state.style->font.size = static_cast<int16_t>(std::clamp<long>(size, INT16_MIN, INT16_MAX));
            state.changed->SetBit(TextStyleBit::Size, false, false);
        }
        const UINT fixed = IsDlgButtonChecked(dialog, kFixedBox);
        // An undecided box leaves both effect and mask alone, so a mixed selection keeps its
        // mixture. Otherwise this one flag changes and the other effects stay.
        if (fixed != BST_INDETERMINATE) {
            state.style->font.efx =
                static_cast<uint16_t>(fixed == BST_CHECKED ? state.style->font.efx | FontEffect::Absolute
                                                           : state.style->font.efx & ~FontEffect::Absolute);
            state.changed->SetBit(TextStyleBit::Absolute, false, false);
        }
        EndDialogBool(dialog, TRUE);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return TRUE;
    }
    return FALSE;
}

// The code point as the UTF-16 units of a text.
std::u16string CodePointText(int32_t codePoint) {
    // Zero, negative values, lone surrogates and values above the Unicode range give an empty
    // text, for which the caller inserts nothing.
    if (codePoint <= 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    if (codePoint < 0x10000)
        return std::u16string(1, static_cast<char16_t>(codePoint));
    // Splits the offset into two halves of ten bits: U+1D11E gives v = 0xD11E, hence 0xD800 + 0x34
    // = 0xD834 and 0xDC00 + 0x11E = 0xDD1E.
    const int32_t v = codePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// The symbol dialog on the selection's first character in its style; the chosen character goes in at the caret.
void SymbolCommand(HWND owner, EDIT_TEXT_BLOCK_SESSION& block, const TextStyle& current) {
    ScvUString selected;
    block.GetPlainTextU(selected, true);
    const char16_t* units = selected.GetText();
    int32_t character = units && units[0] ? units[0] : 0;
    // Joins a surrogate pair into one code point, the reverse of CodePointText: 0xD834, 0xDD1E
    // gives 0x1D11E. Reading the second unit is within bounds because the first is not the
    // terminator. An empty selection starts the dialog at 0.
    if (units && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        character = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    const int anchor = block.Anchor(), caret = block.Caret();
    const bool beforeBreak = block.CaretBeforeBreak();
    if (!RunSymbolSelectDialog(owner, character, current.font))
        return;
    // The insertion works at the block's caret, so the selection noted before the dialog is put
    // back first, with the caret on the same side of a line break.
    block.SetSelection(anchor, caret, false, beforeBreak);
    const std::u16string text = CodePointText(character);
    if (!text.empty())
        block.InsertTextCommand(nullptr, text.c_str(), false);
}

// The style and the mask of what a style command changes; false for any other command.
bool StyleChange(UINT command, const TextStyle& current, const TEXT_STYLE_MASK& valid, TextStyle& style,
                 TEXT_STYLE_MASK& mask, int& mode) {
    // The mask is only added to here, so the caller must pass it clear; attributes it does not
    // name may keep the current values in the style.
    style = current;
    mode = CopyMaskedAttributes;
    if (command >= TextMenuId::FirstSize && command <= TextMenuId::LastSize) {
        // The id's distance from the first size is the table index: the first id plus 3 gives 9
        // points. The id range and the table must therefore stay equally long.
        style.font.size = kTextMenuSizes[command - TextMenuId::FirstSize];
        mask.SetBit(TextStyleBit::Size, false, false);
        return true;
    }
    if (command == TextMenuId::SizeLarger || command == TextMenuId::SizeSmaller) {
        // Here the size field holds a step of one up or down, not a size, and the mode tells the
        // block to add it.
        style.font.size = command == TextMenuId::SizeLarger ? 1 : -1;
        mask.SetBit(TextStyleBit::Size, false, false);
        mode = AddRelativeSize;
        return true;
    }
    if (command == TextMenuId::Plain) {
        // All effect flags are cleared in the style, but the mask decides what reaches the text:
        // the style group, with Hidden marked separately.
        style.font.efx = 0;
        SetStyleGroup(mask, true);
        mask.SetBit(TextStyleBit::Hidden, false, false);
        return true;
    }
    for (const EffectToggle& t : kToggles) {
        if (t.command != command)
            continue;
        // A uniform attribute turns over; a mixed one is set everywhere.
        const bool on = valid.GetBit(t.bit) ? !(current.font.efx & t.effect) : true;
        style.font.efx = static_cast<uint16_t>(on ? style.font.efx | t.effect : style.font.efx & ~t.effect);
        mask.SetBit(t.bit, false, false);
        return true;
    }
    return false;
}

// The font dialog on the selection's style, its first character as the sample; what the user fixed is applied.
void FontDialogCommand(HWND owner, EDIT_TEXT_BLOCK_SESSION& block, const TextStyle& current,
                       const TEXT_STYLE_MASK& valid) {
    ScvUString selected;
    block.GetPlainTextU(selected, true);
    const std::u16string all = selected.GetText() ? selected.GetText() : u"";
    // Taking a substring at 0 is valid for an empty text too, so without a selection the sample is
    // simply empty.
    const ScvUString sample(all.substr(0, 1).c_str());
    MENSORFONT font = current.font;
    TEXT_STYLE_MASK fixed;
    const int anchor = block.Anchor(), caret = block.Caret();
    const bool beforeBreak = block.CaretBeforeBreak();
    if (!RunMaskedFontDialog(owner, font, sample, valid, fixed, false, true, true))
        return;
    block.SetSelection(anchor, caret, false, beforeBreak);
    // The dialog edits a copy of the font; the rest of the style comes from the selection, and the
    // fixed mask names the attributes to apply.
    TextStyle style = current;
    style.font = font;
    block.ApplyStyleCommand(TextEditCaption::Font, style, fixed, CopyMaskedAttributes);
}

} // namespace

bool RunSizeDialog(HWND owner, TextStyle& style, const TEXT_STYLE_MASK& valid, TEXT_STYLE_MASK& changed) {
    // Editing a copy leaves the caller's style as it was when the dialog is cancelled.
    TextStyle edited = style;
    SizeDialogState state{&edited, &valid, &changed};
    if (!RunModalDialogBool(TextSizeDialog::kTemplate, SizeDialogProc, owner, &state, ResourceLibraryHandle))
        return false;
    style = edited;
    return true;
}

bool TextMenuCommand(HWND owner, UINT command, EDIT_TEXT_BLOCK_SESSION* block, int) {
    // The document's defaults and selected text handles are not edited here yet: only the edited block.
    if (!block)
        return false;
    if (command == TextMenuId::SelectAll) {
        block->SelectAll();
        return false;
    }
    TextStyle current, style;
    TEXT_STYLE_MASK valid, mask;
    block->GetSelectionStyle(current, valid);
    int mode = CopyMaskedAttributes;
    if (command == TextMenuId::SizeDialog) {
        style = current;
        // OK with nothing given makes no undo step. The command counts as handled in any case,
        // even when cancelled.
        if (RunSizeDialog(owner, style, valid, mask) && mask.AnyIs(0, TextStyleBit::Count - 1, 1))
            block->ApplyStyleCommand(TextEditCaption::Size, style, mask, mode);
        return true;
    }
    for (const InsertCommand& insert : kInserts) {
        if (insert.command != command)
            continue;
        CaretInsert value;
        value.token = static_cast<int16_t>(insert.token);
        if (insert.token == tti_perftime)
            value.timeFormat = kPerformanceTimeFormat;
        block->BeginCommand(TextEditCaption::Insert);
        // The result is negated: a failed insert ends the command with true, while the completed
        // changes below end theirs with false.
        block->EndCommand(!block->InsertCaretCommand(value));
        return true;
    }
    if (StyleChange(command, current, valid, style, mask, mode)) {
        // The caption depends on the order of the ids: the toggles must lie at or above Bold and
        // the size commands below it, or a step gets the wrong caption.
        const int32_t caption = (command == TextMenuId::Plain || command >= TextMenuId::Bold) ? TextEditCaption::Style
                                                                                              : TextEditCaption::Size;
        block->ApplyStyleCommand(caption, style, mask, mode);
        return true;
    }
    if (command >= TextMenuId::FirstJustification && command <= TextMenuId::LastJustification) {
        const int justification = static_cast<int>(command - TextMenuId::FirstJustification);
        // Choosing the justification already in force makes no undo step.
        if (justification != block->GetJustification()) {
            block->BeginCommand(TextEditCaption::Justification);
            block->SetJustification(justification);
            block->Layout();
            block->EndCommand(false);
        }
        return true;
    }
    switch (command) {
    case TextMenuId::FontDialog:
        FontDialogCommand(owner, *block, current, valid);
        return true;
    case TextMenuId::Symbol:
        SymbolCommand(owner, *block, current);
        return true;
    case TextMenuId::WordWrap:
        block->BeginCommand(TextEditCaption::WordWrap);
        block->SetWordWrap(!block->GetWordWrap());
        block->EndCommand(false);
        return true;
    case TextMenuId::HardHyphen:
        // The insertion is called without a begin and end pair around it, as is the style command,
        // unlike the justification and word-wrap changes.
        block->InsertTextCommand(nullptr, kHardHyphen, false);
        return true;
    case TextMenuId::HardSpace:
        block->InsertTextCommand(nullptr, kHardSpace, false);
        return true;
    default:
        return false;
    }
}
