/*
 * Shows how far a run has come, polls Escape between its steps, and clears the MIDI data the run
 * will write again. The window handle and the running total are shared by the functions here;
 * without a handle the display calls do nothing, while StepProgress still reports Escape. Opening
 * the window does not reset the total: a StepProgress(0) does, once the window is there.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cmath>
#include <vector>

namespace vzp {
namespace {

constexpr int kWholeRun = 100;

HWND progressWindow = nullptr;
// In tenths of a percent: 1000 is the whole run.
float progressTotal = 0;

// Stores the handle while the dialog is being created, before SX_Dialog returns;
// OpenProgressWindow falls back on the returned value only if this did not happen.
intptr_t ProgressProc(HWND dialog, UINT message, WPARAM, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        progressWindow = dialog;
        SendDlgItemMessageW(dialog, kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, kWholeRun));
        UpdateWindow(dialog);
        return 1;
    }
    return 0;
}

// The window made layered, its alpha truncate(opacity x 255).
void SetWindowOpacity(HWND window, double opacity) {
    constexpr double kOpaque = 255;
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(opacity * kOpaque), LWA_ALPHA);
}

// Down now, or pressed since the last question: a press between two steps of a run is not missed.
bool EscapePressed() {
    return GetAsyncKeyState(VK_ESCAPE) != 0;
}

} // namespace

// Asking is enough: GetAsyncKeyState reports a past press once, so the next question no longer
// sees it. A key still held down is reported again.
void ForgetEscapePress() {
    EscapePressed();
}

void OpenProgressWindow(HWND owner) {
    progressWindow = nullptr;
    const intptr_t window = pdk::SX_Dialog(kProgressDialog, ProgressProc, owner, 0, nullptr, 0, kVersion);
    if (!progressWindow)
        progressWindow = reinterpret_cast<HWND>(window);
}

void CloseProgressWindow() {
    if (progressWindow)
        pdk::SX_EndDialog(progressWindow, kVersion);
    progressWindow = nullptr;
}

// Drops the handle without ending the dialog, unlike CloseProgressWindow.
void ForgetProgressWindow() {
    progressWindow = nullptr;
}

bool StepProgress(float weight) {
    const bool goOn = !EscapePressed();
    if (!progressWindow)
        return goOn;
    const auto old = static_cast<int16_t>(std::trunc(static_cast<double>(progressTotal) / 10));
    if (weight == 0)
        progressTotal = 0;
    progressTotal += weight;
    auto shown = static_cast<int16_t>(std::trunc(static_cast<double>(progressTotal) / 10));
    // Redraws only when the whole percent changes: a total going from 123 to 127 stays at 12. A
    // percent of 0 is let through, so that a restart shows.
    if (shown != 0 && shown == old)
        return goOn;
    if (shown > kWholeRun)
        shown = kWholeRun;
    pdk::SX_SetDlgCntlVal(progressWindow, kProgressPercent, nullptr, shown, kVersion);
    // Faint at the start and the end, most opaque half way: 0.40 up to 0.90 and back.
    constexpr int kRise = 50, kFaintest = 40;
    SetWindowOpacity(progressWindow, (shown * (kWholeRun - shown) / kRise + kFaintest) / 100.0);
    ShowWindow(progressWindow, SW_SHOW);
    SendDlgItemMessageW(progressWindow, kProgressBar, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
    // Paints at once, without waiting for the message loop.
    UpdateWindow(progressWindow);
    return goOn;
}

void ShowPassText(int16_t item) {
    if (!progressWindow)
        return;
    const std::string text = TableItem(kPassTexts, item);
    pdk::SX_SetDlgCntlVal(progressWindow, kProgressPassLine, text.c_str(), 0, kVersion);
}

// Each kind of data follows its own mode: kNoEffect leaves it alone, kIgnore keeps the user's
// records, and any other mode deletes them all.
void CleanCurrentMidiData() {
    ShowPassText(kCleaningText);
    PerformanceScore& score = Score();
    const RunRegion& region = score.region;
    const PreferenceBlock& prefs = score.prefSet.block;
    // Earlier runs' records go, and the user's records that this run takes in and writes again; what the user
    // made and the run leaves aside stays where it was.
    if (prefs.tempoMode != DataMode::kNoEffect)
        for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
            // The user's records have to be read before the deletion, which takes the whole
            // measure; they are then written back numbered from 0.
            std::vector<TempoRecord> kept;
            if (prefs.tempoMode == DataMode::kIgnore)
                kept = UserTempoRecords(m);
            pdk::SX_DeleteTempoRecords(m, kVersion);
            for (size_t i = 0; i < kept.size(); ++i)
                SaveTempoRecord(m, static_cast<int16_t>(i), kept[i]);
            score.SetKeptTempoRecords(m, static_cast<int16_t>(kept.size()));
        }
    if (prefs.continuousDataMode != DataMode::kNoEffect)
        for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m)
            for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
                const int16_t staff = pdk::SX_SlotToInst(slot, region.list, kVersion);
                std::vector<MidiExpressionRecord> kept;
                if (prefs.continuousDataMode == DataMode::kIgnore)
                    kept = UserMidiExpressions(staff, m);
                pdk::SX_DeleteMidiExpressions(staff, m, kVersion);
                for (const MidiExpressionRecord& record : kept)
                    AppendMidiExpression(staff, m, record);
            }
}

} // namespace vzp
