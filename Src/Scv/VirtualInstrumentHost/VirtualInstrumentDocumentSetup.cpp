/*
 * Keeps a document's virtual-instrument set-up in step between its stored records, a memory record
 * per document number and the live host. LoadSetupFromDocument reads storage into memory,
 * ApplySetupToHost pushes a record into the host, and CaptureSetup reads the host back and saves
 * when something differs. Gains and switches are 12-byte incidents, identities are length-prefixed
 * blocks, and plug-in states are numbered presets passed through temporary files. Loads and saves
 * act on the current document, so DocumentScope makes another one current where needed.
 * MoveOldState and MoveOldIdentity bring older records into these places when the upgrade calls
 * them.
 */
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/OlderPresetServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kIncidentSize = 12;
// Switches of both kinds share one tag: instrument slots 0…7 use cmpers 1…8 and aux slots 0…2 use
// 100…102, so the two runs do not meet.
constexpr uint16_t kMasterCmper = 0, kAuxSwitchCmper = 100;
// The main effect in its two forms.
constexpr int32_t kMainEffectId = 0x67626E63; // 'gbnc'
constexpr int32_t kMainEffectOtherId = 0x07C0BCD2;
// A record longer than one run of incidents goes in chunks: the first at its cmper, the next ones from
// cmper × 5000 + 1000 on.
constexpr int32_t kChunkBytes = 32767 * kIncidentSize;
constexpr int kChunkCmperStep = 5000, kChunkCmperBase = 1000;
constexpr int32_t kIdentitySize = static_cast<int32_t>(sizeof(PluginIdentity));
// The four bytes in front hold the length that LoadIdentityOf tests before it uses the rest.
constexpr int kIdentityBlock = 4 + kIdentitySize;

// Zeroed on creation, so the bytes after a two- or four-byte value are stored as 0 and not as
// leftovers.
struct Incident {
    uint8_t bytes[kIncidentSize] = {};
};

bool LoadIncident(int16_t tag, uint16_t cmper, Incident& incident) {
    return LoadOtherInci(tag, cmper, 0, incident.bytes);
}

void SaveIncident(int16_t tag, uint16_t cmper, const Incident& incident, int caption = LibraryString::ChangeCaption) {
    // A named local, so that the edit lasts until the write below is done; an unnamed temporary
    // would end before it.
    const KeptEdit edit(caption);
    SaveOtherInci(tag, cmper, 0, incident.bytes);
}

int16_t IncidentWord(const Incident& incident) {
    int16_t value = 0;
    // Copied bytewise because the byte array promises no alignment for a 16-bit read. The other
    // ten bytes are ignored.
    std::memcpy(&value, incident.bytes, sizeof(value));
    return value;
}

Incident WordIncident(int16_t value) {
    Incident incident;
    std::memcpy(incident.bytes, &value, sizeof(value));
    return incident;
}

float LoadGain(uint16_t cmper) {
    Incident incident;
    // Without a record the gain is the neutral 1.0, so a document that never stored one is not
    // silent.
    if (!LoadIncident(OtherTag::VirtualInstrumentGain, cmper, incident))
        return 1.0f;
    float gain = 1.0f;
    std::memcpy(&gain, incident.bytes, sizeof(gain));
    return gain;
}

void SaveGain(uint16_t cmper, float gain) {
    Incident incident;
    std::memcpy(incident.bytes, &gain, sizeof(gain));
    SaveIncident(OtherTag::VirtualInstrumentGain, cmper, incident);
}

// Off when the record is missing, whereas a missing gain reads as 1.0.
bool LoadSwitch(uint16_t cmper) {
    Incident incident;
    return LoadIncident(OtherTag::TagbV, cmper, incident) && IncidentWord(incident) != 0;
}

// Made on first call, so code that runs while globals are being built can reach the map whatever
// their order.
std::map<int16_t, VirtualInstrumentSetupRecord>& Setups() {
    static std::map<int16_t, VirtualInstrumentSetupRecord> setups;
    return setups;
}

// The set-ups are kept by document number: with the documents gone, a number names no document's set-up.
const GlobalReset documentSetupsReset([] { Setups().clear(); });

// A state the host answered (owned, may be null) into the record's glob.
void TakeState(PresetGlob* answered, PresetGlob& glob) {
    // The owner frees the answer on both paths. A null answer empties the glob, or the state of a
    // plug-in that is gone would stay in the record.
    const std::unique_ptr<PresetGlob> state(answered);
    if (state)
        glob.Assign(*state);
    else
        glob.Free();
}

