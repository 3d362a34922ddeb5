/*
 * Keeps the per-slot flags, the plug-in folder list and the usable plug-in lists of the one host
 * object, and routes the program's free functions to it. Constructing a host puts it in a
 * file-wide pointer, which the free functions test first, so without a host they do nothing or
 * give a neutral answer. On the playback side, CheckDocument compares document numbers and Service
 * acts on the result. On the plug-in side, folders come from an INI file, and RescanPlugins turns
 * them into instrument and effect lists plus the matching name lists. Two start-up registrations
 * let other subsystems reach the same functions through service interfaces.
 */
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Dialogs/ScoreManagerCells.h"
#include "Scv/Edits/MixerServices.h"
#include "Scv/Edits/ScoreManagerServices.h"
#include "Scv/Midi/PlaybackSystemServices.h"
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <iterator>

namespace {

// Not an owner: the constructor stores the object here and the destructor clears it, so whoever
// creates the host also deletes it.
VirtualInstrumentHost* theHost = nullptr;

constexpr const char* kFolderSection = "SCORVOAUDIO";
constexpr int kMidiIniPathSize = 260;

std::string MidiIniPath() {
    // The zero fill makes the result an empty string if the call writes nothing, and both callers
    // take an empty path to mean there is no file to use.
    WCHAR path[kMidiIniPathSize] = {};
    ScvGetMIDIIniFilePath(path, kMidiIniPathSize);
    return Utf16ToUtf8(std::u16string_view(path));
}

} // namespace

VirtualInstrumentHost::VirtualInstrumentHost() {
    theHost = this;
    // The callback captures nothing and looks the host up when it runs, so it never holds a
    // pointer to a destroyed host.
    SetSlotEditorOpener([](int slot) {
        if (theHost)
            theHost->EditInstrumentSlot(static_cast<int16_t>(slot));
    });
    SetPlaybackEventListener(this);
    ReadPluginFolders();
}

VirtualInstrumentHost::~VirtualInstrumentHost() {
    // Inside a destructor this virtual call runs this class's version, because the derived part of
    // the object is already gone.
    CloseAllEditors();
    // Another object may have registered itself since; only this host's own registration is
    // withdrawn. The same care applies to the host pointer below.
    if (GetPlaybackEventListener() == this)
        SetPlaybackEventListener(nullptr);
    if (theHost == this) {
        theHost = nullptr;
        SetSlotEditorOpener(nullptr);
    }
}

// Returns the number of the document whose set-up is loaded, not the current one. With 3 loaded
// and 5 current it marks the set-up stale and returns 3; once both are 5 the mark goes back to 0.
int16_t VirtualInstrumentHost::CheckDocument() {
    setupStale = loadedDocument != GetCurrentDocumentNumber() ? 1 : 0;
    return loadedDocument;
}

// A stale set-up is reloaded before the soft synth slots are reset, so the reset meets the slots
// of the new set-up. The stale mark is not cleared here; CheckDocument works it out afresh from
// loadedDocument.
void VirtualInstrumentHost::Service() {
    if (setupStale)
        ReloadSetup();
    if (softSynthResetPending) {
        ResetSoftSynthSlots();
        softSynthResetPending = 0;
    }
}

