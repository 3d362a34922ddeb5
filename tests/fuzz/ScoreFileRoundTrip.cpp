// The whole document's road through the program's own open and save workers, over outside bytes: a file that
// opens is saved as a score file (through the save's own file beside the target, with a backup from the second
// save on), opened again, saved again, opened and saved again. The reopened documents hold the same records, the
// last two saves the same bytes, each backup the bytes of the save it replaced, and nothing else stays in the
// folder. The same document saved as a
// transport file reads back with the records of the score file it came from (its texts re-encoded), and its next
// transport file with the same records again.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorFile.h"
#include "Scv/Midi/MidiFileImportServices.h"
#include "Scv/Midi/MidiFileRegistration.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "support/Mensor/File/RecordDump.h"
#include "support/RecordingUiService.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A folder of this process alone for the saves.
const std::filesystem::path& SaveFolder() {
    return FuzzProcessFolder("saves");
}

std::string PathIn(const char* name) {
    return (SaveFolder() / name).string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FolderNames() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
        names.insert(entry.path().filename().string());
    return names;
}

MENSORFILE FileAt(const std::string& path) {
    const std::u16string wide(path.begin(), path.end());
    return MENSORFILE(wide.c_str());
}

// The open worker as File > Open runs it: a new document, current on success. 0 or the engine's error.
int Open(const std::string& path, int16_t& document, int32_t& kind) {
    MENSORFILE file = FileAt(path);
    return OpenDocumentWorker(nullptr, file, document, false, 0, 0, false, false, &kind, true);
}

void Close(int16_t document) {
    CloseDocumentRecord(document);
    ClearDocument(document);
}

// The document saved under its own path as the given kind, as File > Save does.
void Save(int16_t document, const std::string& path, int32_t kind, bool backup) {
    MENSORFILE file = FileAt(path);
    file.fileType = kind;
    FUZZ_CHECK(SaveDocumentWorker(nullptr, document, file, false, backup, false, kind));
}

// A transport file read into a new document, as the tests read one: the engine's open refuses them.
int16_t ReadTransport(const std::string& path) {
    const int16_t document = CreateDocumentSlot();
    FUZZ_CHECK(document > 0);
    MENSORFILE file = FileAt(path);
    FUZZ_CHECK(file.Open(0) == 0);
    UndoRecordingScope loading(kUndoRecordingBulk);
    FUZZ_CHECK(ReadTransportFile(file) == 0);
    file.Close();
    return document;
}

// The records of a dump before its texts.
std::string WithoutTexts(const std::string& dump) {
    return dump.substr(0, dump.find("\nT "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("roundtrip");
    static const bool started = (StartFuzzedProgram(), RegisterMidiFileServices(), RegisterSubsystemStandIns(), true);
    // A file of more measures than a run may take is stopped through its progress window, as a user would.
    static StoppingUi ui;
    StartFuzzedProgram();
    const int16_t witness = WitnessDocument();
    FUZZ_CHECK(started && witness > 0 && IsRealSubsystem<MidiFileServices>() &&
               IsSubsystemRegistered<MidiFileImportServices>());
    ui = StoppingUi();
    SetUiService(&ui);
    disk.Write(data, size);
    const int16_t current = GetCurrentDocumentNumber();

    int16_t opened = 0;
    int32_t kind = FileKind::Unknown;
    if (Open(disk.Path(), opened, kind) != 0) {
        FUZZ_CHECK(opened == 0 && GetCurrentDocumentNumber() == current);
        CheckWitnessDocument();
        return 0;
    }
    const std::string score = PathIn("saved.scv"), backup = PathIn("saved.bak"), text = PathIn("saved.txt");
    Save(opened, score, FileKind::Score, true);
    const std::string firstBytes = ReadAll(score);
    FUZZ_CHECK(FolderNames() == std::set<std::string>{"saved.scv"});

    int16_t reopened = 0;
    FUZZ_CHECK(Open(score, reopened, kind) == 0 && kind == FileKind::Score);
    const std::string records = DumpDocumentRecords();
    // Each further save of the same path keeps the file it replaces as the backup; from the second save on, the
    // bytes are the same (the first may add what the opened file lacked).
    Save(reopened, score, FileKind::Score, true);
    const std::string secondBytes = ReadAll(score);
    FUZZ_CHECK(ReadAll(backup) == firstBytes);
    FUZZ_CHECK((FolderNames() == std::set<std::string>{"saved.bak", "saved.scv"}));

    int16_t again = 0;
    FUZZ_CHECK(Open(score, again, kind) == 0);
    FUZZ_CHECK(DumpDocumentRecords() == records);
    Save(again, score, FileKind::Score, true);
    FUZZ_CHECK(ReadAll(score) == secondBytes);
    FUZZ_CHECK(ReadAll(backup) == secondBytes);
    FUZZ_CHECK((FolderNames() == std::set<std::string>{"saved.bak", "saved.scv"}));

    // The same document written as a transport file (which the program writes and does not open) reads back with
    // the same records; its texts are re-encoded for their tags, and read back the same from the next transport file.
    SetCurrentDocument(reopened);
    Save(reopened, text, FileKind::Transport, false);
    const int16_t fromText = ReadTransport(text);
    const std::string transported = DumpDocumentRecords();
    FUZZ_CHECK(WithoutTexts(transported) == WithoutTexts(records));
    Save(fromText, text, FileKind::Transport, false);
    const int16_t fromTextAgain = ReadTransport(text);
    FUZZ_CHECK(DumpDocumentRecords() == transported);
    FUZZ_CHECK((FolderNames() == std::set<std::string>{"saved.bak", "saved.scv", "saved.txt"}));

    for (int16_t document : {fromTextAgain, fromText, again, reopened, opened})
        Close(document);
    std::error_code error;
    for (const std::string& path : {score, backup, text})
        std::filesystem::remove(path, error);
    SetCurrentDocument(current);
    CheckWitnessDocument();
    return 0;
}