bool SameIdentity(const PluginIdentity& a, const PluginIdentity& b) {
    // These are the same raw bytes SaveIdentity stores, so equal here means that the stored block
    // would not change.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A slot's instrument state and identity are written when they changed, or always for the plug-ins that keep
// no changed flag of their own.
bool InstrumentToSave(const VirtualInstrumentSetupRecord& record, int slot) {
    return record.instrumentChanged[slot] || IsAlwaysSavedInstrumentCode(record.instrumentIdentity[slot].uniqueID);
}

// Compares plug-ins under the same conditions by which SaveSetupToDocument writes them. The two
// must stay alike: a looser test here would open an edit that stores nothing new, a stricter one
// would lose a change. An effect whose changed flag is 0 is passed over even if its stored state
// differs.
bool SetupDiffers(const VirtualInstrumentSetupRecord& live, const VirtualInstrumentSetupRecord& stored) {
    if (live.playbackOn != stored.playbackOn || live.masterGain != stored.masterGain)
        return true;
    for (int slot = 0; slot < kInstrumentSlotCount; ++slot)
        if (live.slotGain[slot] != stored.slotGain[slot] || live.slotSwitch[slot] != stored.slotSwitch[slot] ||
            (InstrumentToSave(live, slot) &&
             (!SameIdentity(live.instrumentIdentity[slot], stored.instrumentIdentity[slot]) ||
              !SameGlob(live.instrumentState[slot], stored.instrumentState[slot]))) ||
            (live.effectChanged[slot] && (!SameIdentity(live.effectIdentity[slot], stored.effectIdentity[slot]) ||
                                          !SameGlob(live.effectState[slot], stored.effectState[slot]))))
            return true;
    for (int aux = 0; aux < kAuxSlotCount; ++aux)
        if (live.auxSwitch[aux] != stored.auxSwitch[aux] ||
            (live.auxChanged[aux] && (!SameIdentity(live.auxIdentity[aux], stored.auxIdentity[aux]) ||
                                      !SameGlob(live.auxState[aux], stored.auxState[aux]))))
            return true;
    return false;
}

} // namespace

bool LoadPlaybackFlag() {
    Incident incident;
    return LoadIncident(OtherTag::VirtualInstrumentPlayback, kMasterCmper, incident) && IncidentWord(incident) != 0;
}

void SavePlaybackFlag(bool on, bool asStep) {
    // The flag is stored as the word 1 or 0. asStep changes only the caption handed to the edit,
    // not what is written.
    SaveIncident(OtherTag::VirtualInstrumentPlayback, kMasterCmper, WordIncident(on),
                 asStep ? LibraryString::VirtualInstrumentSetupCaption : LibraryString::ChangeCaption);
}

// Slots are shifted by one because cmper 0 holds the master gain: slot 0 is at cmper 1, slot 7 at
// cmper 8.
float LoadSlotGain(int16_t slot) {
    return IsInstrumentSlot(slot) ? LoadGain(static_cast<uint16_t>(slot + 1)) : 1.0f;
}
void SaveSlotGain(int16_t slot, float gain) {
    if (IsInstrumentSlot(slot))
        SaveGain(static_cast<uint16_t>(slot + 1), gain);
}
float LoadMasterGain() {
    return LoadGain(kMasterCmper);
}
void SaveMasterGain(float gain) {
    SaveGain(kMasterCmper, gain);
}

bool LoadSlotSwitch(int16_t slot) {
    return IsInstrumentSlot(slot) && LoadSwitch(static_cast<uint16_t>(slot + 1));
}
void SaveSlotSwitch(int16_t slot, bool on) {
    if (IsInstrumentSlot(slot))
        SaveIncident(OtherTag::TagbV, static_cast<uint16_t>(slot + 1), WordIncident(on));
}
bool LoadAuxSwitch(int16_t aux) {
    return IsAuxSlot(aux) && LoadSwitch(static_cast<uint16_t>(aux + kAuxSwitchCmper));
}
void SaveAuxSwitch(int16_t aux, bool on) {
    if (IsAuxSlot(aux))
        SaveIncident(OtherTag::TagbV, static_cast<uint16_t>(aux + kAuxSwitchCmper), WordIncident(on));
}

namespace {

// An identity of the tag ('Vi' for the program's own plug-ins, 'Ai' for Audio Unit ones): its length first.
bool LoadIdentityOf(int16_t tag, uint16_t cmper, PluginIdentity& identity) {
    // Cleared first, so a false answer leaves an empty identity and not the caller's earlier one.
    identity = PluginIdentity();
    int32_t length = 0;
    LoadOtherMultiInci(tag, cmper, 0, &length, sizeof(length));
    // A missing record leaves length at 0 and fails here too. A block of another length does not
    // match the struct's layout and counts as absent.
    if (length != kIdentitySize)
        return false;
    uint8_t block[kIdentityBlock] = {};
    LoadOtherMultiInci(tag, cmper, 0, block, kIdentityBlock);
    std::memcpy(&identity, block + 4, sizeof(identity));
    return true;
}

} // namespace

