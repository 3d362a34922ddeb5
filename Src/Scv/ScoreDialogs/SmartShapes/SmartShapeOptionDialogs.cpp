#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionDialogs.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeBendText.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int kChoiceKinds = 3;
constexpr int kChoiceLongKind = 3;
// A choice's value words in the record: the first choice's from word 2, the second's from word 4.
constexpr int kChoiceValueWord[2] = {2, 4};
constexpr int kFontTextLength = 130;
// The lift percent, symmetry and maximum angle are stored in hundredths.
constexpr double kHundredths = 100;
constexpr int kLiftPercentDecimals = 6;
constexpr int kHundredthsDecimals = 2;

int16_t ClampToInt16(int32_t value) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int16_t ReadHundredths(HWND dialog, int item) {
    return ClampToInt16(static_cast<int32_t>(std::lround(GetDlgItemDouble(dialog, item) * kHundredths)));
}

void ShowFontText(HWND dialog, int item, const MENSORFONT& font) {
    char text[kFontTextLength] = {};
    FontDescriptionText(font, text, sizeof text, true, true);
    SetDlgItemTextA(dialog, item, text);
}

} // namespace

void ShowTextBlockInItem(HWND dialog, int item, int16_t textId) {
    ScvUString raw, shown;
    if (textId > 0 && LoadTextUString(static_cast<uint16_t>(TextTag::SmartShape), static_cast<uint16_t>(textId), raw)) {
        STRIPPED_TEXT_STREAM plain;
        plain.SetTextW(raw.GetText());
        plain.GetTextU(shown);
    }
    // Each line break (CR, LF or the pair) becomes one space.
    std::u16string line;
    for (const char16_t* c = shown.GetText(); c && *c; ++c) {
        if (*c == u'\r' && c[1] == u'\n')
            ++c;
        line += *c == u'\r' || *c == u'\n' ? u' ' : *c;
    }
    SetDlgItemTextW(dialog, item, line.c_str());
}

int32_t MapChoice123(int32_t value) {
    return value >= 1 && value <= 3 ? value : 0;
}

int16_t MapChoice123(int16_t value) {
    return static_cast<int16_t>(MapChoice123(static_cast<int32_t>(value)));
}

namespace {
int SymbolCharOfFour(uint32_t character, const char (&symbols)[5]) {
    for (int i = 0; i < 4; ++i)
        if (character == static_cast<unsigned char>(symbols[i]))
            return i + 1;
    return 0;
}
} // namespace

int MapSymbolCharA(uint32_t character) {
    return SymbolCharOfFour(character, "*-03");
}

int MapSymbolCharB(uint32_t character) {
    return SymbolCharOfFour(character, "789:");
}

void EnableItemsForMode(HWND dialog, int mode) {
    constexpr int kDashedItems[] = {7, 9, 11};
    constexpr int kCharacterItems[] = {13, 14, 16, 17, 18};
    for (int id : kDashedItems)
        SetDlgItemEnabled(dialog, id, mode == 1 || (mode != 2 && id == kDashedItems[0]));
    for (int id : kCharacterItems)
        SetDlgItemEnabled(dialog, id, mode == 2);
}

void EnableOptionItems(HWND dialog, bool enabled, bool second, bool third) {
    for (int id = 6; id <= 13; ++id)
        SetDlgItemEnabled(dialog, id, enabled);
    for (int id = 16; id <= 26; ++id)
        SetDlgItemEnabled(dialog, id, enabled);
    SetDlgItemEnabled(dialog, 45, second);
    for (int id : {14, 15})
        SetDlgItemEnabled(dialog, id, enabled && third);
}