// The flag accessors from here on share one rule: a slot number out of range reads as 0 and is
// ignored when written, so callers need no range check of their own.
uint8_t VirtualInstrumentHost::GetInstrumentLoaded(int16_t slot) const {
    return IsInstrumentSlot(slot) ? instrumentLoaded[slot] : 0;
}
void VirtualInstrumentHost::SetInstrumentLoaded(int16_t slot, uint8_t value) {
    if (IsInstrumentSlot(slot))
        instrumentLoaded[slot] = value;
}
uint8_t VirtualInstrumentHost::GetEffectLoaded(int16_t slot) const {
    return IsInstrumentSlot(slot) ? effectLoaded[slot] : 0;
}
void VirtualInstrumentHost::SetEffectLoaded(int16_t slot, uint8_t value) {
    if (IsInstrumentSlot(slot))
        effectLoaded[slot] = value;
}
uint8_t VirtualInstrumentHost::GetInstrumentChanged(int16_t slot) const {
    return IsInstrumentSlot(slot) ? instrumentChanged[slot] : 0;
}
void VirtualInstrumentHost::SetInstrumentChanged(int16_t slot, uint8_t value) {
    if (IsInstrumentSlot(slot))
        instrumentChanged[slot] = value;
}
uint8_t VirtualInstrumentHost::GetEffectChanged(int16_t slot) const {
    return IsInstrumentSlot(slot) ? effectChanged[slot] : 0;
}
void VirtualInstrumentHost::SetEffectChanged(int16_t slot, uint8_t value) {
    if (IsInstrumentSlot(slot))
        effectChanged[slot] = value;
}
// Auxiliary effects have their own, smaller range, hence a different check from the slot
// accessors.
uint8_t VirtualInstrumentHost::GetAuxChanged(int16_t aux) const {
    return IsAuxSlot(aux) ? auxChanged[aux] : 0;
}
void VirtualInstrumentHost::SetAuxChanged(int16_t aux, uint8_t value) {
    if (IsAuxSlot(aux))
        auxChanged[aux] = value;
}

void VirtualInstrumentHost::CloseAllEditors() {
    for (auto& editor : editors)
        editor.reset();
}

bool VirtualInstrumentHost::IsVespoPlayer(int16_t slot) const {
    PluginIdentity identity;
    GetInstrumentIdentity(slot, identity);
    return IsVespoPlayerCode(identity.uniqueID);
}

void VirtualInstrumentHost::EditInstrumentSlot(int16_t slot) {
    if (!HasEditor(slot, 0))
        return;
    // The slot counts as changed as soon as its editor is opened, without waiting for a parameter
    // to move. A slot that has no editor has already returned and stays unmarked.
    SetInstrumentChanged(slot, 1);
    ShowEditor(slot, 0);
}

bool VirtualInstrumentHost::IsSoftSynthSlot(int16_t slot) const {
    PluginIdentity identity;
    GetInstrumentIdentity(slot, identity);
    return identity.uniqueID == kSoftSynthPluginId;
}

// Clears only the loaded flags; the changed flags of instruments, effects and auxiliaries keep
// their values.
void VirtualInstrumentHost::ClearLoadedFlags() {
    std::fill(std::begin(instrumentLoaded), std::end(instrumentLoaded), 0);
    std::fill(std::begin(effectLoaded), std::end(effectLoaded), 0);
}

// When skipped, neither flag is touched. Otherwise exactly one is set, and any answer but Yes
// counts as declined. SetPlaybackSystem consumes the accepted flag.
void VirtualInstrumentHost::AskReloadQuestion(bool skip, int messageId, const std::u16string& text) {
    if (skip)
        return;
    const int answer = AlertBox(nullptr, MB_YESNO | MB_ICONEXCLAMATION, static_cast<UINT>(messageId), text.c_str());
    if (answer == IDYES)
        reloadAccepted = 1;
    else
        reloadDeclined = 1;
}

void VirtualInstrumentHost::ReadPluginFolders() {
    pluginFolders.clear();
    const std::string path = MidiIniPath();
    if (path.empty())
        return;
    kvLib::kvINIFile ini{kvLib::CharString(path.c_str())};
    // A missing count reads as 0 and leaves the list empty.
    const int32_t count = ini.GetInt(kvLib::CharString(kFolderSection), kvLib::CharString("PluginPathCount"), 0);
    for (int32_t n = 0; n < count; ++n) {
        const kvLib::CharString value = ini.GetString(
            kvLib::CharString(kFolderSection), kvLib::CharString::Format("PluginPath_%d", n), kvLib::CharString(""));
        // Empty entries are dropped and the list closes up: with a count of 3 and PluginPath_1
        // empty, entries 0 and 2 become the first and second folders.
        if (!value.IsEmpty())
            pluginFolders.push_back(Utf8ToUtf16(value.GetText()));
    }
}