bool LoadIdentity(uint16_t cmper, PluginIdentity& identity) {
    return LoadIdentityOf(OtherTag::VirtualInstrument, cmper, identity);
}

// The two results can be dropped because an identity that is not found comes back empty, and
// callers test for that.
void ReadIdentities(uint16_t cmper, PluginIdentity& vst, PluginIdentity& au) {
    LoadIdentityOf(OtherTag::VirtualInstrument, cmper, vst);
    LoadIdentityOf(OtherTag::TagAi, cmper, au);
}

void SaveIdentity(uint16_t cmper, const PluginIdentity& identity) {
    uint8_t block[kIdentityBlock] = {};
    // Without this length in front, LoadIdentityOf would reject the block.
    std::memcpy(block, &kIdentitySize, sizeof(kIdentitySize));
    std::memcpy(block + 4, &identity, sizeof(identity));
    const KeptEdit edit(LibraryString::SavePluginIdentityCaption);
    SaveOtherMultiInci(OtherTag::VirtualInstrument, cmper, 0, block, kIdentityBlock);
}

bool WritePresetFile(uint16_t number, const PresetGlob& state, MENSORFILE& file) {
    const std::vector<uint8_t> bytes = PresetFileBytes(number, state);
    if (file.Open(1) != 0)
        return false;
    const int written = file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Close comes first in the test, so the file is closed even after a failed write; both must
    // answer 0 for success.
    return file.Close() == 0 && written == 0;
}

bool ReadPresetFile(MENSORFILE& file, uint16_t& number, PresetGlob& state) {
    if (file.Open(0) != 0)
        return false;
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    // The bound keeps a damaged length from sizing a huge buffer. A length of 0 skips the read and
    // leaves the verdict to ParsePresetFile.
    bool read = file.GetLength(length) == 0 && length >= 0 && length <= kLargestPresetState + 6;
    if (read) {
        bytes.resize(static_cast<size_t>(length));
        read = length == 0 || file.Read(bytes.data(), length) == 0;
    }
    file.Close();
    // Parsed into a local, so a file that cannot be read or parsed leaves the caller's state as it
    // was.
    VirtualInstrumentPresetGlob loaded;
    if (!read || !ParsePresetFile(bytes.data(), bytes.size(), number, loaded))
        return false;
    state.Assign(loaded);
    return true;
}

void SaveState(uint16_t number, const PresetGlob& state) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc)
        return;
    // An empty state is saved by deleting its preset; otherwise the state of a plug-in since
    // removed would come back at the next load.
    if (!state.HasData()) {
        if (doc->presets.Exists(number))
            doc->DeletePreset(number, true);
        return;
    }
    MENSORFILE file;
    if (file.MakeTempName() != 0)
        return;
    if (WritePresetFile(number, state, file))
        SavePreset(number, file);
    // The temporary file goes whether or not the write worked.
    file.Delete();
}

bool LoadState(uint16_t number, PresetGlob& state) {
    MENSORFILE file;
    uint16_t stored = 0;
    VirtualInstrumentPresetGlob loaded;
    // The number written inside the file must be the one asked for, or the preset counts as not
    // found. On each failure the caller's state is left alone.
    if (!LoadPreset(number, file) || !ReadPresetFile(file, stored, loaded) || stored != number)
        return false;
    state.Assign(loaded);
    return true;
}

// Each kind of state has a run of preset numbers, base + slot. The range test keeps a bad slot
// from addressing a preset outside the run; such a save is dropped without a report.
void SaveInstrumentState(int16_t slot, const PresetGlob& state) {
    if (IsInstrumentSlot(slot))
        SaveState(static_cast<uint16_t>(kInstrumentStatePreset + slot), state);
}
void SaveEffectState(int16_t slot, const PresetGlob& state) {
    if (IsInstrumentSlot(slot))
        SaveState(static_cast<uint16_t>(kEffectStatePreset + slot), state);
}
void SaveAuxState(int16_t aux, const PresetGlob& state) {
    if (IsAuxSlot(aux))
        SaveState(static_cast<uint16_t>(kAuxStatePreset + aux), state);
}
bool LoadInstrumentState(int16_t slot, PresetGlob& state) {
    return IsInstrumentSlot(slot) && LoadState(static_cast<uint16_t>(kInstrumentStatePreset + slot), state);
}
bool LoadEffectState(int16_t slot, PresetGlob& state) {
    return IsInstrumentSlot(slot) && LoadState(static_cast<uint16_t>(kEffectStatePreset + slot), state);
}
bool LoadAuxState(int16_t aux, PresetGlob& state) {
    return IsAuxSlot(aux) && LoadState(static_cast<uint16_t>(kAuxStatePreset + aux), state);
}

