#pragma once
// The continuous data a real-time take records with its notes: recording on or off, channel pressure, the pitch
// wheel, program changes and controllers (all of them, or up to four numbers, each chosen by number or by name).
// Listen fills the choices from what the user plays on the MIDI keyboard; OK keeps them for the takes to come.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Midi/KeyflowTake.h"

namespace TapContData {
inline constexpr WORD kTemplate = 57333;
inline constexpr int kRecord = 57214, kPressure = 57199, kControllers = 57200, kPitchWheel = 57213, kPatch = 57212;
inline constexpr int kAll = 57205, kOnlyThese = 57210, kFirstNumber = 57201, kFirstPopup = 57206, kListen = 57211;
// The window open while the user plays the data to record.
inline constexpr int kListenWindow = 5087;
// The names of the 128 controllers, by number: the popups beside the number fields.
inline constexpr int kControllerNames = 16700;
} // namespace TapContData

class SVTapContDataDlg : public SVScorvoDialog {
public:
    explicit SVTapContDataDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    // The dialog written into the program's filter, its controllers compacted.
    void OnOK() override;

    void ShowContinuousDataFilter(const ContinuousDataFilter& filter);
    // The kinds follow the recording switch, the choice of controllers the controllers box, the numbers "only
    // these".
    void UpdateEnabling();
    // What the user plays while the listening window is open shows in the dialog (the program's filter is changed
    // only by OK).
    void OnListen();
    // A number typed selects its controller's name; a name chosen writes its number.
    void OnNumber1Changed() { NumberChanged(0); }
    void OnNumber2Changed() { NumberChanged(1); }
    void OnNumber3Changed() { NumberChanged(2); }
    void OnNumber4Changed() { NumberChanged(3); }
    void OnPopup1Changed() { PopupChanged(0); }
    void OnPopup2Changed() { PopupChanged(1); }
    void OnPopup3Changed() { PopupChanged(2); }
    void OnPopup4Changed() { PopupChanged(3); }

    DECLARE_MESSAGE_MAP()

private:
    void NumberChanged(int slot);
    void PopupChanged(int slot);

    DlgPopupControl popups_[ContinuousDataFilter::kSlots];
    bool showing_ = false;
};

// The listening window over a filter that records only continuous data: each controller, pressure, wheel and
// program change played turns its kind on; OK with no controller numbered records every controller. Whether the
// user confirmed with OK.
bool ListenForContinuousData(HWND parent, ContinuousDataFilter& heard);
// The dialog over the program's filter; true on OK.
bool RunTapContDataDialog(HWND parent);
