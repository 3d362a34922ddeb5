#pragma once
// Document > Font Utilities: one font changed into another everywhere in the document, or the sizes of its fonts
// scaled; the fonts whose faces are not installed replaced; the list of symbol fonts read again, the fonts of the
// other platform marked by it; the texts converted from the other platform's character set. Everything applied while
// the dialog is open is one undoable edit, which Cancel takes back.

#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/MensorFont.h"
#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>

namespace FontUtilities {
inline constexpr UINT kTemplate = 50405;
namespace Item {
inline constexpr int Tabs = 50406;
inline constexpr int ChooseFind = 50407, ChooseReplace = 50408, ChangeFonts = 50409, FindText = 50410,
                     ReplaceText = 50411, Replace = 50412, Scale = 50413, Percent = 50414, FixMissing = 50415,
                     ReloadSymbolFonts = 50416, MarkSymbolFonts = 50417, ConvertTexts = 50418, IncludeShapes = 50419,
                     FindLabel = 50420, PercentLabel = 50421, ShapesLabel = 50422, Apply = 50457;
} // namespace Item
} // namespace FontUtilities

// The dialog's working record: the font to find and the font to put in its place with the attributes that matter
// of each, the percent of a scaling, and whether shapes take part.
struct FontChangeSpec {
    MENSORFONT find;
    MENSORFONT replace;
    TEXT_STYLE_MASK findMask;
    TEXT_STYLE_MASK replaceMask;
    int16_t percent = 100;
    bool includeShapes = true;
};

// The mask of a font change made from a style mask: the font and the size when they matter, the effect bits that do.
MENSORFONT FontMaskOf(const TEXT_STYLE_MASK& mask);
// The change the record asks for: the find font (or, when its font matters, every font number of its face) changed
// or scaled everywhere, as one undoable edit; the views redrawn when it was kept.
void ChangeFontsOfSpec(const FontChangeSpec& spec);
void ScaleFontsOfSpec(const FontChangeSpec& spec);

class FontUtilitiesDlg : public SVScorvoDialog {
public:
    explicit FontUtilitiesDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnChangeFonts();
    void OnChooseFind();
    void OnChooseReplace();
    void OnApplyChoice();
    void OnApply();
    void OnTabChanged(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    // The controls of the current tab shown and enabled, the other tab's hidden.
    void ShowTab();
    void EnablePairs();
    void UpdateApply();
    void ShowFonts();
    // The font dialog on a font: on OK the font and the attributes the user fixed are kept.
    void ChooseFont(MENSORFONT& font, TEXT_STYLE_MASK& mask);

    FontChangeSpec spec_;
    bool transactionOpen_ = false;
};

// Runs the dialog over the window.
bool RunFontUtilitiesDialog(HWND owner);
