#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionsDialog.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"

#include <algorithm>

const int SmartShapeOptionValues::kSymbolFontKinds[SmartShapeOptions::kSymbols] = {29, 34, 35, 36, 37, 38};
const int SmartShapeOptionValues::kSymbolCharacters[SmartShapeOptions::kSymbols] = {
    symEightVaUp, symEightVbDown, symFifteenMaUp, symFifteenMbDown, symTrillChar, symWiggleChar};

void SmartShapeOptionValues::FromOptions() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    hairpinOpening = o.toolT141C11W0;
    hairpinWidth = o.hairpinLineWidth;
    horizontalHairpins = o.toolT141C11W3;
    lineWidth = o.smartLineWidth;
    dashLength = o.smartDashLength;
    dashGap = o.smartDashGap;
    hookLength = o.smartHookLength;
    octaveAsText = o.octaveDigitsAsText;
    for (int k = 0; k < SmartShapeOptions::kSymbols; ++k) {
        GetDefaultFont(kSymbolFontKinds[k], fonts[k]);
        characters[k] = GetMusicCharacters()[kSymbolCharacters[k]];
    }
    slurThickness = {o.slurThicknessStartHorizontal, o.slurThicknessStartVertical, o.slurThicknessEndHorizontal,
                     o.slurThicknessEndVertical};
    slurs.FromOptions();
    bends.FromOptions();
}

void SmartShapeOptionValues::ToOptions() const {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.toolT141C11W0 = hairpinOpening;
    o.hairpinLineWidth = hairpinWidth;
    o.toolT141C11W3 = horizontalHairpins;
    o.smartLineWidth = lineWidth;
    o.smartDashLength = dashLength;
    o.smartDashGap = dashGap;
    o.smartHookLength = hookLength;
    o.octaveDigitsAsText = octaveAsText;
    for (int k = 0; k < SmartShapeOptions::kSymbols; ++k) {
        StoreDefaultFont(kSymbolFontKinds[k], fonts[k]);
        GetMusicCharacters()[kSymbolCharacters[k]] = characters[k];
    }
    o.slurThicknessStartHorizontal = slurThickness[0];
    o.slurThicknessStartVertical = slurThickness[1];
    o.slurThicknessEndHorizontal = slurThickness[2];
    o.slurThicknessEndVertical = slurThickness[3];
    slurs.ToOptions();
    bends.ToOptions();
}

int& SmartShapeOptionsUnit() {
    static int unit = 0;
    if (unit == 0)
        unit = CurrentMeasurementUnit;
    return unit;
}

BEGIN_MESSAGE_MAP(SVSmartShapeOptionsDlg, SVScorvoDialog)
ON_CBN_SELCHANGE(SmartShapeOptions::kUnitPopup, &SVSmartShapeOptionsDlg::OnUnitChange)
ON_CBN_SELCHANGE(SmartShapeOptions::kSymbolPopup, &SVSmartShapeOptionsDlg::OnSymbolChange)
ON_BN_CLICKED(SmartShapeOptions::kSymbolButton, &SVSmartShapeOptionsDlg::OnSymbolCharacter)
ON_BN_CLICKED(SmartShapeOptions::kFontButton, &SVSmartShapeOptionsDlg::OnSymbolFont)
ON_BN_CLICKED(SmartShapeOptions::kOctaveAsText, &SVSmartShapeOptionsDlg::OnOctaveAsText)
ON_CBN_SELCHANGE(SmartShapeOptions::kThicknessPopup, &SVSmartShapeOptionsDlg::OnThicknessChange)
ON_BN_CLICKED(SmartShapeOptions::kSlursButton, &SVSmartShapeOptionsDlg::OnSlurs)
ON_BN_CLICKED(SmartShapeOptions::kBendsButton, &SVSmartShapeOptionsDlg::OnBends)
END_MESSAGE_MAP()

SVSmartShapeOptionsDlg::SVSmartShapeOptionsDlg(const SmartShapeOptionValues& start, CWnd* parent)
    : SVScorvoDialog(SmartShapeOptions::kTemplate, parent, false), values(start) {}

BOOL SVSmartShapeOptionsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    units_.Attach(m_hWnd, SmartShapeOptions::kUnitPopup, SmartShapeOptions::kUnitList);
    units_.SetSelection(std::clamp(SmartShapeOptionsUnit(), MeasurementUnit::Mvpu, units_.GetCount()));
    symbols_.Attach(m_hWnd, SmartShapeOptions::kSymbolPopup, SmartShapeOptions::kSymbolList);
    symbols_.SetSelection(1);
    thicknesses_.Attach(m_hWnd, SmartShapeOptions::kThicknessPopup, SmartShapeOptions::kThicknessList);
    thicknesses_.SetSelection(1);
    shownThickness_ = 0;
    ShowValues();
    ShowSymbol();
    return TRUE;
}

int SVSmartShapeOptionsDlg::SymbolIndex() const {
    return std::clamp(symbols_.GetSelection(), 1, SmartShapeOptions::kSymbols) - 1;
}

