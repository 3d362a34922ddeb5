#include "audio/SaveAsWave.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Tutorio/MidiFileParser.h"
#include "Tutorio/SoundOut.h"
#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvAudioFileFormatMpeg.h"
#include "Tutorio/kvFile.h"
#include "audio/MidiFileReader.h"
#include "audio/MidiRenderEvents.h"
#include "audio/OutputLimiter.h"
#include "audio/SoftSynthInstance.h"
#include "audio/Sonarel.h"
#include "audio/SonarelLog.h"
#include "audio/kvAudioFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

// The library's own strings (ids 1000-1002) and the progress window's texts (dialog 100).
const char16_t kSaveTitle[] = u"Save As Audio File";
const char16_t kAudioFilter[] = u"Audio files (*.wav, *.aif, *.mp3)|*.WAV;*.AIF;*.AIFF;*.MP3|All files (*.*)|*.*";
const char16_t kStandardKindLabel[] = u"Standard &Audio File";
const char16_t kCompressedKindLabel[] = u"&Compressed MP3 File";
const char16_t kProgressTitle[] = u"Save As Audio File";
const char16_t kProgressText[] = u"Saving Audio File...";

constexpr int32_t kTailMs = 4000;
// Rendered milliseconds between two looks at the progress window inside one stretch.
constexpr int32_t kPollMs = 10000;
constexpr int32_t kBlockFrames = 1024;
constexpr int32_t kWriteBlockBytes = 0x8000;
// Appended to the chosen name while the export writes.
constexpr char kWritingSuffix[] = ".writing";
constexpr int32_t kSampleFormat16 = 0x1002;
// Rates the renderer serves; the block length divides by the rate.
constexpr int32_t kLowestRate = 8000;
constexpr int32_t kHighestRate = 192000;

// The dialog starts in the default path's folder with its name, the extension replaced by ".wav"; a path in the
// root keeps the root as its folder.
void SplitDefaultPath(const std::string& path, std::string& folder, std::string& name) {
    size_t cut = LibraryPathNameOffset(path);
    folder = path.substr(0, cut > 1 ? cut - 1 : cut);
    name = path.substr(cut, LibraryPathExtensionOffset(path) - cut) + ".wav";
}

class ProgressWindow {
public:
    explicit ProgressWindow(UiService& service) : ui(service) {}
    ~ProgressWindow() { Show(100); }

    // 100 closes the window; any other value opens it when needed and sets the bar. False once cancelled.
    bool Show(int value) {
        if (value == 100) {
            if (window) {
                ui.SetProgress(window, 100);
                ui.CloseProgressWindow(window);
                window = nullptr;
            }
            return !cancelled;
        }
        if (!window && !opened) {
            window = ui.OpenProgressWindow(ui.GetFocusWindow(), kProgressTitle, kProgressText);
            opened = true;
        }
        if (window && !ui.SetProgress(window, value))
            cancelled = true;
        return !cancelled;
    }

private:
    UiService& ui;
    HWND window = nullptr;
    bool opened = false;
    bool cancelled = false;
};

int32_t SaturatingAddMs(int32_t time, int32_t more) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{time} + more, INT32_MAX));
}

bool FileExists(const char* path) {
    if (!path || !*path)
        return false;
    return kvLib::kvFile(path).Exists(true);
}

} // namespace

