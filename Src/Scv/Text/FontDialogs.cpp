/*
 * Shows the system font dialog with its own template and hook, and turns the choice back into the
 * program's fonts and text styles. A run converts the font to a LOGFONTW, fills a FontRequest and
 * passes both to RunPasses, whose hook calls Init when a dialog opens and Accept when it is
 * confirmed. The masked runs carry two masks: the incoming one names the attributes with one known
 * value, the outgoing one those that the user left decided. Caller data is written back after IDOK
 * alone, while the printer-fonts flag and the last dialog positions are shared by all runs.
 */
#include "Scv/Text/FontDialogs.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/Fonts.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/FontDialog.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/ScoreViews.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr UINT kFaceNotInstalledText = 7049;
constexpr UINT kFontCannotBeMadeText = 7050;
constexpr UINT kDefaultSampleText = 7156;
// A font dialog pass that the printer-fonts box ended: it is shown again.
constexpr int kPassAgain = 100;
// CF_INITTOLOGFONTSTRUCT starts the dialog from the LOGFONTW, and CF_ENABLEHOOK and
// CF_ENABLETEMPLATE make it use lpfnHook and lpTemplateName. CF_EFFECTS is taken out again for a
// plain dialog without effects.
constexpr DWORD kBaseFlags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;

// Ties one check box to its bit in the font's effects and to its bit in the style masks, so that
// Init, Accept and the hook can treat the boxes in one loop.
struct FontEffectBox {
    int control;
    uint16_t effect;
    int maskBit;
};
constexpr FontEffectBox kFontEffectBoxes[] = {
    {FontDialogItem::Underline, FontEffect::Underline, TextStyleBit::Underline},
    {FontDialogItem::Strikeout, FontEffect::Strikeout, TextStyleBit::Strikeout},
    {FontDialogControl::Absolute, FontEffect::Absolute, TextStyleBit::Absolute},
    {FontDialogControl::Hidden, FontEffect::Hidden, TextStyleBit::Hidden},
};
// The style boxes of the standard dialog that only show with style.
constexpr int kStyleControls[] = {1089, FontDialogItem::Style, FontDialogControl::Absolute, 60};

// Read when a pass starts, so a change shows in the next pass and not in the dialog already open.
bool printerFonts = false;
// Where the plain and the text-style dialog were last closed, on the screen; (0, 0) when never.
POINT savedPositions[2] = {};

// One pass of a font dialog: what it shows and what it brings back.
struct FontRequest {
    // Not owned: it points to a local string of the running function, which outlives the passes.
    const ScvUString* sample = nullptr;
    bool showSize = true, showEffects = true, showStyle = true, extra = false, masked = false, allowMixed = false;
    // A set bit means the attribute has one known value; a clear bit shows it as mixed or empty.
    // Read for the effect boxes in masked runs only.
    TEXT_STYLE_MASK in;
    // Goes both ways: Init checks the boxes from it and Accept writes the boxes back into it.
    uint16_t effects = 0;
    TextStyle style;
    // Filled by Accept: a clear bit tells the caller to leave that attribute alone.
    TEXT_STYLE_MASK fixed;
    int result = IDCANCEL;
};

// Stops at the first zero or at the end of the array, so a name that fills the array without a
// terminator is still read within bounds.
std::u16string FaceOf(const LOGFONTW& font) {
    return std::u16string(font.lfFaceName, std::find(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0));
}

POINT& SavedPosition(const FontRequest& r) {
    return savedPositions[r.masked ? 1 : 0];
}

void SavePosition(HWND dialog, const FontRequest& r) {
    RECT at{};
    if (GetWindowRect(dialog, &at))
        SavedPosition(r) = POINT{at.left, at.top};
}

// Hiding alone is not enough: a hidden control can still be reached by its keyboard mnemonic, so
// it is disabled too. An id that the dialog lacks is skipped.
void Hide(HWND dialog, int id) {
    if (HWND item = GetDlgItem(dialog, id)) {
        ShowWindow(item, SW_HIDE);
        EnableWindow(item, FALSE);
    }
}

