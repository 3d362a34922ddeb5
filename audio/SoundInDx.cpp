/*
 * Captures sound through ALSA and publishes it to listeners block by block, with the sound card's
 * mixer supplying level, mute and source selection. Start opens the input, sizes the block, opens
 * the mixer and applies monitoring before the capture thread begins; that thread then runs Deliver
 * for the captured blocks. Calls from the owner and from the device-list watch meet on one
 * recursive mutex, recursive because SetDevice and Restart go through Close and Start, and Close
 * through Stop. The started flag records that capture is wanted, apart from whether it runs, so
 * that a list change can bring back a device whose capture ended.
 */
#include "audio/SoundInDx.h"

#include "Platform/Media/MicArrayFilter.h"
#include "Tutorio/MixerLineControls.h"
#include "Tutorio/kvClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvLib {

namespace {

// The practice product's own microphone, which the device takes when it finds one.
bool IsOwnMicrophone(const std::string& name) {
    return name.find("Tutorio") != std::string::npos && name.find("Microphone") != std::string::npos;
}

} // namespace

SoundInDx::SoundInDx(intptr_t ownerValue) : SoundIn(ownerValue) {
    // The microphone-array library is told to leave the voice unfiltered; without it, the platform's stand-in.
    using Available = BOOL (*)();
    using SetFilter = void (*)(int32_t);
    Available available = &AEIsVoiceRecordingAvailable;
    SetFilter setFilter = &AESetFilter;
    if (micArray.Load(CharString(kMicArrayLibrary))) {
        available = reinterpret_cast<Available>(
            reinterpret_cast<void*>(micArray.GetProc(CharString("AEIsVoiceRecordingAvailable"))));
        setFilter = reinterpret_cast<SetFilter>(reinterpret_cast<void*>(micArray.GetProc(CharString("AESetFilter"))));
    }
    if (available && setFilter && available()) {
        setFilter(0);
        micArrayFilter = 0;
    }
    for (const std::string& name : watch.Devices())
        if (IsOwnMicrophone(name)) {
            // The qualified call skips this class's own SetDevice with its close and start;
            // nothing is open yet. The first match wins.
            SoundIn::SetDevice(name);
            break;
        }
}

SoundInDx::~SoundInDx() {
    // The watch goes first because its callback can restart the device and so reopen what is
    // closed below.
    watch.Stop();
    // The capture thread calls the listeners: it ends before anything of the device goes.
    input.Close();
    CloseMixer();
}

std::vector<std::string> SoundInDx::ListDevices() {
    std::vector<std::string> names;
    // ALSA's null device hears nothing: offered as a microphone it would stand where the first real one belongs.
    for (std::string& name : AlsaPcmInput::DeviceNames())
        if (name != kSilentDevice)
            names.push_back(name == "default" ? kDefaultMicrophone : name);
    return names;
}

// Three cases lead to action: the own microphone arrived, the current device came or went, or the
// current device is the default, which any change may have redirected. A call with nothing added
// must carry at least one gone name, since its front is read.
void SoundInDx::DevicesChanged(void* self, const std::vector<std::string>& added,
                               const std::vector<std::string>& gone) {
    auto* device = static_cast<SoundInDx*>(self);
    std::lock_guard<std::recursive_mutex> hold(device->deviceLock);
    const std::string current = device->GetDeviceName();
    if (added.empty()) {
        if (gone.front() == current || current == kDefaultMicrophone)
            device->Restart();
        return;
    }
    // Moving to the own microphone starts it when the device ran.
    for (const std::string& name : added)
        if (IsOwnMicrophone(name) && name != current) {
            device->SetDevice(name);
            return;
        }
    // A current device among the added ones was away and has returned. Its capture may have ended
    // meanwhile, but started is still set, so Restart opens it again.
    if (current == kDefaultMicrophone || std::find(added.begin(), added.end(), current) != added.end())
        device->Restart();
}

void SoundInDx::Restart() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (!started)
        return;
    // Close clears started and Start sets it again even if opening fails, so a later list change
    // can still retry.
    Close();
    Start();
}

