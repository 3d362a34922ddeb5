#include "Scv/TextMenus.h"

#include "Mensor/Util/MensorFont.h"
#include "Scv/EditTextBlock.h"
#include "Scv/FontDialogs.h"

#include <iterator>

namespace {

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

// The style and the mask of what a style command changes; false for any other command.
bool StyleChange(UINT command, const TextStyle& current, const TEXT_STYLE_MASK& valid, TextStyle& style,
                 TEXT_STYLE_MASK& mask, int& mode) {
    style = current;
    mode = CopyMaskedAttributes;
    if (command >= TextMenuId::FirstSize && command <= TextMenuId::LastSize) {
        style.font.size = kTextMenuSizes[command - TextMenuId::FirstSize];
        mask.SetBit(TextStyleBit::Size, false, false);
        return true;
    }
    if (command == TextMenuId::SizeLarger || command == TextMenuId::SizeSmaller) {
        style.font.size = command == TextMenuId::SizeLarger ? 1 : -1;
        mask.SetBit(TextStyleBit::Size, false, false);
        mode = AddRelativeSize;
        return true;
    }
    if (command == TextMenuId::Plain) {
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
    const ScvUString sample(all.substr(0, 1).c_str());
    MENSORFONT font = current.font;
    TEXT_STYLE_MASK fixed;
    const int anchor = block.Anchor(), caret = block.Caret();
    const bool beforeBreak = block.CaretBeforeBreak();
    if (!RunMaskedFontDialog(owner, font, sample, valid, fixed, false, true, true))
        return;
    block.SetSelection(anchor, caret, false, beforeBreak);
    TextStyle style = current;
    style.font = font;
    block.ApplyStyleCommand(TextEditCaption::Font, style, fixed, CopyMaskedAttributes);
}

} // namespace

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
    if (StyleChange(command, current, valid, style, mask, mode)) {
        const int32_t caption = (command == TextMenuId::Plain || command >= TextMenuId::Bold) ? TextEditCaption::Style
                                                                                              : TextEditCaption::Size;
        block->ApplyStyleCommand(caption, style, mask, mode);
        return true;
    }
    if (command >= TextMenuId::FirstJustification && command <= TextMenuId::LastJustification) {
        const int justification = static_cast<int>(command - TextMenuId::FirstJustification);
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
    case TextMenuId::WordWrap:
        block->BeginCommand(TextEditCaption::WordWrap);
        block->SetWordWrap(!block->GetWordWrap());
        block->EndCommand(false);
        return true;
    case TextMenuId::HardHyphen:
        block->InsertTextCommand(nullptr, kHardHyphen, false);
        return true;
    case TextMenuId::HardSpace:
        block->InsertTextCommand(nullptr, kHardSpace, false);
        return true;
    default:
        return false;
    }
}
