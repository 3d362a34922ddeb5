/*
 * Builds temporary names, lists and deletes folders, appends one file to another and starts other
 * programs, all from the path a file object holds. Listing, deleting and copying go through the
 * file object's own methods, while the launching functions pass its path to the shell as text.
 * Those that return a number give 0 for success and the shell's small value for failure. TempFile
 * keeps a counter that all its callers share.
 */
#include "Tutorio/kvFileUtils.h"

#include "Platform/Win32/FileAssociations.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Processes.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace kvLib {

namespace {

constexpr int32_t kAppendChunk = 8192;
constexpr int32_t kDestinationFailed = -2;
constexpr int32_t kSourceFailed = -1;
constexpr int32_t kDone = 100;
constexpr int32_t kShellErrorLimit = 32;
constexpr int kTempFolderKind = 2;

// The shell reports success with a value above 32: 33 becomes 0, while 2 comes back unchanged as
// the error.
int32_t ShellResult(INT_PTR result) {
    return result <= kShellErrorLimit ? int32_t(result) : 0;
}

} // namespace

// The delegated constructor first gives an empty disk path, which GetSpecialFolder then fills in.
kvFile::kvFile() : kvFile("", kvFileKindDisk) {
    GetSpecialFolder(*this, kTempFolderKind);
}

kvFile TempFolder() {
    return kvFile();
}

kvFile TempFile() {
    // Shared by every call and atomic, so two calls within the same clock tick, even on different
    // threads, still get different numbers. Only the low 16 bits reach the name, which repeat
    // after 65536 calls.
    static std::atomic<uint32_t> serial{0};
    const kvFile folder = TempFolder();
    const auto clock = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
        const CharString name = CharString::Format(
            "kv%08x%04x.tmp", clock ^ uint32_t(reinterpret_cast<uintptr_t>(&serial)), unsigned(++serial & 0xFFFF));
        kvFile file(folder, name);
        // A name taken by a file or a folder sends the loop round again with the next serial
        // number.
        if (!file.Exists() && !file.FolderExists())
            return file;
    }
}

bool List(const kvFile& pattern, kvFileList& out, bool includeFolders) {
    if (pattern.GetKind() != kvFileKindDisk)
        return false;
    std::vector<kvFile> found;
    kvFile search(pattern);
    if (!search.Find(found, includeFolders))
        return false;
    // The list receives heap copies, because the objects in found end with this call.
    for (const kvFile& f : found)
        out.Append(new kvFile(f));
    return true;
}

bool DeleteRecursive(const kvFile& file) {
    if (!file.Impl() || !file.HasPath())
        return false;
    kvFile target(file);
    if (target.GetKind() == kvFileKindDisk && target.FolderExists()) {
        // Every entry, hidden ones too: a folder left with anything in it could not go.
        std::error_code error;
        const CharString folder = target.GetPath();
        for (const auto& entry : std::filesystem::directory_iterator(HostPathFromAnsi(folder.GetText()), error)) {
            // Only the last part of the entry's path is taken, since the constructor below joins
            // it to the folder again.
            const std::string name = AnsiFromHostPath(entry.path().filename());
            // The inner result is dropped; an entry that stays behind shows in the result of
            // deleting its folder.
            DeleteRecursive(kvFile(target, name.c_str()));
        }
    }
    return target.Delete();
}

bool AppendFrom(kvFile& destination, kvFile& source, int32_t binary, kvCopyProgress progress, void* user) {
    if (!destination.HasPath() || !destination.OpenReadWrite(binary)) {
        if (progress)
            progress(kDestinationFailed, user);
        return false;
    }
    // The destination is already open here, so a source that fails to open leaves it open for its
    // owner.
    if (!source.HasPath() || !source.OpenRead(-1)) {
        if (progress)
            progress(kSourceFailed, user);
        return false;
    }
    const int64_t total = source.GetSize();
    int64_t copied = 0;
    bool goOn = true;
    char chunk[kAppendChunk];
    while (goOn && !source.IsEOF()) {
        const int32_t got = source.Read(chunk, kAppendChunk);
        if (got <= 0)
            break;
        if (destination.Write(chunk, got) != got) {
            goOn = false;
            break;
        }
        copied += got;
        // An empty source skips this step, which would divide by zero, and gets just the closing
        // 100. With 20000 bytes read in full chunks the callback sees 40, 81 and 100, then the
        // closing 100. The product is formed in 64 bits, so large files do not overflow it.
        if (total != 0 && progress)
            goOn = progress(int(copied * 100 / total), user) != 0;
    }
    if (progress)
        progress(kDone, user);
    if (!goOn)
        return false;
    destination.Close();
    source.Close();
    return true;
}

int32_t LaunchOrActivate(const kvFile& program, const CharString& parameters) {
    // Kept in a local because start holds only a pointer into its text, which must last until
    // StartProgram returns.
    const CharString path = program.GetPath();
    ProgramStart start;
    start.program = path.GetText();
    start.parameters = parameters.IsEmpty() ? nullptr : parameters.GetText();
    return ShellResult(StartProgram(start));
}

int32_t ShellOpen(const kvFile& file, const CharString& verb) {
    const CharString path = file.GetPath();
    const char* v = verb.IsEmpty() ? "open" : verb.GetText();
    return ShellResult(ShellExecuteA(nullptr, v, path.GetText(), nullptr, nullptr, 1));
}

bool RunAndWait(const kvFile& program) {
    const CharString path = program.GetPath();
    const CharString folder = FolderPart(path.GetText());
    ProgramStart start;
    start.program = path.GetText();
    start.folder = folder.GetText();
    start.wait = true;
    return StartProgram(start) == kShellOpenAccepted;
}

int32_t FindAssociatedProgram(const kvFile& document, CharString& out) {
    char program[MAX_PATH] = {};
    const std::string path = HostPathFromAnsi(document.GetPath().GetText()).string();
    const INT_PTR result = FindExecutableA(path.c_str(), nullptr, program);
    // Here 32 itself counts as success, unlike in ShellResult; out is written only past this
    // point.
    if (result < kShellErrorLimit)
        return int32_t(result);
    out = CharString(AnsiFromHostPath(program).c_str());
    return 0;
}

std::FILE* OpenStream(const kvFile& file, const char* mode) {
    if (file.GetKind() != kvFileKindDisk || !mode)
        return nullptr;
    return std::fopen(HostPathFromAnsi(file.GetPath().GetText()).c_str(), mode);
}

} // namespace kvLib