std::string SoundInDx::AlsaName() const {
    std::string name = GetDeviceName();
    return name == kDefaultMicrophone ? "default" : name;
}

// Both must hold: the flag says that capture was asked for, the input says that it is still going
// on.
bool SoundInDx::IsRunning() const {
    return running && input.IsRunning();
}

bool SoundInDx::StartCapture() {
    float rate = sampleRate > 0.0f ? sampleRate.load() : kDefaultRate;
    if (!input.Open(AlsaName(), static_cast<int>(std::lround(rate)), channels, kLatencyMs))
        return false;
    // The period length is known only after the input is open, so the block cannot be sized
    // earlier.
    block.Resize(input.PeriodFrames(), channels, rate);
    OpenMixer(AlsaName());
    ApplyPlayThrough();
    // Deliver adds frame times to this value on the capture thread, so it must be set before that
    // thread starts.
    startMs = GetMilliseconds();
    return input.Start(
        [this](const float* const* ch, int count, int frames, int64_t start) { Deliver(ch, count, frames, start); });
}

bool SoundInDx::Start() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    // Set before the outcome is known: a device that fails to open now still counts as wanted, and
    // Restart will try it later.
    started = true;
    if (IsRunning())
        return true;
    // An input whose capture ended by itself may still be open; it is closed before being opened
    // anew.
    input.Close();
    // The base class starts before the capture thread exists, so blocks never arrive ahead of it;
    // the failure path below takes the running flag down again.
    SoundIn::Start();
    if (!StartCapture()) {
        input.Close();
        SetRunning(false);
    }
    return IsRunning();
}

bool SoundInDx::Stop() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    // Cleared so that a later device-list change does not revive a device that was stopped on
    // purpose.
    started = false;
    SoundIn::Stop();
    input.Stop();
    // The monitor stops after the input, because the capture thread feeds it.
    monitor.Stop();
    return !IsRunning();
}

bool SoundInDx::Close() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    Stop();
    input.Close();
    CloseMixer();
    return true;
}

namespace {

std::string NarrowName(const WCHAR* name, int size) {
    std::string text;
    // Name fields have a fixed size, so the loop ends at the terminator or at the field's end,
    // whichever comes first.
    for (int i = 0; i < size && name[i]; ++i)
        text.push_back(static_cast<char>(name[i]));
    return text;
}

bool SameName(const WCHAR* a, const WCHAR* b, int size) {
    return NarrowName(a, size) == NarrowName(b, size);
}

} // namespace

void SoundInDx::CloseMixer() {
    if (mixer)
        mixerClose(mixer);
    mixer = nullptr;
    hasVolume = hasMute = false;
    // Zeroed controls have a maximum of 0, which SetVolume and GetVolume treat as no volume
    // control.
    volumeControl = muteControl = sourceSelector = MIXERCONTROLW{};
    lineChannels = 1;
}