void SaveInstrumentIdentity(int16_t slot, const PluginIdentity& identity) {
    if (IsInstrumentSlot(slot))
        SaveIdentity(static_cast<uint16_t>(kInstrumentIdentityCmper + slot), identity);
}
void SaveEffectIdentity(int16_t slot, const PluginIdentity& identity) {
    if (IsInstrumentSlot(slot))
        SaveIdentity(static_cast<uint16_t>(kEffectIdentityCmper + slot), identity);
}
void SaveAuxIdentity(int16_t aux, const PluginIdentity& identity) {
    if (IsAuxSlot(aux))
        SaveIdentity(static_cast<uint16_t>(kAuxIdentityCmper + aux), identity);
}
bool LoadInstrumentIdentity(int16_t slot, PluginIdentity& identity) {
    // Needed here as well, since a slot out of range never reaches the clearing inside
    // LoadIdentity.
    identity = PluginIdentity();
    return IsInstrumentSlot(slot) && LoadIdentity(static_cast<uint16_t>(kInstrumentIdentityCmper + slot), identity);
}
bool LoadEffectIdentity(int16_t slot, PluginIdentity& identity) {
    identity = PluginIdentity();
    return IsInstrumentSlot(slot) && LoadIdentity(static_cast<uint16_t>(kEffectIdentityCmper + slot), identity);
}
bool LoadAuxIdentity(int16_t aux, PluginIdentity& identity) {
    identity = PluginIdentity();
    return IsAuxSlot(aux) && LoadIdentity(static_cast<uint16_t>(kAuxIdentityCmper + aux), identity);
}

void SaveSetupToDocument(const VirtualInstrumentSetupRecord& record) {
    // Opened before the first save and held to the end, so the edits that the single saves open
    // all fall within this one.
    const KeptEdit edit(LibraryString::VirtualInstrumentSetupCaption);
    SavePlaybackFlag(record.playbackOn != 0);
    SaveMasterGain(record.masterGain);
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        SaveSlotGain(slot, record.slotGain[slot]);
        SaveSlotSwitch(slot, record.slotSwitch[slot] != 0);
        // State and identity are written as a pair, because a state fits only the plug-in it was
        // taken from.
        if (InstrumentToSave(record, slot)) {
            SaveState(static_cast<uint16_t>(kInstrumentStatePreset + slot), record.instrumentState[slot]);
            SaveIdentity(static_cast<uint16_t>(kInstrumentIdentityCmper + slot), record.instrumentIdentity[slot]);
        }
        if (record.effectChanged[slot]) {
            SaveState(static_cast<uint16_t>(kEffectStatePreset + slot), record.effectState[slot]);
            SaveIdentity(static_cast<uint16_t>(kEffectIdentityCmper + slot), record.effectIdentity[slot]);
        }
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux) {
        SaveAuxSwitch(aux, record.auxSwitch[aux] != 0);
        if (record.auxChanged[aux]) {
            SaveState(static_cast<uint16_t>(kAuxStatePreset + aux), record.auxState[aux]);
            SaveIdentity(static_cast<uint16_t>(kAuxIdentityCmper + aux), record.auxIdentity[aux]);
        }
    }
}

void LoadSetupFromDocument(VirtualInstrumentSetupRecord& record) {
    record.playbackOn = LoadPlaybackFlag() ? 1 : 0;
    record.masterGain = LoadMasterGain();
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        record.slotGain[slot] = LoadSlotGain(slot);
        record.slotSwitch[slot] = LoadSlotSwitch(slot) ? 1 : 0;
        LoadState(static_cast<uint16_t>(kInstrumentStatePreset + slot), record.instrumentState[slot]);
        LoadState(static_cast<uint16_t>(kEffectStatePreset + slot), record.effectState[slot]);
        LoadIdentity(static_cast<uint16_t>(kInstrumentIdentityCmper + slot), record.instrumentIdentity[slot]);
        LoadIdentity(static_cast<uint16_t>(kEffectIdentityCmper + slot), record.effectIdentity[slot]);
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux) {
        LoadState(static_cast<uint16_t>(kAuxStatePreset + aux), record.auxState[aux]);
        LoadIdentity(static_cast<uint16_t>(kAuxIdentityCmper + aux), record.auxIdentity[aux]);
        record.auxSwitch[aux] = LoadAuxSwitch(aux) ? 1 : 0;
    }
    // 2 marks a record filled from the document; CaptureSetup sets 1 for one filled from the host.
    record.origin = 2;
}

void LoadSetupIfNeeded(VirtualInstrumentSetupRecord& record) {
    if (!record.notLoaded)
        return;
    // Cleared whatever the load finds, so a document without set-up records is not read again at
    // each call.
    record.notLoaded = 0;
    LoadSetupFromDocument(record);
}

