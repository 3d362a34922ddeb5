/*
 * Edits the program's display colours and colour switches in a working copy, record, which
 * ReadOptions fills, the controls show and a write-back puts into effect. While the page is active
 * the live colour display is forced on and layer colours off. The values found before that return
 * when the page is left or destroyed, unless AfterWriteBack has already put the page's own values
 * in force. One table ties button, swatch and colour together, and the buttons vector follows its
 * row order.
 */
#include "Scv/Options/ProgramOptionPages.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <iterator>

namespace {

namespace ProgramPage = ProgramOptionPage;

constexpr SettingID kUseUnlinkedColor = MakeSettingID(ProgramString::SectionColors, ProgramString::KeyUseUnlinkedColor);

// The first two are dialog item ids and color is an index in record.colors: {35, 36, 6} means
// button 35 sets colour 6, shown in swatch 36.
struct ColorButton {
    int button, swatch, color;
};
// Colours 5, 14 and 25 have no button; 14 follows 15 (the two kinds of ossia).
constexpr ColorButton kColorButtons[] = {
    {5, 6, 0},    {7, 8, 1},    {9, 10, 2},   {11, 12, 3},        {13, 14, 4},        {35, 36, 6},
    {33, 34, 7},  {31, 32, 8},  {17, 18, 9},  {19, 20, 10},       {21, 22, 11},       {25, 26, 12},
    {15, 16, 13}, {23, 24, 15}, {29, 30, 16}, {27, 28, 17},       {57164, 57165, 22}, {39, 40, 18},
    {41, 42, 19}, {43, 44, 20}, {45, 46, 21}, {50045, 50046, 23}, {50042, 50043, 24},
};
constexpr int kOssiaColor = 15, kPageOssiaColor = 14;

// The result points into the table, so its distance from the start is also the index in buttons.
// Ids outside the table give null.
const ColorButton* FindButton(int id) {
    const auto* found = std::find_if(std::begin(kColorButtons), std::end(kColorButtons),
                                     [id](const ColorButton& b) { return b.button == id; });
    return found == std::end(kColorButtons) ? nullptr : found;
}

} // namespace