void SoundInDx::OpenMixer(const std::string& description) {
    CloseMixer();
    // The mixer of the card the description names, else the first.
    const UINT count = mixerGetNumDevs();
    for (UINT id = 0; id < count && !mixer; ++id) {
        HMIXER candidate = nullptr;
        if (mixerOpen(&candidate, id, 0, 0, 0) != MMSYSERR_NOERROR)
            continue;
        MIXERLINEW line;
        const std::string card =
            FindMixerLineByType(candidate, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, line) == MMSYSERR_NOERROR
                ? NarrowName(line.Target.szPname, MAXPNAMELEN)
                : std::string();
        // An empty name must be excluded, since find would report it in any description. For
        // example, "PCH" is found in "hw:CARD=PCH". A candidate is either kept as the mixer, which
        // ends the loop, or closed at once.
        if (!card.empty() && description.find(card) != std::string::npos)
            mixer = candidate;
        else
            mixerClose(candidate);
    }
    if (!mixer && mixerOpen(&mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR)
        mixer = nullptr;
    if (!mixer)
        return;
    // The microphone as recorded, then as heard on the speakers: the first volume and mute controls found.
    MIXERLINEW recording{};
    bool hasRecording = false;
    // The order sets precedence: the found flags carry over from the first turn, so the speaker
    // line only supplies a control that the recording line lacked.
    for (DWORD destination : {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS}) {
        MIXERLINEW line;
        if (FindMixerLineByType(mixer, destination, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, line) != MMSYSERR_NOERROR)
            continue;
        if (destination == MIXERLINE_COMPONENTTYPE_DST_WAVEIN &&
            line.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) {
            recording = line;
            hasRecording = true;
        }
        // The widest line counts: a mono microphone line and a stereo speaker line give 2, which
        // later control calls pass for volume and mute alike.
        lineChannels = std::max(lineChannels, static_cast<int32_t>(line.cChannels));
        std::vector<MIXERCONTROLW> controls(line.cControls);
        if (controls.empty() || GetAllMixerControls(mixer, line, controls.data()) != MMSYSERR_NOERROR)
            continue;
        for (const MIXERCONTROLW& control : controls) {
            if (!hasVolume && control.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME) {
                volumeControl = control;
                hasVolume = true;
            }
            if (!hasMute && control.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE) {
                muteControl = control;
                hasMute = true;
            }
        }
    }
    MIXERLINEW destination;
    if (FindMixerLineByType(mixer, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 0, destination) != MMSYSERR_NOERROR)
        return;
    // Without a volume on the microphone lines, the level of the whole recording destination
    // serves instead.
    if (!hasVolume)
        hasVolume = GetMixerControlByType(mixer, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME,
                                          volumeControl) == MMSYSERR_NOERROR;
    // The source selector is either a mixer or a multiplexer control; the second kind is asked for
    // only when the first is absent.
    if (GetMixerControlByType(mixer, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_MIXER, sourceSelector) !=
            MMSYSERR_NOERROR &&
        GetMixerControlByType(mixer, destination.dwLineID, MIXERCONTROL_CONTROLTYPE_MUX, sourceSelector) !=
            MMSYSERR_NOERROR)
        return;
    if (!hasRecording || sourceSelector.cMultipleItems == 0)
        return;
    // The recording source becomes the microphone.
    std::vector<MIXERCONTROLDETAILS_LISTTEXTW> items(sourceSelector.cMultipleItems);
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = sourceSelector.dwControlID;
    details.cChannels = 1;
    details.cMultipleItems = sourceSelector.cMultipleItems;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTW);
    details.paDetails = items.data();
    if (mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) != MMSYSERR_NOERROR)
        return;
    // For these list controls dwParam1 holds the line ID of the item's source. The name comparison
    // catches items whose ID does not match.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].dwParam1 == recording.dwLineID ||
            SameName(items[i].szName, recording.szName, MIXER_LONG_NAME_CHARS)) {
            SetControlItem(mixer, sourceSelector, static_cast<int32_t>(i), 1);
            break;
        }
}

bool SoundInDx::SetVolume(float value) {
    const DWORD maximum = volumeControl.Bounds.dwMaximum;
    if (!mixer || !hasVolume || maximum == 0)
        return false;
    // The level is scaled to the control's range and rounded: 0.5 with a maximum of 65535 gives
    // 32767.5, stored as 32768.
    const auto raw = static_cast<int32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * float(maximum)));
    return SetControlValue(mixer, lineChannels, volumeControl, raw);
}

float SoundInDx::GetVolume() const {
    const DWORD maximum = volumeControl.Bounds.dwMaximum;
    if (!mixer || !hasVolume || maximum == 0)
        return 0.0f;
    return float(GetControlValue(mixer, lineChannels, volumeControl)) / float(maximum);
}

bool SoundInDx::SetPlayThru(int value) {
    const bool on = value != 0;
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    // Remembered before anything is tried, so that StartCapture can apply it through
    // ApplyPlayThrough if nothing runs yet.
    playThroughWanted = on;
    if (mixer && hasMute)
        return SetControlValue(mixer, lineChannels, muteControl, on ? 0 : 1);
    if (!IsRunning())
        return true; // taken up by the next start
    ApplyPlayThrough();
    return monitor.IsOn() == on;
}

