/*
 * Runs a dialog with two tabs whose Apply button carries out the ticked jobs on the document. The
 * fonts to find and to put in their place are gathered in spec_ with a style mask each; the masks
 * become font masks, and the change or the scaling is then run for every number that names the
 * chosen face. An edit opened with the dialog surrounds the jobs, while changing, scaling and
 * fixing missing fonts each open one of their own inside it. OK applies what is still ticked and
 * ends the outer edit; Cancel cancels it.
 */
#include "Scv/DataChecks/FontUtilitiesDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/DataChecks/FontUtilities.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

namespace Item = FontUtilities::Item;

constexpr UINT kChangeFontsCaption = 63712, kScaleFontsCaption = 63713, kDialogCaption = 63714, kAnyFont = 63715;
constexpr int kAnyFontLength = 64;
constexpr int kScaleBase = 100;
constexpr int16_t kSmallestPercent = 1, kLargestPercent = 1000;
constexpr int kEffectBits = 8;

// The controls that the change-fonts box enables.
constexpr int kChangeControls[] = {Item::ChooseFind,   Item::FindText,      Item::FindLabel,   Item::Replace,
                                   Item::Scale,        Item::ChooseReplace, Item::ReplaceText, Item::Percent,
                                   Item::PercentLabel, Item::IncludeShapes, Item::ShapesLabel};
// The tabs: the fonts (tab 0) and the texts' encodings (tab 1), their titles and their controls.
constexpr UINT kTabTitles[] = {55102, 55101};
constexpr int kTitleLength = 64;
// ChangeFonts and FixMissing are missing from kChangeControls on purpose of use: they have to stay
// enabled while the change-fonts box is clear.
constexpr int kFontsTabControls[] = {Item::ChangeFonts, Item::ChooseFind,   Item::FindText,      Item::FindLabel,
                                     Item::Replace,     Item::Scale,        Item::ChooseReplace, Item::ReplaceText,
                                     Item::Percent,     Item::PercentLabel, Item::IncludeShapes, Item::ShapesLabel,
                                     Item::FixMissing};
constexpr int kTextsTabControls[] = {Item::ReloadSymbolFonts, Item::MarkSymbolFonts, Item::ConvertTexts};

// The boxes of which any one makes Apply do something.
constexpr int kApplyBoxes[] = {Item::ChangeFonts, Item::FixMissing, Item::ReloadSymbolFonts, Item::MarkSymbolFonts,
                               Item::ConvertTexts};

// Builds the text from the parts that the mask names: with font, size and bold set, a 12 point
// bold font reads as its name followed by "12 Bold". Without the font bit a general text from the
// resources stands in place of the name. Bold and italic need both the mask bit and the effect
// itself.
std::u16string Describe(const MENSORFONT& font, const TEXT_STYLE_MASK& mask) {
    std::string text;
    if (mask.GetBit(TextStyleBit::Font)) {
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        LoadFontName(record, font.font, name, sizeof name);
        text = name;
    } else {
        WCHAR any[kAnyFontLength] = {};
        LoadStringResource(kAnyFont, any, kAnyFontLength);
        for (const WCHAR* c = any; *c; ++c)
            text += static_cast<char>(*c);
    }
    if (mask.GetBit(TextStyleBit::Size))
        text += " " + std::to_string(font.size);
    if (mask.GetBit(TextStyleBit::Bold) && (font.efx & FontEffect::Bold))
        text += " Bold";
    if (mask.GetBit(TextStyleBit::Italic) && (font.efx & FontEffect::Italic))
        text += " Italic";
    return std::u16string(text.begin(), text.end());
}

// Every font number from 0 up whose record names the face of the font, handed to the change; leaveOutZero ends
// the walk before font 0.
template <class Change> void ForEachFontOfFace(int16_t font, bool leaveOutZero, Change change) {
    // Starting after -1 lets font 0 be found as well. The next number is looked up after the
    // change has run, through the name of font, so the change must not delete that record.
    int16_t number = FindNextFontNumberByName(font, -1);
    for (; number >= 0; number = FindNextFontNumberByName(font, number)) {
        if (leaveOutZero && number < 1)
            break;
        change(number);
    }
}

