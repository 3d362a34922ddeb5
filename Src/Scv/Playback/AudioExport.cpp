#include "Scv/Playback/AudioExport.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/SoundFontPath.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Midi/MidiFileWriter.h"

#include <atomic>
#include <string>

namespace {

// Results of the renderer that have their own message.
constexpr int32_t kSoundFontUnreadable = -3;
constexpr int32_t kOutputNotCreated = -4;
constexpr UINT kInformation = MB_OK | MB_ICONINFORMATION;
constexpr UINT kError = MB_OK | MB_ICONERROR;

std::atomic<bool> exportRunning{false};
const GlobalReset exportReset([] { exportRunning = false; });

// The library stays loaded for the call only.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::u16string& path) : module_(LoadLibraryW(path.c_str())) {}
    ~LoadedLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    SaveAsWaveFunction Renderer() const {
        SaveAsWaveFunction renderer = nullptr;
        if (module_)
            BindEntry(module_, renderer, "SONAREL_SaveAsWave");
        return renderer;
    }

private:
    HMODULE module_;
};

// The temporary MIDI file: a fresh private name, removed however the export ends.
class TemporaryMidiFile {
public:
    TemporaryMidiFile() { made_ = file_.MakeTempName() == 0; }
    ~TemporaryMidiFile() {
        if (made_)
            file_.Delete();
    }
    TemporaryMidiFile(const TemporaryMidiFile&) = delete;
    TemporaryMidiFile& operator=(const TemporaryMidiFile&) = delete;
    // 0 or the writer's error.
    int Write() {
        if (!made_)
            return MensorError::CannotOpen;
        int status = file_.Open(1);
        if (status != 0)
            return status;
        status = WriteStandardMidiFileTo(file_, MidiExportMode::kAudioExport);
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

void Export() {
    const HWND owner = GetUiService().MainWindow();
    if (CountInstruments(kFirstSpecialIUList, kIUSpecialStaff) > 0)
        AlertBox(owner, kInformation, LibraryString::AudioTracksNotExportedAlert);
    LoadedLibrary library(SoftSynthLibraryPath());
    const SaveAsWaveFunction render = library.Renderer();
    if (!render) {
        AlertBox(owner, kError, LibraryString::AudioLibraryMissingAlert);
        return;
    }
    // The library offers the document's own name and folder (an untitled document: its title).
    const EDOCREC record(GetCurrentDocumentNumber());
    const std::u16string defaultFile = record.file.path[0] ? record.file.path : record.title;
    TemporaryMidiFile midi;
    if (const int status = midi.Write(); status != 0) {
        if (status != MensorError::Cancelled)
            ReportMensorError(status, midi.Path());
        return;
    }
    const std::string soundFont = Utf8(GetSoundFontPath());
    const int32_t result = render(Utf8(midi.Path()).c_str(), Utf8(defaultFile).c_str(),
                                  soundFont.empty() ? nullptr : soundFont.c_str(), kAudioExportSampleRate);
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
    if (GetCurrentDocumentNumber() <= 0 || exportRunning.exchange(true))
        return;
    Export();
    exportRunning = false;
}
