#pragma once
// A document's virtual-instrument set-up: whether it plays through the virtual instruments, each slot's plug-in
// identity, gain and switch, the auxiliary switches and the master gain, kept in memory per open document and
// stored in the document as Others records, so that it is saved with the score.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

class VirtualInstrumentHost;
struct MENSORFILE;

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
// The same by slot (0-7) or auxiliary slot (0-2); a state without data removes the number from the list.
void SaveInstrumentState(int16_t slot, const PresetGlob& state);
void SaveEffectState(int16_t slot, const PresetGlob& state);
void SaveAuxState(int16_t aux, const PresetGlob& state);
bool LoadInstrumentState(int16_t slot, PresetGlob& state);
bool LoadEffectState(int16_t slot, PresetGlob& state);
bool LoadAuxState(int16_t aux, PresetGlob& state);
void SaveInstrumentIdentity(int16_t slot, const PluginIdentity& identity);
void SaveEffectIdentity(int16_t slot, const PluginIdentity& identity);
void SaveAuxIdentity(int16_t aux, const PluginIdentity& identity);
bool LoadInstrumentIdentity(int16_t slot, PluginIdentity& identity);
bool LoadEffectIdentity(int16_t slot, PluginIdentity& identity);
bool LoadAuxIdentity(int16_t aux, PluginIdentity& identity);
// Both identities of a cmper: the program's own ('Vi') and an Audio Unit one ('Ai'); each empty unless stored with
// its record's length.
void ReadIdentities(uint16_t cmper, PluginIdentity& vst, PluginIdentity& au);
// A state's preset file: int16 number, int32 size, the bytes. False when it cannot be written or read whole.
bool WritePresetFile(uint16_t number, const PresetGlob& state, MENSORFILE& file);
bool ReadPresetFile(MENSORFILE& file, uint16_t& number, PresetGlob& state);

// The whole set-up: written in one edit step; read with origin 2.
void SaveSetupToDocument(const VirtualInstrumentSetupRecord& record);
void LoadSetupFromDocument(VirtualInstrumentSetupRecord& record);
void LoadSetupIfNeeded(VirtualInstrumentSetupRecord& record);
// The stored instrument's id of a slot (the soft synthesizer also when stored as an Audio Unit); 0 for none.
int32_t StoredSlotPluginId(int16_t slot);
// The instrument's id of the current document's set-up, loaded when needed.
int32_t CurrentDocumentSlotPluginId(int16_t slot);
// Whether the cmper names an Audio Unit plug-in only, which the host cannot supply in its place (the soft
// synthesizer and the main effect can be).
bool IsStoredPluginMissing(uint16_t cmper);
// Every record of the set-up (no caller: the upgrade's clean start).
void DeleteSetupRecords();
// A record longer than one run of incidents, in chunks at cmper and cmper × 5000 + 1000 on (one edit step); the
// bytes read.
void SaveChunked(int16_t tag, uint16_t cmper, const uint8_t* bytes, int32_t length);
int32_t LoadChunked(int16_t tag, uint16_t cmper, uint8_t* buffer, int32_t size);
// Older files: a state stored as 'VP' (its size, then the bytes, chunked), the identity at cmper 0, and that
// identity written as the first auxiliary effect's. False for none or a damaged one.
bool LoadOldState(uint16_t cmper, PresetGlob& state);
bool LoadOldIdentity(PluginIdentity& identity);
void SaveOldIdentityAsAux(const PluginIdentity& identity);
// The upgrade's step: the old state at the cmper becomes the preset of the number (its records go either way); the
// old identity becomes the first auxiliary effect's (its record goes). False when there was none.
bool MoveOldState(uint16_t cmper, uint16_t preset);
bool MoveOldIdentity();

// The set-up of an open document, kept until it closes.
VirtualInstrumentSetupRecord& DocumentSetup(int16_t document);
void ForgetDocumentSetup(int16_t document);

// The host's live state into the current document's set-up and records; the stored set-up into the host.
void CaptureSetup(VirtualInstrumentHost& host);
// The same for the document the host holds, whichever is current: before that document is saved or left.
void CaptureLoadedSetup();
// Before another document becomes current: the one the host holds keeps its set-up.
void CaptureBeforeSwitch(int16_t document);
// While the current document plays through the virtual instruments: each slot whose stored instrument is the soft
// synthesizer is sent controller 12 at 0 at once.
void ResetSoftSynthSlots();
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