void FinishFontEdit() {
    // The options are saved while the edit is still open, so that changes to the option fonts
    // become part of it. The views are redrawn only if ending the edit returns true.
    SaveDocumentOptions();
    if (EndEditTransaction(true, true))
        UpdateScoreViews(0);
}

} // namespace

// Turns style bits into the form the document-wide functions take: 1 or 0 for font and size, and a
// bit for each effect. A mask with the font and the second effect set gives {1, 0, 2}.
MENSORFONT FontMaskOf(const TEXT_STYLE_MASK& mask) {
    uint16_t effects = 0;
    for (int bit = 0; bit < kEffectBits; ++bit)
        if (mask.GetBit(TextStyleBit::FirstEffect + bit))
            effects = static_cast<uint16_t>(effects | (1u << bit));
    return MENSORFONT{static_cast<int16_t>(mask.GetBit(TextStyleBit::Font) ? 1 : 0),
                      static_cast<int16_t>(mask.GetBit(TextStyleBit::Size) ? 1 : 0), effects};
}

void ChangeFontsOfSpec(const FontChangeSpec& spec) {
    SaveDocumentOptions();
    StartEditTransaction(static_cast<int32_t>(kChangeFontsCaption), EditRecording::Forced);
    const StWaitAndSpinCursor wait;
    const MENSORFONT findMask = FontMaskOf(spec.findMask), replaceMask = FontMaskOf(spec.replaceMask);
    // Without a font in the mask, one pass covers fonts of any number. Otherwise the face may have
    // several records, and each number needs its own pass: for 3 and 8 the change runs twice, with
    // the same conditions on size and effects.
    if (!findMask.font) {
        ChangeFontEverywhere(spec.find, spec.replace, spec.includeShapes, &findMask, &replaceMask);
    } else {
        ForEachFontOfFace(spec.find.font, false, [&](int16_t number) {
            MENSORFONT find = spec.find;
            find.font = number;
            ChangeFontEverywhere(find, spec.replace, spec.includeShapes, &findMask, &replaceMask);
        });
    }
    FinishFontEdit();
}

void ScaleFontsOfSpec(const FontChangeSpec& spec) {
    const StWaitAndSpinCursor wait;
    SaveDocumentOptions();
    StartEditTransaction(static_cast<int32_t>(kScaleFontsCaption), EditRecording::Forced);
    const MENSORFONT findMask = FontMaskOf(spec.findMask);
    if (!findMask.font) {
        // The percent is the numerator over 100: 150 turns a size of 12 into 12 * 150 / 100 = 18.
        ScaleFontsEverywhere(spec.find, spec.includeShapes, findMask, spec.percent, kScaleBase);
    } else {
        // Font 0 is never scaled by its face.
        ForEachFontOfFace(spec.find.font, true, [&](int16_t number) {
            MENSORFONT find = spec.find;
            find.font = number;
            ScaleFontsEverywhere(find, spec.includeShapes, findMask, spec.percent, kScaleBase);
        });
    }
    FinishFontEdit();
}