// The octave signs drawn as digits need no character: the chooser waits while that box is on; the trill and its
// wiggle always draw their characters.
void SVSmartShapeOptionsDlg::ShowSymbol() {
    namespace I = SmartShapeOptions;
    const int n = SymbolIndex();
    char text[256] = {};
    FontDescriptionText(values.fonts[n], text, static_cast<int>(sizeof text), true, true);
    SetItemTextA(I::kFontText, text);
    const bool octave = n + 1 < I::kFirstNonOctaveSymbol;
    EnableItem(I::kOctaveAsText, octave);
    EnableItem(I::kSymbolButton, !octave || !IsItemChecked(I::kOctaveAsText));
}

void SVSmartShapeOptionsDlg::OnSymbolChange() {
    ShowSymbol();
}

void SVSmartShapeOptionsDlg::OnSymbolCharacter() {
    const int n = SymbolIndex();
    int32_t character = values.characters[n];
    if (RunSymbolSelectDialog(m_hWnd, character, values.fonts[n]))
        values.characters[n] = character;
}

void SVSmartShapeOptionsDlg::OnSymbolFont() {
    const int n = SymbolIndex();
    MENSORFONT font = values.fonts[n];
    if (RunFontDialog(m_hWnd, font, ScvUString(u""), true, true)) {
        values.fonts[n] = font;
        ShowSymbol();
    }
}

void SVSmartShapeOptionsDlg::OnOctaveAsText() {
    ShowSymbol();
}

// The number typed so far belongs to the thickness shown until now.
void SVSmartShapeOptionsDlg::OnThicknessChange() {
    namespace I = SmartShapeOptions;
    values.slurThickness[shownThickness_] = GetItemInt16(I::kThickness);
    shownThickness_ = std::clamp(thicknesses_.GetSelection(), 1, I::kThicknesses) - 1;
    SetItemInt16(I::kThickness, values.slurThickness[shownThickness_]);
}

void SVSmartShapeOptionsDlg::OnSlurs() {
    RunSlurOptionsDialog(m_hWnd, values.slurs, SmartShapeOptionsUnit());
}

void SVSmartShapeOptionsDlg::OnBends() {
    RunBendOptionsDialog(m_hWnd, values.bends);
}

void SVSmartShapeOptionsDlg::ShowValues() {
    namespace I = SmartShapeOptions;
    const int unit = SmartShapeOptionsUnit();
    SetItemUnits16(I::kHairpinOpening, values.hairpinOpening, unit);
    SetItemHiResUnits16(I::kHairpinWidth, values.hairpinWidth, unit);
    SetItemHiResUnits16(I::kLineWidth, values.lineWidth, unit);
    SetItemUnits(I::kDashLength, values.dashLength, unit);
    SetItemUnits(I::kDashGap, values.dashGap, unit);
    SetItemUnits16(I::kHookLength, values.hookLength, unit);
    CheckDlgButton(m_hWnd, I::kHorizontalHairpins, values.horizontalHairpins ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, I::kOctaveAsText, values.octaveAsText ? BST_CHECKED : BST_UNCHECKED);
    SetItemInt16(I::kThickness, values.slurThickness[shownThickness_]);
}

void SVSmartShapeOptionsDlg::ReadValues() {
    namespace I = SmartShapeOptions;
    const int unit = SmartShapeOptionsUnit();
    values.hairpinOpening = GetItemUnits16(I::kHairpinOpening, unit);
    values.hairpinWidth = static_cast<int16_t>(GetItemHiResUnits(I::kHairpinWidth, unit));
    values.lineWidth = static_cast<int16_t>(GetItemHiResUnits(I::kLineWidth, unit));
    values.dashLength = GetItemUnits(I::kDashLength, unit);
    values.dashGap = GetItemUnits(I::kDashGap, unit);
    values.hookLength = GetItemUnits16(I::kHookLength, unit);
    values.horizontalHairpins = IsItemChecked(I::kHorizontalHairpins);
    values.octaveAsText = IsItemChecked(I::kOctaveAsText);
    values.slurThickness[shownThickness_] = GetItemInt16(I::kThickness);
}

// The values typed so far are read in the old unit before the new one shows them.
void SVSmartShapeOptionsDlg::OnUnitChange() {
    ReadValues();
    SmartShapeOptionsUnit() = std::max(units_.GetSelection(), MeasurementUnit::Mvpu);
    ShowValues();
}

void SVSmartShapeOptionsDlg::OnOK() {
    ReadValues();
    SVScorvoDialog::OnOK();
}

bool RunSmartShapeOptionsDialog(CWnd* parent) {
    SmartShapeOptionValues values;
    values.FromOptions();
    SVSmartShapeOptionsDlg dialog(values, parent);
    if (dialog.DoModal() != IDOK || dialog.values == values)
        return false;
    if (StartEditTransaction(LibraryString::SmartShapeOptionsCaption) == 0)
        return false;
    dialog.values.ToOptions();
    SaveDocumentOptions();
    return EndEditTransaction(true, true);
}