// An unknown value is shown as an empty field, which ReadNumber later reads as undecided, so an
// untouched mixed attribute stays mixed.
void SetNumber(HWND dialog, int id, int32_t value, bool known) {
    const std::string text = known ? std::to_string(value) : std::string();
    SetDlgItemTextW(dialog, id, std::u16string(text.begin(), text.end()).c_str());
}

void SetMaskBit(TEXT_STYLE_MASK& mask, int bit, bool on) {
    if (on)
        mask.SetBit(bit, false, false);
    else
        mask.ClearBit(bit);
}

// The number of a field; nothing for an empty field, which leaves the attribute undecided.
std::optional<int32_t> ReadNumber(HWND dialog, int id) {
    WCHAR buffer[16] = {};
    GetDlgItemTextW(dialog, id, buffer, 16);
    const std::u16string text = buffer;
    if (text.empty())
        return std::nullopt;
    // strtol takes the leading digits, so "12pt" gives 12.
    const std::string narrow(text.begin(), text.end());
    return static_cast<int32_t>(std::strtol(narrow.c_str(), nullptr, 10));
}

FontRequest& RequestOf(HWND dialog) {
    return *reinterpret_cast<FontRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void Init(HWND dialog, const CHOOSEFONTW& choose, FontRequest& r) {
    // Stored before any control is changed, because the changes below can send WM_COMMAND to the
    // hook, which looks for the request here.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&r));
    const std::u16string face = FaceOf(*choose.lpLogFont);
    if (!IsFontInstalled(face.c_str()))
        SetDlgItemTextW(dialog, FontDialogItem::Description, ScvUString::FromStringId(kFaceNotInstalledText).GetText());
    if (r.sample)
        SetDlgItemTextW(dialog, FontDialogItem::Sample, r.sample->GetText());
    if (!r.showSize) {
        Hide(dialog, 1090);
        Hide(dialog, FontDialogItem::Size);
    }
    // The Absolute box is hidden here too, but the loop below still sets its state, so Accept
    // reads back the value that came in.
    if (!r.showStyle)
        for (int id : kStyleControls)
            Hide(dialog, id);
    for (const FontEffectBox& box : kFontEffectBoxes) {
        if (!r.showEffects) {
            Hide(dialog, box.control);
            continue;
        }
        // In a masked run a clear bit wins over the effect itself: if Underline is not in the
        // incoming mask, its box shows the third state whatever r.effects holds.
        const bool mixed = r.masked && !r.in.GetBit(box.maskBit);
        CheckDlgButton(dialog, box.control,
                       mixed                      ? BST_INDETERMINATE
                       : (r.effects & box.effect) ? BST_CHECKED
                                                  : BST_UNCHECKED);
    }
    if (r.extra) {
        SetNumber(dialog, FontDialogControl::Tracking, r.style.tracking, r.in.GetBit(TextStyleBit::Tracking));
        SetNumber(dialog, FontDialogControl::BaselineShift, r.style.baselineShiftMVPU,
                  r.in.GetBit(TextStyleBit::Baseline));
        SetNumber(dialog, FontDialogControl::Superscript, r.style.superscript, r.in.GetBit(TextStyleBit::Superscript));
    }
    Hide(dialog, 1091);
    Hide(dialog, 1139);
    CheckDlgButton(dialog, FontDialogControl::PrinterFonts, printerFonts ? BST_CHECKED : BST_UNCHECKED);
    // Accept saves the position before another pass, so the new dialog opens where the last one
    // stood. SWP_NOSIZE makes the two zero sizes ignored.
    if (const POINT at = SavedPosition(r); at.x != 0 || at.y != 0)
        SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// OK or the printer-fonts box: the effects and extra fields are taken; a face too long for a font keeps the dialog
// open (true) after a message.
bool Accept(HWND dialog, FontRequest& r, int command) {
    const LRESULT at = SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_GETCURSEL, 0, 0);
    // With no list entry selected there is no length to ask for and the check is skipped. A name
    // of exactly kMaxFaceNameLength still passes.
    if (at != CB_ERR && SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >
                            kMaxFaceNameLength) {
        AlertBox(dialog, MB_ICONEXCLAMATION, kFontCannotBeMadeText);
        // Nothing in the request has changed yet, so the user can pick another face and confirm
        // again.
        return true;
    }
    // Taken at once, also when the box was clicked: a later Cancel does not bring the old setting
    // back.
    printerFonts = IsDlgButtonChecked(dialog, FontDialogControl::PrinterFonts) == BST_CHECKED;
    for (const FontEffectBox& box : kFontEffectBoxes) {
        const UINT state = IsDlgButtonChecked(dialog, box.control);
        // A box in the third state clears its bit and leaves the old effect in r.effects; a
        // checked or unchecked box sets the bit and adds or removes the effect.
        SetMaskBit(r.fixed, box.maskBit, state != BST_INDETERMINATE);
        if (state == BST_INDETERMINATE)
            continue;
        r.effects = static_cast<uint16_t>(state == BST_CHECKED ? r.effects | box.effect : r.effects & ~box.effect);
    }
    if (r.extra) {
        const std::optional<int32_t> tracking = ReadNumber(dialog, FontDialogControl::Tracking);
        const std::optional<int32_t> baseline = ReadNumber(dialog, FontDialogControl::BaselineShift);
        const std::optional<int32_t> superscript = ReadNumber(dialog, FontDialogControl::Superscript);
        // An empty field clears the bit and keeps the old value: "25" in the tracking field gives
        // tracking 25 with its bit set, an empty one leaves tracking as it was with its bit clear.
        SetMaskBit(r.fixed, TextStyleBit::Tracking, tracking.has_value());
        SetMaskBit(r.fixed, TextStyleBit::Baseline, baseline.has_value());
        SetMaskBit(r.fixed, TextStyleBit::Superscript, superscript.has_value());
        r.style.tracking = tracking.value_or(r.style.tracking);
        r.style.baselineShiftMVPU = baseline.value_or(r.style.baselineShiftMVPU);
        r.style.superscript = superscript.value_or(r.style.superscript);
    }
    // The command id itself is the result, so another pass depends on the printer-fonts box having
    // the id kPassAgain.
    r.result = command;
    SavePosition(dialog, r);
    // Posted, not sent, so that the hook returns before the dialog closes. The hook has no case
    // for IDABORT, so the result stays kPassAgain.
    if (command == kPassAgain)
        PostMessageW(dialog, WM_COMMAND, IDABORT, 0);
    return false;
}

FontAnnotationEditorRunner annotationEditorRunner = nullptr;

// Returning 1 keeps a message from the dialog's own handling, 0 lets it go on: an accepted OK must
// return 0 for the dialog to store its choice and close.
UINT_PTR FontDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto& choose = *reinterpret_cast<const CHOOSEFONTW*>(lParam);
        Init(dialog, choose, *reinterpret_cast<FontRequest*>(choose.lCustData));
        return 1;
    }
    // Messages can arrive before WM_INITDIALOG has stored the request; without this test RequestOf
    // would dereference null.
    if (message != WM_COMMAND || !GetWindowLongPtrW(dialog, DWLP_USER))
        return 0;
    FontRequest& r = RequestOf(dialog);
    const int id = LOWORD(wParam);
    if (id == IDOK || id == FontDialogControl::PrinterFonts)
        return Accept(dialog, r, id) ? 1 : 0;
    if (id == FontDialogControl::Annotation) {
        // The score views are updated only when the runner reports true; the font dialog stays
        // open either way.
        if (annotationEditorRunner && annotationEditorRunner(dialog))
            UpdateScoreViews(0);
        return 1;
    }
    if (id == IDCANCEL) {
        r.result = IDCANCEL;
        SavePosition(dialog, r);
    }
    // Without mixed effects an attribute that was the same all over never goes back to undecided.
    for (const FontEffectBox& box : kFontEffectBoxes)
        if (id == box.control && r.masked && !r.allowMixed && r.in.GetBit(box.maskBit) &&
            IsDlgButtonChecked(dialog, box.control) == BST_INDETERMINATE)
            CheckDlgButton(dialog, box.control, BST_UNCHECKED);
    return 0;
}

