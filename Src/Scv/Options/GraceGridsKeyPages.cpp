// The option pages of grace notes, grids and guides, and key signatures.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/ColorSwatchButton.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/MeasureEdits/Pickup.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

using Kind = OptionFieldKind;

int keySymbol = 1;

// Each row of the table gives a control, how it is shown, and the tag, inci and word of the option
// behind it. 1047, for example, is word 2 of tag 28.
class SVGraceNoteOptionsPage : public SVScvOptionPropertyPage {
public:
    SVGraceNoteOptionsPage()
        : SVScvOptionPropertyPage(6067, 9701, 5978,
                                  {{1046, Kind::Number, 37, 0, 0},
                                   {1047, Kind::Number, 28, 0, 2},
                                   {1048, Kind::Distance, 41, 0, 5},
                                   {1049, Kind::HiRes32, 78, 0, 0},
                                   {1051, Kind::Check, 58, 0, 4},
                                   {kDuration, Kind::Number, 41, 0, 4}}) {
        ReadOptions();
    }
    // The base fills the values first. An entry of 40000 then becomes -25536, the form in which
    // the option is stored.
    void ReadControls() override {
        SVScvOptionPropertyPage::ReadControls();
        // The 1/64 distance is a 16-bit value of the program, stored sign-extended.
        Value(1049) = static_cast<int16_t>(Value(1049));
    }
    bool HandleCommand(int id, int code) override {
        if (id != kChooser || code != BN_CLICKED)
            return false;
        // Taken from the box and not from the stored value, so the chooser starts from what the
        // user has typed.
        const int32_t shown = GetItemInt16(kDuration);
        const int32_t chosen = RunDurationDialog(m_hWnd, shown);
        // A result of 0 means that nothing was chosen, and the box keeps its text.
        if (chosen == 0)
            return true;
        if (chosen != shown) {
            SetItemInt16(kDuration, static_cast<int16_t>(chosen));
            NoteChange();
        }
        SelectDlgItemText(m_hWnd, kDuration, 0, 0x7FFF);
        FocusDlgItem(m_hWnd, kDuration);
        return true;
    }

private:
    static constexpr int kDuration = 1050, kChooser = 1052;
};

// The grid-and-guides block's words the page edits.
namespace GridWord {
// Indices into the block. The spacings and the band half-width take two words each (44-45, 46-47,
// 48-49) and the colours three (50-52, 53-55), so the styles at 56 and 57 end a block of 58 words.
constexpr int ShowGrid = 0, SnapToGrid = 1, GridItems = 2, GridSpacing = 19, ShowGuides = 22, GuideFlags = 23,
              GuideItems = 24, GridSpacingX = 44, GridSpacingY = 46, BandHalfWidth = 48, GridColor = 50,
              GuideColor = 53, GridStyle = 56, GuideStyle = 57;
} // namespace GridWord

// The high word comes first: {1, 2} gives 65538. The unsigned casts stop a negative low word from
// spreading its sign, so {0, -1} gives 65535.
int32_t BlockLong(const int16_t* w) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(w[0])) << 16 | static_cast<uint16_t>(w[1]));
}

// The reverse of BlockLong: 65538 is stored as 1 and 2.
void PutBlockLong(int16_t* w, int32_t value) {
    w[0] = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    w[1] = static_cast<int16_t>(value & 0xFFFF);
}

// Three 16-bit channels (the 8-bit component times 256) as a Windows colour, and back.
COLORREF ColorOfWords(const int16_t* w) {
    return RGBColor(static_cast<uint16_t>(w[0]) >> 8, static_cast<uint16_t>(w[1]) >> 8,
                    static_cast<uint16_t>(w[2]) >> 8);
}

// A component of 255 is stored as 0xFF00. The low byte is always 0, so a channel read as 0xFFFF
// comes back as 0xFF00 once written.
void PutColorWords(int16_t* w, COLORREF color) {
    w[0] = static_cast<int16_t>(RedOf(color) << 8);
    w[1] = static_cast<int16_t>(GreenOf(color) << 8);
    w[2] = static_cast<int16_t>(BlueOf(color) << 8);
}

// Showing the rulers of the main window, as the program's frame provides it.
void (*rulersShower)() = nullptr;

// Works on a copy of the whole block instead of a field table. The two colours are held apart as
// Windows colours and enter the words only in OnOK, which copies the block back to the document.
class SVGridsAndGuidesPage : public SVScvOptionPropertyPage {
public:
    SVGridsAndGuidesPage() : SVScvOptionPropertyPage(6076, 9702, 5980) { ReadOptions(); }