// Answers from the stored records alone, past the memory record and the host, so a plug-in changed
// but not yet captured does not show here.
int32_t StoredSlotPluginId(int16_t slot) {
    if (!IsInstrumentSlot(slot))
        return 0;
    PluginIdentity vst, au;
    ReadIdentities(static_cast<uint16_t>(kInstrumentIdentityCmper + slot), vst, au);
    // The soft synthesizer stored in the Audio Unit's place is the same instrument.
    return vst.uniqueID == 0 && au.uniqueID == kSoftSynthPluginId ? kSoftSynthPluginId : vst.uniqueID;
}

int32_t CurrentDocumentSlotPluginId(int16_t slot) {
    const int16_t document = GetCurrentDocumentNumber();
    // Leaving here also keeps DocumentSetup from adding a map entry for a number that names no
    // document.
    if (document <= 0 || !IsInstrumentSlot(slot))
        return 0;
    VirtualInstrumentSetupRecord& record = DocumentSetup(document);
    LoadSetupIfNeeded(record);
    return record.instrumentIdentity[slot].uniqueID;
}

bool IsStoredPluginMissing(uint16_t cmper) {
    PluginIdentity vst, au;
    ReadIdentities(cmper, vst, au);
    // With no Audio Unit identity, or with one of the program's own beside it, there is nothing to
    // replace.
    if (au.IsEmpty() || !vst.IsEmpty())
        return false;
    // Either form of the one main effect, by the host operation that loads into the place.
    auto neitherEffect = [](auto load) { return !load(kMainEffectId) && !load(kMainEffectOtherId); };
    const bool mainEffect = au.uniqueID == kMainEffectId || au.uniqueID == kMainEffectOtherId;
    // The load is tried only for the soft synthesizer's id; any other instrument is missing at
    // once. A load that succeeds fills the slot, so the answer is false.
    if (cmper >= kInstrumentIdentityCmper && cmper < kInstrumentIdentityCmper + kInstrumentSlotCount)
        return au.uniqueID != kSoftSynthPluginId ||
               !HostLoadInstrumentById(static_cast<int16_t>(cmper - kInstrumentIdentityCmper), kSoftSynthPluginId);
    // An effect other than the main one is missing without a try. For the main one both ids are
    // tried in turn, and the first that loads ends the search.
    if (cmper >= kEffectIdentityCmper && cmper < kEffectIdentityCmper + kInstrumentSlotCount) {
        const auto slot = static_cast<int16_t>(cmper - kEffectIdentityCmper);
        return !mainEffect || neitherEffect([slot](int32_t id) { return HostLoadEffectById(slot, id); });
    }
    if (cmper >= kAuxIdentityCmper && cmper < kAuxIdentityCmper + kAuxSlotCount) {
        const auto aux = static_cast<int16_t>(cmper - kAuxIdentityCmper);
        return !mainEffect || neitherEffect([aux](int32_t id) { return HostLoadAuxEffectById(aux, id); });
    }
    // Cmper 0 is the older place of the one effect, which SaveOldIdentityAsAux moves to aux slot
    // 0. An effect the host already reports there counts as found, so nothing is loaded over it.
    if (cmper == kMasterCmper) {
        PluginIdentity reported;
        if (VirtualInstrumentHost* host = GetVirtualInstrumentHost()) {
            host->GetAuxEffectIdentity(0, reported);
            if (!reported.IsEmpty())
                return false;
        }
        return neitherEffect([](int32_t id) { return HostLoadAuxEffectById(0, id); });
    }
    return true;
}

void DeleteSetupRecords() {
    // The loops step through the tags by number and so take in each value between the two ends. A
    // new tag numbered inside a range would be deleted with them.
    for (int16_t tag = OtherTag::VirtualInstrumentPlayback; tag <= OtherTag::VirtualInstrument; ++tag)
        DeleteOtherRecords(tag, kMasterCmper);
    for (int16_t tag = OtherTag::TagAU; tag <= OtherTag::VirtualInstrument; ++tag)
        for (int slot = 0; slot < kInstrumentSlotCount; ++slot) {
            DeleteOtherRecords(tag, static_cast<uint16_t>(kInstrumentIdentityCmper + slot));
            DeleteOtherRecords(tag, static_cast<uint16_t>(kEffectIdentityCmper + slot));
        }
    for (int16_t tag : {OtherTag::TagAU, OtherTag::VirtualInstrumentPreset})
        for (int aux = 0; aux < kAuxSlotCount; ++aux)
            DeleteOtherRecords(tag, static_cast<uint16_t>(kAuxIdentityCmper + aux));
}

