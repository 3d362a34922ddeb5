/*
 * Runs the engine's document database inside a fuzz harness and checks what the readers do to it.
 * The program's global state is set up once per process, with its temporary folder pointed at one
 * that belongs to the process. A file under test is opened into a new slot beside a witness
 * document, saved and reopened twice, then closed; the witness and the number of temporary files
 * must come out as they were. Those files are counted in the folder that StartFuzzedProgram hands
 * to the program, so that call comes first. WitnessDocument may reset the database, so it runs
 * before an input's slot is made.
 */
#include "FuzzDocuments.h"

#include "FuzzSupport.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/OpenSave/FileImports.h"
#include "support/Mensor/File/RecordDump.h"
#include "support/Mensor/File/SubsystemStandIns.h"
#include "support/RecordingUiService.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace {

// The process's own temporary folder, so that what a reader leaves there is known to be its.
const std::filesystem::path& TemporaryFolder() {
    return FuzzProcessFolder("temp");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// try_emplace builds a Folder in place, and just when the kind is new: there is no temporary
// Folder whose destructor would remove the folder again. Map elements do not move, so a returned
// reference stays valid when later kinds are added.
const std::filesystem::path& FuzzProcessFolder(const std::string& kind) {
    struct Folder {
        explicit Folder(const std::string& kind)
            : path(std::filesystem::temp_directory_path() /
                   ("scv-fuzz-" + std::filesystem::read_symlink("/proc/self").string() + "-" + kind)) {
            // A process that crashed may have left a folder under the same process number, so it
            // is cleared first; a folder that is not there is no error. Process 1234 and the kind
            // "temp" give scv-fuzz-1234-temp.
            std::error_code error;
            std::filesystem::remove_all(path, error);
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::filesystem::path path;
    };
    static std::map<std::string, Folder> folders;
    return folders.try_emplace(kind, kind).first->second.path;
}

void StartFuzzedProgram() {
    static const bool started = [] {
        SetCheckFailureHandler(FuzzCheckFailed);
        ResetRegisteredGlobals();
        // What the program would show or ask is answered as in the tests: nobody is there to answer.
        ResetRecordingUiService();
        // Nor is anybody there to choose a font for one the system lacks: its name is kept.
        SetMissingFontQuestion(nullptr);
        RegisterSubsystemStandIns();
        const std::u16string temp = PathFromUtf8(TemporaryFolder().string() + "/");
        // Strictly shorter than MAX_PATH, so that the zero written at index temp.size() still
        // falls within MAX_PATH characters.
        FUZZ_CHECK(temp.size() < MAX_PATH);
        temp.copy(TempFolderPath, temp.size());
        TempFolderPath[temp.size()] = 0;
        // Every harness links the engine's layers: each registered its own subsystem.
        FUZZ_CHECK(IsRealSubsystem<LayoutServices>() && IsRealSubsystem<EntryServices>() &&
                   IsRealSubsystem<DrawingServices>() && IsRealSubsystem<PlaybackServices>() &&
                   IsRealSubsystem<TextEngineServices>());
        return true;
    }();
    FUZZ_CHECK(started && RegisteredSubsystemsAreUnchanged());
}

// Counts the direct entries of the folder, a subfolder as one. An error ends the count at what was
// reached instead of throwing.
int CountTemporaryFiles() {
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(TemporaryFolder(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

void CheckSavedDocumentReopens() {
    static DiskInputFile first("saved.scv"), second("again.scv");
    // Lives until the two slots are closed below, then makes the caller's document current again.
    const DocumentScope back;
    auto save = [](DiskInputFile& to) {
        MENSORFILE file(to.WidePath());
        FUZZ_CHECK(file.Open(1) == 0);
        SaveDocumentOptions();
        const int status = SaveScoreFile(file, nullptr);
        file.Close();
        FUZZ_CHECK(status == 0);
        return ReadAll(to.Path());
    };
    auto open = [](DiskInputFile& from) {
        const int16_t slot = CreateDocumentSlot();
        FUZZ_CHECK(slot > 0);
        MENSORFILE file(from.WidePath());
        int32_t kind = 0;
        UndoRecordingScope loading(kUndoRecordingBulk);
        FUZZ_CHECK(OpenScoreFile(nullptr, file, &kind, false, false, true) == 0 && kind == FileKind::Score);
        return slot;
    };
    // The bytes of this first save are not compared, so the document under test may save
    // differently from its reopened form. Each open leaves its new slot current: `records` and
    // `bytes` come from `reopened`, the two checks below read `again`. By then `first` has been
    // read and may be written over.
    save(first);
    const int16_t reopened = open(first);
    const std::string records = DumpDocumentRecords();
    const std::string bytes = save(second);
    const int16_t again = open(second);
    FUZZ_CHECK(DumpDocumentRecords() == records);
    FUZZ_CHECK(save(first) == bytes);
    for (int16_t slot : {again, reopened}) {
        CloseDocumentRecord(slot);
        ClearDocument(slot);
    }
}

namespace {
// Six different values with alternating signs, so that a lost sign or words in the wrong place
// fail the comparison.
constexpr std::array<int16_t, 6> kWitness = {1, -2, 3, -4, 5, -6};
int16_t witness = 0;
} // namespace

int16_t WitnessDocument() {
    // Document numbers are never given again, and an input takes a few: before they run out, the database starts
    // over with a new witness.
    if (witness == 0 || CountDocumentSlots(false) > 0x7FFF - 64) {
        // Reached above 32767 - 64 = 32703 slots. A file that opens takes at least three numbers:
        // one in OpenScoreFileBesideWitness and two in CheckSavedDocumentReopens.
        ResetDatabaseGlobals();
        witness = CreateDocumentSlot();
        SaveOtherInci(OtherTag::BeatChart, 7, 0, kWitness.data());
    }
    return witness;
}

void CheckWitnessDocument() {
    SetCurrentDocument(witness);
    std::array<int16_t, 6> words{};
    // The older-file seeds hold records of this same tag and number, so a reader that stored them
    // in the wrong document would change these words or raise the count.
    FUZZ_CHECK(LoadOtherInci(OtherTag::BeatChart, 7, 0, words.data()) && words == kWitness);
    FUZZ_CHECK(CountOtherIncis(OtherTag::BeatChart, 7) == 1);
}

int OpenScoreFileBesideWitness(const DiskInputFile& disk, const std::function<void()>& checkOpened) {
    const int16_t witness = WitnessDocument();
    const int temporaryFiles = CountTemporaryFiles();
    const int16_t slot = CreateDocumentSlot();
    FUZZ_CHECK(slot > 0 && slot != witness);
    MENSORFILE file(disk.WidePath());
    int32_t kind = 0;
    int status = 0;
    {
        UndoRecordingScope loading(kUndoRecordingBulk);
        status = OpenFileByKind(nullptr, file, &kind, false, false, true);
    }
    FUZZ_CHECK(!IsConvertingDocument());
    if (status == 0 && checkOpened)
        checkOpened();
    if (status == 0)
        CheckSavedDocumentReopens();
    // Also done for a refused file, whose slot may hold what was read before the refusal.
    CloseDocumentRecord(slot);
    ClearDocument(slot);
    FUZZ_CHECK(CountTemporaryFiles() == temporaryFiles);
    CheckWitnessDocument();
    return status;
}

// Every input resets the database layer, the only one that the harnesses of the stores change, before and after
// (a reset of every layer costs more than most inputs); the subsystems' registrations stay.
FreshDocuments::FreshDocuments(int count) {
    StartFuzzedProgram();
    ResetDatabaseGlobals();
    // Checked before the loop, which fills numbers[0] to numbers[count - 1] of an array of
    // kMaxDocuments.
    FUZZ_CHECK(count >= 1 && count <= kMaxDocuments);
    for (int i = 0; i < count; ++i) {
        numbers[i] = CreateDocumentSlot();
        FUZZ_CHECK(numbers[i] > 0);
    }
}

FreshDocuments::~FreshDocuments() {
    ResetDatabaseGlobals();
}