void VirtualInstrumentHost::SavePluginFolders() const {
    const std::string path = MidiIniPath();
    if (path.empty())
        return;
    kvLib::kvINIFile ini{kvLib::CharString(path.c_str())};
    int n = 0;
    for (const std::u16string& folder : pluginFolders)
        ini.SetString(kvLib::CharString(kFolderSection), kvLib::CharString::Format("PluginPath_%d", n++),
                      kvLib::CharString(Utf16ToUtf8(folder).c_str()));
    // The count is what limits reading. After going from three folders to two, a PluginPath_2
    // entry left from before is not removed here, but a count of 2 keeps it from being read.
    ini.SetString(kvLib::CharString(kFolderSection), kvLib::CharString("PluginPathCount"),
                  kvLib::CharString::Format("%d", n));
    ini.Save();
}

// Compares the text exactly, so two spellings of one folder, differing in case or a trailing
// separator, count as two folders.
bool VirtualInstrumentHost::HasPluginFolder(const std::u16string& path) const {
    return std::find(pluginFolders.begin(), pluginFolders.end(), path) != pluginFolders.end();
}

// False means the folder was already listed. The new list is saved at once, but the usable
// plug-ins stay as they are until RescanPlugins runs.
bool VirtualInstrumentHost::AddPluginFolder(const std::u16string& path) {
    if (HasPluginFolder(path))
        return false;
    pluginFolders.push_back(path);
    SavePluginFolders();
    return true;
}

// The index is a position in the list that GetPluginFolders returns; later folders move down by
// one after a removal.
bool VirtualInstrumentHost::RemovePluginFolder(int index) {
    if (index < 0 || index >= static_cast<int>(pluginFolders.size()))
        return false;
    pluginFolders.erase(std::next(pluginFolders.begin(), index));
    SavePluginFolders();
    return true;
}

std::vector<std::string> VirtualInstrumentHost::DefaultPluginFolders() const {
    return {PluginFolderPath(false)};
}

void VirtualInstrumentHost::RescanPlugins() {
    EnsurePluginFolder();
    std::deque<VirtInstPluginFileInfo> candidates;
    for (const std::string& folder : DefaultPluginFolders())
        ScanFolder(folder, candidates);
    for (const std::u16string& folder : pluginFolders)
        ScanFolder(Utf16ToUtf8(folder), candidates);
    VirtInstPluginManager& manager = GetPluginManager();
    // Filtering works on a copy, because the full candidate list is needed again below to tell
    // which validated files are still present.
    std::deque<VirtInstPluginFileInfo> pending = candidates;
    manager.FilterKnown(pending);
    VirtInstProbeRecord record{};
    for (VirtInstPluginFileInfo& file : pending) {
        // The crumb names the file being probed and is cleared only after the probe returns, so it
        // is still set if the plug-in brings the program down.
        manager.SetCrumb(file);
        const int result = ProbePlugin(Utf8ToUtf16(file.parent), Utf8ToUtf16(file.filename), record);
        manager.ClearCrumb();
        if (result == 1 || result == 2) {
            file.SetProbeInfo(record);
            manager.AddValidated(file);
        } else {
            manager.AddIgnored(file);
        }
    }
    manager.SaveAll();
    // Usable: validated files still present, each full path once.
    std::deque<VirtInstPluginFileInfo> usable;
    // Walks all validated entries, including those from earlier scans, until the manager has no
    // entry at the index.
    for (int i = 0;; ++i) {
        VirtInstPluginFileInfo entry;
        if (!manager.GetValidated(i, entry))
            break;
        const bool present = std::any_of(candidates.begin(), candidates.end(),
                                         [&](const VirtInstPluginFileInfo& c) { return c.SameFullPath(entry); });
        const bool repeated = std::any_of(usable.begin(), usable.end(),
                                          [&](const VirtInstPluginFileInfo& u) { return u.SameFullPath(entry); });
        if (present && !repeated)
            usable.push_back(entry);
    }
    instrumentPlugins.clear();
    effectPlugins.clear();
    for (const VirtInstPluginFileInfo& entry : usable) {
        if (!entry.validInternalInfo)
            continue;
        if (entry.isSynth)
            instrumentPlugins.push_back(entry);
        else
            effectPlugins.push_back(entry);
    }
    // The name lists are refilled in the same order as the plug-in lists, so an index into one
    // fits the other. Change them together.
    InstrumentPluginNames().clear();
    for (const VirtInstPluginFileInfo& entry : instrumentPlugins)
        InstrumentPluginNames().push_back(entry.pluginName);
    EffectPluginNames().clear();
    for (const VirtInstPluginFileInfo& entry : effectPlugins)
        EffectPluginNames().push_back(entry.pluginName);
}