namespace {

// Every incident of the one cmper (cmper 0 too, which the record walks take for every cmper).
void DeleteCmper(int16_t tag, uint16_t cmper) {
    // The call takes a 16-bit count, hence the cap. It equals the 32767 incidents of a full chunk,
    // so one call clears a whole chunk.
    if (const int count = CountOtherIncis(tag, cmper); count > 0)
        DeleteOtherIncis(tag, cmper, 0, static_cast<int16_t>(std::min(count, 0x7FFF)));
}

// The cmper of a chunk (16-bit, wrapping as the stored numbers do).
uint16_t ChunkCmper(uint16_t cmper, int chunk) {
    // For cmper 3, chunk 0 stays at 3, chunk 1 goes to 3 × 5000 + 1000 = 16000 and chunk 2 to
    // 16001. For cmper 100, chunk 1 comes to 501000, which wraps to 42248.
    return chunk == 0 ? cmper : static_cast<uint16_t>(cmper * kChunkCmperStep + kChunkCmperBase + chunk - 1);
}

} // namespace

void SaveChunked(int16_t tag, uint16_t cmper, const uint8_t* bytes, int32_t length) {
    const KeptEdit edit(LibraryString::SaveChunkedRecordCaption);
    // A length of 400000 gives chunk 0 its full 393204 bytes and chunk 1 the other 6796. Testing
    // chunk == 0 makes one pass even for length 0, and the 64-bit product cannot overflow on the
    // last test.
    for (int chunk = 0; int64_t{chunk} * kChunkBytes < length || chunk == 0; ++chunk) {
        const int32_t at = chunk * kChunkBytes;
        SaveOtherMultiInci(tag, ChunkCmper(cmper, chunk), 0, bytes + at, std::min(kChunkBytes, length - at));
    }
}

int32_t LoadChunked(int16_t tag, uint16_t cmper, uint8_t* buffer, int32_t size) {
    int32_t read = 0;
    for (int chunk = 0; read < size; ++chunk) {
        const int32_t wanted = std::min(kChunkBytes, size - read);
        const int got = LoadOtherMultiInci(tag, ChunkCmper(cmper, chunk), 0, buffer + read, wanted);
        // Capped at what was asked for, so that a larger answer cannot push the next write past
        // the buffer's end.
        read += std::min(got, wanted);
        // A chunk shorter than asked is the last one. The caller sees the shortfall in the
        // returned total, as LoadOldState does.
        if (got < wanted)
            break;
    }
    return read;
}

bool LoadOldState(uint16_t cmper, PresetGlob& state) {
    state.Free();
    int32_t size = 0;
    // The size in the record's first four bytes is read alone, to allocate the buffer; a value
    // outside 1…kLargestPresetState is refused before that happens.
    if (LoadOtherMultiInci(OtherTag::VirtualInstrumentPreset, cmper, 0, &size, sizeof(size)) <
            static_cast<int>(sizeof(size)) ||
        size <= 0 || size > kLargestPresetState)
        return false;
    // Holds the size prefix too, since the chunks are cut from the start of the record, prefix
    // included.
    std::vector<uint8_t> bytes(static_cast<size_t>(size) + sizeof(size));
    // A record shorter than its size says is damaged: its state is left out.
    if (LoadChunked(OtherTag::VirtualInstrumentPreset, cmper, bytes.data(), static_cast<int32_t>(bytes.size())) !=
        static_cast<int32_t>(bytes.size()))
        return false;
    return state.Set(bytes.data() + sizeof(size), size);
}

bool LoadOldIdentity(PluginIdentity& identity) {
    return LoadIdentity(kMasterCmper, identity);
}

void SaveOldIdentityAsAux(const PluginIdentity& identity) {
    SaveIdentity(kAuxIdentityCmper, identity);
}

bool MoveOldState(uint16_t cmper, uint16_t preset) {
    int32_t size = 0;
    // Read separately from LoadOldState, because the chunk count below needs the size even when
    // the state turns out to be damaged.
    LoadOtherMultiInci(OtherTag::VirtualInstrumentPreset, cmper, 0, &size, sizeof(size));
    VirtualInstrumentPresetGlob state;
    bool moved = LoadOldState(cmper, state);
    if (moved) {
        MENSORFILE file;
        moved = file.MakeTempName() == 0 && WritePresetFile(preset, state, file);
        if (moved) {
            // On this path the file is handed to SetPreset and not deleted here; only a failed
            // write removes it.
            file.ownedCopy = 1;
            SetPreset(preset, file);
        } else {
            file.Delete();
        }
    }
    // Each chunk of the record goes, whether or not its state was whole.
    const int32_t chunks = size > 0 && size <= kLargestPresetState ? (size + 4 + kChunkBytes - 1) / kChunkBytes : 1;
    // The count is rounded up with the four prefix bytes included: size 393200 fills exactly one
    // chunk, 393201 needs two. An unusable size still clears the first chunk.
    for (int chunk = 0; chunk < chunks; ++chunk)
        DeleteCmper(OtherTag::VirtualInstrumentPreset, ChunkCmper(cmper, chunk));
    return moved;
}

