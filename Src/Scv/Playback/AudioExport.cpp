/*
 * Exports the current document as audio by writing the score to a temporary MIDI file and passing
 * that to a renderer in the synthesizer library. If there is a part for hosted instruments, it is
 * wrapped so that the mixer's pan and volume apply, and the library calls back into it while
 * rendering. The part is made before the MIDI file because the file's routes name the part's
 * slots. Library, part, file and sound font text all have to live until the renderer returns, and
 * one flag keeps a second export from starting meanwhile.
 */
#include "Scv/Playback/AudioExport.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/SoundFontPath.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Scv/Playback/PanVolumeBehavior.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

// Results of the renderer that have their own message.
constexpr int32_t kSoundFontUnreadable = -3;
constexpr int32_t kOutputNotCreated = -4;
constexpr UINT kInformation = MB_OK | MB_ICONINFORMATION;
constexpr UINT kError = MB_OK | MB_ICONERROR;

// Set for the whole of ExportAudio. It is atomic, so setting it and learning its old value are one
// step, and another thread can read it.
std::atomic<bool> exportRunning{false};
const GlobalReset exportReset([] { exportRunning = false; });

// The renderer's caller-made part (SONAREL_RENDERSOURCE of the audio library), field for field.
struct RenderSource {
    // Handed back as the first argument of each callback; SourceOf puts the part here.
    void* context;
    // Returns the slot that takes the track, or -1 to leave the track to the synthesizer.
    int32_t (*claimTrack)(void* context, const char* deviceName);
    void (*message)(void* context, int32_t part, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2);
    void (*render)(void* context, int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames);
};
// SONAREL_SaveAsWaveWithSource: SONAREL_SaveAsWave with that part mixed in.
using SaveAsWaveWithSourceFunction = int32_t (*)(const char* midiFilePath, const char* defaultFile,
                                                 const char* soundFontPath, int32_t sampleRate,
                                                 const RenderSource* source);

// The library stays loaded for the call only.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::u16string& path) : module_(LoadLibraryW(path.c_str())) {}
    // Function pointers taken from the module are dead after this, so the object must outlive each
    // use of them.
    ~LoadedLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module twice.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    // Null when the library did not load; Export then shows its message.
    SaveAsWaveFunction Renderer() const {
        SaveAsWaveFunction renderer = nullptr;
        if (module_)
            BindEntry(module_, renderer, "SONAREL_SaveAsWave");
        return renderer;
    }
    SaveAsWaveWithSourceFunction MixingRenderer() const {
        SaveAsWaveWithSourceFunction renderer = nullptr;
        if (module_)
            BindEntry(module_, renderer, "SONAREL_SaveAsWaveWithSource");
        return renderer;
    }

private:
    HMODULE module_;
};

// The temporary MIDI file: a fresh private name, removed however the export ends.
class TemporaryMidiFile {
public:
    // Remembers whether a name was obtained, so that the destructor deletes only a file of its own
    // making.
    TemporaryMidiFile() { made_ = file_.MakeTempName() == 0; }
    ~TemporaryMidiFile() {
        if (made_)
            file_.Delete();
    }
    TemporaryMidiFile(const TemporaryMidiFile&) = delete;
    TemporaryMidiFile& operator=(const TemporaryMidiFile&) = delete;
    // 0 or the writer's error; the routes of the host's slots name them as their devices.
    int Write(uint8_t hostSlots) {
        if (!made_)
            return MensorError::CannotOpen;
        int status = file_.Open(1);
        if (status != 0)
            return status;
        status = WriteStandardMidiFileTo(file_, MidiExportMode::kAudioExport, hostSlots);
        // The file is closed even after a failed write, and before the renderer opens it by path.
        // The writer's error goes first; an error from closing is returned only when the writing
        // succeeded.
        const int closed = file_.Close();
        return status != 0 ? status : closed;
    }
    const WCHAR* Path() const { return file_.path; }

private:
    MENSORFILE file_;
    bool made_ = false;
};

std::string Utf8(const std::u16string& path) {
    std::string utf8;
    PathToUtf8(path.c_str(), utf8);
    return utf8;
}

