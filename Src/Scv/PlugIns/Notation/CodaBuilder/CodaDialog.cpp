/*
 * Runs the options dialog and keeps its choices in the shared Options(), which also supply the
 * starting values the next time it opens. The dialog procedure gets the invoke frame as its user
 * pointer, stores the window in it and passes button clicks on to the command handler. Clicks that
 * change what is available update part of the options at once; OK reads all the fields and checks
 * the gap. The frame's ok field carries the outcome back to the caller.
 */
#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Win32/WinMessages.h"

#include <cstdio>
#include <cstring>

namespace coda {
namespace {

enum Item : int32_t {
    kOk = 1,
    kCancel = 2,
    kGap = 1001,
    kUnitName = 1002,
    kCodaSymbol = 1003,
    kCodaText = 1004,
    kToCodaMeasure = 1005,
    kDcAlCoda = 1006,
    kDsAlCoda = 1007,
    kSegno = 1008,
    kSegnoMeasure = 1009,
    kToCoda = 1010,
    kNeither = 1011,
    kSegnoLabel = 1012,
    kGapLabel = 1013,
};
constexpr int16_t kCheck = 1;
constexpr int16_t kRadio = 2;
constexpr int16_t kNumber = 3;
constexpr uint32_t kGeneralPrefs = pdk::FourCC('p', 'f', 'g', 'p');
constexpr int32_t kShortestGap = 72;
constexpr int32_t kLongestGap = 576;

struct Unit {
    double mvpu;
    const char* format;
};
// Indexed directly by the unit number, 1 to 6; entry 0 only fills the gap so that no subtraction
// is needed. The first value is how many MVPU make one unit, the second how the gap is printed.
constexpr Unit kUnits[] = {{1, "%1.0lf"}, {1, "%1.0lf"},  {288, "%1.3lf"}, {113.38, "%1.3lf"},
                           {4, "%1.2lf"}, {48, "%1.3lf"}, {24, "%1.3lf"}};

// The unit is the 16-bit word at byte 30 of the preferences record. A missing record or a value
// outside 1 to 6 gives 1, which keeps the result a valid index into kUnits.
int32_t DocumentUnit() {
    uint8_t prefs[64] = {};
    int16_t unit = 1;
    if (pdk::LoadOthers(kGeneralPrefs, 0, 0, prefs, sizeof prefs))
        std::memcpy(&unit, prefs + 30, 2);
    return unit >= 1 && unit <= 6 ? unit : 1;
}

bool On(HWND dialog, int32_t item, int16_t kind = kCheck) {
    return pdk::SX_GetDlgItemVal(dialog, item, kind, pdk::kLibraryVersion) != 0;
}
void Set(HWND dialog, int32_t item, bool on, int16_t kind = kCheck) {
    pdk::SX_SetDlgItemVal(dialog, item, kind, on ? 1 : 0, pdk::kLibraryVersion);
}
void Enable(HWND dialog, int32_t item, bool on) {
    pdk::SX_EnableDlgItem(dialog, item, on ? 1 : 0, pdk::kLibraryVersion);
}

// Reads the buttons back from the dialog, so they must already show their new state when this is
// called. The segno box depends on D.S. al Coda, and its measure field on both; a disabled segno
// box keeps its check mark.
void UpdateCodaControls(HWND dialog) {
    CodaOptions& options = Options();
    options.dsAlCoda = On(dialog, kDsAlCoda, kRadio);
    options.segno = On(dialog, kSegno);
    options.toCoda = On(dialog, kToCoda);
    Enable(dialog, kToCodaMeasure, options.toCoda);
    Enable(dialog, kSegno, options.dsAlCoda);
    Enable(dialog, kSegnoLabel, options.segno && options.dsAlCoda);
    Enable(dialog, kSegnoMeasure, options.segno && options.dsAlCoda);
}

void SetMeasureField(HWND dialog, int32_t item, int32_t measure) {
    if (measure >= 1)
        pdk::SX_SetDlgItemVal(dialog, item, kNumber, measure, pdk::kLibraryVersion);
    else
        pdk::SX_SetDlgString(dialog, item, "", pdk::kLibraryVersion);
}

// Options().gap is held in MVPU and shown in the document's unit: 144 with unit 2 is 144 / 288,
// printed as 0.500.
void InitCodaDialog(HWND dialog, const CodaInvokeFrame& frame) {
    CodaOptions& options = Options();
    options.unit = DocumentUnit();
    const Unit& unit = kUnits[options.unit];
    char gap[32];
    std::snprintf(gap, sizeof gap, unit.format, options.gap / unit.mvpu);
    pdk::SX_SetDlgString(dialog, kGap, gap, pdk::kLibraryVersion);
    pdk::SX_SetDlgString(dialog, kUnitName,
                         pdk::LoadPlugInStringStatic(kUnitNames + static_cast<unsigned>(options.unit)),
                         pdk::kLibraryVersion);
    Set(dialog, kCodaSymbol, options.codaSymbol);
    Set(dialog, kCodaText, options.codaText);
    Set(dialog, kDcAlCoda, options.dcAlCoda, kRadio);
    Set(dialog, kDsAlCoda, options.dsAlCoda, kRadio);
    Set(dialog, kNeither, !options.dcAlCoda && !options.dsAlCoda, kRadio);
    Set(dialog, kSegno, options.segno);
    Set(dialog, kToCoda, options.toCoda);
    SetMeasureField(dialog, kToCodaMeasure, options.toCodaMeasure);
    SetMeasureField(dialog, kSegnoMeasure, options.segnoMeasure);
    // Has to follow the Set calls above, because it takes its state from the controls.
    UpdateCodaControls(dialog);
    // The selected measure already starts its system, so nothing is cut and the gap has no use.
    if (!frame.midSystem)
        for (int32_t item : {kGap, kGapLabel, kUnitName})
            Enable(dialog, item, false);
}

// Stores the choices in Options() before testing the gap, so a refused OK has already updated
// them.
bool ReadCodaDialog(const CodaInvokeFrame& frame) {
    CodaOptions& options = Options();
    options.dcAlCoda = On(frame.dialog, kDcAlCoda, kRadio);
    options.dsAlCoda = On(frame.dialog, kDsAlCoda, kRadio);
    options.segno = On(frame.dialog, kSegno);
    options.toCoda = On(frame.dialog, kToCoda);
    options.codaSymbol = On(frame.dialog, kCodaSymbol);
    options.codaText = On(frame.dialog, kCodaText);
    options.toCodaMeasure = pdk::SX_GetDlgItemVal(frame.dialog, kToCodaMeasure, kNumber, pdk::kLibraryVersion);
    options.segnoMeasure = pdk::SX_GetDlgItemVal(frame.dialog, kSegnoMeasure, kNumber, pdk::kLibraryVersion);
    char text[100] = {};
    pdk::SX_GetDlgString(frame.dialog, kGap, text, 99, pdk::kLibraryVersion);
    double value = 0;
    // Empty or unreadable text counts as 0, which the range test below turns into the gap message.
    if (text[0] && std::sscanf(text, "%lf", &value) != 1)
        value = 0;
    // The cast drops the fraction: 0.3 with unit 2 is 86.4 and becomes 86. Both limits are
    // allowed, so in that unit the field accepts 0.25 to 2.
    options.gap = static_cast<int32_t>(kUnits[options.unit].mvpu * value);
    if (options.gap >= kShortestGap && options.gap <= kLongestGap)
        return true;
    Message(frame.owner, kGapRange);
    return false;
}

int32_t CodaDialogCommand(CodaInvokeFrame& frame, int32_t item) {
    HWND dialog = frame.dialog;
    switch (item) {
    case kOk:
        // A refused gap leaves the dialog open for another try, with ok still 0.
        if (ReadCodaDialog(frame)) {
            frame.ok = 1;
            pdk::SX_EndDialog(dialog, pdk::kLibraryVersion);
        }
        return 1;
    case kCancel:
        frame.ok = 0;
        pdk::SX_EndDialog(dialog, pdk::kLibraryVersion);
        return 1;
    case kSegno:
    case kToCoda:
        UpdateCodaControls(dialog);
        return 0;
    case kDcAlCoda:
    case kDsAlCoda:
    case kNeither:
        // The three radio buttons are switched by hand as one group, and before the update, which
        // reads D.S. al Coda back from the dialog.
        for (int32_t radio : {kDcAlCoda, kDsAlCoda, kNeither})
            Set(dialog, radio, radio == item, kRadio);
        UpdateCodaControls(dialog);
        return 0;
    default:
        return 0;
    }
}

intptr_t CodaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* user) {
    auto* frame = static_cast<CodaInvokeFrame*>(user);
    if (!frame)
        return 0;
    if (message == WM_INITDIALOG) {
        // Later commands find the window through the frame, so it is stored before anything else
        // happens.
        frame->dialog = dialog;
        InitCodaDialog(dialog, *frame);
        return 1;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        return CodaDialogCommand(*frame, static_cast<int32_t>(LOWORD(wParam)));
    return 0;
}

} // namespace

bool RunCodaDialog(CodaInvokeFrame& frame) {
    // Cleared first, so a dialog that ends in any way but an accepted OK counts as cancelled.
    frame.ok = 0;
    pdk::SX_Dialog(kDialogId, CodaDialogProc, frame.owner, 1, &frame, 0, pdk::kLibraryVersion);
    return frame.ok != 0;
}

} // namespace coda
