/*
 * Carries out file operations on disk through a standard I/O stream and std::filesystem, and
 * chooses the implementation class for a path. The base class answers mostly with refusals, so a
 * derived class overrides just what it supports. Reading, writing and seeking need a stream that
 * Open has set, while existence, permissions and renaming work on the path. Operations that
 * replace, move or remove the file close the stream first, so buffered bytes are written out
 * before the file changes under its name. Library paths are converted by HostPath before they
 * reach the system.
 */
#include "Tutorio/kvFileImpl.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Wildcards.h"
#include "Tutorio/kvFile.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kvLib {

namespace {

// The file system's name for a path of this library.
std::filesystem::path HostPath(const CharString& path) {
    return HostPathFromAnsi(path.GetText());
}

constexpr auto kWriteBits =
    std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write;

// Characters are compared exactly, so case counts: "*.txt" does not match "A.TXT".
bool Matches(const char* pattern, const char* name) {
    return MatchesWildcards(std::string_view(pattern), std::string_view(name), [](char a, char b) { return a == b; });
}

constexpr int32_t kCopyPiece = 8192;

} // namespace

// ---- base

bool kvFileImpl::SetPath(const kvFilePath& p) {
    path = p;
    return true;
}

bool kvFileImpl::SetFormCode(uint32_t code) {
    formCode = code;
    return true;
}

bool kvFileImpl::SetChunkCode(uint32_t code) {
    chunkCode = code;
    return true;
}

bool kvFileImpl::OpenRead(int32_t) {
    return false;
}
bool kvFileImpl::OpenReadWrite(int32_t) {
    return false;
}
bool kvFileImpl::Create(int32_t) {
    return false;
}
bool kvFileImpl::ReplaceContent(const void* bytes, int32_t n) {
    if (!Create(-1))
        return false;
    const bool complete = Write(bytes, n) == n;
    // Close stands first so that it runs after a short write as well; the other way round the file
    // would stay open.
    return Close() && complete;
}
bool kvFileImpl::CreateFolder() {
    return false;
}
bool kvFileImpl::Delete() {
    return false;
}
bool kvFileImpl::Rename(const char*) {
    return false;
}
bool kvFileImpl::Move(const kvFilePath&) {
    return false;
}
bool kvFileImpl::SetHidden(bool) {
    return false;
}
bool kvFileImpl::SetReadOnly(bool) {
    return false;
}
bool kvFileImpl::CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user) {
    return GenericCopy(source, progress, user);
}
bool kvFileImpl::Find(std::vector<kvFile>&, bool) {
    return false;
}
bool kvFileImpl::Exists() const {
    return false;
}
bool kvFileImpl::FolderExists() const {
    return false;
}
bool kvFileImpl::VolumeExists() const {
    return false;
}
bool kvFileImpl::IsHidden() const {
    return false;
}
bool kvFileImpl::IsReadOnly() const {
    return false;
}
bool kvFileImpl::Close() {
    return true;
}
bool kvFileImpl::Flush() {
    return false;
}
int32_t kvFileImpl::Tell() {
    return 0;
}
bool kvFileImpl::SeekRelative(int32_t) {
    return false;
}
bool kvFileImpl::SeekAbsolute(int32_t) {
    return false;
}
bool kvFileImpl::SeekEnd() {
    return false;
}
// True, so that a loop reading until the end stops on an implementation that cannot read.
bool kvFileImpl::AtEnd() {
    return true;
}
int32_t kvFileImpl::GetSize() {
    return 0;
}
bool kvFileImpl::SetSize(int32_t) {
    return false;
}
int32_t kvFileImpl::Read(void*, int32_t) {
    return 0;
}
int32_t kvFileImpl::Write(const void*, int32_t) {
    return 0;
}

