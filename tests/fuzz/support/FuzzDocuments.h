#pragma once
// What the harnesses of the database readers share: the input read field by field as a reader reads a stream,
// and a fresh database state with new documents for each input, reset again when the input is done.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "support/Mensor/File/SubsystemStandIns.h"
#include "support/RecordingUiService.h"

// The user interface of a harness whose reader shows progress: the reading stops after the limit of steps, so that
// a long input ends in time.
class StoppingUi : public RecordingUiService {
public:
    explicit StoppingUi(int limit = 64) : limit(limit) {}
    bool SetProgress(HWND, int) override { return ++steps < limit; }
    int steps = 0;
    int limit;
};

// The input read field by field; a field that runs past the end takes nothing and ends the input.
class InputBytes {
public:
    InputBytes(const uint8_t* data, size_t size) : at(data), left(size) {}

    template <typename T> bool Take(T& out) {
        static_assert(std::is_trivially_copyable_v<T>);
        const uint8_t* bytes = TakeBytes(sizeof(T));
        if (bytes)
            std::memcpy(&out, bytes, sizeof(T));
        return bytes != nullptr;
    }
    // The next n bytes, null (and the input ended) when fewer are left.
    const uint8_t* TakeBytes(size_t n) {
        if (n > left) {
            left = 0;
            return nullptr;
        }
        const uint8_t* bytes = at;
        at += n;
        left -= n;
        return bytes;
    }
    size_t Left() const { return left; }

private:
    const uint8_t* at;
    size_t left;
};

// Once per process, the state of a fresh program: every layer's globals, its resource library and the subsystems
// of the libraries the harness links registered, the others standing in with their neutral answers, and a check
// that cannot fail stopping the run. Each call checks that the subsystems registered then still are.
void StartFuzzedProgram();

// A folder of this process alone under the system's temporary folder, one for each kind of use: made empty when first
// asked for, removed at exit.
const std::filesystem::path& FuzzProcessFolder(const std::string& kind);
// Whether a subsystem was registered by its own library (not by a stand-in).
template <class Services> bool IsRealSubsystem() {
    return IsSubsystemRegistered<Services>() && !IsStandingIn<Services>();
}

// The current document saved as a binary score file, opened into a new slot, saved and opened again: the second
// opening holds the records of the first and saves to the same bytes. The slots made are closed again and the
// current document stays current.
void CheckSavedDocumentReopens();
// The files in the program's temporary folder, which is the process's own.
int CountTemporaryFiles();

// The document kept open beside every input of the harnesses that open files, holding one known record: made at
// the first call and again, after a reset of the database, before document numbers run out. Its number.
int16_t WitnessDocument();
// Makes the witness current and checks that it holds its record and nothing more.
void CheckWitnessDocument();

class DiskInputFile;
// Opens the file into a new slot as the open worker does (no undo recording), beside the witness document: whatever
// opened (a score, an older file, an imported MIDI file) must save and reopen the same (CheckSavedDocumentReopens); the
// slot is closed again, no temporary file stays and the witness never changes. The open result of the program, which
// reads a score through the engine and a MIDI file through its importer. A file that opened is handed to checkOpened
// first, while its document is current.
int OpenScoreFileBesideWitness(const DiskInputFile& disk, const std::function<void()>& checkOpened = {});

// The program started, then `count` new documents, the last one current; the database is reset again at the end,
// so that no input sees what another left.
class FreshDocuments {
public:
    explicit FreshDocuments(int count);
    ~FreshDocuments();
    FreshDocuments(const FreshDocuments&) = delete;
    FreshDocuments& operator=(const FreshDocuments&) = delete;

    // Document i (from 0) of those made.
    int16_t operator[](int i) const { return numbers[i]; }

private:
    static constexpr int kMaxDocuments = 4;
    int16_t numbers[kMaxDocuments] = {};
};

// The 16-bit value with its bytes reversed: a field of a file of the other byte order.
inline int16_t Reversed(int16_t v) {
    return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}
inline int32_t Reversed(int32_t v) {
    return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v)));
}
