#pragma once
// A document's virtual-instrument set-up: whether it plays through the virtual instruments, each slot's plug-in
// identity, gain and switch, the auxiliary switches and the master gain, kept in memory per open document and
// stored in the document as Others records, so that it is saved with the score.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

class VirtualInstrumentHost;

struct VirtualInstrumentSetupRecord {
    uint8_t notLoaded = 1;
    uint8_t playbackOn = 0;
    VirtualInstrumentPresetGlob instrumentState[kInstrumentSlotCount], effectState[kInstrumentSlotCount],
        auxState[kAuxSlotCount];
    float slotGain[kInstrumentSlotCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    float masterGain = 1.0f;
    uint8_t slotSwitch[kInstrumentSlotCount] = {};
    uint8_t auxSwitch[kAuxSlotCount] = {};
    uint8_t instrumentLoaded[kInstrumentSlotCount] = {}, effectLoaded[kInstrumentSlotCount] = {};
    uint8_t instrumentChanged[kInstrumentSlotCount] = {}, effectChanged[kInstrumentSlotCount] = {};
    uint8_t auxChanged[kAuxSlotCount] = {};
    PluginIdentity instrumentIdentity[kInstrumentSlotCount], effectIdentity[kInstrumentSlotCount],
        auxIdentity[kAuxSlotCount];
    int32_t origin = 0; // 1 captured from the host, 2 loaded from the document
};

// Records of the current document. A missing gain is unity, a missing flag off, an identity stored with another
// length than its record's empty.
bool LoadPlaybackFlag();
// With asStep the flag is one edit step of its own (the user's switch), which undo takes back.
void SavePlaybackFlag(bool on, bool asStep = false);
float LoadSlotGain(int16_t slot);
void SaveSlotGain(int16_t slot, float gain);
float LoadMasterGain();
void SaveMasterGain(float gain);
bool LoadSlotSwitch(int16_t slot);
void SaveSlotSwitch(int16_t slot, bool on);
bool LoadAuxSwitch(int16_t aux);
void SaveAuxSwitch(int16_t aux, bool on);
// Identities by cmper: slot + 1 instruments, slot + 51 effects, aux + 100 auxiliary effects.
bool LoadIdentity(uint16_t cmper, PluginIdentity& identity);
void SaveIdentity(uint16_t cmper, const PluginIdentity& identity);
inline constexpr uint16_t kInstrumentIdentityCmper = 1, kEffectIdentityCmper = 51, kAuxIdentityCmper = 100;
// States in the document's preset list by number: slot + 1 instruments, slot + 51 effects, aux + 100 auxiliary
// effects.
inline constexpr uint16_t kInstrumentStatePreset = 1, kEffectStatePreset = 51, kAuxStatePreset = 100;
void SaveState(uint16_t number, const PresetGlob& state);
bool LoadState(uint16_t number, PresetGlob& state);

// The whole set-up: written in one edit step; read with origin 2.
void SaveSetupToDocument(const VirtualInstrumentSetupRecord& record);
void LoadSetupFromDocument(VirtualInstrumentSetupRecord& record);
void LoadSetupIfNeeded(VirtualInstrumentSetupRecord& record);
int32_t StoredSlotPluginId(int16_t slot);

// The set-up of an open document, kept until it closes.
VirtualInstrumentSetupRecord& DocumentSetup(int16_t document);
void ForgetDocumentSetup(int16_t document);

// The host's live state into the current document's set-up and records; the stored set-up into the host.
void CaptureSetup(VirtualInstrumentHost& host);
// The same for the document the host holds, whichever is current: before that document is saved or left.
void CaptureLoadedSetup();
void ApplySetupToHost(VirtualInstrumentHost& host, const VirtualInstrumentSetupRecord& record);

// Whether open document n plays through the virtual instruments: its set-up's flag, or the stored record while
// the set-up is not loaded; false for a document that is not open. The Read forms always read the stored record.
bool IsDocumentPlaybackOn(int16_t document);
bool ReadDocumentPlaybackFlag(int16_t document);
bool IsCurrentDocumentPlaybackOn();
bool ReadCurrentDocumentPlaybackFlag();
// After undo or redo: the current document's set-up read again from its records; the host holding the document
// takes its playback flag.
void ReloadSetupAfterUndo();