// Uses only virtual calls and so works between different kinds of file. The target is created
// before the source is opened, so when the source cannot be opened an empty target remains.
bool kvFileImpl::GenericCopy(kvFileImpl& source, kvCopyProgress progress, void* user) {
    if (!Create(-1)) {
        if (progress)
            progress(-2, user);
        return false;
    }
    if (!source.OpenRead(-1)) {
        if (progress)
            progress(-1, user);
        Close();
        return false;
    }
    // 64-bit counts keep copied * 100 from overflowing, which 32 bits would do after about 21
    // million bytes.
    int64_t total = source.GetSize(), copied = 0;
    std::vector<uint8_t> piece(kCopyPiece);
    int32_t n;
    while ((n = source.Read(piece.data(), kCopyPiece)) > 0) {
        Write(piece.data(), n);
        copied += n;
        // A total of 0 would divide by zero; an empty source reports just the final 100. A source
        // of 20000 bytes reports 40, 81 and 100 from its pieces, then 100 once more.
        if (total != 0 && progress)
            progress(int(copied * 100 / total), user);
    }
    if (progress)
        progress(100, user);
    source.Close();
    Close();
    return true;
}

// ---- disk

HDiskFileImpl::~HDiskFileImpl() {
    Close();
}

// The stream is left out, since two owners would close it twice. The caller owns the new object.
kvFileImpl* HDiskFileImpl::Clone() const {
    auto* copy = new HDiskFileImpl(path);
    copy->binary = binary;
    copy->formCode = formCode;
    copy->chunkCode = chunkCode;
    return copy;
}

// Any earlier stream is closed first, so opening again starts afresh. A failed fopen leaves the
// stream null, which IsOpen reports as false.
bool HDiskFileImpl::Open(const char* mode) {
    Close();
    if (path.path.IsEmpty())
        return false;
    std::filesystem::path host = HostPath(path.path);
    if (host.empty())
        return false;
    stream = std::fopen(host.c_str(), mode);
    return IsOpen();
}

bool HDiskFileImpl::OpenRead(int32_t binaryMode) {
    // A mode other than -1 is remembered for later openings, even when this one fails.
    if (binaryMode != -1)
        binary = binaryMode;
    return Open(binary ? "rb" : "r");
}

bool HDiskFileImpl::OpenReadWrite(int32_t binaryMode) {
    if (binaryMode != -1)
        binary = binaryMode;
    // The "r+" modes fail on a missing file, so that case goes to Create. They are used rather
    // than an append mode, which would send every write to the end whatever the seeks before it.
    if (!Exists())
        return Create(binaryMode);
    if (!Open(binary ? "r+b" : "r+"))
        return false;
    // "r+" starts at position 0; without this seek the first write would overwrite the beginning.
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    return true;
}

bool HDiskFileImpl::Create(int32_t binaryMode) {
    if (binaryMode != -1)
        binary = binaryMode;
    // An existing file is emptied and keeps its permissions.
    return Open(binary ? "w+b" : "w+");
}

bool HDiskFileImpl::ReplaceContent(const void* bytes, int32_t n) {
    Close();
    const std::filesystem::path host = HostPath(path.path);
    // The range test comes before the cast, which would turn a negative n into a huge size.
    return !host.empty() && n >= 0 &&
           WriteWholeFile(PathFromUtf8(host.native()).c_str(), bytes, static_cast<size_t>(n));
}

bool HDiskFileImpl::CreateFolder() {
    Close();
    std::error_code error;
    // Makes one level only: the parent must exist. A folder that is there already gives false,
    // though without an error.
    return std::filesystem::create_directory(HostPath(path.path), error) && !error;
}

bool HDiskFileImpl::Delete() {
    Close();
    if (path.path.IsEmpty())
        return false;
    // The result is not needed, since remove below decides the answer. That call gives false when
    // nothing was there, and it also takes an empty folder.
    SetReadOnly(false);
    std::error_code error;
    return std::filesystem::remove(HostPath(path.path), error) && !error;
}

bool HDiskFileImpl::Rename(const char* newName) {
    Close();
    CharString target = JoinPath(FolderPart(path.path.GetText()).GetText(), newName);
    std::error_code error;
    std::filesystem::rename(HostPath(path.path), HostPath(target), error);
    if (error)
        return false;
    // The path changes only after success, so after a failure the object still names the existing
    // file. The file stays closed either way.
    path.path = target;
    return true;
}

bool HDiskFileImpl::Move(const kvFilePath& target) {
    if (target.kind != kvFileKindDisk)
        return false;
    Close();
    std::error_code error;
    // Renaming does not copy, so a target on another file system fails and the path is kept.
    std::filesystem::rename(HostPath(path.path), HostPath(target.path), error);
    if (error)
        return false;
    path = target;
    return true;
}

