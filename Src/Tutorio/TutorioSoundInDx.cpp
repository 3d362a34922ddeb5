/*
 * Turns captured float audio into fixed-size PCM blocks for the callback, from an ALSA input or
 * from a file held in memory. Both sources feed TakeFrames, which encodes samples into a pending
 * buffer and delivers it each time a block is full, stamped from the run's start time and the
 * frames delivered so far. Open sets the block layout, and Start resets the buffer and clock
 * before its thread begins, because that thread then works on them without a lock. Volume and
 * monitoring go through the mixer when it has the control; otherwise monitoring falls to the
 * software monitor.
 */
#include "Tutorio/TutorioSoundInDx.h"

#include "Tutorio/MixerLineControls.h"
#include "Tutorio/kvAudioFileFormat.h"
#include "Tutorio/kvClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace Tutorio {

namespace {

constexpr const char* kAlsaDefault = "default";
// ALSA's device that hears nothing is no microphone.
constexpr const char* kSilentDevice = "null";
constexpr int32_t kBlockFramesAt22050 = 512;
constexpr int32_t kBlockRateBase = 22050;
constexpr int kFileRate = 44100;

int32_t EncodeSample(float v, int32_t bits, uint8_t* out) {
    // Written as a negated test so that NaN also becomes -1.
    if (!(v > -1.0f))
        v = -1.0f;
    if (bits == 8) {
        // At 8 bits silence is 128, -1 gives 0, and the cap of 127/128 makes full scale 255
        // instead of wrapping at 256.
        v = std::min(v, 127.0f / 128.0f);
        out[0] = uint8_t(int32_t(v * 128.0f) + 128);
        return 1;
    }
    v = std::min(v, 32767.0f / 32768.0f);
    const auto s = int16_t(v * 32768.0f);
    out[0] = uint8_t(uint16_t(s) & 0xFF);
    out[1] = uint8_t(uint16_t(s) >> 8);
    return 2;
}

} // namespace

SoundInDx::SoundInDx(intptr_t ownerValue) : SoundIn(ownerValue), devices(Devices()) {}

SoundInDx::~SoundInDx() {
    // The capture thread hands blocks to the callback: it ends before the device goes.
    input.Close();
    CloseMixer();
}

std::vector<std::string> SoundInDx::Devices() {
    // Numbered as the program's microphone settings number them: 0 none, 1 the default microphone.
    std::vector<std::string> names{std::string(), kAlsaDefault};
    for (const std::string& name : AlsaPcmInput::DeviceNames())
        if (name != kAlsaDefault && name != kSilentDevice)
            names.push_back(name);
    return names;
}

std::string SoundInDx::DeviceForSource(int index) const {
    return index >= 0 && size_t(index) < devices.size() ? devices[size_t(index)] : std::string(kAlsaDefault);
}

bool SoundInDx::Open(int rate) {
    if (input.IsOpen())
        return false;
    const int32_t blockAlign = channels * bitsPerSample / 8;
    const std::string device = DeviceForSource(source);
    if (rate <= 0 || blockAlign <= 0 || device.empty() || !input.Open(device, rate, channels, kLatencyMs))
        return false;
    // The device may give fewer channels than asked.
    channels = input.Channels();
    SetBlockLayout(rate);
    // The mixer has to be open before the base Open, whose SetGain call writes the stored gain to
    // it.
    OpenMixer();
    return SoundIn::Open(rate);
}

void SoundInDx::SetBlockLayout(int rate) {
    // Integer division: 44100 gives 1024 frames and 8000 gives 185.
    framesPerBlock = rate * kBlockFramesAt22050 / kBlockRateBase;
    bytesPerFrame = channels * bitsPerSample / 8;
    bytesPerBlock = framesPerBlock * bytesPerFrame;
}

void SoundInDx::BeginRun() {
    pending.clear();
    framesDelivered = 0;
    startMs = kvLib::GetMilliseconds();
}

bool SoundInDx::Close() {
    SoundIn::Close();
    input.Close();
    CloseMixer();
    return true;
}

bool SoundInDx::Start() {
    if (!input.IsOpen())
        return false;
    if (IsRunning())
        return true;
    // Buffer, clock and running flag are set before the input starts, since its thread may call
    // TakeFrames at once and Deliver drops blocks while the flag is clear.
    BeginRun();
    SoundIn::Start();
    ApplyPlayThru();
    if (!input.Start([this](const float* const* ch, int count, int frames, int64_t first) {
            TakeFrames(ch, count, frames, first);
        })) {
        SoundIn::Stop();
        return false;
    }
    return true;
}