VirtualInstrumentHost* GetVirtualInstrumentHost() {
    return theHost;
}

bool IsVirtualPlaybackOn() {
    return theHost && theHost->IsPlaybackOn();
}

// Without a host, playback counts as off and the answer is the MIDI port system.
int GetPlaybackSystemId() {
    return IsVirtualPlaybackOn() ? kVirtualInstrumentPlaybackSystem : kMidiPortPlaybackSystem;
}

void SetSlotInstrumentChanged(int16_t slot, uint8_t flag) {
    if (theHost)
        theHost->SetInstrumentChanged(slot, flag);
}
void SetSlotEffectChanged(int16_t slot, uint8_t flag) {
    if (theHost)
        theHost->SetEffectChanged(slot, flag);
}
void SetAuxSlotChanged(int16_t aux, uint8_t flag) {
    if (theHost)
        theHost->SetAuxChanged(aux, flag);
}

// The result is cleared first, so it is empty whenever the answer is false: without a host, or
// when the host gives no name for the slot.
bool SlotPluginName(int16_t slot, std::string& result) {
    result.clear();
    if (!theHost)
        return false;
    result = theHost->GetInstrumentPluginName(slot);
    return !result.empty();
}

bool RoutePluginName(int16_t routeValue, std::string& result) {
    return SlotPluginName(RouteSlot(routeValue), result);
}

bool CanEditRoute(int16_t routeValue) {
    return theHost && theHost->HasEditor(RouteSlot(routeValue), 0);
}

void EditRoute(int16_t routeValue) {
    if (!theHost)
        return;
    theHost->ShowEditor(RouteSlot(routeValue), 0);
    theHost->SetInstrumentChanged(RouteSlot(routeValue), 1);
}

// notStarted begins as 1, so a newly made host is not ready until that flag is cleared, even if
// the document numbers agree.
bool IsHostReadyForCurrentDocument() {
    return theHost && !theHost->busy && !theHost->notStarted && theHost->loadedDocument == GetCurrentDocumentNumber();
}

// Looks only at the instruments found by the last RescanPlugins; an effect with the same code does
// not count.
bool VirtualInstrumentHost::IsPluginAvailable(int32_t code) const {
    return std::any_of(instrumentPlugins.begin(), instrumentPlugins.end(),
                       [code](const VirtInstPluginFileInfo& plugin) { return plugin.uniqueID == code; });
}

int32_t SlotPluginId(int16_t slot) {
    if (!theHost)
        return 0;
    PluginIdentity identity;
    theHost->GetInstrumentIdentity(slot, identity);
    return identity.uniqueID;
}

bool HostIsVespoPlayer(int16_t slot) {
    return theHost && theHost->IsVespoPlayer(slot);
}
bool HostReleaseSlotChannel(int16_t slot, int16_t channel) {
    return theHost && theHost->ReleaseSlotChannel(slot, channel);
}
bool HostLoadInstrumentById(int16_t slot, int32_t id) {
    return theHost && theHost->LoadInstrumentById(slot, id);
}
bool HostLoadEffectById(int16_t slot, int32_t id) {
    return theHost && theHost->LoadEffectById(slot, id);
}
bool HostLoadAuxEffectById(int16_t aux, int32_t id) {
    return theHost && theHost->LoadAuxEffectById(aux, id);
}