    void ReadOptions() override {
        const int16_t* w = GetDocOptions().gridAndGuides;
        std::copy_n(w, kWords, words.begin());
        gridColor = ColorOfWords(w + GridWord::GridColor);
        guideColor = ColorOfWords(w + GridWord::GuideColor);
    }
    void ShowOptions() override {
        SetItemCheck(37, words[GridWord::ShowGrid] != 0);
        SetItemCheck(36, words[GridWord::SnapToGrid] != 0);
        SetItemUInt16(32, static_cast<uint16_t>(words[GridWord::GridSpacing]));
        SetItemCheck(46, words[GridWord::ShowGuides] != 0);
        SetItemCheck(45, (words[GridWord::GuideFlags] & 1) != 0);
        SetItemHiResUnits(30, BlockLong(&words[GridWord::GridSpacingX]), MeasurementUnit::Current);
        SetItemHiResUnits(40, BlockLong(&words[GridWord::BandHalfWidth]), MeasurementUnit::Current);
        // Filled once and then kept, because ShowOptions can run again on the same window and
        // would add the entries a second time.
        for (auto [combo, first] : {std::pair{33, 4018u}, std::pair{42, 4025u}})
            if (GetComboCount(m_hWnd, combo) == 0)
                FillComboFromStringTable(m_hWnd, combo, first);
        SetDlgComboSelection(m_hWnd, 33, words[GridWord::GridStyle]);
        SetDlgComboSelection(m_hWnd, 42, words[GridWord::GuideStyle]);
    }
    // Colour display is forced on while the page is active. Each activation needs an OnKillActive
    // before the next one, or the forced value would be saved as the found one. The swatches are
    // rebuilt each time from the working colours.
    BOOL OnSetActive() override {
        colorDisplay = GetColorDisplay();
        SetColorDisplay(true);
        swatches = {ColorSwatch(m_hWnd, 34, 35, gridColor, GetCustomColors(), kCustomColorCount),
                    ColorSwatch(m_hWnd, 43, 44, guideColor, GetCustomColors(), kCustomColorCount)};
        return SVScvOptionPropertyPage::OnSetActive();
    }
    void ReadControls() override {
        words[GridWord::ShowGrid] = IsItemChecked(37) ? 1 : 0;
        words[GridWord::SnapToGrid] = IsItemChecked(36) ? 1 : 0;
        // A spacing of 0 is ignored and the old one kept; any other value goes into both words, 19
        // and 20.
        if (const uint16_t spacing = GetItemUInt16(32); spacing != 0)
            words[GridWord::GridSpacing] = words[GridWord::GridSpacing + 1] = static_cast<int16_t>(spacing);
        words[GridWord::ShowGuides] = IsItemChecked(46) ? 1 : 0;
        // Bit 0 alone belongs to the check box, and the others are kept: 6 becomes 7 when it is
        // checked.
        words[GridWord::GuideFlags] =
            static_cast<int16_t>((words[GridWord::GuideFlags] & ~1) | (IsItemChecked(45) ? 1 : 0));
        // Here too 0 keeps the old spacing, and both directions get the same value. The band
        // half-width below does accept 0.
        if (const int32_t spacing = GetItemHiResUnits(30, MeasurementUnit::Current); spacing != 0) {
            PutBlockLong(&words[GridWord::GridSpacingX], spacing);
            PutBlockLong(&words[GridWord::GridSpacingY], spacing);
        }
        PutBlockLong(&words[GridWord::BandHalfWidth], GetItemHiResUnits(40, MeasurementUnit::Current));
        words[GridWord::GridStyle] = static_cast<int16_t>(GetDlgComboSelection(m_hWnd, 33));
        words[GridWord::GuideStyle] = static_cast<int16_t>(GetDlgComboSelection(m_hWnd, 42));
    }
    // The base version is not called, so the controls are read and the page marked as not live
    // here. Leaving is never refused.
    BOOL OnKillActive() override {
        ReadControls();
        live = false;
        SetColorDisplay(colorDisplay);
        return TRUE;
    }
    void OnOK() override {
        if (!changed)
            return;
        SaveDocumentOptions();
        StartEditTransaction(static_cast<int32_t>(captionId));
        // The colours must be in the words before the block is copied to the options.
        PutColorWords(&words[GridWord::GridColor], gridColor);
        PutColorWords(&words[GridWord::GuideColor], guideColor);
        DOCOPTIONBLOCK& options = GetDocOptions();
        std::copy(words.begin(), words.end(), options.gridAndGuides);
        // The running grid and guide object is loaded from the options just written, so it follows
        // the new values.
        GetGridsAndGuides().LoadFromDocument(options);
        if (words[GridWord::ShowGuides] != 0 && rulersShower)
            rulersShower();
        SaveDocumentOptions();
        EndEditTransaction(false, true);
    }
    bool HandleCommand(int id, int code) override {
        if (code == BN_CLICKED && (id == 38 || id == 47)) {
            // The switches are edited in a copy, which reaches the words only when the dialog
            // accepts. The change is judged against the document, so a result equal to the stored
            // switches is not noted.
            const int first = id == 38 ? GridWord::GridItems : GridWord::GuideItems;
            std::array<int16_t, GridsAndGuides::kItemSwitches> items{};
            std::copy_n(&words[first], items.size(), items.begin());
            if (EditGridItemSwitches(m_hWnd, items, id == 38 ? 223 : 432)) {
                std::copy(items.begin(), items.end(), &words[first]);
                if (!std::equal(items.begin(), items.end(), GetDocOptions().gridAndGuides + first))
                    NoteChange();
            }
            return true;
        }
        if (code == BN_CLICKED && (id == 35 || id == 44)) {
            ColorSwatch& swatch = swatches[id == 35 ? 0 : 1];
            COLORREF& working = id == 35 ? gridColor : guideColor;
            if (swatch.ChooseColor() && swatch.GetColor() != working) {
                working = swatch.GetColor();
                NoteChange();
            }
            return true;
        }
        if ((id == 33 || id == 42) && code == CBN_SELCHANGE) {
            // The words still hold the style from the last ReadControls, so picking that style
            // again is no change.
            if (GetDlgComboSelection(m_hWnd, id) != words[id == 33 ? GridWord::GridStyle : GridWord::GuideStyle])
                NoteChange();
            return true;
        }
        if ((code == BN_CLICKED && (id == 36 || id == 37 || id == 45 || id == 46)) ||
            (code == EN_CHANGE && (id == 30 || id == 32 || id == 40))) {
            NoteChange();
            return true;
        }
        return false;
    }
    // OnOK leaves the changed mark set, so a later OK or Apply writes the block again.
    bool ClearsChangeOnWrite() const override { return false; }

private:
    static constexpr int kWords = 58;
    std::array<int16_t, kWords> words{};
    COLORREF gridColor = 0, guideColor = 0;
    // The colour display found by OnSetActive; it has meaning only until OnKillActive puts it
    // back.
    bool colorDisplay = false;
    std::vector<ColorSwatch> swatches;
};

