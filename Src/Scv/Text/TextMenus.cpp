/*
 * Carries out the text menu's commands and works out the enabled and checked state of its items. A
 * command goes into the open editing session, onto a list of whole blocks or, with neither, into
 * the document's text defaults. Style commands have one form on all three routes: a TextStyle with
 * the new values, a mask of the attributes to take from it, and a mode that tells whether the size
 * is a value or a step. The dialogs fill in the same style and mask, and an empty mask stands for
 * no change.
 */
#include "Scv/Text/TextMenus.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TextPlacementOptions.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Mfc/WindowMenuHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Ties a style command to its mask bit and to its flag in the font's effects word. StyleChange
// finds the toggles by searching the table of these, so a command without a row there is no toggle
// to it.
struct EffectToggle {
    UINT command;
    int bit;
    uint16_t effect;
};
constexpr EffectToggle kToggles[] = {
    {kCmdTextStyleBold, TextStyleBit::Bold, FontEffect::Bold},
    {kCmdTextStyleItalic, TextStyleBit::Italic, FontEffect::Italic},
    {kCmdTextStyleUnderline, TextStyleBit::Underline, FontEffect::Underline},
    {kCmdTextStyleHidden, TextStyleBit::Hidden, FontEffect::Hidden},
};

// U+2011 is the non-breaking hyphen: a line does not wrap after it as it may after a plain hyphen.
constexpr char16_t kHardHyphen[] = u"\u2011";
// U+00A0 is the no-break space, which keeps the words on its two sides on one line.
constexpr char16_t kHardSpace[] = u"\u00A0";

// The insert commands and the inserts they put at the caret.
struct InsertCommand {
    UINT command;
    CaretToken token;
};
// One row serves three places: DoTextMenuCommand inserts its token, NeedsBlock ties the command to
// an open session, and UpdateTextMenu refreshes its item. The ids have gaps, so the table is
// searched, not indexed.
constexpr InsertCommand kInserts[] = {
    {29620, tti_date},        {29621, tti_time},      {29622, tti_page},     {29624, tti_composer},
    {29625, tti_title},       {29626, tti_copyright}, {29627, tti_sharp},    {29628, tti_flat},
    {29629, tti_natural},     {29633, tti_fdate},     {29636, tti_cprsym},   {29637, tti_value},
    {29638, tti_control},     {29639, tti_pass},      {29640, tti_subTitle}, {29641, tti_arranger},
    {29642, tti_lyricist},    {53160, tti_partname},  {58539, tti_dbflat},   {58540, tti_dbsharp},
    {58541, tti_description}, {58542, tti_filename},  {58543, tti_perftime}, {58544, tti_totpages},
};
// These ids span the rows of tti_value, tti_control and tti_pass. The range is tested only for the
// menu state; the insert loop in DoTextMenuCommand still knows the three commands.
constexpr UINT kFirstUnofferedInsert = 29637, kLastUnofferedInsert = 29639;
// The performance time insert shows minutes and seconds.
constexpr int32_t kPerformanceTimeFormat = 4;

// What RunSizeDialog lends the dialog procedure while the dialog is up: style is a working copy,
// valid is only read, and changed gets its bits on OK alone.
struct SizeDialogState {
    TextStyle* style;
    const TEXT_STYLE_MASK* valid;
    TEXT_STYLE_MASK* changed;
};

int SizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto& state = *static_cast<SizeDialogState*>(userData);
    using namespace TextSizeDialog;
    if (message == WM_INITDIALOG) {
        // A size that differs over the selection leaves the field blank. With 10 and 12 point text
        // selected the user sees an empty field, and if it is still empty on OK the size bit stays
        // clear and both sizes survive.
        if (state.valid->GetBit(TextStyleBit::Size))
            SetDlgItemInt(dialog, kSizeField, static_cast<UINT>(state.style->font.size), TRUE);
        // The box has three states even when the attribute is uniform, so the undecided state must
        // be handled on OK in either case.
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
        // An empty field means that the size is left alone, which is not the same as a size of 0.
        if (text[0]) {
            std::string digits;
            // strtol needs narrow characters. A character outside ASCII becomes a question mark,
            // which ends the number there instead of being cut down to some other character that
            // might be a digit.
            for (const WCHAR* c = text; *c; ++c)
                digits += *c < 0x80 ? static_cast<char>(*c) : '?';
            const long size = std::strtol(digits.c_str(), nullptr, 10);
            // The size is stored in 16 bits, so the value is clamped before the cast: 99999
            // becomes 32767 and does not wrap to a negative size.
            state.style->font.size = static_cast<int16_t>(std::clamp<long>(size, INT16_MIN, INT16_MAX));
            state.changed->SetBit(TextStyleBit::Size, false, false);
        }
        const UINT fixed = IsDlgButtonChecked(dialog, kFixedBox);
        // An undecided box changes neither the flag nor the mask, so mixed text keeps its mixture.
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
    // Zero, negative values, values above the Unicode range and lone surrogates give an empty
    // text, which SymbolCommand takes as nothing to insert.
    if (codePoint <= 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return {};
    if (codePoint < 0x10000)
        return std::u16string(1, static_cast<char16_t>(codePoint));
    // Code points from 0x10000 up need two units: the upper ten bits of the rest go into the high
    // surrogate, the lower ten into the low one. For 0x1D11E the rest is 0xD11E, which gives
    // 0xD834 and 0xDD1E.
    const int32_t v = codePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// Null until RegisterSymbolChooser is called; until then the symbol command does nothing.
SymbolChooser registeredSymbolChooser = nullptr;

// The symbol dialog on the selection's first character in its style; the chosen character goes in at the caret.
void SymbolCommand(HWND owner, EDIT_TEXT_BLOCK_SESSION& block, const TextStyle& current) {
    ScvUString selected;
    block.GetPlainTextU(selected, true);
    const char16_t* units = selected.GetText();
    // An empty selection starts the chooser on 0. A surrogate pair is joined into one code point
    // below, the reverse of CodePointText; looking at the second unit is within bounds because a
    // non-zero first unit is followed at least by the terminator.
    int32_t character = units && units[0] ? units[0] : 0;
    if (units && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        character = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    // The selection is noted before the chooser opens and set again afterwards, so that the
    // character lands where the user was even if the selection moved while the dialog was up. The
    // before-break flag belongs to it, as anchor and caret alone do not carry it.
    const int anchor = block.Anchor(), caret = block.Caret();
    const bool beforeBreak = block.CaretBeforeBreak();
    if (!registeredSymbolChooser || !registeredSymbolChooser(owner, character, current.font))
        return;
    block.SetSelection(anchor, caret, false, beforeBreak);
    const std::u16string text = CodePointText(character);
    if (!text.empty())
        block.InsertTextCommand(nullptr, text.c_str(), false);
}

// The style and the mask of what a style command changes; false for any other command.
bool StyleChange(UINT command, const TextStyle& current, const TEXT_STYLE_MASK& valid, TextStyle& style,
                 TEXT_STYLE_MASK& mask, int& mode) {
    // style starts as a full copy of current, but only the attributes marked in mask count for the
    // caller. The mask is added to and not cleared here, so it has to come in empty.
    style = current;
    mode = CopyMaskedAttributes;
    if (command >= kCmdTextSize3 && command <= kCmdTextSize72) {
        // The size commands must have consecutive ids in the order of kTextMenuSizes, because the
        // distance from the first one is the index into that table.
        style.font.size = kTextMenuSizes[command - kCmdTextSize3];
        mask.SetBit(TextStyleBit::Size, false, false);
        return true;
    }
    if (command == kCmdTextSizeLarger || command == kCmdTextSizeSmaller) {
        // Here the size field holds a step of 1 or -1 and not a size. It makes sense only together
        // with the AddRelativeSize mode, so style, mask and mode must be passed on as a set;
        // copied as a plain value it would make the text 1 or -1 in size.
        style.font.size = command == kCmdTextSizeLarger ? 1 : -1;
        mask.SetBit(TextStyleBit::Size, false, false);
        mode = AddRelativeSize;
        return true;
    }
    if (command == kCmdTextStylePlain) {
        style.font.efx = 0;
        mask.SetStyleGroup(true);
        // Hidden is marked besides the style group, so that Plain also takes hidden text back to
        // visible.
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
    // Only the first UTF-16 unit of the selection goes to the dialog as its sample; an empty
    // selection gives an empty sample.
    const ScvUString sample(all.substr(0, 1).c_str());
    MENSORFONT font = current.font;
    TEXT_STYLE_MASK fixed;
    const int anchor = block.Anchor(), caret = block.Caret();
    const bool beforeBreak = block.CaretBeforeBreak();
    if (!RunFontStyleDialog(owner, font, sample, valid, fixed, false, true, true))
        return;
    // ApplyStyleCommand has no range of its own and works on the session's selection, so the one
    // noted before the dialog is put back first.
    block.SetSelection(anchor, caret, false, beforeBreak);
    TextStyle style = current;
    style.font = font;
    block.ApplyStyleCommand(TextEditCaption::Font, style, fixed, CopyMaskedAttributes);
}

// The font dialog, the size dialog and the size and style commands on a style: what the user changed (style, mask
// and mode; the mask empty when nothing was) and the caption; false for any other command.
bool StyleCommandChange(HWND owner, UINT command, const TextStyle& current, const TEXT_STYLE_MASK& valid,
                        TextStyle& style, TEXT_STYLE_MASK& mask, int& mode, int32_t& caption) {
    style = current;
    mode = CopyMaskedAttributes;
    if (command == kCmdTextSizeOther) {
        caption = TextEditCaption::Size;
        // Cancelling empties the mask but the function still returns true: the command was
        // recognised and there is just nothing to apply. Callers therefore test the mask apart
        // from the result.
        if (!RunSizeDialog(owner, style, valid, mask))
            mask = TEXT_STYLE_MASK();
    } else if (command == kCmdTextFont) {
        caption = TextEditCaption::Font;
        MENSORFONT font = current.font;
        if (RunFontStyleDialog(owner, font, ScvUString(u""), valid, mask, false, true, true))
            style.font = font;
        else
            mask = TEXT_STYLE_MASK();
    } else if (StyleChange(command, current, valid, style, mask, mode)) {
        // StyleChange has accepted the command, so it is a size, Plain or a toggle. The comparison
        // relies on the size ids lying below the id of Bold; Plain is tested by itself.
        caption = (command == kCmdTextStylePlain || command >= kCmdTextStyleBold) ? TextEditCaption::Style
                                                                                  : TextEditCaption::Size;
    } else {
        return false;
    }
    return true;
}

// The same on a style: result is current with what the user changed, changed whether anything was.
bool StyleCommandResult(HWND owner, UINT command, const TextStyle& current, const TEXT_STYLE_MASK& valid,
                        TextStyle& result, bool& changed, int32_t& caption) {
    TextStyle style;
    TEXT_STYLE_MASK mask;
    int mode = CopyMaskedAttributes;
    // result and changed are set before anything can return, so a caller that gets false still
    // holds the unchanged style.
    result = current;
    changed = false;
    if (!StyleCommandChange(owner, command, current, valid, style, mask, mode, caption))
        return false;
    // A cancelled dialog, or one closed with OK but nothing decided, leaves no bit set and counts
    // as no change.
    changed = mask.AnyIs(0, TextStyleBit::Count - 1, 1);
    if (changed)
        mask.CopyMaskedStyle(result, style, mode);
    return true;
}

// The check marks of the size and style items from a style; false for any other item.
bool StyleItemState(UINT command, const TextStyle& style, const TEXT_STYLE_MASK& valid, TextMenuItemState& state) {
    // Calling check, even with false, turns checked from its initial value into 0 or 1, which
    // marks the item as one that has a check mark.
    auto check = [&](bool on) { state.checked = on ? 1 : 0; };
    if (command >= kCmdTextSize3 && command <= kCmdTextSize72) {
        check(valid.GetBit(TextStyleBit::Size) && style.font.size == kTextMenuSizes[command - kCmdTextSize3]);
    } else if (command == kCmdTextSizeOther) {
        // Checked when the size is uniform but has no menu item of its own, so for a uniform size
        // exactly one side, the listed sizes or this item, can show it.
        check(valid.GetBit(TextStyleBit::Size) && std::find(std::begin(kTextMenuSizes), std::end(kTextMenuSizes),
                                                            style.font.size) == std::end(kTextMenuSizes));
    } else if (command == kCmdTextSizeFixed) {
        check(valid.GetBit(TextStyleBit::Absolute) && (style.font.efx & FontEffect::Absolute));
    } else if (command == kCmdTextStylePlain) {
        // The fixed-size flag shares the effects word but has its own item, so it is masked out:
        // text with no effect but a fixed size still counts as plain.
        check(valid.IsStyleGroupSet() && (style.font.efx & ~FontEffect::Absolute) == 0);
    } else if (command == kCmdTextStyleBold || command == kCmdTextStyleItalic || command == kCmdTextStyleUnderline ||
               command == kCmdTextStyleStrikeout || command == kCmdTextStyleHidden) {
        const uint16_t effect = command == kCmdTextStyleItalic      ? FontEffect::Italic
                                : command == kCmdTextStyleUnderline ? FontEffect::Underline
                                : command == kCmdTextStyleStrikeout ? FontEffect::Strikeout
                                : command == kCmdTextStyleHidden    ? FontEffect::Hidden
                                                                    : FontEffect::Bold;
        check(valid.IsStyleGroupSet() && (style.font.efx & effect));
    } else {
        return false;
    }
    return true;
}

// The default alignment of new page texts, kept as a page text's flag word keeps its own: the horizontal alignment in
// bits 2-3, the vertical one in bits 8-9 and the page-edge flags in bits 6 and 10, set and cleared together.
constexpr uint16_t kDefaultHAlignShift = 2, kDefaultVAlignShift = 8;
constexpr uint16_t kDefaultHAlignMask = PageTextFlag::HAlignEvenMask;
constexpr uint16_t kDefaultPageEdge = PageTextFlag::HPageEdge | PageTextFlag::VPageEdge;

// The getters below read this word from the options each time. For 0x0208 the horizontal part is
// 0x08 shifted down by 2, which is 2 (centre), and the vertical part is 0x200 shifted down by 8,
// also 2.
uint16_t DefaultPageTextFlags() {
    return static_cast<uint16_t>(GetDocOptions().defaultPageTextFlags);
}
int DefaultHAlign() {
    return (DefaultPageTextFlags() & kDefaultHAlignMask) >> kDefaultHAlignShift;
}
int DefaultVAlign() {
    return (DefaultPageTextFlags() & PageTextFlag::VAlignMask) >> kDefaultVAlignShift;
}

// The alignment each alignment item sets (0 left or top, 1 right or bottom, 2 centre), in item order.
constexpr int AlignmentValue(UINT command) {
    // The six ids must follow each other as left, centre, right, top, middle, bottom. Bottom is 5
    // places after left, 5 % 3 is 2, and entry 2 gives the value 1. The two page-edge commands
    // after them must not be passed in.
    constexpr int kValues[] = {0, 2, 1};
    return kValues[(command - kCmdTextAlignmentLeft) % 3];
}

// One undoable change of the document's text defaults; an edit that changes nothing leaves no step.
template <class Change> void ChangeTextDefaults(int32_t caption, Change change) {
    // The first save comes before the transaction opens, so option values still waiting to be
    // saved do not end up in this step. The second has to come before the transaction ends, or the
    // new values would lie outside it.
    SaveDocumentOptions();
    StartEditTransaction(caption);
    change(GetDocOptions());
    SaveDocumentOptions();
    EndEditTransaction(false, true);
}

// The commands on the defaults: true when the command is one of them.
bool DefaultsCommand(HWND owner, UINT command, int fontKind) {
    TextStyle current, style;
    TEXT_STYLE_MASK valid;
    // A null session asks for the defaults, in which every attribute read has one value, so a
    // toggle here turns over the default's own effect.
    GetCurrentTextStyle(nullptr, valid, current, fontKind);
    bool changed = false;
    int32_t caption = 0;
    // A recognised style command returns true even when the user cancelled its dialog; the
    // defaults are written only if something changed.
    if (StyleCommandResult(owner, command, current, valid, style, changed, caption)) {
        // The style goes to the font kind's default font and the default spacing.
        if (changed)
            ChangeTextDefaults(caption, [&](DOCOPTIONBLOCK& options) {
                SetDefaultFont(fontKind, style.font.font, style.font.size, style.font.efx);
                options.defaultTextTracking = style.tracking;
                options.defaultTextBaselineShift = style.baselineShiftMVPU;
                options.defaultTextSuperscript = style.superscript;
            });
        return true;
    }
    const DOCOPTIONBLOCK& options = GetDocOptions();
    if (command >= kCmdTextJustificationLeft && command <= kCmdTextJustificationForcedFull) {
        const auto justification = static_cast<uint16_t>(command - kCmdTextJustificationLeft);
        // Choosing the justification that is already set opens no transaction.
        if (justification != options.textBlockJustification)
            ChangeTextDefaults(TextEditCaption::Justification,
                               [&](DOCOPTIONBLOCK& o) { o.textBlockJustification = justification; });
        return true;
    }
    if (command == kCmdTextWordWrap) {
        ChangeTextDefaults(TextEditCaption::WordWrap,
                           [](DOCOPTIONBLOCK& o) { o.textBlockWordWrap = !o.textBlockWordWrap; });
        return true;
    }
    if (command >= kCmdTextAlignmentLeft && command <= kCmdTextAlignmentFromPageMargins) {
        // The new word is built in a copy and compared with the stored one, so choosing the
        // present alignment does nothing. From 0x0208, Right clears bits 2-3 and puts 1 there,
        // giving 0x0204; Bottom would give 0x0108. The upper limits are tested in turn, so the ids
        // must run from the horizontal items over the vertical ones to the page-edge items.
        uint16_t flags = DefaultPageTextFlags();
        if (command <= kCmdTextAlignmentRight)
            flags =
                static_cast<uint16_t>((flags & ~kDefaultHAlignMask) | (AlignmentValue(command) << kDefaultHAlignShift));
        else if (command <= kCmdTextAlignmentBottom)
            flags = static_cast<uint16_t>((flags & ~PageTextFlag::VAlignMask) |
                                          (AlignmentValue(command) << kDefaultVAlignShift));
        else
            flags = static_cast<uint16_t>(command == kCmdTextAlignmentFromPageEdges ? flags | kDefaultPageEdge
                                                                                    : flags & ~kDefaultPageEdge);
        if (flags != DefaultPageTextFlags())
            ChangeTextDefaults(TextEditCaption::Alignment, [&](DOCOPTIONBLOCK& o) { o.defaultPageTextFlags = flags; });
        return true;
    }
    return false;
}

// The commands that act only on an edited block.
bool NeedsBlock(UINT command) {
    // Used in two ways: DoTextMenuCommand refuses these commands without a session, and
    // GetTextMenuItemState disables their items then.
    if (command == kCmdTextHardHyphen || command == kCmdTextHardSpace || command == kCmdTextSymbol ||
        command == kCmdTextSelectAll)
        return true;
    return std::any_of(std::begin(kInserts), std::end(kInserts),
                       [&](const InsertCommand& insert) { return insert.command == command; });
}

// False when there is no current view. Besides the alignment items, the two items for attaching
// new texts are enabled by this as well.
bool TextAlignmentShown() {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page;
}

// Every item the menu update sets.
constexpr UINT kTextMenuItems[] = {
    kCmdTextHardHyphen,
    kCmdTextHardSpace,
    kCmdTextFont,
    kCmdTextWordWrap,
    kCmdTextPageInserts,
    29610,
    29611,
    29612,
    29613,
    29614,
    kCmdTextJustifyOption,
    29643,
    29644,
    29645,
    29646,
    29647,
    29648,
    29649,
    29650,
    29651,
    29652,
    29653,
    29654,
    kCmdTextSizeFixed,
    kCmdTextSizeLarger,
    kCmdTextSizeSmaller,
    kCmdTextSizeOther,
    kCmdTextStylePlain,
    kCmdTextStyleBold,
    kCmdTextStyleItalic,
    kCmdTextStyleUnderline,
    kCmdTextStyleStrikeout,
    kCmdTextStyleHidden,
    kCmdTextSymbol,
    kCmdTextAlignmentLeft,
    kCmdTextAlignmentCenter,
    kCmdTextAlignmentRight,
    kCmdTextAlignmentTop,
    kCmdTextAlignmentMiddle,
    kCmdTextAlignmentBottom,
    kCmdTextAlignmentFromPageEdges,
    kCmdTextAlignmentFromPageMargins,
    kCmdTextNewTextAttachedToMeasures,
    kCmdTextNewTextAttachedToThePage,
    29709,
    29710,
    29711,
    kCmdTextBlockList,
    kCmdTextSelectAll,
};

} // namespace

void RegisterSymbolChooser(SymbolChooser chooser) {
    registeredSymbolChooser = chooser;
}

bool RunSizeDialog(HWND owner, TextStyle& style, const TEXT_STYLE_MASK& valid, TEXT_STYLE_MASK& changed) {
    // The dialog works on a copy, so Cancel leaves the caller's style as it was. The mask is lent
    // directly, but the procedure marks bits in it only on OK.
    TextStyle edited = style;
    SizeDialogState state{&edited, &valid, &changed};
    if (!RunModalDialogBool(TextSizeDialog::kTemplate, SizeDialogProc, owner, &state, ResourceLibraryHandle))
        return false;
    style = edited;
    return true;
}

bool DoTextMenuCommand(UINT command, EDIT_TEXT_BLOCK_SESSION* block, int fontKind, HWND owner) {
    // A program option: no undo step.
    if (command == kCmdTextNewTextAttachedToMeasures || command == kCmdTextNewTextAttachedToThePage) {
        NewTextAttachesToMeasure() = command == kCmdTextNewTextAttachedToMeasures;
        return true;
    }
    // Commands that need a session are turned away before DefaultsCommand is asked. What is left
    // changes the document's defaults, using the font kind given by the caller.
    if (!block)
        return !NeedsBlock(command) && DefaultsCommand(owner, command, fontKind);
    // Only the selection moves, no command is opened on the block, and the result is false as for
    // an unknown command.
    if (command == kCmdTextSelectAll) {
        block->SelectAll();
        return false;
    }
    TextStyle current, style;
    TEXT_STYLE_MASK valid, mask;
    block->GetSelectionStyle(current, valid);
    int mode = CopyMaskedAttributes;
    if (command == kCmdTextSizeOther) {
        style = current;
        // OK with an empty size field and an undecided box leaves the mask empty, and then no
        // style command is applied.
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
        // The result is turned round for EndCommand: a failed insert passes true, a successful one
        // false as the other commands here do.
        block->EndCommand(!block->InsertCaretCommand(value));
        return true;
    }
    if (StyleChange(command, current, valid, style, mask, mode)) {
        const int32_t caption = (command == kCmdTextStylePlain || command >= kCmdTextStyleBold) ? TextEditCaption::Style
                                                                                                : TextEditCaption::Size;
        block->ApplyStyleCommand(caption, style, mask, mode);
        return true;
    }
    if (command >= kCmdTextJustificationLeft && command <= kCmdTextJustificationForcedFull) {
        const int justification = static_cast<int>(command - kCmdTextJustificationLeft);
        // The present justification is compared first, so choosing it again opens no command. The
        // layout is redone inside the command, after the new value is set.
        if (justification != block->GetJustification()) {
            block->BeginCommand(TextEditCaption::Justification);
            block->SetJustification(justification);
            block->Layout();
            block->EndCommand(false);
        }
        return true;
    }
    switch (command) {
    case kCmdTextFont:
        FontDialogCommand(owner, *block, current, valid);
        return true;
    case kCmdTextSymbol:
        SymbolCommand(owner, *block, current);
        return true;
    case kCmdTextWordWrap:
        block->BeginCommand(TextEditCaption::WordWrap);
        block->SetWordWrap(!block->GetWordWrap());
        block->EndCommand(false);
        return true;
    case kCmdTextHardHyphen:
        block->InsertTextCommand(nullptr, kHardHyphen, false);
        return true;
    case kCmdTextHardSpace:
        block->InsertTextCommand(nullptr, kHardSpace, false);
        return true;
    default:
        return false;
    }
}

bool TextMenuCommandOnBlocks(HWND owner, UINT command, const std::vector<uint16_t>& blocks) {
    if (blocks.empty())
        return false;
    TextStyle current, style;
    TEXT_STYLE_MASK valid, mask;
    int mode = CopyMaskedAttributes;
    int32_t caption = 0;
    // No session is open here, so the starting style and its validity come from the defaults of
    // the text-block font kind.
    GetCurrentTextStyle(nullptr, valid, current, kTextBlockFontKind);
    // Each block's whole text restyled, or its definition's justification or word wrap set.
    std::function<bool(uint16_t)> change;
    if (StyleCommandChange(owner, command, current, valid, style, mask, mode, caption)) {
        // The command was one of ours but changes nothing, so true is returned without opening a
        // transaction.
        if (!mask.AnyIs(0, TextStyleBit::Count - 1, 1))
            return true;
        change = [&](uint16_t block) {
            STYLED_TEXT_STREAM text;
            // A block whose text does not load is passed over and does not count as changed; the
            // other blocks are still handled.
            if (text.LoadBlockText(block) == 0)
                return false;
            text.ApplyStyleToRange(0, text.GetSize(), style, mask, mode);
            return text.SaveBlockText(block);
        };
    } else if (command >= kCmdTextJustificationLeft && command <= kCmdTextJustificationForcedFull) {
        caption = TextEditCaption::Justification;
        const auto justification = static_cast<uint16_t>(command - kCmdTextJustificationLeft);
        // justification is captured by value because it ends with this branch, while change is
        // called further down. The style lambda may capture by reference, since style, mask and
        // mode live as long as the function.
        change = [justification](uint16_t block) {
            TextBlockDef definition;
            if (!definition.Load(block))
                return false;
            // Only the justification bits are replaced; word wrap and the other flags in the same
            // word stay as they are.
            definition.flag =
                static_cast<uint16_t>((definition.flag & ~TextBlockFlag::JustificationMask) | justification);
            return definition.Save(block) != 0;
        };
    } else if (command == kCmdTextWordWrap) {
        caption = TextEditCaption::WordWrap;
        // The first block's word wrap turned over, for all.
        const bool wrap = !(TextBlockDef(blocks.front()).flag & TextBlockFlag::WordWrap);
        change = [wrap](uint16_t block) {
            TextBlockDef definition;
            if (!definition.Load(block))
                return false;
            definition.flag = static_cast<uint16_t>(wrap ? definition.flag | TextBlockFlag::WordWrap
                                                         : definition.flag & ~TextBlockFlag::WordWrap);
            return definition.Save(block) != 0;
        };
    } else {
        return false;
    }
    // Without a transaction no block is touched, yet the command still counts as handled.
    if (StartEditTransaction(caption) == 0)
        return true;
    bool changed = false;
    for (uint16_t block : blocks)
        changed = change(block) || changed;
    EndEditTransaction(changed, true);
    return true;
}

void GetCurrentTextStyle(EDIT_TEXT_BLOCK_SESSION* block, TEXT_STYLE_MASK& valid, TextStyle& style, int fontKind) {
    valid = TEXT_STYLE_MASK();
    if (block) {
        block->GetSelectionStyle(style, valid);
        return;
    }
    // The defaults give one value for each attribute filled in here, so the whole font group and
    // the three spacing bits are marked valid. With a session, the selection decides and a mixed
    // attribute stays unmarked.
    style = TextStyle();
    GetDefaultFont(fontKind, style.font.font, style.font.size, style.font.efx);
    valid.SetFontGroup(true);
    const DOCOPTIONBLOCK& options = GetDocOptions();
    style.tracking = options.defaultTextTracking;
    style.baselineShiftMVPU = options.defaultTextBaselineShift;
    style.superscript = options.defaultTextSuperscript;
    for (int bit : {TextStyleBit::Tracking, TextStyleBit::Baseline, TextStyleBit::Superscript})
        valid.SetBit(bit, false, false);
}

bool HasTextOfTag(int16_t tag) {
    // The search starts at 0, and 0 as its result means that no text of this tag was found.
    return GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true) != 0;
}

bool IsTextStyleCommand(UINT command) {
    // The range takes in every id from the first size up to Underline, so a new command placed
    // between them becomes a style command here. Hidden lies outside the range and is named by
    // itself.
    return command == kCmdTextFont || (command >= kCmdTextSize3 && command <= kCmdTextStyleUnderline) ||
           command == kCmdTextStyleHidden;
}

bool TextStyleCommand(HWND owner, UINT command, TextStyle& style, bool& changed, int32_t& caption) {
    TEXT_STYLE_MASK valid;
    valid.SetFontGroup(true);
    // style is both the start and the result, so the start is copied before StyleCommandResult
    // writes to it. Only the font group is marked valid: tracking, baseline shift and superscript
    // stay undecided for the font dialog.
    const TextStyle current = style;
    return StyleCommandResult(owner, command, current, valid, style, changed, caption);
}

bool GetTextStyleMenuItemState(UINT command, const TextStyle& style, TextMenuItemState& state) {
    TEXT_STYLE_MASK valid;
    valid.SetFontGroup(true);
    state = TextMenuItemState();
    // These three are style commands without a check mark, so the fresh state is already their
    // answer; StyleItemState would return false for them.
    if (command == kCmdTextFont || command == kCmdTextSizeLarger || command == kCmdTextSizeSmaller)
        return true;
    return StyleItemState(command, style, valid, state);
}

bool GetTextMenuItemState(UINT command, EDIT_TEXT_BLOCK_SESSION* block, TextMenuItemState& state, bool blocksSelected) {
    // An unknown command returns before state is reset, so the caller's state stays untouched.
    if (std::find(std::begin(kTextMenuItems), std::end(kTextMenuItems), command) == std::end(kTextMenuItems) &&
        !NeedsBlock(command))
        return false;
    state = TextMenuItemState();
    const bool withBlock = block != nullptr;
    TextStyle style;
    TEXT_STYLE_MASK valid;
    GetCurrentTextStyle(block, valid, style, kTextBlockFontKind);
    const DOCOPTIONBLOCK& options = GetDocOptions();
    const int justification = withBlock ? block->GetJustification() : options.textBlockJustification;
    auto check = [&](bool on) { state.checked = on ? 1 : 0; };
    // With blocks selected but none open, the defaults say nothing about those blocks, so
    // justification, the justify option and word wrap show no check.
    const bool unchecked = !withBlock && blocksSelected;
    // The branches are tried in order and the first match settles the item. StyleItemState stands
    // in the chain as a condition with an empty body: the call itself sets the check, and its true
    // result ends the chain.
    if (NeedsBlock(command)) {
        // The value, controller and pass inserts are never offered.
        state.enabled = withBlock && !(command >= kFirstUnofferedInsert && command <= kLastUnofferedInsert);
    } else if (command >= kCmdTextJustificationLeft && command <= kCmdTextJustificationForcedFull) {
        check(!unchecked && static_cast<int>(command - kCmdTextJustificationLeft) == justification);
    } else if (command == kCmdTextJustifyOption) {
        // In a session the option is offered only for justifications 3 and 4; without one the item
        // stays enabled whatever the default justification is.
        state.enabled = !withBlock || justification == 3 || justification == 4;
        check(!unchecked && (withBlock ? block->GetCharacterJustify() : options.textBlockJustifyOption));
    } else if (command == kCmdTextWordWrap) {
        check(!unchecked && (withBlock ? block->GetWordWrap() : options.textBlockWordWrap));
    } else if (command == kCmdTextPageInserts) {
        // A result of -1 for the selected range disables the item; without a session it stays
        // enabled.
        state.enabled = !withBlock || block->GetPageInsertValue(block->Anchor(), block->Caret()) != -1;
    } else if (StyleItemState(command, style, valid, state)) {
    } else if (command >= kCmdTextFrameItemFirst && command <= kCmdTextFrameItemLast) {
        // Only for exactly one selected text handle.
        state.enabled = false;
    } else if (command == kCmdTextBlockList) {
        state.enabled = HasTextOfTag(TextTag::Block);
    } else if (command == kCmdTextNewTextAttachedToMeasures || command == kCmdTextNewTextAttachedToThePage) {
        state.enabled = TextAlignmentShown();
        // Both sides are truth values, so of the two items exactly one is checked: the measure
        // item when the option is on, the page item when it is off.
        check(NewTextAttachesToMeasure() == (command == kCmdTextNewTextAttachedToMeasures));
    } else if (command >= kCmdTextAlignmentLeft && command <= kCmdTextAlignmentFromPageMargins) {
        state.enabled = TextAlignmentShown();
        // With a stored vertical value of 2, Middle is checked: it lies 4 places after left, 4 % 3
        // is 1, and entry 1 is 2. For the page-edge pair, either one of the two edge bits is
        // enough to check the edges item.
        if (command <= kCmdTextAlignmentRight)
            check(AlignmentValue(command) == DefaultHAlign());
        else if (command <= kCmdTextAlignmentBottom)
            check(AlignmentValue(command) == DefaultVAlign());
        else
            check(((DefaultPageTextFlags() & kDefaultPageEdge) != 0) == (command == kCmdTextAlignmentFromPageEdges));
    }
    return true;
}

// Goes through both tables, because the insert items stand only in kInserts. The font kind is not
// a parameter: without a session the checks show the defaults of text blocks.
void UpdateTextMenu(EDIT_TEXT_BLOCK_SESSION* block) {
    auto update = [&](UINT command) {
        TextMenuItemState state;
        GetTextMenuItemState(command, block, state);
        EnableMenuItemOf(nullptr, command, state.enabled);
        // A negative value means that the item has no check mark, so its menu mark is left alone.
        if (state.checked >= 0)
            CheckMenuItemOf(nullptr, command, state.checked != 0);
    };
    for (UINT command : kTextMenuItems)
        update(command);
    for (const InsertCommand& insert : kInserts)
        update(insert.command);
}