void ShowChoicePair(HWND dialog, const int16_t* record, bool second, int firstRadio, const int (&valueItems)[3],
                    int unit) {
    const int16_t kind = MapChoice123(record[second ? 1 : 0]);
    const int word = kChoiceValueWord[second ? 1 : 0];
    CheckRadioButton(dialog, firstRadio, firstRadio + kChoiceKinds, firstRadio + kind);
    for (int k = 1; k <= kChoiceKinds; ++k) {
        const int item = valueItems[k - 1];
        if (k == kChoiceLongKind) {
            // Stored low half first.
            const int32_t value =
                k == kind ? static_cast<int32_t>(static_cast<uint16_t>(record[word]) |
                                                 (static_cast<uint32_t>(static_cast<uint16_t>(record[word + 1])) << 16))
                          : 0;
            SetDlgItemHiResUnits(dialog, item, value, unit);
        } else
            SetDlgItemShort(dialog, item, k == kind ? record[word] : int16_t{0});
    }
}

void ReadChoicePair(HWND dialog, int16_t* record, bool second, int firstRadio, const int (&valueItems)[3], int unit) {
    int16_t kind = 0;
    for (int16_t k = 0; k <= kChoiceKinds; ++k)
        if (IsDlgButtonChecked(dialog, firstRadio + k) == BST_CHECKED)
            kind = k;
    const int word = kChoiceValueWord[second ? 1 : 0];
    record[second ? 1 : 0] = kind;
    uint32_t value = 0;
    if (kind == kChoiceLongKind)
        value = static_cast<uint32_t>(GetDlgItemHiResUnits(dialog, valueItems[kind - 1], unit));
    else if (kind != 0)
        value = static_cast<uint16_t>(GetDlgItemShort(dialog, valueItems[kind - 1]));
    record[word] = static_cast<int16_t>(value & 0xFFFF);
    record[word + 1] = kind == kChoiceLongKind ? static_cast<int16_t>(value >> 16) : int16_t{0};
}

void SlurOptionValues::FromOptions() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    avoidAccidentals = o.slurAvoidAccidentalsDefault;
    avoidCollisions = o.slurAvoidCollisionsDefault;
    avoidStaffLines = o.slurAvoidStaffLines;
    raiseControlsFirst = o.slurRaiseControlsFirst;
    liftRelative = o.slurControlLiftRelative;
    obstacleClearance = o.slurObstacleClearance;
    liftPercent = o.slurControlLiftPercent;
    symmetry = o.slurSymmetry;
    maxAngle = o.slurMaxAngle;
    controlLiftLimit = o.slurControlLiftLimit;
    endLiftLimit = o.slurEndLiftLimit;
    breakLeft = o.slurBreakLeftOffset;
    breakRight = o.slurBreakRightOffset;
    breakClearance = o.slurBreakClearance;
    accidentalClearance = o.slurAccidentalClearance;
    staffLineClearance = o.slurStaffLineClearance;
    tipWidth = o.slurTipWidth;
}

void SlurOptionValues::ToOptions() const {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.slurAvoidAccidentalsDefault = avoidAccidentals;
    o.slurAvoidCollisionsDefault = avoidCollisions;
    o.slurAvoidStaffLines = avoidStaffLines;
    o.slurRaiseControlsFirst = raiseControlsFirst;
    o.slurControlLiftRelative = liftRelative;
    o.slurObstacleClearance = obstacleClearance;
    o.slurControlLiftPercent = liftPercent;
    o.slurSymmetry = symmetry;
    o.slurMaxAngle = maxAngle;
    o.slurControlLiftLimit = controlLiftLimit;
    o.slurEndLiftLimit = endLiftLimit;
    o.slurBreakLeftOffset = breakLeft;
    o.slurBreakRightOffset = breakRight;
    o.slurBreakClearance = breakClearance;
    o.slurAccidentalClearance = accidentalClearance;
    o.slurStaffLineClearance = staffLineClearance;
    o.slurTipWidth = tipWidth;
}