class SVKeySignatureOptions : public SVScvOptionPropertyPage {
public:
    SVKeySignatureOptions()
        : SVScvOptionPropertyPage(6081, 9703, 5356,
                                  {{1289, Kind::Check, 41, 0, 2},
                                   {19, Kind::Check, 26, 0, 2},
                                   {20, Kind::Check, 26, 0, 3},
                                   {18, Kind::Check, 26, 0, 1},
                                   {10, Kind::CheckBit, 58, 0, 3, 1},
                                   {23, Kind::Check, 55, 2, 1},
                                   {11, Kind::Distance, 32, 0, 0},
                                   {12, Kind::Distance, 32, 0, 2},
                                   {14, Kind::Distance, 32, 0, 1},
                                   {37, Kind::Distance, 35, 0, 4},
                                   {1369, Kind::Distance, 53, 0, 5}}) {
        // The variable is shared by all instances, so this drops whatever an earlier sheet left in
        // it.
        keySymbol = 1;
        AddSymbolChoice({22, 24, 4147, 1, {{60, 0, 0}, {60, 0, 1}, {60, 0, 2}, {60, 0, 3}, {60, 0, 4}}, &keySymbol});
        ReadOptions();
    }
    // Each OK or Apply writes the page again as a further edit.
    bool ClearsChangeOnWrite() const override { return false; }
};

} // namespace

// Null is allowed: the grids page tests the pointer before it calls.
void SetDocumentOptionsRulersShower(void (*show)()) {
    rulersShower = show;
}

void AddGraceGridsKeyPages(std::vector<OptionPage>& pages) {
    AddOptionPages<SVGraceNoteOptionsPage, SVGridsAndGuidesPage, SVKeySignatureOptions>(pages);
}