// Runs passes of the dialog while the printer-fonts box asks for another; the request's result.
int RunPasses(HWND owner, LOGFONTW& font, int& tenths, DWORD flags, int templateId, FontRequest& r) {
    do {
        CHOOSEFONTW choose{};
        choose.lStructSize = sizeof(choose);
        choose.hwndOwner = owner;
        choose.lpLogFont = &font;
        choose.iPointSize = tenths;
        choose.Flags = flags | (printerFonts ? CF_PRINTERFONTS : 0);
        choose.lCustData = reinterpret_cast<LPARAM>(&r);
        choose.lpfnHook = FontDialogHook;
        choose.lpTemplateName = MAKEINTRESOURCEW(templateId);
        choose.hInstance = ResourceLibraryHandle;
        // Set again for each pass: if ChooseFontW fails before a dialog opens, the run ends as
        // cancelled instead of repeating on an old kPassAgain.
        r.result = IDCANCEL;
        ChooseFontW(&choose);
        if (r.result != IDCANCEL) {
            tenths = choose.iPointSize;
            // Nothing selected is passed on as a value no real choice has: an empty face, size 0
            // or weight 0. RunStylePass turns these into clear bits of the fixed mask.
            if (choose.Flags & CF_NOFACESEL)
                font.lfFaceName[0] = 0;
            if (choose.Flags & CF_NOSIZESEL)
                tenths = 0;
            if (choose.Flags & CF_NOSTYLESEL)
                font.lfWeight = 0;
        }
    } while (r.result == kPassAgain);
    return r.result;
}