SVDisplayColorsOptionsPage::SVDisplayColorsOptionsPage()
    : SVProgramOptionPage(ProgramPage::kDisplayColorsTemplate, LibraryString::DisplayColorsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

SVDisplayColorsOptionsPage::~SVDisplayColorsOptionsPage() {
    RestoreFoundSwitches();
}

// Both switches come from the live display state, so this belongs before OnSetActive has forced
// them; afterwards it would read the forced values.
void SVDisplayColorsOptionsPage::ReadOptions() {
    record.useColors = GetColorDisplay();
    record.layerColors = GetLayerColorsFlag();
    record.unlinkedColors = ReadSettingBool(kUseUnlinkedColor, 0);
    GetDisplayColors(record.colors, DisplayColorCount);
}

BOOL SVDisplayColorsOptionsPage::OnSetActive() {
    // Built on the first activation, as the swatches need the page's window, and kept in table
    // order because ShowOptions and HandleCommand pair them by index.
    if (buttons.empty())
        for (const ColorButton& b : kColorButtons)
            buttons.emplace_back(m_hWnd, b.swatch, b.button, record.colors[b.color], GetCustomColors(),
                                 kCustomColorCount);
    // Without this test a second activation in a row would save the forced values as the found
    // ones.
    if (!shown) {
        foundUseColors = GetColorDisplay();
        foundLayerColors = GetLayerColorsFlag();
        shown = true;
    }
    SetColorDisplay(true);
    SetLayerColorsFlag(false);
    return SVProgramOptionPage::OnSetActive();
}

BOOL SVDisplayColorsOptionsPage::OnKillActive() {
    // The base may refuse to leave; the page then stays up and the switches stay forced.
    const BOOL left = SVProgramOptionPage::OnKillActive();
    if (left)
        RestoreFoundSwitches();
    return left;
}

// Does nothing unless the switches are forced, so the destructor can call it after OnKillActive or
// AfterWriteBack without undoing anything.
void SVDisplayColorsOptionsPage::RestoreFoundSwitches() {
    if (!shown)
        return;
    SetColorDisplay(foundUseColors);
    SetLayerColorsFlag(foundLayerColors);
    shown = false;
}

void SVDisplayColorsOptionsPage::EnableButtons() {
    const bool on = IsItemChecked(ProgramPage::kUseColors);
    EnableItem(ProgramPage::kLayerColors, on);
    for (const ColorButton& b : kColorButtons)
        EnableItem(b.button, on);
    EnableItem(ProgramPage::kUnlinkedButton, on && IsItemChecked(ProgramPage::kUnlinkedColors));
}

void SVDisplayColorsOptionsPage::ShowOptions() {
    SetItemCheck(ProgramPage::kUseColors, record.useColors ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kLayerColors, record.layerColors ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kUnlinkedColors, record.unlinkedColors ? BST_CHECKED : BST_UNCHECKED);
    // The vector is empty before the first activation, and the loop then does nothing.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].SetColor(record.colors[kColorButtons[i].color]);
    EnableButtons();
}

// Colours are not read here, since HandleCommand puts each chosen colour into record at once.
void SVDisplayColorsOptionsPage::ReadControls() {
    record.useColors = IsItemChecked(ProgramPage::kUseColors);
    record.layerColors = IsItemChecked(ProgramPage::kLayerColors);
    record.unlinkedColors = IsItemChecked(ProgramPage::kUnlinkedColors);
}

void SVDisplayColorsOptionsPage::WriteOptions() {
    // Just this switch goes to the settings here; the live switches and the colours follow in
    // AfterWriteBack.
    WriteSettingBool(kUseUnlinkedColor, record.unlinkedColors ? 1 : 0);
}

void SVDisplayColorsOptionsPage::AfterWriteBack() {
    // The page's switches hold from here on, whether they changed or not.
    shown = false;
    SetColorDisplay(record.useColors);
    SetLayerColorsFlag(record.layerColors);
    SetDisplayColors(record.colors, DisplayColorCount);
}

bool SVDisplayColorsOptionsPage::HandleCommand(int id, int code) {
    if (code != BN_CLICKED)
        return false;
    if (id == ProgramPage::kUseColors || id == ProgramPage::kLayerColors || id == ProgramPage::kUnlinkedColors) {
        EnableButtons();
        NoteChange();
        return true;
    }
    const ColorButton* b = FindButton(id);
    if (!b)
        return false;
    // Needs the vector that OnSetActive fills. Button 23 is row 13 with colour 15, so its pick is
    // stored as colour 15 and copied to colour 14.
    ColorSwatch& button = buttons[static_cast<size_t>(b - std::begin(kColorButtons))];
    if (button.ChooseColor()) {
        record.colors[b->color] = button.GetColor();
        if (b->color == kOssiaColor)
            record.colors[kPageOssiaColor] = button.GetColor();
        NoteChange();
    }
    return true;
}

// The table has a button for every display colour but the three without one, each colour once.
SCV_TEST(ColorButtonControlItemTableSize, Scorvo) {
    constexpr int kColorsWithoutButton[] = {5, kPageOssiaColor, DisplayColorCount - 1};
    // With 26 colours and three exceptions, 23 rows are expected.
    LONGS_EQUAL(DisplayColorCount - static_cast<int>(std::size(kColorsWithoutButton)),
                static_cast<int>(std::size(kColorButtons)));
    for (const ColorButton& b : kColorButtons) {
        CHECK(b.color >= 0 && b.color < DisplayColorCount);
        CHECK(std::find(std::begin(kColorsWithoutButton), std::end(kColorsWithoutButton), b.color) ==
              std::end(kColorsWithoutButton));
        CHECK(std::count_if(std::begin(kColorButtons), std::end(kColorButtons),
                            [&b](const ColorButton& other) { return other.color == b.color; }) == 1);
    }
}
