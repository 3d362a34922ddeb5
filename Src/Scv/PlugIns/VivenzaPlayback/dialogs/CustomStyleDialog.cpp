/*
 * Lets the user edit a settings record through sliders, lists and switches, starting from a preset
 * or from the score's values. One set of tables links controls to record fields, and both
 * directions use it, so filling the dialog and reading it back stay in step. The window and its
 * working record are shared by the event handler and the label timer. Opening loads the record,
 * choosing a preset overwrites it, and OK reads the controls into it and saves it; Cancel closes
 * without saving.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/CustomStyleDialog.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"

#include <array>
#include <string>

namespace vzp {
namespace {

constexpr int16_t kJazzStyle = 5;
constexpr int16_t kStandardSwing = 1024;
// This bit of the option word is shown by the Longer/Shorter radio pair and so has no row in
// kFlagBoxes. The same bit of the interpret word is separate and belongs to check box 1045.
constexpr uint16_t kLongerBit = 1 << 5;
constexpr char kHelpTopic[] = "783";

// The swing values of the swing list's positions 1-6 (position 2, "Current", is the score's own swing).
constexpr std::array<int16_t, 6> kSwingValues{0, -1, 768, 1024, 1280, 1536};

// `optionWord` selects the word the bit lives in: optionFlags when true, interpretFlags when
// false. The same bit number can therefore appear twice with different meanings.
struct FlagBox {
    int32_t id;
    bool optionWord;
    uint16_t bit;
};

constexpr std::array<FlagBox, 22> kFlagBoxes{{
    {1044, false, 1 << 2}, {1036, false, 1 << 3}, {1043, false, 1 << 4},  {1045, false, 1 << 5}, {1037, false, 1 << 6},
    {1038, false, 1 << 7}, {1040, false, 1 << 9}, {1055, false, 1 << 15}, {1056, true, 1 << 0},  {1049, true, 1 << 1},
    {1061, true, 1 << 3},  {1052, true, 1 << 4},  {1054, true, 1 << 6},   {1047, true, 1 << 7},  {1048, true, 1 << 8},
    {1050, true, 1 << 9},  {1051, true, 1 << 10}, {1046, true, 1 << 11},  {1062, true, 1 << 12}, {1059, true, 1 << 13},
    {1063, true, 1 << 14}, {1064, true, 1 << 15},
}};

// The member pointer lets one row serve both for showing the field and for writing it back.
struct SliderField {
    int32_t slider;
    int32_t label;
    int16_t VzpSettings::*field;
};

constexpr std::array<SliderField, 4> kSliders{{
    {StyleItem::kRhythmicFeel, StyleItem::kFeelLabel, &VzpSettings::rhythmicFeel},
    {StyleItem::kRhythmicAccents, StyleItem::kAccentsLabel, &VzpSettings::rhythmicAccents},
    {StyleItem::kRubato, StyleItem::kRubatoLabel, &VzpSettings::rubato},
    {StyleItem::kMood, StyleItem::kMoodLabel, &VzpSettings::mood},
}};

// The bits of each word that some control stands for; the others are carried through the dialog as they were.
uint16_t ControlledBits(bool optionWord) {
    // The radio pair's bit is added by hand because the loop sees only check boxes. The results
    // are 0x82FC for the interpret word and 0xFFFB for the option word, where bit 2 alone has no
    // control. A new box in the table extends the mask by itself.
    uint16_t bits = optionWord ? kLongerBit : 0;
    for (const FlagBox& box : kFlagBoxes)
        if (box.optionWord == optionWord)
            bits |= box.bit;
    return bits;
}

// Shared because the timer callback is not handed the Uwindow and must reach it from here.
Uwindow styleWindow;
// The working copy. Edits in the controls reach it only on OK, while presets and Revert replace it
// at once.
VzpSettings dialogSettings;

void ShowStyleSliderLabels(Uwindow& window) {
    const std::string none = TableItem(kPassTexts, kNoneText);
    for (const SliderField& slider : kSliders) {
        const int value = static_cast<int>(window.GetValue(slider.slider));
        window.SetText(slider.label, DynString(value == 0 ? none : std::to_string(value)));
    }
}

// The Longer/Shorter choice is available only while the dotted box is checked; their values are
// kept when they are disabled.
void EnableDottedChoice(Uwindow& window) {
    const bool on = ItemChecked(window.Handle(), StyleItem::kAdjustDotted);
    window.Enable(StyleItem::kLonger, on);
    window.Enable(StyleItem::kShorter, on);
}

void FillStyleControls(Uwindow& window, const VzpSettings& settings) {
    for (const auto& [id, value] : StyleControlValues(settings))
        window.SetValue(id, static_cast<float>(value));
    // The labels and the enabling are derived from the controls, so they must follow the loop that
    // sets the values.
    ShowStyleSliderLabels(window);
    EnableDottedChoice(window);
}

void ReadStyleControls(const Uwindow& window, VzpSettings& record) {
    ReadStyleValues([&window](int32_t id) { return static_cast<int>(window.GetValue(id)); }, record);
}

void RefreshLabels(HWND, UINT, UINT_PTR, DWORD) {
    // A tick that arrives while the window has no handle is ignored.
    if (styleWindow.Handle())
        ShowStyleSliderLabels(styleWindow);
}

void OpenStyleWindow(Uwindow& window) {
    HWND dialog = window.Handle();
    // Slider ranges and list entries are set up before any value is shown, since a slider holds
    // its value within its range and a list can select only an entry it has.
    for (const SliderField& slider : kSliders)
        SetSliderRange(window.ControlHandle(slider.slider), 0, kSliderTop);
    FillComboBox(StyleItem::kStyleList, kStyleNames, dialog);
    FillComboBox(StyleItem::kSwingList, kSwingNames, dialog);
    const bool presetFilled = LoadSettings(1, dialogSettings);
    // StylePosition's result is one higher than the list position used here, hence the
    // subtraction. When the load reports false, the list shows the custom entry.
    const int position = presetFilled ? StylePosition(-1, dialogSettings.style) - 1 : kCustomStylePosition;
    window.SetValue(StyleItem::kStyleList, static_cast<float>(position));
    FillStyleControls(window, dialogSettings);
    StartTimer(window.TimerId(), RefreshLabels, kLabelPeriodMs, dialog);
    window.Show();
}

bool IsStyleSlider(int32_t id) {
    for (const SliderField& slider : kSliders)
        if (slider.slider == id)
            return true;
    return false;
}

int CustomStyleEvent(Uevent* event) {
    // The preamble handles opening and other general events itself; only a control hit continues
    // below.
    if (const int answer = DialogEventPreamble(event, OpenStyleWindow); answer != kGoOnWithHit)
        return answer;
    Uwindow& window = *event->window;
    const int32_t id = event->TargetControlId();
    switch (id) {
    case IDOK:
        // The controls must be read before the window closes, and into the working record, so that
        // bits without a control survive.
        ReadStyleControls(window, dialogSettings);
        CommitCustomStyle(dialogSettings);
        window.Close(false);
        return 1;
    case IDCANCEL:
        window.Close(false);
        return 1;
    case StyleItem::kRevert:
        // Reloads the working record and redraws the controls from it, which discards the edits
        // made in them.
        LoadSettings(0, dialogSettings);
        window.SetValue(StyleItem::kStyleList, static_cast<float>(StylePosition(-1, dialogSettings.style) - 1));
        FillStyleControls(window, dialogSettings);
        return 1;
    case StyleItem::kAdjustDotted:
        EnableDottedChoice(window);
        return 1;
    case StyleItem::kStyleList: {
        const int shown = ChooseStylePosition(static_cast<int>(window.GetValue(StyleItem::kStyleList)), dialogSettings);
        window.SetValue(StyleItem::kStyleList, static_cast<float>(shown));
        // A preset position redraws every control from the working record. This also happens when
        // the custom entry bounced back to a preset, so edits not yet confirmed with OK are lost.
        // If the list stays on the custom entry, the controls keep what they show.
        if (shown >= 1 && shown <= kLastPresetPosition)
            FillStyleControls(window, dialogSettings);
        return 1;
    }
    case StyleItem::kHelp:
        pdk::SX_OpenHelpItem(kHelpTopic, kVersion);
        return 1;
    default:
        if (IsStyleSlider(id)) {
            ShowStyleSliderLabels(window);
            return 1;
        }
        return 0;
    }
}

} // namespace

// 1024 sits at index 3 and gives position 4. Index 1 is skipped because -1, like any value missing
// from the table, ends at position 2: 900 is shown as "Current" and reads back as -1.
int SwingPosition(int16_t swing) {
    for (size_t i = 0; i < kSwingValues.size(); ++i)
        if (i != 1 && kSwingValues[i] == swing)
            return static_cast<int>(i) + 1;
    return 2;
}

// A position outside 1-6, such as 0, gives -1, the same as "Current".
int16_t SwingOfPosition(int position) {
    if (position < 1 || position > static_cast<int>(kSwingValues.size()))
        return -1;
    return kSwingValues[static_cast<size_t>(position - 1)];
}

std::vector<std::pair<int32_t, int>> StyleControlValues(const VzpSettings& settings) {
    std::vector<std::pair<int32_t, int>> values;
    for (const SliderField& slider : kSliders)
        values.emplace_back(slider.slider, settings.*slider.field);
    values.emplace_back(StyleItem::kSwingList, SwingPosition(settings.swing));
    for (const FlagBox& box : kFlagBoxes) {
        const uint16_t word = box.optionWord ? settings.optionFlags : settings.interpretFlags;
        values.emplace_back(box.id, (word & box.bit) ? 1 : 0);
    }
    // Both radio values come from one bit, so exactly one of the pair is on.
    const bool longer = (settings.optionFlags & kLongerBit) != 0;
    values.emplace_back(StyleItem::kLonger, longer ? 1 : 0);
    values.emplace_back(StyleItem::kShorter, longer ? 0 : 1);
    return values;
}

void ReadStyleValues(const std::function<int(int32_t)>& valueOf, VzpSettings& record) {
    // The bits without a control are kept, so that a preset that sets one (Jazz) still matches after OK.
    auto interpret = static_cast<uint16_t>(record.interpretFlags & ~ControlledBits(false));
    // Clears the bits that controls stand for and keeps the rest: 0x0024 becomes 0x0004, and bit 5
    // returns only if Longer reads 1. The loop below therefore only has to set bits, as unchecked
    // boxes are already 0.
    auto options = static_cast<uint16_t>(record.optionFlags & ~ControlledBits(true));
    for (const SliderField& slider : kSliders)
        record.*slider.field = static_cast<int16_t>(valueOf(slider.slider));
    record.swing = SwingOfPosition(valueOf(StyleItem::kSwingList));
    for (const FlagBox& box : kFlagBoxes)
        if (valueOf(box.id) == 1)
            (box.optionWord ? options : interpret) |= box.bit;
    // Shorter is not read; Longer being off already means it.
    if (valueOf(StyleItem::kLonger) == 1)
        options |= kLongerBit;
    record.interpretFlags = interpret;
    record.optionFlags = options;
}

int ChooseStylePosition(int position, VzpSettings& settings) {
    if (position >= 1 && position <= kLastPresetPosition) {
        // Replaces the whole record, style included. The position indexes StyleOrder directly,
        // without subtracting one.
        settings = StylePreset(StyleOrder()[static_cast<size_t>(position)]);
        return position;
    }
    // The custom entry can be kept only when the record's style is already custom.
    if (position == kCustomStylePosition && settings.style != Style::kCustom)
        return StylePosition(-1, settings.style) - 1;
    return position;
}

void CommitCustomStyle(VzpSettings& settings) {
    settings.style = Style::kCustom;
    // Starts at 1, so the first reserved word is carried over into the saved record.
    for (size_t word = 1; word < std::size(settings.reserved); ++word)
        settings.reserved[word] = 0;
    SaveSettings(settings);
    // MatchPreset has to run first, because the style was set to custom above and can be Jazz here
    // only if the match changed it. The standard swing is then written only where the stored swing
    // is 0; any other stored value stays.
    if (MatchPreset(settings) && settings.style == kJazzStyle && LoadOther36() == 0)
        SaveOther36(kStandardSwing);
}

void OpenCustomStyleDialog(HWND owner) {
    styleWindow.RunOver(StyleItem::kDialog, CustomStyleEvent, pdk::PlugInModule(), owner);
}

} // namespace vzp