// The library's view of the host's part: the tracks that name a slot the part takes are its own.
RenderSource SourceOf(AudioExportPart& part) {
    // The lambdas capture nothing, since only then do they convert to plain function pointers; the
    // part reaches them through context.
    return {&part,
            [](void* context, const char* device) -> int32_t {
                const int slot = VirtualInstrumentSlotOfDevice(device ? device : "");
                // The sign is tested first because a shift by a negative count is undefined. The
                // shift binds tighter than the mask: with Slots() at binary 101, slot 2 is claimed
                // and returned, while slot 1 gives -1.
                return slot >= 0 && (static_cast<AudioExportPart*>(context)->Slots() >> slot & 1) != 0 ? slot : -1;
            },
            [](void* context, int32_t slot, int32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
                static_cast<AudioExportPart*>(context)->Message(slot, time, status, data1, data2);
            },
            [](void* context, int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) {
                static_cast<AudioExportPart*>(context)->Render(startMs, endMs, left, right, frames);
            }};
}

// The mixer's pan and volume of the sound the hosted instruments make: the hosted instruments take no channel
// controllers of their own, so the sound of their slots passes through the pan and volume processors with the
// settings of the channels the score plays there, when those channels agree (else centre and full volume), scaled
// by the master volume.
class MixedExportPart : public AudioExportPart {
public:
    explicit MixedExportPart(std::unique_ptr<AudioExportPart> inner)
        : inner_(std::move(inner)), pan_(0), volume_(1, 1) {
        uint8_t used[kVirtualChannelCount] = {};
        MarkChannelsOfAllStaves(used);
        SV_ChannelPlaySpec master;
        if (!master.Load(kMasterChannelPlaySpec))
            master.SetMasterDefaults();
        bool first = true, agree = true;
        SV_ChannelPlaySpec common;
        for (int channel = 0; channel < kVirtualChannelCount; ++channel) {
            // Only channels that a staff uses and whose slot the part takes have a say. Dividing
            // by the channels per slot turns the channel into its slot number.
            if (!used[channel] || (inner_->Slots() >> (channel / kChannelsPerSlot) & 1) == 0)
                continue;
            SV_ChannelPlaySpec spec;
            spec.Load(static_cast<uint16_t>(channel));
            // The first such channel is the yardstick for the rest. The on and off states are
            // compared as well as the values, since a setting that is off is not applied below.
            if (first)
                common = spec;
            else if (spec.volume.value != common.volume.value || IsOn(spec.volume) != IsOn(common.volume) ||
                     spec.pan.value != common.pan.value || IsOn(spec.pan) != IsOn(common.pan))
                agree = false;
            first = false;
        }
        // The inner part delivers all its slots as one stereo pair, so differing channel settings
        // could not be applied separately.
        if (!first && agree) {
            // The centre 64 gives 0 and 127 gives 63 / 63 = 1. The lower side has one step more: 0
            // gives -64 / 63, which the clamp brings to -1.
            if (IsOn(common.pan))
                pan_.SetPan(
                    std::clamp((common.pan.value - kCentrePan) / static_cast<float>(kCentrePan - 1), -1.0f, 1.0f));
            if (IsOn(common.volume))
                volume_.SetVolume(static_cast<float>(common.volume.value) / OutputRoute::kFullScale);
        }
        // The master scale applies whether or not the channels agree.
        if (IsOn(master.volume))
            volume_.SetVolumeScale(static_cast<float>(master.volume.value) / OutputRoute::kFullScale);
    }
    uint8_t Slots() const override { return inner_->Slots(); }
    void Message(int slot, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2) override {
        inner_->Message(slot, timeMs, status, data1, data2);
    }
    void Render(int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) override {
        // With nothing to process, the inner part adds straight into the caller's buffers and the
        // detour below is spared.
        if (!pan_.IsActive() && !volume_.IsActive()) {
            inner_->Render(startMs, endMs, left, right, frames);
            return;
        }
        // The part adds its sound: it is made apart, processed, then added to what the synthesizer made.
        left_.assign(static_cast<size_t>(std::max(frames, 0)), 0.0f);
        // Both buffers are zeroed for each block, otherwise the sound of the block before would be
        // added again. They are members so that their memory is reused from call to call.
        right_.assign(left_.size(), 0.0f);
        inner_->Render(startMs, endMs, left_.data(), right_.data(), frames);
        AudioChannelBuffer buffers[] = {{left_.data(), frames}, {right_.data(), frames}};
        pan_.Process(buffers, 2);
        volume_.Process(buffers, 2);
        // Adding, not assigning, keeps what the synthesizer has already put into the caller's
        // buffers. A negative frame count leaves the buffers empty and this loop unused.
        for (int32_t i = 0; i < frames; ++i) {
            left[i] += left_[static_cast<size_t>(i)];
            right[i] += right_[static_cast<size_t>(i)];
        }
    }

private:
    static constexpr int kCentrePan = 64;
    std::unique_ptr<AudioExportPart> inner_;
    PanBehavior pan_;
    VolumeBehavior volume_;
    std::vector<float> left_, right_;
};