namespace {

struct SlurOptionsRun {
    SlurOptionValues values;
    int unit = MeasurementUnit::Current;
};

struct Distance16Item {
    int id;
    int16_t SlurOptionValues::*field;
};
constexpr Distance16Item kSlurDistances16[] = {
    {SlurOptions::kBreakLeft, &SlurOptionValues::breakLeft},
    {SlurOptions::kBreakRight, &SlurOptionValues::breakRight},
    {SlurOptions::kBreakClearance, &SlurOptionValues::breakClearance},
    {SlurOptions::kStaffLineClearance, &SlurOptionValues::staffLineClearance}};
// Shown as 32-bit distances, kept in 16 bits.
constexpr Distance16Item kSlurDistances32[] = {
    {SlurOptions::kObstacleClearance, &SlurOptionValues::obstacleClearance},
    {SlurOptions::kAccidentalClearance, &SlurOptionValues::accidentalClearance}};

void EnableSlurItems(HWND dialog) {
    namespace I = SlurOptions;
    EnableOptionItems(dialog, IsDlgItemChecked(dialog, I::kAvoidCollisions) == BST_CHECKED,
                      IsDlgItemChecked(dialog, I::kAvoidAccidentals) == BST_CHECKED,
                      IsDlgItemChecked(dialog, I::kAvoidStaffLines) == BST_CHECKED);
}

void ShowSlurOptions(HWND dialog, const SlurOptionsRun& run) {
    namespace I = SlurOptions;
    const SlurOptionValues& v = run.values;
    CheckDlgButton(dialog, I::kAvoidAccidentals, v.avoidAccidentals ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, I::kAvoidCollisions, v.avoidCollisions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, I::kAvoidStaffLines, v.avoidStaffLines ? BST_CHECKED : BST_UNCHECKED);
    for (const Distance16Item& item : kSlurDistances16)
        SetDlgItemUnits16(dialog, item.id, v.*item.field, run.unit);
    for (const Distance16Item& item : kSlurDistances32)
        SetDlgItemUnits(dialog, item.id, v.*item.field, run.unit);
    SetDlgItemDouble(dialog, I::kLiftPercent, v.liftPercent / kHundredths, kLiftPercentDecimals);
    SetDlgItemDouble(dialog, I::kSymmetry, v.symmetry / kHundredths, kHundredthsDecimals);
    SetDlgItemDouble(dialog, I::kMaxAngle, v.maxAngle / kHundredths, kHundredthsDecimals);
    SetDlgItemHiResUnits(dialog, I::kControlLiftLimit, v.controlLiftLimit, run.unit);
    SetDlgItemHiResUnits(dialog, I::kEndLiftLimit, v.endLiftLimit, run.unit);
    SetDlgItemUnitsDouble(dialog, I::kTipWidth, v.tipWidth, run.unit);
    CheckRadioButton(dialog, I::kRaiseControlsFirst, I::kRaiseEndsFirst,
                     v.raiseControlsFirst ? I::kRaiseControlsFirst : I::kRaiseEndsFirst);
    CheckRadioButton(dialog, I::kLiftRelative, I::kLiftFixed, v.liftRelative ? I::kLiftRelative : I::kLiftFixed);
    EnableSlurItems(dialog);
}

void ReadSlurOptions(HWND dialog, SlurOptionsRun& run) {
    namespace I = SlurOptions;
    SlurOptionValues& v = run.values;
    v.avoidAccidentals = IsDlgItemChecked(dialog, I::kAvoidAccidentals) == BST_CHECKED;
    v.avoidCollisions = IsDlgItemChecked(dialog, I::kAvoidCollisions) == BST_CHECKED;
    v.avoidStaffLines = IsDlgItemChecked(dialog, I::kAvoidStaffLines) == BST_CHECKED;
    for (const Distance16Item& item : kSlurDistances16)
        v.*item.field = GetDlgItemUnits16(dialog, item.id, run.unit);
    for (const Distance16Item& item : kSlurDistances32)
        v.*item.field = ClampToInt16(GetDlgItemUnits(dialog, item.id, run.unit));
    v.liftPercent = ReadHundredths(dialog, I::kLiftPercent);
    v.symmetry = ReadHundredths(dialog, I::kSymmetry);
    v.maxAngle = ReadHundredths(dialog, I::kMaxAngle);
    v.controlLiftLimit = GetDlgItemHiResUnits(dialog, I::kControlLiftLimit, run.unit);
    v.endLiftLimit = GetDlgItemHiResUnits(dialog, I::kEndLiftLimit, run.unit);
    v.tipWidth = GetDlgItemUnitsDouble(dialog, I::kTipWidth, run.unit);
    v.raiseControlsFirst = IsDlgButtonChecked(dialog, I::kRaiseControlsFirst) == BST_CHECKED;
    v.liftRelative = IsDlgButtonChecked(dialog, I::kLiftRelative) == BST_CHECKED;
}

int SlurOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    namespace I = SlurOptions;
    auto* run = static_cast<SlurOptionsRun*>(data);
    if (!run)
        return 0;
    if (message == WM_INITDIALOG) {
        ShowSlurOptions(dialog, *run);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case I::kAvoidAccidentals:
    case I::kAvoidCollisions:
    case I::kAvoidStaffLines:
        EnableSlurItems(dialog);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] { ReadSlurOptions(dialog, *run); });
    }
}

} // namespace