bool MoveOldIdentity() {
    PluginIdentity identity;
    if (!LoadOldIdentity(identity))
        return false;
    SaveOldIdentityAsAux(identity);
    // The identity just saved has this same tag at another cmper. DeleteCmper removes cmper 0
    // alone, where a record walk would take 0 for every cmper and erase the new record too.
    DeleteCmper(OtherTag::VirtualInstrument, kMasterCmper);
    return true;
}

namespace {

// The upgrade of older files hands their plug-in states and identities to the set-up.
void RegisterOlderPresets() {
    // The leading :: is needed: without it each member would call itself and recurse without end.
    struct Answers : OlderPresetServices {
        bool MoveOldState(uint16_t cmper, uint16_t preset) override { return ::MoveOldState(cmper, preset); }
        bool MoveOldIdentity() override { return ::MoveOldIdentity(); }
    };
    // Static because the registry is given its address, which must stay valid after this function
    // returns.
    static Answers answers;
    RegisterSubsystem<OlderPresetServices>(&answers);
}

const GlobalReset olderPresetsRegistered(RegisterOlderPresets, ResetRound::StartUp);

} // namespace

// Adds a fresh record the first time a number is asked for. The reference survives additions for
// other documents, as std::map does not move its elements, and ends with ForgetDocumentSetup or
// the global reset.
VirtualInstrumentSetupRecord& DocumentSetup(int16_t document) {
    return Setups()[document];
}

void ForgetDocumentSetup(int16_t document) {
    Setups().erase(document);
}

void CaptureSetup(VirtualInstrumentHost& host) {
    const int16_t document = GetCurrentDocumentNumber();
    // The host's values belong to loadedDocument alone; with another document current they would
    // be saved into the wrong one.
    if (document <= 0 || document != host.loadedDocument)
        return;
    VirtualInstrumentSetupRecord& record = DocumentSetup(document);
    // The host's values are newer than the stored ones, so a load still pending must not overwrite
    // them later.
    record.notLoaded = 0;
    record.origin = 1;
    record.playbackOn = host.IsPlaybackOn() ? 1 : 0;
    record.masterGain = host.GetMasterGain();
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        record.slotGain[slot] = host.GetSlotGain(slot);
        record.slotSwitch[slot] = host.GetSlotSwitch(slot) ? 1 : 0;
        record.instrumentLoaded[slot] = host.GetInstrumentLoaded(slot);
        record.effectLoaded[slot] = host.GetEffectLoaded(slot);
        // The flags are copied because SetupDiffers and SaveSetupToDocument judge by the record,
        // not by the host.
        record.instrumentChanged[slot] = host.GetInstrumentChanged(slot);
        record.effectChanged[slot] = host.GetEffectChanged(slot);
        host.GetInstrumentIdentity(slot, record.instrumentIdentity[slot]);
        TakeState(host.GetInstrumentState(slot), record.instrumentState[slot]);
        host.GetEffectIdentity(slot, record.effectIdentity[slot]);
        TakeState(host.GetEffectState(slot), record.effectState[slot]);
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux) {
        record.auxSwitch[aux] = host.GetAuxSwitch(aux) ? 1 : 0;
        record.auxChanged[aux] = host.GetAuxChanged(aux);
        host.GetAuxEffectIdentity(aux, record.auxIdentity[aux]);
        TakeState(host.GetAuxEffectState(aux), record.auxState[aux]);
    }
    // A set-up the document already holds makes no edit step.
    VirtualInstrumentSetupRecord stored;
    LoadSetupFromDocument(stored);
    if (!SetupDiffers(record, stored))
        return;
    SaveSetupToDocument(record);
    // Cleared only once the save is done, so the next capture writes just what changes from here
    // on. When nothing differed the flags stay set, and the next capture compares those plug-ins
    // again.
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        host.SetInstrumentChanged(slot, 0);
        host.SetEffectChanged(slot, 0);
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux)
        host.SetAuxChanged(aux, 0);
}

void CaptureLoadedSetup() {
    VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    if (!host || host->loadedDocument <= 0)
        return;
    // Makes the host's document current so that CaptureSetup's own test passes and its saves land
    // there. If the switch fails, that test ends the capture without a write.
    const DocumentScope scope(host->loadedDocument);
    CaptureSetup(*host);
}

void CaptureBeforeSwitch(int16_t document) {
    const VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    // Going to the document the host already holds needs no capture, as its set-up stays live.
    if (host && document != host->loadedDocument)
        CaptureLoadedSetup();
}

