// The engine's open over outside bytes, as the open worker runs it (no undo recording, a new document slot): the
// kind test with its chunk census, the header in both byte orders, every section of the binary score file, and
// Standard MIDI Files through the MIDI import; then the text transport reader. A refused input leaves nothing
// behind: its slot is closed, no temporary file stays, and the document open beside it never changes. An opened
// one saves, reopens with the same records and saves again to the same bytes; a transport file that reads is
// written, and what was written reads back and is written again to the same text and records. A seed (an input
// named seed-*) must open.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFile.h"
#include "Scv/Midi/MidiFileImportServices.h"
#include "Scv/Midi/MidiFileRegistration.h"
#include "support/Mensor/File/RecordDump.h"
#include "support/RecordingUiService.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const DiskInputFile& file) {
    std::ifstream in(file.Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The transport text of the current document.
std::string WrittenTransport(DiskInputFile& to) {
    MENSORFILE file(to.WidePath());
    FUZZ_CHECK(file.Open(1) == 0);
    FUZZ_CHECK(WriteTransportFile(file) == 0);
    file.Close();
    return ReadAll(to);
}

int ReadTransport(const DiskInputFile& from) {
    MENSORFILE file(from.WidePath());
    if (file.Open(0) != 0)
        return MensorError::CannotOpen;
    const int status = ReadTransportFile(file);
    file.Close();
    return status;
}

void CloseSlot(int16_t slot) {
    CloseDocumentRecord(slot);
    ClearDocument(slot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("score"), written("written.txt");
    // The MIDI import registers as the program does at its start.
    static const bool started = (StartFuzzedProgram(), RegisterMidiFileServices(), RegisterSubsystemStandIns(), true);
    // A file of more measures than a run may take is stopped through its progress window, as a user would.
    static StoppingUi ui;
    StartFuzzedProgram();
    const int16_t witness = WitnessDocument();
    FUZZ_CHECK(started && IsRealSubsystem<MidiFileServices>() && IsSubsystemRegistered<MidiFileImportServices>());
    ui = StoppingUi();
    SetUiService(&ui);
    disk.Write(data, size);
    const int opened = OpenScoreFileBesideWitness(disk);
    const int temporaryFiles = CountTemporaryFiles();

    // The transport reader, which no command reaches, reads into a slot of its own too.
    const int16_t transport = CreateDocumentSlot();
    FUZZ_CHECK(transport > 0 && transport != witness);
    int status = 0;
    {
        UndoRecordingScope loading(kUndoRecordingBulk);
        status = ReadTransport(disk);
    }
    if (status == 0) {
        // The writer re-encodes the texts for their tags: what it wrote reads back, and is written again the same.
        std::string text = WrittenTransport(written);
        std::vector<int16_t> slots;
        std::string records;
        for (int pass = 0; pass < 2; ++pass) {
            slots.push_back(CreateDocumentSlot());
            {
                UndoRecordingScope loading(kUndoRecordingBulk);
                FUZZ_CHECK(ReadTransport(written) == 0);
            }
            if (pass == 1)
                FUZZ_CHECK(DumpDocumentRecords() == records);
            records = DumpDocumentRecords();
            const std::string again = WrittenTransport(written);
            FUZZ_CHECK(pass == 0 || again == text);
            text = again;
        }
        for (int16_t made : slots)
            CloseSlot(made);
    }
    CloseSlot(transport);
    FUZZ_CHECK(CountTemporaryFiles() == temporaryFiles);

    CheckWitnessDocument();
    // An input that the open refuses, or a transport file that its reader refuses, is refused: the fuzzer keeps it
    // out of its corpus, and the replayer fails on a seed that no longer opens.
    return opened == 0 || (opened == MensorError::TransportFile && status == 0) ? 0 : kFuzzInputRefused;
}