bool HDiskFileImpl::CopyFrom(kvFileImpl& source, kvCopyProgress progress, void* user) {
    if (source.GetKind() != kvFileKindDisk)
        return GenericCopy(source, progress, user);
    Close();
    // Both streams are closed before copying, so bytes the source still held in its buffer are in
    // its file when that is read. Progress is then called once, with 100 or -1.
    source.Close();
    std::error_code error;
    bool ok = std::filesystem::copy_file(HostPath(source.GetPath().path), HostPath(path.path),
                                         std::filesystem::copy_options::overwrite_existing, error) &&
              !error;
    if (progress)
        progress(ok ? 100 : -1, user);
    return ok;
}

// Splits the path into folder and pattern, so "*.txt" in a folder looks through that folder
// without going into subfolders. Matches are added to what the list already holds, and finding
// none is still true.
bool HDiskFileImpl::Find(std::vector<kvFile>& list, bool includeFolders) {
    CharString folder = FolderPart(path.path.GetText());
    CharString pattern = NamePart(path.path.GetText());
    std::error_code error;
    // An empty folder part means the current folder, which the iterator needs by name.
    std::filesystem::directory_iterator it(folder.IsEmpty() ? std::filesystem::path(".") : HostPath(folder), error);
    if (error)
        return false;
    for (const auto& entry : it) {
        CharString name(AnsiFromHostPath(entry.path().filename()).c_str());
        bool isFolder = entry.is_directory(error);
        // Names beginning with '.' are the hidden entries of this system.
        if (name.GetText()[0] == '.' || (isFolder && !includeFolders))
            continue;
        // Leaves out entries such as devices and sockets.
        if (!isFolder && !entry.is_regular_file(error))
            continue;
        // The disk kind is given outright, so the joined path is not examined for a scheme.
        if (Matches(pattern.GetText(), name.GetText()))
            list.emplace_back(JoinPath(folder.GetText(), name.GetText()), kvFileKindDisk);
    }
    return true;
}

bool HDiskFileImpl::Exists() const {
    if (path.path.IsEmpty())
        return false;
    std::error_code error;
    auto status = std::filesystem::status(HostPath(path.path), error);
    // A folder does not count as a file here; FolderExists answers for it.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool HDiskFileImpl::FolderExists() const {
    if (path.path.IsEmpty())
        return false;
    std::error_code error;
    return std::filesystem::is_directory(HostPath(path.path), error);
}

bool HDiskFileImpl::VolumeExists() const {
    // One tree of folders here: the volume of any path is the root's.
    std::error_code error;
    return !path.path.IsEmpty() && std::filesystem::is_directory("/", error);
}

bool HDiskFileImpl::IsHidden() const {
    // Looks at the last part of the path only: a plain name inside a hidden folder is not hidden.
    return NamePart(path.path.GetText()).GetText()[0] == '.';
}