void SetPlaybackSystem(bool on, bool interactive) {
    // The mixer and the Score Manager that follow the switch may ask for it again.
    static bool running = false;
    if (running)
        return;
    running = true;
    // Taken before the switch and compared afterwards, so the play state is reset only if playback
    // really changed sides, not when the requested state was already in effect.
    const bool wasOn = IsVirtualPlaybackOn();
    if (theHost) {
        theHost->SetPlaybackOn(on, interactive);
        Notify<MixerServices>().MasterReverbChanged();
        // An accepted reload refreshes the Score Manager even if the switch was not interactive;
        // clearing the flag makes that happen once per acceptance.
        if (theHost->reloadAccepted || interactive) {
            Notify<ScoreManagerServices>().Refresh();
            theHost->reloadAccepted = 0;
        }
    }
    if (interactive && IsVirtualPlaybackOn() != wasOn)
        Notify<ScoreManagerServices>().ResetPlayState();
    Notify<MixerServices>().SyncMasterVolume();
    running = false;
}

void DocumentClosing(int16_t document) {
    if (!theHost)
        return;
    // Runs for every closing document, whereas the set-up is released only if it belongs to that
    // document.
    theHost->PrepareDocumentClose();
    if (document == theHost->loadedDocument) {
        theHost->ReleaseSetup();
        // With 0 here, a later document that gets the same number is still seen as different by
        // CheckDocument, and its set-up is loaded.
        theHost->loadedDocument = 0;
    }
}

void HostStartupComplete() {
    if (theHost)
        theHost->StartupComplete();
}

void PrepareOfflineRender() {}

// Handed out by reference and refilled by RescanPlugins, so an index or element reference kept
// from before a rescan may no longer fit.
std::vector<std::string>& InstrumentPluginNames() {
    static std::vector<std::string> names;
    return names;
}

std::vector<std::string>& EffectPluginNames() {
    static std::vector<std::string> names;
    return names;
}

// Notes whether this guard did the suspending; a thread that was not running at the start is not
// resumed at the end.
AudioThreadContextSuspend::AudioThreadContextSuspend() {
    if (theHost && theHost->IsAudioThreadRunning()) {
        wasRunning = 1;
        theHost->SuspendAudioThread();
    }
}

AudioThreadContextSuspend::~AudioThreadContextSuspend() {
    if (wasRunning && theHost)
        theHost->ResumeAudioThread();
}

namespace {

// The plug-in interface asks for the playback system and switches it through the host.
void RegisterPlaybackSystem() {
    struct Answers : PlaybackSystemServices {
        int PlaybackSystemId() override { return GetPlaybackSystemId(); }
        // The leading :: is needed: without it the name would find this member and the call would
        // recurse without end.
        void SetPlaybackSystem(bool on, bool interactive) override { ::SetPlaybackSystem(on, interactive); }
    };
    // Static because the registry is given its address, which must outlive this function.
    static Answers answers;
    RegisterSubsystem<PlaybackSystemServices>(&answers);
}

const GlobalReset playbackSystemRegistered(RegisterPlaybackSystem, ResetRound::StartUp);

// The mixer's master fader follows the host's master gain while the host plays the music.
void RegisterVirtualInstrumentServices() {
    struct Answers : VirtualInstrumentServices {
        bool HostAnswers() override { return theHost && theHost->IsPlaybackOn(); }
        // Without a host the gain is 1.0, which leaves levels unchanged.
        float MasterGain() override { return theHost ? theHost->GetMasterGain() : 1.0f; }
    };
    static Answers answers;
    RegisterSubsystem<VirtualInstrumentServices>(&answers);
}

const GlobalReset virtualInstrumentServicesRegistered(RegisterVirtualInstrumentServices, ResetRound::StartUp);

} // namespace
