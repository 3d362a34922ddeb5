#pragma once
// The smart-shape options of the document: the hairpin opening and line width, whether new hairpins are horizontal,
// the width, dash and gap of smart lines, the length of their hooks and whether octave signs are drawn as digits of
// text, the four thicknesses of a solid slur; the slur and guitar-bend options are edited from it. Distances are shown
// in a unit the dialog keeps between openings.

#include "Mensor/Util/MensorFont.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionDialogs.h"

#include <array>
#include <cstdint>

namespace SmartShapeOptions {
inline constexpr UINT kTemplate = 284;
inline constexpr int kSymbolPopup = 5;
inline constexpr int kSymbolButton = 6;
inline constexpr int kFontButton = 7;
inline constexpr int kOctaveAsText = 8;
inline constexpr int kFontText = 9;
inline constexpr int kThicknessPopup = 10;
inline constexpr int kThickness = 11;
inline constexpr int kThicknessList = 4100;
inline constexpr int kThicknesses = 4;
inline constexpr int kSymbolList = 1074;
// The entries of the symbol popup from the first that octave signs as text do not draw (1-based).
inline constexpr int kFirstNonOctaveSymbol = 5;
inline constexpr int kSymbols = 6;
inline constexpr int kHairpinOpening = 14;
inline constexpr int kHairpinWidth = 16;
inline constexpr int kHorizontalHairpins = 17;
inline constexpr int kUnitPopup = 20;
inline constexpr int kLineWidth = 22;
inline constexpr int kDashLength = 24;
inline constexpr int kDashGap = 26;
inline constexpr int kHookLength = 28;
inline constexpr int kSlursButton = 30;
inline constexpr int kBendsButton = 31;
inline constexpr int kUnitList = 1004;
} // namespace SmartShapeOptions

// The options as the dialog edits them: MVPU, widths in 1/64 MVPU; the octave signs, the trill and its wiggle
// with the font and character of each.
struct SmartShapeOptionValues {
    static const int kSymbolFontKinds[SmartShapeOptions::kSymbols];
    static const int kSymbolCharacters[SmartShapeOptions::kSymbols];
    int16_t hairpinOpening = 0;
    int16_t hairpinWidth = 0;
    bool horizontalHairpins = false;
    int16_t lineWidth = 0;
    int32_t dashLength = 0;
    int32_t dashGap = 0;
    int16_t hookLength = 0;
    bool octaveAsText = false;
    std::array<MENSORFONT, SmartShapeOptions::kSymbols> fonts{};
    std::array<int32_t, SmartShapeOptions::kSymbols> characters{};
    // Start horizontal, start vertical, end horizontal, end vertical (MVPU).
    std::array<int16_t, SmartShapeOptions::kThicknesses> slurThickness{};
    SlurOptionValues slurs;
    BendOptionValues bends;

    void FromOptions();
    void ToOptions() const;
    bool operator==(const SmartShapeOptionValues&) const = default;
};

class SVSmartShapeOptionsDlg : public SVScorvoDialog {
public:
    SVSmartShapeOptionsDlg(const SmartShapeOptionValues& values, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUnitChange();
    void OnSymbolChange();
    void OnSymbolCharacter();
    void OnSymbolFont();
    void OnOctaveAsText();
    void OnThicknessChange();
    void OnSlurs();
    void OnBends();

    SmartShapeOptionValues values;

    DECLARE_MESSAGE_MAP()

private:
    void ShowValues();
    void ReadValues();
    void ShowSymbol();
    int SymbolIndex() const; // 0-based
    DlgPopupControl units_;
    DlgPopupControl symbols_;
    DlgPopupControl thicknesses_;
    int shownThickness_ = 0; // 0-based
};

// The unit the dialog shows its distances in, kept while the program runs.
int& SmartShapeOptionsUnit();
// The dialog on the document's smart-shape options; a confirmed change is one undoable edit. Whether it changed.
bool RunSmartShapeOptionsDialog(CWnd* parent = nullptr);
