/*
 * Asks for a font to find, a replacement and the properties to match and change, then applies them
 * to the chord suffixes as one edit. A single SuffixFontChange carries the answers: the dialog
 * procedure writes the two fonts into it as they are chosen and reads the check boxes at the end.
 * The replacement runs only after the dialog has been accepted.
 */
#include "Scv/ChordsLyrics/SuffixFontsDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Chords/SuffixFontChanges.h"
#include "Mensor/Util/FontTexts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

namespace FontsItem {
inline constexpr WORD kTemplate = 119;
inline constexpr int kAll = 10, kMatching = 20, kMatchFont = 30, kFindName = 40, kMatchSize = 50, kFindSize = 60,
                     kMatchStyle = 70, kFindStyle = 80, kFindFont = 90, kChangeFont = 100, kReplaceName = 110,
                     kChangeSize = 120, kReplaceSize = 130, kChangeStyle = 140, kReplaceStyle = 150, kReplaceFont = 160,
                     kRespace = 170, kAlign = 180;
} // namespace FontsItem

// Where a font is shown: its name, size and style apart.
struct FontShownAt {
    int name, size, style;
};
// The search and replacement fonts are shown in separate sets of controls, so the same two
// functions can serve both.
constexpr FontShownAt kFindShown{FontsItem::kFindName, FontsItem::kFindSize, FontsItem::kFindStyle};
constexpr FontShownAt kReplaceShown{FontsItem::kReplaceName, FontsItem::kReplaceSize, FontsItem::kReplaceStyle};

constexpr int kSuffixFontTextBytes = 96;
constexpr int kSuffixCriteria[] = {FontsItem::kMatchFont, FontsItem::kMatchSize, FontsItem::kMatchStyle};

void DescribeSuffixFont(HWND dialog, const FontShownAt& at, const MENSORFONT& font) {
    char text[kSuffixFontTextBytes] = {};
    // One buffer serves all three texts, so each must reach its control before the next call
    // overwrites it.
    FontDescriptionText(font, text, kSuffixFontTextBytes, false, false);
    SetDlgItemTextA(dialog, at.name, text);
    SizeText(font.size, font.efx, text, kSuffixFontTextBytes);
    SetDlgItemTextA(dialog, at.size, text);
    EffectsText(font.efx, text, kSuffixFontTextBytes);
    SetDlgItemTextA(dialog, at.style, text);
}

void CheckSuffixItem(HWND dialog, int item, bool on) {
    SetDlgItemCheckState(dialog, item, on ? 1 : 0);
}

void ChooseSuffixFont(HWND dialog, MENSORFONT& font, const FontShownAt& item) {
    // The font dialog works on a copy; if it is cancelled, both the font and its description stay
    // as they were.
    MENSORFONT chosen = font;
    if (RunFontDialog(dialog, chosen, ScvUString("m7b5"), true, true)) {
        font = chosen;
        DescribeSuffixFont(dialog, item, font);
    }
}

int SuffixFontsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto& change = *static_cast<SuffixFontChange*>(data);
    if (message == WM_INITDIALOG) {
        // Both fonts start as the default suffix font, so an accepted dialog has valid fonts even
        // if neither was chosen.
        change.find = change.replace = DefaultSuffixFont();
        DescribeSuffixFont(dialog, kFindShown, change.find);
        DescribeSuffixFont(dialog, kReplaceShown, change.replace);
        for (const int item : {FontsItem::kAll, FontsItem::kChangeFont, FontsItem::kRespace})
            CheckSuffixItem(dialog, item, true);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    switch (id) {
    case FontsItem::kMatchFont:
    case FontsItem::kMatchSize:
    case FontsItem::kMatchStyle:
        // Checking a criterion switches from all to matching. Unchecking one changes neither of
        // those two buttons.
        if (IsDlgItemChecked(dialog, id)) {
            CheckSuffixItem(dialog, FontsItem::kAll, false);
            CheckSuffixItem(dialog, FontsItem::kMatching, true);
        }
        return 1;
    case FontsItem::kAll:
        // Choosing all clears the criteria, so the dialog never shows all together with a
        // criterion left over from before.
        for (const int item : kSuffixCriteria)
            CheckSuffixItem(dialog, item, false);
        CheckSuffixItem(dialog, FontsItem::kMatching, false);
        return 1;
    case FontsItem::kMatching: {
        CheckSuffixItem(dialog, FontsItem::kAll, false);
        bool any = false;
        for (const int item : kSuffixCriteria)
            any = any || IsDlgItemChecked(dialog, item);
        // Matching needs something to compare, so the font is checked when no criterion is.
        // Criteria already checked stay as they are.
        if (!any)
            CheckSuffixItem(dialog, FontsItem::kMatchFont, true);
        return 1;
    }
    case FontsItem::kFindFont:
        ChooseSuffixFont(dialog, change.find, kFindShown);
        return 1;
    case FontsItem::kReplaceFont:
        ChooseSuffixFont(dialog, change.replace, kReplaceShown);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            const bool matching = IsDlgItemChecked(dialog, FontsItem::kMatching) != 0;
            // A criterion counts only while matching is on. If the user then unchecks all three,
            // the flags come out the same as for all.
            change.matchFont = matching && IsDlgItemChecked(dialog, FontsItem::kMatchFont);
            change.matchSize = matching && IsDlgItemChecked(dialog, FontsItem::kMatchSize);
            change.matchStyle = matching && IsDlgItemChecked(dialog, FontsItem::kMatchStyle);
            // What to change is read apart from what to match: a search by size alone can, for
            // example, replace only the style.
            change.changeFont = IsDlgItemChecked(dialog, FontsItem::kChangeFont) != 0;
            change.changeSize = IsDlgItemChecked(dialog, FontsItem::kChangeSize) != 0;
            change.changeStyle = IsDlgItemChecked(dialog, FontsItem::kChangeStyle) != 0;
            change.respace = IsDlgItemChecked(dialog, FontsItem::kRespace) != 0;
            change.alignVertically = IsDlgItemChecked(dialog, FontsItem::kAlign) != 0;
        });
    }
}

} // namespace

// False can mean that the dialog was cancelled or that ReplaceSuffixFonts returned false; a caller
// cannot tell the two apart.
bool RunChangeSuffixFontsDialog(HWND parent) {
    SuffixFontChange change;
    if (!RunModalDialogBool(FontsItem::kTemplate, SuffixFontsProc, parent, &change, ResourceLibraryHandle))
        return false;
    // Begun only after the dialog, so cancelling leaves no edit, and held until the replacement
    // has returned.
    const KeptEdit edit(LibraryString::ChangeSuffixFontsCaption);
    return ReplaceSuffixFonts(change);
}
