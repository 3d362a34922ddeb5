#pragma once
// The virtual-instrument set-up of the current document: per slot an instrument choice with its edit button,
// an effect choice with its edit button, a switch, a gain slider with its percentage and a clip indicator; three
// auxiliary effects with a choice, edit button and switch; the master gain. Changes go to the host through the
// glue as they are made; closing the window writes the set-up into the document.
#include "Platform/Win32/WinTypes.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"

#include <string>

class VirtualInstrumentHost;

namespace VirtualInstrumentSetupDialogId {
inline constexpr int kTemplate = 60021;
inline constexpr int InstrumentPopup(int i) {
    return 3 + 8 * i;
}
inline constexpr int InstrumentEdit(int i) {
    return 4 + 8 * i;
}
inline constexpr int EffectPopup(int i) {
    return 5 + 8 * i;
}
inline constexpr int EffectEdit(int i) {
    return 6 + 8 * i;
}
inline constexpr int SlotSwitch(int i) {
    return 7 + 8 * i;
}
inline constexpr int SlotSlider(int i) {
    return 8 + 8 * i;
}
inline constexpr int SlotText(int i) {
    return 9 + 8 * i;
}
inline constexpr int SlotClip(int i) {
    return 10 + 8 * i;
}
inline constexpr int AuxPopup(int a) {
    return 67 + 3 * a;
}
inline constexpr int AuxEdit(int a) {
    return 68 + 3 * a;
}
inline constexpr int AuxSwitch(int a) {
    return 69 + 3 * a;
}
inline constexpr int kMasterSlider = 76;
inline constexpr int kMasterText = 77;
inline constexpr int kMasterClip = 78;
inline constexpr int kNoInstrumentText = 79;
} // namespace VirtualInstrumentSetupDialogId

// Between the dialog and the host: the choices and edits of the dialog as host operations.
class VSTAUSetupGlue {
public:
    explicit VSTAUSetupGlue(VirtualInstrumentHost* host) : host_(host) {}
    virtual ~VSTAUSetupGlue() { host_ = nullptr; }
    // Item 1 is the none entry.
    virtual bool ChooseInstrument(int16_t slot, int item, const std::string& name);
    virtual bool ChooseEffect(int16_t slot, int item, const std::string& name);
    virtual bool ChooseAux(int16_t aux, int item, const std::string& name);
    virtual void EditInstrument(int16_t slot);
    virtual void EditEffect(int16_t slot);
    virtual void EditAux(int16_t aux);
    virtual void SetSlotGain(int16_t slot, float gain);
    virtual void SetMasterGain(float gain);
    virtual void SetSlotSwitch(int16_t slot, bool on);
    virtual void SetAuxSwitch(int16_t aux, bool on);
    virtual bool IsSoftSynth(int16_t slot) const;

protected:
    VirtualInstrumentHost* host_;
};

// What the dialog shows.
struct VSTAUSetupModel {
    uint8_t playbackOn = 0;
    float gain[kInstrumentSlotCount] = {};
    uint8_t slotSwitch[kInstrumentSlotCount] = {};
    float masterGain = 1.0f;
    std::string instrumentName[kInstrumentSlotCount], effectName[kInstrumentSlotCount], auxName[kAuxSlotCount];
    uint8_t auxSwitch[kAuxSlotCount] = {}, slotClipped[kInstrumentSlotCount] = {}, masterClipped = 0;
};
void FillModel(VSTAUSetupModel& model, VirtualInstrumentHost* host, const std::string& none);

// MIDI > Virtual Instrument Set-up: makes the host on first use, loads the current document's set-up into it and
// runs the dialog; the set-up is then written into the document.
bool RunVirtualInstrumentSetupDialog(HWND owner);