// The four job boxes besides ChangeFonts share one handler, as a click on them affects nothing but
// the Apply button. Replace, Scale and IncludeShapes need none here, because OnApply reads them
// when it runs.
BEGIN_MESSAGE_MAP(FontUtilitiesDlg, SVScorvoDialog)
ON_BN_CLICKED(FontUtilities::Item::ChangeFonts, &FontUtilitiesDlg::OnChangeFonts)
ON_BN_CLICKED(FontUtilities::Item::ChooseFind, &FontUtilitiesDlg::OnChooseFind)
ON_BN_CLICKED(FontUtilities::Item::ChooseReplace, &FontUtilitiesDlg::OnChooseReplace)
ON_BN_CLICKED(FontUtilities::Item::FixMissing, &FontUtilitiesDlg::OnApplyChoice)
ON_BN_CLICKED(FontUtilities::Item::ReloadSymbolFonts, &FontUtilitiesDlg::OnApplyChoice)
ON_BN_CLICKED(FontUtilities::Item::MarkSymbolFonts, &FontUtilitiesDlg::OnApplyChoice)
ON_BN_CLICKED(FontUtilities::Item::ConvertTexts, &FontUtilitiesDlg::OnApplyChoice)
ON_BN_CLICKED(FontUtilities::Item::Apply, &FontUtilitiesDlg::OnApply)
ON_NOTIFY(TCN_SELCHANGE, FontUtilities::Item::Tabs, &FontUtilitiesDlg::OnTabChanged)
END_MESSAGE_MAP()

FontUtilitiesDlg::FontUtilitiesDlg(CWnd* parent) : SVScorvoDialog(FontUtilities::kTemplate, parent, false) {
    // Falls back to font 0 when the program has no positive number for its sans serif font. Both
    // fonts start out the same, at 12 points and without effects.
    const int16_t sans = ProgramFonts().SansSerifFontNumber;
    spec_.find = spec_.replace = MENSORFONT{static_cast<int16_t>(sans > 0 ? sans : 0), 12, 0};
}

BOOL FontUtilitiesDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    const HWND tabs = GetDlgItem(m_hWnd, Item::Tabs);
    // The index is also the position of the tab, so the order of the titles has to agree with
    // ShowTab, which takes position 0 for the fonts. The tab control copies the text, so a local
    // buffer is enough.
    for (int i = 0; i < static_cast<int>(std::size(kTabTitles)); ++i) {
        WCHAR title[kTitleLength] = {};
        LoadStringResource(kTabTitles[i], title, kTitleLength);
        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = title;
        SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    }
    ShowFonts();
    CheckItem(Item::Replace);
    SetItemInt16(Item::Percent, spec_.percent);
    CheckItem(Item::IncludeShapes);
    // Called after the tabs are in place, since it asks the control which one is selected. It also
    // disables the change controls while their box is clear.
    ShowTab();
    EnableItem(Item::Apply, false);
    // Everything applied belongs to the dialog's edit: Cancel takes it all back.
    transactionOpen_ = StartEditTransaction(static_cast<int32_t>(kDialogCaption)) != 0;
    return TRUE;
}

void FontUtilitiesDlg::ShowFonts() {
    SetItemTextW(Item::FindText, Describe(spec_.find, spec_.findMask).c_str());
    SetItemTextW(Item::ReplaceText, Describe(spec_.replace, spec_.replaceMask).c_str());
}

void FontUtilitiesDlg::ShowTab() {
    // The control answers -1 when no tab is selected; that counts as the fonts tab too.
    const bool fonts = SendDlgItemMessageW(m_hWnd, Item::Tabs, TCM_GETCURSEL, 0, 0) <= 0;
    for (int id : kFontsTabControls) {
        ShowItem(id, fonts);
        EnableItem(id, fonts);
    }
    for (int id : kTextsTabControls) {
        ShowItem(id, !fonts);
        EnableItem(id, !fonts);
    }
    // Has to come after the loops, which have just enabled every control of the fonts tab. On the
    // other tab it is left out, since it could enable controls that are hidden there.
    if (fonts)
        EnablePairs();
}

void FontUtilitiesDlg::OnTabChanged(NMHDR*, LRESULT* result) {
    ShowTab();
    if (result)
        *result = 0;
}

void FontUtilitiesDlg::EnablePairs() {
    const bool on = IsItemChecked(Item::ChangeFonts);
    for (int id : kChangeControls)
        EnableItem(id, on);
}

// Boxes on the hidden tab count as well, because OnApply works through both tabs whichever is
// showing.
void FontUtilitiesDlg::UpdateApply() {
    bool any = false;
    for (int id : kApplyBoxes)
        any = any || IsItemChecked(id);
    EnableItem(Item::Apply, any);
}