SaveAsWaveOutcome SaveMidiFileAsAudio(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                      int32_t sampleRate, const SONAREL_RENDERSOURCE* source) {
    UiService& ui = GetUiService();
    HWND owner = ui.GetFocusWindow();

    if (!FileExists(midiFilePath))
        return {SONAREL_CANNOT_OPEN_MIDIFILE, false};
    if (!FileExists(sndFontPath))
        return {SONAREL_CANNOT_OPEN_SNDFONT, false};
    if (sampleRate < kLowestRate || sampleRate > kHighestRate)
        return {SONAREL_INVALID_PARAMETER, false};

    SonarelLogEvent(3, "Calling SONAREL_SaveAsDialog");
    UiService::AudioFileQuestion question;
    std::string folder, name;
    SplitDefaultPath(defaultFile ? defaultFile : "", folder, name);
    question.title = kSaveTitle;
    question.filter = kAudioFilter;
    question.standardLabel = kStandardKindLabel;
    question.compressedLabel = kCompressedKindLabel;
    // Paths are UTF-8 on both sides of the dialog, as the file system names them.
    question.initialFolder = PathFromUtf8(folder);
    question.initialName = PathFromUtf8(name);
    std::u16string chosen;
    int kind = kvLib::kvAudioKindWave;
    if (!ui.ChooseAudioFile(owner, question, chosen, kind) || chosen.empty())
        return {SONAREL_CANCEL, true};
    std::string outputPath;
    if (!PathToUtf8(chosen.c_str(), outputPath))
        return {SONAREL_CANNOT_CREATE_OUTPUTFILE, false};
    // A standard file named .aif or .aiff is written as AIFF, any other as WAVE.
    if (kind != kvLib::kvAudioKindMpeg)
        kind = kvLib::kvAudioFileFormat_AIFF().AcceptsName(outputPath.c_str()) ? kvLib::kvAudioKindAiff
                                                                               : kvLib::kvAudioKindWave;

    ProgressWindow progress(ui);
    progress.Show(0);

    SonarelLogEvent(3, "Creating SoftSynth Object");
    kvLib::SoundOut device;
    auto synth = std::make_unique<SoftSynthInstance>(&device);
    SonarelLogEvent(3, "Initializing SoftSynth Object");
    if (!synth->Init(static_cast<float>(sampleRate), sndFontPath))
        return {SONAREL_CANNOT_INIT_SOFTSYNTH, false};
    if (!progress.Show(10))
        return {SONAREL_CANCEL, false};

    SonarelLogEvent(3, "Parsing MIDI file");
    OrbTrackList tracks;
    kvLib::kvFile midiFile(midiFilePath);
    if (!ReadMidiFile(midiFile, tracks, kOrbResolution, kMidiHeaderChunkId, kMidiTrackChunkId))
        return {SONAREL_CANNOT_READ_MIDIFILE, false};
    if (!progress.Show(15))
        return {SONAREL_CANCEL, false};

    AssignPorts(tracks);
    // The caller's part of each port (tracks of one device name share a port), -1 for the synthesizer's.
    std::vector<int32_t> partOfPort;
    for (const auto& track : tracks) {
        const auto port = static_cast<size_t>(track->port);
        if (port >= partOfPort.size())
            partOfPort.resize(port + 1, -1);
        if (source && source->claimTrack)
            partOfPort[port] = source->claimTrack(source->context, track->deviceName.c_str());
    }
    const bool mixing = source && source->message && source->render;
    std::vector<std::pair<OrbEvent*, int32_t>> merged;
    bool cancelled = false;
    MergeTracks(tracks, merged, [&](size_t j) {
        cancelled = !progress.Show(static_cast<int>(15 + 5 * j / tracks.size()));
        return !cancelled;
    });
    if (cancelled || !progress.Show(20))
        return {SONAREL_CANCEL, false};

    SonarelLogEvent(3, "Creating Output file");
    kvLib::RegisterMpegFormat();
    // The file is written beside its place under a name of its own and put there by one rename when complete, so a
    // failed or cancelled export leaves a file of the chosen name as it was.
    const std::string writingPath = outputPath + kWritingSuffix;
    kvAudioFile output(writingPath.c_str());
    if (!output.Create(kind, 2, static_cast<float>(sampleRate), kSampleFormat16)) {
        // A file made whose header could not be written is not left behind.
        if (output.File().IsOpen())
            output.CloseAndDelete();
        return {SONAREL_CANNOT_CREATE_OUTPUTFILE, false};
    }
    // The samples reach the disk from the stream's worker while the render goes on.
    output.EnableBuffering(true, kWriteBlockBytes);

    const int32_t blockMs = kBlockFrames * 1000 / sampleRate;
    kvLib::kvAudioBuffer block(kBlockFrames, 2, static_cast<float>(sampleRate));
    // A dense mix may pass full scale; the limiter keeps the file within it and leaves the rest bit for bit.
    OutputLimiter limiter(2, static_cast<float>(sampleRate));
    int32_t rendered = 0;
    // Frames go by the time reached, not by each block's length: a block of C ms holds C × rate / 1000 frames
    // only on average, and the fractions carried from block to block keep rendered time on MIDI time.
    auto framesAt = [sampleRate](int32_t ms) { return (int64_t{ms} * sampleRate + 500) / 1000; };
    int32_t result = SONAREL_SUCCESS;
    int shown = 20;
    OrbEventTimer timer;
    const size_t count = merged.size();
    for (size_t k = 1; k <= count && result == SONAREL_SUCCESS; ++k) {
        const auto& [event, port] = merged[k - 1];
        int32_t time = timer.Advance(*event);
        SynthMessage messages[5];
        int n = SynthMessagesOf(*event, port, messages);
        const int32_t part = mixing ? partOfPort[static_cast<size_t>(port)] : -1;
        for (int m = 0; m < n; ++m) {
            const SynthMessage& message = messages[m];
            if (part >= 0)
                source->message(source->context, part, SaturatingAddMs(time, device.GetLatency()),
                                static_cast<uint8_t>(message.status | (message.channel & 0x0F)), message.data1,
                                message.data2);
            else
                synth->QueueMessage(time, message.status, message.channel, message.data1, message.data2);
        }
        // The render ends the tail after the music's exact end, to the frame, however the milliseconds round.
        int64_t endFrame = -1;
        if (k == count) {
            time = SaturatingAddMs(time, kTailMs);
            endFrame = std::llround((timer.ExactMs() + kTailMs) * sampleRate / 1000.0);
        }
        int32_t sinceShown = 0;
        while (rendered < time) {
            int32_t step = std::min(blockMs, time - rendered);
            block.timeStamp = rendered;
            const int64_t blockEnd = rendered + step == time && endFrame >= 0 ? endFrame : framesAt(rendered + step);
            block.frameCount = static_cast<int32_t>(std::max<int64_t>(0, blockEnd - framesAt(rendered)));
            synth->Render(block);
            if (mixing)
                source->render(source->context, rendered, rendered + step, block.Channel(0), block.Channel(1),
                               block.frameCount);
            const int32_t ready = limiter.Process(block);
            if (output.WriteFrames(block, ready) != ready) {
                result = SONAREL_CANNOT_CREATE_OUTPUTFILE;
                break;
            }
            rendered += step;
            // A long stretch without events (a file may ask for hours) still lets the window take a Cancel.
            sinceShown += step;
            if (sinceShown >= kPollMs) {
                sinceShown = 0;
                if (!progress.Show(shown)) {
                    result = SONAREL_CANCEL;
                    break;
                }
            }
        }
        int value = static_cast<int>(20 + 80 * k / count);
        if (value > shown) {
            shown = value;
            if (value < 100 && !progress.Show(value))
                result = SONAREL_CANCEL;
        }
    }

    if (result == SONAREL_SUCCESS) {
        const int32_t rest = limiter.Flush(block);
        if (output.WriteFrames(block, rest) != rest)
            result = SONAREL_CANNOT_CREATE_OUTPUTFILE;
    }
    if (!output.Close() && result == SONAREL_SUCCESS)
        result = SONAREL_CANNOT_CREATE_OUTPUTFILE;
    if (result == SONAREL_SUCCESS && !kvLib::kvFile(writingPath.c_str()).Move(kvLib::kvFile(outputPath.c_str())))
        result = SONAREL_CANNOT_CREATE_OUTPUTFILE;
    if (result != SONAREL_SUCCESS)
        output.CloseAndDelete();
    progress.Show(100);
    return {result, false};
}