ScvUString SampleOrDefault(const ScvUString& sample) {
    return sample.GetStrLength() > 0 ? sample : ScvUString::FromStringId(kDefaultSampleText);
}

// Holds a function, not a list: the families are read when the source is called.
const WindowCore::FontFaceSource kFaces = [] {
    std::vector<std::u16string> faces;
    for (const std::string& family : GdiFace::Families())
        faces.push_back(AnsiToWide(family));
    return faces;
};

// The faces the dialogs list are those of the program's font configuration.
void RegisterFaces() {
    WindowCore::SetFontFaceSource(kFaces);
}
// Registers the faces during static initialisation. It must stay below kFaces, since objects of
// one source file are initialised in the order of their definitions.
struct FacesAtStart {
    FacesAtStart() { RegisterFaces(); }
} const kFacesAtStart;
const GlobalReset kFacesReset(RegisterFaces, ResetRound::StartUp);
const GlobalReset kPrinterFontsReset([] {
    printerFonts = false;
    savedPositions[0] = savedPositions[1] = POINT{};
});

} // namespace

bool MensorFontToLogFont(LOGFONTW& out, int16_t font, int16_t size, uint16_t effects) {
    out = LOGFONTW{};
    uint16_t encoding = 0;
    char name[kFontNameBufferSize] = {};
    TextFontNames::LoadFontName(font, encoding, name, static_cast<int>(sizeof name));
    const std::u16string face = AnsiToWide(name);
    if (static_cast<int>(face.size()) > kMaxFaceNameLength) {
        AlertBox(nullptr, MB_ICONEXCLAMATION, kFontCannotBeMadeText);
        return false;
    }
    // The terminator is not copied; it is the zero left by clearing the structure, which the
    // length check above keeps free.
    std::copy(face.begin(), face.end(), out.lfFaceName);
    // A negative height asks for the character height without internal leading. Multiplying first
    // keeps precision: 12 points at 96 pixels per inch give 1152 / -72 = -16, and 10 points give
    // -13, cut towards zero.
    out.lfHeight = size * GetScreenPixelsPerInch() / -72;
    out.lfWeight = (effects & FontEffect::Bold) ? FW_BOLD : FW_NORMAL;
    out.lfItalic = (effects & FontEffect::Italic) != 0;
    out.lfUnderline = (effects & FontEffect::Underline) != 0;
    out.lfStrikeOut = (effects & FontEffect::Strikeout) != 0;
    out.lfCharSet = static_cast<BYTE>(encoding & 0xFF);
    return true;
}