void FontUtilitiesDlg::OnChangeFonts() {
    EnablePairs();
    UpdateApply();
}

void FontUtilitiesDlg::OnApplyChoice() {
    UpdateApply();
}

void FontUtilitiesDlg::OnChooseFind() {
    ChooseFont(spec_.find, spec_.findMask);
}

void FontUtilitiesDlg::OnChooseReplace() {
    ChooseFont(spec_.replace, spec_.replaceMask);
}

void FontUtilitiesDlg::ChooseFont(MENSORFONT& font, TEXT_STYLE_MASK& mask) {
    TEXT_STYLE_MASK all;
    all.SetAll(true);
    TEXT_STYLE_MASK fixed;
    // The dialog fills fixed with the parts the user settled. It is copied to mask only on
    // success, so a cancelled choice keeps the earlier mask and the texts on show.
    if (RunFontStyleDialog(m_hWnd, font, ScvUString(), all, fixed, true, true, true)) {
        mask = fixed;
        ShowFonts();
    }
}

// The jobs run in a fixed order, and each box is cleared once its job is done. That matters for
// OnOK, which calls this again: jobs already applied are not run a second time.
void FontUtilitiesDlg::OnApply() {
    if (IsItemChecked(Item::ChangeFonts)) {
        spec_.includeShapes = IsItemChecked(Item::IncludeShapes);
        if (IsItemChecked(Item::Replace)) {
            ChangeFontsOfSpec(spec_);
        } else {
            // A percent of nothing or less would leave every text without a size.
            spec_.percent = std::clamp<int16_t>(GetItemInt16(Item::Percent), kSmallestPercent, kLargestPercent);
            // Shows the value that is really used: 0 typed in becomes 1, and 2000 becomes 1000.
            SetItemInt16(Item::Percent, spec_.percent);
            ScaleFontsOfSpec(spec_);
        }
        UncheckItem(Item::ChangeFonts);
        // Clearing the box from code sends no click, so the controls that depend on it are updated
        // by hand.
        EnablePairs();
    }
    if (IsItemChecked(Item::FixMissing)) {
        // While the dialog's edit is open, this one runs nested, so it is ended and not cancelled
        // even if no font was replaced.
        RunFixMissingFonts(nullptr);
        UncheckItem(Item::FixMissing);
    }
    if (IsItemChecked(Item::ReloadSymbolFonts)) {
        ReloadTextEncodingTables();
        UncheckItem(Item::ReloadSymbolFonts);
    }
    if (IsItemChecked(Item::MarkSymbolFonts)) {
        ConvertFontEncodings();
        UncheckItem(Item::MarkSymbolFonts);
    }
    if (IsItemChecked(Item::ConvertTexts)) {
        ConvertDocumentEncoding();
        UncheckItem(Item::ConvertTexts);
    }
    // Every job box is clear by now, so there is nothing left to apply.
    EnableItem(Item::Apply, false);
}

void FontUtilitiesDlg::OnOK() {
    // Comes before the base class closes the dialog, because it reads the boxes and the percent
    // from the controls.
    OnApply();
    SVScorvoDialog::OnOK();
    // The outer edit is ended after the last jobs have run, so they are inside it. It is left
    // alone if none was opened at the start.
    if (transactionOpen_)
        EndEditTransaction(true, true);
    transactionOpen_ = false;
}

void FontUtilitiesDlg::OnCancel() {
    SVScorvoDialog::OnCancel();
    if (transactionOpen_)
        CancelEditTransaction();
    transactionOpen_ = false;
    // Jobs applied earlier may already have been drawn, so the views are refreshed after the edit
    // has been cancelled.
    UpdateScoreViews(0);
}

// True for OK alone. After Cancel the answer is false even if Apply was used in between.
bool RunFontUtilitiesDialog(HWND owner) {
    FontUtilitiesDlg dialog(CWnd::FromHandlePermanent(owner));
    return dialog.DoModal() == IDOK;
}