void Export() {
    const HWND owner = GetUiService().MainWindow();
    // Only a notice: the export goes on without the audio tracks.
    if (CountInstruments(kFirstSpecialIUList, kIUSpecialStaff) > 0)
        AlertBox(owner, kInformation, LibraryString::AudioTracksNotExportedAlert);
    // Declared first and so destroyed last: the library is unloaded after the part and the
    // temporary file are gone.
    LoadedLibrary library(SoftSynthLibraryPath());
    const SaveAsWaveFunction render = library.Renderer();
    const SaveAsWaveWithSourceFunction mix = library.MixingRenderer();
    std::unique_ptr<AudioExportPart> part = MakeAudioExportPart();
    if (part)
        part = std::make_unique<MixedExportPart>(std::move(part));
    // A missing mixing entry matters only when there is a part. The plain renderer is not used in
    // its place, as the hosted instruments would then be absent from the result.
    if (!render || (part && !mix)) {
        AlertBox(owner, kError, LibraryString::AudioLibraryMissingAlert);
        return;
    }
    // The library offers the document's own name and folder (an untitled document: its title).
    const EDOCREC record(GetCurrentDocumentNumber());
    const std::u16string defaultFile = record.file.path[0] ? record.file.path : record.title;
    TemporaryMidiFile midi;
    // The slot mask makes the writer name the part's slots as devices, which is how claimTrack
    // recognizes its tracks later. Without a part the mask is 0.
    if (const int status = midi.Write(part ? part->Slots() : 0); status != 0) {
        // A cancelled write ends the export without a message.
        if (status != MensorError::Cancelled)
            ReportMensorError(status, midi.Path());
        return;
    }
    // Kept in a named string because font points into it during the render call.
    const std::string soundFont = Utf8(GetSoundFontPath());
    const char* font = soundFont.empty() ? nullptr : soundFont.c_str();
    int32_t result = 0;
    if (part) {
        const RenderSource source = SourceOf(*part);
        // The temporary path strings live until the whole call is finished, so their pointers hold
        // while the library renders.
        result = mix(Utf8(midi.Path()).c_str(), Utf8(defaultFile).c_str(), font, kAudioExportSampleRate, &source);
    } else {
        result = render(Utf8(midi.Path()).c_str(), Utf8(defaultFile).c_str(), font, kAudioExportSampleRate);
    }
    // The two results with their own message are tested before the general one, which would also
    // catch them as negative. Zero and positive results show nothing.
    if (result == kOutputNotCreated)
        AlertBox(owner, kError, LibraryString::AudioFileNotCreatedAlert);
    else if (result == kSoundFontUnreadable)
        AlertBox(owner, kError, LibraryString::SoundFontUnreadableAlert, GetSoundFontFileName().c_str());
    else if (result < 0)
        AlertBox(owner, kError, LibraryString::AudioExportFailedAlert, static_cast<int>(result));
}

} // namespace

bool IsAudioExportRunning() {
    return exportRunning;
}

void ExportAudio() {
    // The document is checked first, so a call without one leaves the flag alone. exchange sets
    // the flag and returns its old value, so a call made during an export returns here without
    // clearing it.
    if (GetCurrentDocumentNumber() <= 0 || exportRunning.exchange(true))
        return;
    Export();
    // Export's early returns all lead back here, so the flag is cleared after a reported failure
    // too.
    exportRunning = false;
}