void ResetSoftSynthSlots() {
    constexpr uint8_t kController = 0xB0, kResetController = 12;
    constexpr int32_t kImmediately = static_cast<int32_t>(0x80000000u);
    constexpr int16_t kImmediateQueue = -1;
    if (!IsCurrentDocumentPlaybackOn())
        return;
    // Works on a copy, so a load here fills only the copy and leaves the kept record as it was.
    VirtualInstrumentSetupRecord record = DocumentSetup(GetCurrentDocumentNumber());
    LoadSetupIfNeeded(record);
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        if (record.instrumentIdentity[slot].uniqueID != kSoftSynthPluginId)
            continue;
        MIDIPACKET packet{};
        packet.time = kImmediately;
        // Channel 0 of the slot: slot 2 gives 32.
        packet.virtChannel = MakeRouteValue(0, slot);
        // Controller number, then value; the value is 0 from the zeroed packet.
        packet.dataBytes = 2;
        packet.status = kController;
        packet.data[0] = kResetController;
        ScvXmit(kImmediateQueue, &packet);
    }
}

void ApplySetupToHost(VirtualInstrumentHost& host, const VirtualInstrumentSetupRecord& record) {
    // Comes first because the loops below load only where the record has an identity, and would
    // leave a plug-in of the earlier set-up in the other places.
    host.ReleaseSetup();
    host.SetPlaybackOn(record.playbackOn != 0, false);
    host.SetMasterGain(record.masterGain);
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        host.SetSlotGain(slot, record.slotGain[slot]);
        host.SetSlotSwitch(slot, record.slotSwitch[slot] != 0);
        // A flag left over from the earlier set-up would make the next capture take this
        // document's plug-in for a changed one.
        host.SetInstrumentChanged(slot, 0);
        host.SetEffectChanged(slot, 0);
        // The && chain fixes the order: the plug-in is loaded first, and its state is set only if
        // that worked and a state is stored. A failed load skips the state, so it never reaches
        // another plug-in.
        if (!record.instrumentIdentity[slot].IsEmpty() &&
            host.LoadInstrumentById(slot, record.instrumentIdentity[slot].uniqueID) &&
            record.instrumentState[slot].HasData())
            host.SetInstrumentState(slot, record.instrumentState[slot]);
        if (!record.effectIdentity[slot].IsEmpty() && host.LoadEffectById(slot, record.effectIdentity[slot].uniqueID) &&
            record.effectState[slot].HasData())
            host.SetEffectState(slot, record.effectState[slot]);
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux) {
        host.SetAuxSwitch(aux, record.auxSwitch[aux] != 0);
        host.SetAuxChanged(aux, 0);
        if (!record.auxIdentity[aux].IsEmpty() && host.LoadAuxEffectById(aux, record.auxIdentity[aux].uniqueID) &&
            record.auxState[aux].HasData())
            host.SetAuxEffectState(aux, record.auxState[aux]);
    }
}

namespace {

// The stored flag of open document n, read with n current for the moment.
bool StoredPlaybackFlag(int16_t document) {
    const DocumentScope scope(document);
    // Without this test, a document that could not be made current would be answered with another
    // document's flag.
    if (scope.Entered() < 0 || GetCurrentDocumentNumber() != document)
        return false;
    return LoadPlaybackFlag();
}

bool IsOpenDocument(int16_t document) {
    EDOCREC record;
    return document > 0 && GetDocumentRecord(record, document) && record.inUse;
}

} // namespace

bool IsDocumentPlaybackOn(int16_t document) {
    if (!IsOpenDocument(document))
        return false;
    // The document the host holds plays as the host does until its set-up is captured.
    const VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    if (host && host->loadedDocument == document)
        return host->IsPlaybackOn();
    // Searched with find, since DocumentSetup would add a record just for being asked. A record
    // still to be loaded falls back to the stored flag, which spares reading every plug-in state.
    const auto found = Setups().find(document);
    if (found == Setups().end() || found->second.notLoaded)
        return StoredPlaybackFlag(document);
    return found->second.playbackOn != 0;
}

// Reads storage even where the host or the memory record holds a newer value, which
// IsDocumentPlaybackOn would prefer.
bool ReadDocumentPlaybackFlag(int16_t document) {
    return IsOpenDocument(document) && StoredPlaybackFlag(document);
}

bool IsCurrentDocumentPlaybackOn() {
    return IsDocumentPlaybackOn(GetCurrentDocumentNumber());
}

bool ReadCurrentDocumentPlaybackFlag() {
    return ReadDocumentPlaybackFlag(GetCurrentDocumentNumber());
}

void ReloadSetupAfterUndo() {
    const int16_t document = GetCurrentDocumentNumber();
    if (!IsOpenDocument(document))
        return;
    VirtualInstrumentSetupRecord& record = DocumentSetup(document);
    // Undo changes the stored records without touching the memory one, so the flag is set again to
    // force LoadSetupIfNeeded to read.
    record.notLoaded = 1;
    LoadSetupIfNeeded(record);
    VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    // The host is told only when it holds this document; otherwise its playback belongs to another
    // one.
    if (host && host->loadedDocument == document)
        host->SetupReloaded(record.playbackOn != 0);
}