int16_t LogFontToFontNumber(const LOGFONTW& font) {
    constexpr uint16_t kWindowsPlatform = 0x2000;
    const std::string name = WideToAnsi(FaceOf(font));
    // The character set goes into the low byte, where MensorFontToLogFont takes it out again:
    // character set 2 gives 0x2002.
    return TextFontNames::FindOrAddFontName(static_cast<uint16_t>(kWindowsPlatform | font.lfCharSet), name.c_str(), 1);
}

void SetDlgItemFontText(HWND dialog, int item, const MENSORFONT& font) {
    constexpr int kDescriptionLength = 128;
    char text[kDescriptionLength] = {};
    FontDescriptionText(font, text, kDescriptionLength, true, true);
    SetDlgItemTextA(dialog, item, text);
}

bool RunFontDialog(HWND owner, MENSORFONT& font, const ScvUString& sample, bool showSize, bool showEffects) {
    LOGFONTW log{};
    if (!MensorFontToLogFont(log, font.font, font.size, font.efx))
        return false;
    const ScvUString text = SampleOrDefault(sample);
    FontRequest r;
    r.sample = &text;
    r.showSize = showSize;
    r.showEffects = showEffects;
    r.effects = font.efx;
    const int templateId = showSize ? (showEffects ? FontDialogTemplate::SizeAndEffects : FontDialogTemplate::SizeOnly)
                                    : (showEffects ? FontDialogTemplate::EffectsOnly : FontDialogTemplate::FaceOnly);
    // The dialog counts in tenths of a point: 12 becomes 120 and comes back as 12, while a chosen
    // 10.5 comes back as 105 and is stored as 10.
    int tenths = font.size * 10;
    if (RunPasses(owner, log, tenths, showEffects ? kBaseFlags : kBaseFlags & ~CF_EFFECTS, templateId, r) != IDOK)
        return false;
    font.font = LogFontToFontNumber(log);
    if (showSize)
        font.size = static_cast<int16_t>(tenths / 10);
    if (showEffects)
        font.efx = static_cast<uint16_t>(r.effects | (log.lfWeight > FW_NORMAL ? FontEffect::Bold : 0) |
                                         (log.lfItalic ? FontEffect::Italic : 0));
    return true;
}

