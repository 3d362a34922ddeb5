// The expressive-playback plug-in's entry points: the version handshake, its one menu item "Vivenza
// Playback...", and the actions the host asks for (apply, settings reload, the dialogs, pan positions).

#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include "Platform/Mfc/WinUser.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PlugInEntry.h"
#include "Scv/PlugIns/VivenzaPlayback/Model.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/CustomStyleDialog.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/PreferencesDialog.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ApplyDriver.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <cstdio>

namespace vzp {
namespace {

// What the host's Invoke value asks for. The Plug-ins menu passes the item's index, 0.
enum Action : uint16_t {
    kMenuItem = 0,
    kApply = 1,
    kCustomStyle = 2,
    kReloadSettings = 3,
    kPreferences = 4,
    kAutoPan = 5,
    kApplyForPlayback = 6,
};

intptr_t hostContext = 0;

std::string Title(unsigned table, int item) {
    return TableItem(table, item);
}

// The host's playback settings window, which the plug-in's own dialogs open over: the active window when it is
// titled as that window is, else `owner`.
HWND SettingsWindow(HWND owner) {
    // GetActiveWindow sees only windows of the calling thread and can return null; the owner is
    // used then, as it is when the title differs.
    HWND active = GetActiveWindow();
    if (active && ControlText(active).Text() == Title(kPassTexts, kPlaybackSettingsTitle))
        return active;
    return owner;
}

constexpr int32_t kAppliedTextLength = 512;

// Fills the shared score with the settings and the preference set in force before RunApply works.
// The result is RunApply's own, which only the menu action looks at.
bool ApplyCommand(HWND owner) {
    PerformanceScore& score = Score();
    LoadSettings(0, score.settings);
    PreferenceSetList list;
    LoadPreferenceFile(list);
    score.prefSet = SetInForce(list);
    // A swing of -1 stands for the score's current swing, so the stored value is left alone; any
    // other value, 0 included, is written before the run.
    if (score.settings.swing != -1)
        SaveOther36(score.settings.swing);
    OpenProgressWindow(pdk::SX_GetCurrentWindow(kVersion));
    StepProgress(0);
    const bool ran = RunApply(owner);
    // Closed whatever RunApply returned, so a run that reports false does not leave the progress
    // window open.
    CloseProgressWindow();
    return ran;
}

} // namespace

int16_t Invoke(HWND owner, uint16_t action) {
    // Done ahead of every action, including those that open no progress window.
    ForgetProgressWindow();
    switch (action) {
    case kMenuItem: {
        // From the menu the run has no window of its own to show: it says what it did.
        pdk::SX_StartScorvoEdit("Vivenza Playback", kVersion);
        const bool ran = ApplyCommand(owner);
        // The edit is ended before the message appears, so it does not stay open while the user
        // reads the box.
        pdk::SX_EndScorvoEdit(kVersion);
        if (ran) {
            // Zero-filled, so the text is terminated, and empty if the load writes nothing.
            char text[kAppliedTextLength] = {};
            pdk::LoadPlugInString(kAppliedMessage, text, sizeof text);
            pdk::SX_AlertMessage(owner, MB_OK | MB_ICONINFORMATION, 0, text, kVersion);
        }
        return 0;
    }
    // The same run as from the menu, inside its own edit, but the result is ignored and no message
    // is shown.
    case kApply:
    case kApplyForPlayback:
        pdk::SX_StartScorvoEdit("Vivenza Playback", kVersion);
        ApplyCommand(owner);
        pdk::SX_EndScorvoEdit(kVersion);
        return 0;
    case kCustomStyle:
        // The edit spans the whole dialog, so a save made on OK falls inside it. The title is a
        // temporary string that lives until the end of this statement, so its pointer is valid
        // during the call.
        pdk::SX_StartScorvoEdit(Title(kSettingsNames, 1).c_str(), kVersion);
        OpenCustomStyleDialog(SettingsWindow(owner));
        pdk::SX_EndScorvoEdit(kVersion);
        return 0;
    case kPreferences:
        // Unlike the custom style dialog, this one is opened without an edit around it here.
        OpenPreferencesDialog(SettingsWindow(owner));
        return 0;
    case kAutoPan:
        AutoPan(Score());
        return 0;
    case kReloadSettings: {
        pdk::SX_StartScorvoEdit(Title(kSettingsNames, 1).c_str(), kVersion);
        // The record is local and is dropped at the end of the case; it is not assigned to the
        // shared score's settings.
        VzpSettings settings;
        LoadSettings(1, settings);
        pdk::SX_EndScorvoEdit(kVersion);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace vzp

PDK_ENTRY uint32_t ScorvoExtensionVersion(uint32_t host) {
    // The start must succeed before the model is touched. A failed start or a missing model
    // answers 0 in place of a version.
    if (!pdk::StartPlugIn(reinterpret_cast<const void*>(&ScorvoExtensionVersion)))
        return 0;
    vzp::Model* model = vzp::GetModel();
    if (!model)
        return 0;
    // The model is given the module before it is asked for its version.
    model->AttachModule(pdk::PlugInModule());
    return model->Version(host);
}

PDK_ENTRY int16_t ScorvoExtensionInit(HWND, uint32_t* flags) {
    if (flags)
        *flags = 0;
    vzp::SharedChannelChecks() = 0xFFFF;
    vzp::LoadInstrumentNames();
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionEnumerate(HWND context, int32_t index, PlugInItemDescriptionA* item) {
    // Stored before the index is checked, so a call that is refused below still updates it.
    vzp::hostContext = reinterpret_cast<intptr_t>(context);
    // There is a single item, at index 0. From index 1 on, or without a record to fill, the answer
    // is 0.
    if (index >= 1 || !item)
        return 0;
    pdk::DescribeItem(item, vzp::kMenuText, vzp::kStatusText, vzp::kSettingsNames);
    const std::string name = vzp::TableItem(vzp::kSettingsNames, 1);
    // The fixed format keeps a '%' in the name from being read as a directive, and the size cuts a
    // long name to fit while keeping its terminating zero.
    std::snprintf(item->editCaption, sizeof item->editCaption, "%s", name.c_str());
    return 1;
}

PDK_ENTRY int16_t ScorvoExtensionGetMenuStatus(int16_t index) {
    vzp::Model* model = vzp::GetModel();
    return model ? model->GetMenuStatus(index) : 1;
}

PDK_ENTRY void ScorvoExtensionTerminate(HWND) {
    if (vzp::Model* model = vzp::GetModel())
        model->Terminate();
}

PDK_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t action, const PlugInRegion*, const PlugInRegion*) {
    // Only the low 16 bits select the action: 0x00010001 runs action 1, the same as 0x00000001.
    return vzp::Invoke(owner, static_cast<uint16_t>(action & 0xFFFF));
}