bool SoundInDx::Stop() {
    if (!IsRunning())
        return true;
    // The flag goes first, so a block completed while the input is stopping is not delivered.
    SoundIn::Stop();
    input.Stop();
    monitor.Stop();
    return true;
}

void SoundInDx::TakeFrames(const float* const* captured, int channelCount, int frames, int64_t) {
    if (bytesPerBlock <= 0 || channelCount <= 0)
        return;
    monitor.Feed(captured, channelCount, frames);
    uint8_t sample[2];
    for (int f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < channels; ++c) {
            // With fewer captured channels than the layout has, the last one is repeated: mono
            // fills both sides of a stereo frame.
            const float v = captured[std::min<int>(c, channelCount - 1)][f];
            const int32_t n = EncodeSample(v, bitsPerSample, sample);
            pending.insert(pending.end(), sample, sample + n);
        }
        if (int32_t(pending.size()) >= bytesPerBlock) {
            // Counting from the start of the run keeps rounding from adding up: at 44100 Hz the
            // first two blocks are stamped 23 and 46 ms after it.
            framesDelivered += framesPerBlock;
            // The moment of the block's last frame on the capture clock.
            const auto time = int32_t(startMs + framesDelivered * 1000 / std::max(sampleRate, 1));
            Deliver(time, pending.data(), bytesPerBlock);
            pending.clear();
        }
    }
}

double SoundInDx::GetGain() {
    const DWORD maximum = volumeControl.Bounds.dwMaximum;
    if (!mixer || !hasVolume || maximum < 2)
        return 0.0;
    return double(uint32_t(kvLib::GetControlValue(mixer, lineChannels, volumeControl))) / double(maximum / 2);
}

bool SoundInDx::SetGain(double value) {
    // Recorded first, so the value is kept and applied by the next Open even when there is no
    // volume control now.
    SoundIn::SetGain(value);
    const DWORD maximum = volumeControl.Bounds.dwMaximum;
    if (!mixer || !hasVolume || maximum < 2)
        return false;
    // Unity is half the range: with a maximum of 65535, 1.0 writes 32767 and 3.0 is held at 65535.
    const double raw = std::clamp(value * double(maximum / 2), 0.0, double(maximum));
    return kvLib::SetControlValue(mixer, lineChannels, volumeControl, int32_t(std::lround(raw)));
}

int SoundInDx::GetPlayThru() {
    if (mixer && hasMute)
        return kvLib::GetControlValue(mixer, lineChannels, muteControl) == 0 ? kPlayThruOn : 0;
    return playThruWanted ? kPlayThruOn : 0;
}

bool SoundInDx::SetPlayThru(int value) {
    playThruWanted = value != 0;
    if (mixer && hasMute)
        return kvLib::SetControlValue(mixer, lineChannels, muteControl, value ? 0 : 1);
    if (!IsRunning())
        return true; // taken up by the next start
    ApplyPlayThru();
    return monitor.IsOn() == playThruWanted;
}

void SoundInDx::ApplyPlayThru() {
    if (mixer && hasMute) {
        // The mixer's switch takes over, so the software monitor is stopped lest the input be
        // heard twice.
        monitor.Stop();
        kvLib::SetControlValue(mixer, lineChannels, muteControl, playThruWanted ? 0 : 1);
    } else if (!playThruWanted) {
        monitor.Stop();
    } else if (!monitor.IsOn()) {
        monitor.Start(std::max(sampleRate, 1), channels);
    }
}

bool SoundInDx::SetSource(int index) {
    // The base Open calls this with the current index; that case must end here, or the device
    // would be closed and reopened without end.
    if (!input.IsOpen() || index == source) {
        source = index;
        SetMicInputSource(index);
        return true;
    }
    const bool wasRunning = IsRunning();
    const int rate = sampleRate;
    Stop();
    Close();
    source = index;
    SetMicInputSource(index);
    const bool opened = Open(rate);
    if (opened && wasRunning)
        Start();
    return opened;
}

int SoundInDx::GetSources(PtrList<CharString>& list) {
    list.RemoveAll();
    // The list is rebuilt with the names, so a position in it is the index SetSource and
    // DeviceForSource expect.
    devices = Devices();
    for (const std::string& name : devices)
        list.Add(new CharString(name.empty()           ? kNoMicrophone
                                : name == kAlsaDefault ? kDefaultMicrophone
                                                       : name.c_str()));
    return list.GetCount();
}