void SoundInDx::ApplyPlayThrough() {
    if (mixer && hasMute) {
        // With a mute switch the card does the monitoring; a running monitor would play the input
        // a second time.
        monitor.Stop();
        SetControlValue(mixer, lineChannels, muteControl, playThroughWanted ? 0 : 1);
        return;
    }
    if (!playThroughWanted)
        monitor.Stop();
    else if (!monitor.IsOn())
        monitor.Start(input.SampleRate(), input.Channels());
}

int SoundInDx::GetPlayThru() const {
    // The switch itself is read, so a change made outside this class shows up here.
    if (mixer && hasMute)
        return GetControlValue(mixer, lineChannels, muteControl) == 0 ? kPlayThroughOn : 0;
    return playThroughWanted ? kPlayThroughOn : 0;
}

bool SoundInDx::HasPlayThru() const {
    // The mixer's switch, or the device's own playing through.
    return true;
}

bool SoundInDx::SetDevice(const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (name.empty())
        return false;
    std::string previous = GetDeviceName();
    // Read before Close, which ends the capture and would make the answer false.
    bool wasRunning = IsRunning();
    Close();
    SoundIn::SetDevice(name);
    // A device that was not running takes the new name untested; a refusal then shows only at the
    // next Start.
    if (!wasRunning || Start())
        return true;
    // The new device refuses: back to the one that worked.
    SoundIn::SetDevice(previous);
    Start();
    return false;
}

namespace {

// A device's identity from its ALSA name (FNV-1a over the name, twice with different seeds): the same name gives the
// same identity in every run.
void IdentityOfName(const std::string& name, uint8_t (&guid)[16]) {
    constexpr uint64_t kPrime = 0x100000001b3ULL;
    uint64_t halves[2] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
    // The product wraps modulo 2^64, as unsigned arithmetic does. The cast to uint8_t keeps
    // characters above 127 from being sign-extended, so the result does not depend on whether char
    // is signed.
    for (uint64_t& h : halves)
        for (const char c : name)
            h = (h ^ static_cast<uint8_t>(c)) * kPrime;
    std::memcpy(guid, halves, sizeof guid);
}

} // namespace

int SoundInDx::GetDeviceInfos(std::vector<SoundInDeviceInfo>& devices) {
    devices.clear();
    // This entry is always present, so the count is 1 even when ALSA lists nothing.
    devices.push_back(SoundInDeviceInfo{{}, CharString(kNoMicrophone), CharString()});
    for (const std::string& name : ListDevices()) {
        SoundInDeviceInfo device;
        device.description = CharString(name.c_str());
        if (name == kDefaultMicrophone) {
            std::memcpy(device.guid, kDefaultVoiceCapture, sizeof device.guid);
            device.module = CharString("default");
        } else {
            IdentityOfName(name, device.guid);
            device.module = CharString(name.c_str());
        }
        devices.push_back(std::move(device));
    }
    return static_cast<int>(devices.size());
}

int SoundInDx::GetDevices(std::vector<std::string>& names) {
    const std::vector<std::string> found = ListDevices();
    // Names are appended to what the caller already holds, and the count covers only the ones
    // added here.
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

void SoundInDx::Deliver(const float* const* captured, int channelCount, int frames, int64_t startFrame) {
    const float rate = static_cast<float>(input.SampleRate());
    block.Resize(frames, channelCount, rate);
    block.frameCount = frames;
    // Time is derived from the running frame position, so rounding does not add up: at 44100 Hz,
    // frame 512 gives 11 ms and frame 44100 exactly 1000 ms after the start.
    block.timeStamp = static_cast<int32_t>(startMs + startFrame * 1000 / input.SampleRate());
    for (int c = 0; c < channelCount; ++c)
        std::copy_n(captured[c], frames, block.Channel(c));
    // The monitor gets the captured samples as they came; conditioning changes only the copy that
    // listeners receive.
    monitor.Feed(captured, channelCount, frames);
    ConditionBlock(block);
    NotifyListeners(block);
}

} // namespace kvLib