bool HDiskFileImpl::IsReadOnly() const {
    if (path.path.IsEmpty())
        return false;
    std::error_code error;
    auto status = std::filesystem::status(HostPath(path.path), error);
    if (error || !std::filesystem::exists(status))
        return false;
    // Only the owner's write bit decides; a missing file counts as writable.
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool HDiskFileImpl::SetReadOnly(bool on) {
    if (path.path.IsEmpty())
        return false;
    std::error_code error;
    // Setting removes the write bits of owner, group and others, while clearing gives back the
    // owner's alone: permissions 664 become 444 and then 644.
    if (on)
        std::filesystem::permissions(HostPath(path.path), kWriteBits, std::filesystem::perm_options::remove, error);
    else
        std::filesystem::permissions(HostPath(path.path), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    return !error;
}

// Written bytes that stdio still held reach the file here: a failure of theirs, or of an earlier write, is the
// close's.
bool HDiskFileImpl::Close() {
    bool ok = true;
    if (stream) {
        // The error flag must be read before fclose, after which the stream may not be used. On
        // the next line fclose stands first so that it runs even when an error was found.
        ok = std::ferror(stream) == 0;
        ok = std::fclose(stream) == 0 && ok;
        stream = nullptr;
    }
    return ok;
}

bool HDiskFileImpl::Flush() {
    return IsOpen() && std::fflush(stream) == 0;
}

int32_t HDiskFileImpl::Tell() {
    if (!IsOpen())
        return 0;
    long pos = std::ftell(stream);
    // A position that fails or does not fit 32 bits gives 0, the same answer as for a closed file.
    return pos < 0 || pos > INT32_MAX ? 0 : int32_t(pos);
}

bool HDiskFileImpl::SeekRelative(int32_t delta) {
    if (!IsOpen())
        return false;
    if (std::fseek(stream, delta, SEEK_CUR) == 0)
        return true;
    // A failed seek, such as -10 from position 4, leaves the file at its start and not where it
    // was.
    std::clearerr(stream);
    std::rewind(stream);
    return false;
}

bool HDiskFileImpl::SeekAbsolute(int32_t pos) {
    if (!IsOpen())
        return false;
    // A negative position is taken as 0.
    return std::fseek(stream, pos < 0 ? 0 : pos, SEEK_SET) == 0;
}

bool HDiskFileImpl::SeekEnd() {
    return IsOpen() && std::fseek(stream, 0, SEEK_END) == 0;
}

bool HDiskFileImpl::AtEnd() {
    // The end flag is set only by a read that tried to go past the last byte: after reading
    // exactly to the end, or after SeekEnd, this is still false.
    return !IsOpen() || std::feof(stream) != 0;
}

// Measures by going to the end and back, so the position is kept, but the seeks clear the end flag
// that AtEnd reads. Larger files are reported as INT32_MAX.
int32_t HDiskFileImpl::GetSize() {
    if (!IsOpen())
        return 0;
    long here = std::ftell(stream);
    long size = -1;
    if (here >= 0 && std::fseek(stream, 0, SEEK_END) == 0)
        size = std::ftell(stream);
    if (size < 0 || here < 0 || std::fseek(stream, here, SEEK_SET) != 0) {
        std::clearerr(stream);
        return 0;
    }
    return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

bool HDiskFileImpl::SetSize(int32_t size) {
    // The flush comes before the resize, as held bytes written later could land beyond the cut.
    // After SetSize(40) on a file of 100 bytes, the next write starts at 40.
    if (!IsOpen() || size < 0 || std::fflush(stream) != 0)
        return false;
    std::error_code error;
    std::filesystem::resize_file(HostPath(path.path), uintmax_t(size), error);
    return !error && std::fseek(stream, 0, SEEK_END) == 0;
}

int32_t HDiskFileImpl::Read(void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(bytes, 1, static_cast<size_t>(n), stream));
}

int32_t HDiskFileImpl::Write(const void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0)
        return 0;
    // Positions are 32-bit: a write that would end past the last one is refused whole, so that no size or
    // position written afterwards can wrap.
    long pos = std::ftell(stream);
    // The sum is formed in 64 bits: at position 2147483600 a write of 47 bytes is allowed and one
    // of 48 refused.
    if (pos < 0 || int64_t(pos) + n > INT32_MAX)
        return 0;
    // Counts bytes the stream accepted; a failure to store them may show only in Flush or Close.
    return static_cast<int32_t>(std::fwrite(bytes, 1, static_cast<size_t>(n), stream));
}

bool GetSpecialFolder(kvFile& folder, int32_t kind) {
    KnownFolder known;
    switch (kind) {
    case 0:
    case 1:
        known = KnownFolder::Program;
        break;
    case 2:
    case 5:
        known = KnownFolder::Temp;
        break;
    case 3:
    case 4:
    case 7:
        known = KnownFolder::Documents;
        break;
    case 6:
        known = KnownFolder::AppData;
        break;
    default:
        return false;
    }
    std::u16string found = GetKnownFolderPath(known);
    if (found.empty())
        return false;
    // The assignment finishes whatever the folder object held before, deleting it if its
    // delete-on-close flag was set. On the false returns above, the object is left as it was.
    folder = kvFile(WideToAnsi(found).c_str(), kvFileKindDisk);
    return folder.HasPath();
}

// Any kind other than memory gets the disk class. The caller owns the result.
kvFileImpl* MakeFileImpl(const kvFilePath& path) {
    if (path.kind == kvFileKindMemory)
        return new kvMemFileImpl(path);
    return new HDiskFileImpl(path);
}

} // namespace kvLib