namespace {
// The masked pass of both text-style variants: the style in and out, with the fixed mask.
bool RunStylePass(HWND owner, TextStyle& style, const ScvUString& sample, const TEXT_STYLE_MASK& in,
                  TEXT_STYLE_MASK& fixed, bool extra, bool allowMixed, bool showSize, bool showStyle) {
    LOGFONTW log{};
    if (!MensorFontToLogFont(log, style.font.font, style.font.size, style.font.efx))
        return false;
    const ScvUString text = SampleOrDefault(sample);
    FontRequest r;
    r.sample = &text;
    r.extra = extra;
    r.masked = true;
    r.allowMixed = allowMixed;
    r.showSize = showSize;
    r.showStyle = showStyle;
    r.in = in;
    r.style = style;
    r.effects = style.font.efx;
    DWORD flags = kBaseFlags;
    // An attribute with differing values starts unselected. If the text has two faces and the user
    // picks none, the name comes back empty, the Font bit is cleared below and the old font number
    // stays.
    if (!in.GetBit(TextStyleBit::Font))
        flags |= CF_NOFACESEL | CF_NOSCRIPTSEL;
    if (!showSize || !in.GetBit(TextStyleBit::Size))
        flags |= CF_NOSIZESEL;
    // Bold and italic share one style list, so an entry can be preselected only when both are
    // known.
    if (!showStyle || !in.GetBit(TextStyleBit::Bold) || !in.GetBit(TextStyleBit::Italic))
        flags |= CF_NOSTYLESEL;
    int tenths = style.font.size * 10;
    const int templateId = extra ? FontDialogTemplate::TextStyleExtra : FontDialogTemplate::TextStyle;
    if (RunPasses(owner, log, tenths, flags, templateId, r) != IDOK)
        return false;
    // Accept decides just the boxes and the extra fields; the bits for font, size, bold and italic
    // are set below from what the dialog returned.
    fixed = r.fixed;
    style.tracking = r.style.tracking;
    style.baselineShiftMVPU = r.style.baselineShiftMVPU;
    style.superscript = r.style.superscript;
    const bool faceChosen = log.lfFaceName[0] != 0;
    SetMaskBit(fixed, TextStyleBit::Font, faceChosen);
    if (faceChosen) {
        const int16_t number = LogFontToFontNumber(log);
        // Choosing the same font again keeps the cached encoding; a different number makes it
        // unknown.
        if (number != style.font.font)
            style.encodingCache = TextStyle::kEncodingUnknown;
        style.font.font = number;
    }
    uint16_t effects = r.effects;
    if (showSize) {
        SetMaskBit(fixed, TextStyleBit::Size, tenths > 0);
        if (tenths > 0)
            style.font.size = static_cast<int16_t>(tenths / 10);
    }
    if (showStyle) {
        const bool chosen = log.lfWeight != 0;
        SetMaskBit(fixed, TextStyleBit::Bold, chosen);
        SetMaskBit(fixed, TextStyleBit::Italic, chosen);
        // The old bold and italic bits go out first, so that a regular style can take them off.
        // Italic and Underline with weight 700 and no italic become Bold and Underline; a weight
        // of 400 or less is not bold.
        if (chosen)
            effects = static_cast<uint16_t>((effects & ~(FontEffect::Bold | FontEffect::Italic)) |
                                            (log.lfWeight > FW_NORMAL ? FontEffect::Bold : 0) |
                                            (log.lfItalic ? FontEffect::Italic : 0));
    }
    style.font.efx = effects;
    return true;
}
} // namespace

bool RunFontStyleDialog(HWND owner, MENSORFONT& font, const ScvUString& sample, const TEXT_STYLE_MASK& in,
                        TEXT_STYLE_MASK& fixed, bool allowMixed, bool showSize, bool showStyle) {
    // The font travels inside a temporary style whose other fields are dropped. On false, neither
    // the font nor the fixed mask has been changed.
    TextStyle style;
    style.font = font;
    if (!RunStylePass(owner, style, sample, in, fixed, false, allowMixed, showSize, showStyle))
        return false;
    font = style.font;
    return true;
}

bool RunTextStyleFontDialog(HWND owner, TextStyle& style, const ScvUString& sample, const TEXT_STYLE_MASK& in,
                            TEXT_STYLE_MASK& fixed) {
    // Mixed is not allowed here, so a box whose effect was the same throughout skips the third
    // state when clicked.
    return RunStylePass(owner, style, sample, in, fixed, true, false, true, true);
}

void SetFontAnnotationEditorRunner(FontAnnotationEditorRunner runner) {
    // Null switches the annotation editor off: the button in the dialog then does nothing.
    annotationEditorRunner = runner;
}

bool RunRegisteredFontAnnotationEditor(HWND owner) {
    return annotationEditorRunner && annotationEditorRunner(owner);
}

bool GetPrinterFontsFlag() {
    return printerFonts;
}

void SetPrinterFontsFlag(bool on) {
    // Shared with the box in the dialogs, which overwrites it whenever one is accepted.
    printerFonts = on;
}