void SoundInDx::CloseMixer() {
    if (mixer)
        mixerClose(mixer);
    mixer = nullptr;
    hasVolume = hasMute = false;
    volumeControl = muteControl = MIXERCONTROLW{};
    lineChannels = 1;
}

void SoundInDx::OpenMixer() {
    CloseMixer();
    if (mixerOpen(&mixer, 0, 0, 0, 0) != MMSYSERR_NOERROR) {
        mixer = nullptr;
        return;
    }
    // The microphone as recorded (its volume) and as heard on the speakers (its mute).
    struct Wanted {
        DWORD destination, control;
        MIXERCONTROLW* out;
        bool* found;
    } wanted[] = {
        {MIXERLINE_COMPONENTTYPE_DST_WAVEIN, MIXERCONTROL_CONTROLTYPE_VOLUME, &volumeControl, &hasVolume},
        {MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_MUTE, &muteControl, &hasMute},
    };
    for (const Wanted& w : wanted) {
        MIXERLINEW line;
        if (kvLib::FindMixerLineByType(mixer, w.destination, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, line) !=
            MMSYSERR_NOERROR)
            continue;
        // One count serves both controls, so it is the larger of the two lines' channels: 1 and 2
        // give 2.
        lineChannels = std::max(lineChannels, int32_t(line.cChannels));
        *w.found = kvLib::GetMixerControlByType(mixer, line.dwLineID, w.control, *w.out) == MMSYSERR_NOERROR;
    }
}

SoundInFile::SoundInFile(const std::string& file) : path(file) {}

SoundInFile::~SoundInFile() {
    // Joins the thread while the sample vectors it reads still exist.
    SoundInFile::Stop();
}

bool SoundInFile::Open(int rate) {
    if (opened)
        return false;
    kvLib::kvFile file(path.c_str());
    if (!file.OpenRead())
        return false;
    std::unique_ptr<kvLib::kvAudioFileFormat> format(kvLib::kvAudioFileFormat::ProbeFormat(file));
    if (!format || !format->Open(file))
        return false;
    left.clear();
    right.clear();
    kvLib::kvAudioBuffer block(kvLib::kvAudioFileFormat::kChunkBytes, 2, kFileRate);
    while (format->ReadFrames(block, kvLib::kvAudioFileFormat::kChunkBytes) > 0) {
        left.insert(left.end(), block.Channel(0), block.Channel(0) + block.frameCount);
        right.insert(right.end(), block.Channel(1), block.Channel(1) + block.frameCount);
    }
    format->Close();
    file.Close();
    // The file is heard at the rate it was read at, whatever rate was asked.
    (void)rate;
    SetBlockLayout(kFileRate);
    opened = true;
    return SoundIn::Open(kFileRate);
}

bool SoundInFile::Close() {
    Stop();
    opened = false;
    return SoundIn::Close();
}

bool SoundInFile::Start() {
    if (!opened)
        return false;
    if (pacer.joinable())
        return true;
    BeginRun();
    SoundIn::Start();
    // Cleared before the thread exists, or Run could see the last Stop and end at once.
    stopping = false;
    pacer = std::thread([this] { Run(); });
    return true;
}

bool SoundInFile::Stop() {
    SoundIn::Stop();
    stopping = true;
    // Waits for the thread, so the callback, which runs on it, must not call Stop.
    if (pacer.joinable())
        pacer.join();
    return true;
}

// Only the member changes: a file has no input to reopen, and the microphone settings stay as they
// are.
bool SoundInFile::SetSource(int index) {
    source = index;
    return true;
}

void SoundInFile::Run() {
    constexpr int kPeriod = 512;
    std::vector<float> silence(kPeriod, 0.0f);
    auto due = std::chrono::steady_clock::now();
    for (size_t at = 0; !stopping;) {
        const float* frames[2] = {silence.data(), silence.data()};
        int n = kPeriod;
        if (at < left.size()) {
            // The last piece may be short: 1000 frames go out as 512 and 488, then silence in
            // periods of 512.
            n = int(std::min<size_t>(kPeriod, left.size() - at));
            frames[0] = left.data() + at;
            frames[1] = right.data() + at;
            at += size_t(n);
        }
        // Handed out once their time has come, as a microphone gives what it has heard.
        due += std::chrono::microseconds(int64_t(n) * 1000000 / kFileRate);
        // The due time builds on the previous one, not on the current time, so a late wake-up is
        // made up for; 512 frames advance it by 11609 microseconds.
        std::this_thread::sleep_until(due);
        TakeFrames(frames, 2, n, 0);
    }
}

} // namespace Tutorio