bool RunSlurOptionsDialog(HWND parent, SlurOptionValues& values, int unit) {
    SlurOptionsRun run{values, unit};
    if (!RunModalDialogBool(static_cast<WORD>(SlurOptions::kTemplate), SlurOptionsProc, parent, &run,
                            ResourceLibraryHandle))
        return false;
    values = run.values;
    return true;
}

namespace {

constexpr int kBendFontKinds[3] = {BendTextFontKind::FullStep, BendTextFontKind::Number, BendTextFontKind::Fraction};
constexpr int kBendFontItems[3] = {BendOptions::kFullStepFont, BendOptions::kNumberFont, BendOptions::kFractionFont};
constexpr int kBendFontButtons[3] = {BendOptions::kFullStepFontButton, BendOptions::kNumberFontButton,
                                     BendOptions::kFractionFontButton};

void EnableBendItems(HWND dialog) {
    namespace I = BendOptions;
    const bool shown = IsDlgItemChecked(dialog, I::kShowText) == BST_CHECKED;
    const bool full = IsDlgItemChecked(dialog, I::kFullStepText) == BST_CHECKED;
    SetDlgItemEnabled(dialog, I::kFullStepText, shown);
    SetDlgItemEnabled(dialog, I::kFullStepFontButton, shown && full);
    SetDlgItemEnabled(dialog, I::kNumberFontButton, shown);
    SetDlgItemEnabled(dialog, I::kFractionFontButton, shown);
}

int BendOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    namespace I = BendOptions;
    auto* values = static_cast<BendOptionValues*>(data);
    if (!values)
        return 0;
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, I::kShowText, values->showText ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, I::kFullStepText, values->fullStepText ? BST_CHECKED : BST_UNCHECKED);
        for (int k = 0; k < 3; ++k)
            ShowFontText(dialog, kBendFontItems[k], values->fonts[k]);
        EnableBendItems(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    for (int k = 0; k < 3; ++k)
        if (id == kBendFontButtons[k]) {
            MENSORFONT font = values->fonts[k];
            if (RunFontDialog(dialog, font, ScvUString(u""), true, true)) {
                values->fonts[k] = font;
                ShowFontText(dialog, kBendFontItems[k], font);
            }
            return 1;
        }
    switch (id) {
    case I::kShowText:
    case I::kFullStepText:
        EnableBendItems(dialog);
        return 1;
    default:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            values->showText = IsDlgItemChecked(dialog, I::kShowText) == BST_CHECKED;
            values->fullStepText = IsDlgItemChecked(dialog, I::kFullStepText) == BST_CHECKED;
        });
    }
}

} // namespace

void BendOptionValues::FromOptions() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    showText = o.showBendText;
    fullStepText = o.bendFullStepText;
    for (int k = 0; k < 3; ++k)
        GetDefaultFont(kBendFontKinds[k], fonts[k]);
}

void BendOptionValues::ToOptions() const {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.showBendText = showText;
    o.bendFullStepText = fullStepText;
    for (int k = 0; k < 3; ++k)
        StoreDefaultFont(kBendFontKinds[k], fonts[k]);
}

bool RunBendOptionsDialog(HWND parent, BendOptionValues& values) {
    BendOptionValues edited = values;
    if (!RunModalDialogBool(static_cast<WORD>(BendOptions::kTemplate), BendOptionsProc, parent, &edited,
                            ResourceLibraryHandle))
        return false;
    values = edited;
    return true;
}
