/*
 * Passes file operations on to the implementation the object owns, once Ready() has found one with
 * a non-empty path; without it a call changes nothing and gives a fixed answer such as false, 0 or
 * -1. Bytes go through Read and Write, which also need an open file, and the text and line
 * functions are built on these two. A caller opens or creates first, then reads or writes; the
 * destructor and the assignment close what is still open. The duty to delete the file is held by
 * one object and moves with each copy.
 */
#include "Tutorio/kvFile.h"

#include <climits>
#include <cstring>

namespace kvLib {

namespace {
// Line pieces are appended in runs of up to 255 bytes.
constexpr size_t kLinePiece = 255;
} // namespace

kvFile::kvFile(const char* text, int32_t kind) : impl(MakeFileImpl(kvFilePath(text, kind))) {}

kvFile::kvFile(const CharString& text, int32_t kind) : kvFile(text.GetText(), kind) {}

// The test is for an implementation, not for a path: a folder object without one makes the name
// alone a disk path.
kvFile::kvFile(const kvFile& folder, const char* name)
    : impl(MakeFileImpl(folder.impl ? kvFilePath(folder.impl->GetPath(), name) : kvFilePath(name, kvFileKindDisk))) {}

kvFile::kvFile(const kvFile& folder, const CharString& name) : kvFile(folder, name.GetText()) {}

// The clone is closed, so an open stream and its position stay with the source. The flag is
// cleared in the source, which is why it is mutable: if both objects kept it, destroying a
// temporary copy would delete the file that the other still names.
kvFile::kvFile(const kvFile& other) : impl(other.impl ? other.impl->Clone() : nullptr) {
    deleteOnClose = other.deleteOnClose;
    other.deleteOnClose = false;
}

kvFile& kvFile::operator=(const kvFile& other) {
    // Without this test a self-assignment would close or delete the file and then drop the
    // delete-on-close flag.
    if (this == &other)
        return *this;
    // The file held so far is finished as the destructor would do it, so assigning to an object
    // with the flag set deletes its old file.
    if (Ready()) {
        if (deleteOnClose)
            impl->Delete();
        else
            impl->Close();
    }
    impl.reset(other.impl ? other.impl->Clone() : nullptr);
    deleteOnClose = other.deleteOnClose;
    other.deleteOnClose = false;
    return *this;
}

kvFile::~kvFile() {
    if (!Ready())
        return;
    // The disk implementation closes its stream inside Delete, so no Close comes first.
    if (deleteOnClose)
        impl->Delete();
    else
        impl->Close();
}

CharString kvFile::GetPath() const {
    return Ready() ? impl->GetPath().path : CharString();
}
CharString kvFile::GetName() const {
    return Ready() ? NamePart(impl->GetPath().path.GetText()) : CharString();
}
CharString kvFile::GetExtension() const {
    return ExtensionPart(GetName().GetText());
}
// -2 stays apart from -1, which the constructors take as a request to detect the kind.
int32_t kvFile::GetKind() const {
    return Ready() ? impl->GetKind() : -2;
}
bool kvFile::HasPath() const {
    return Ready();
}
bool kvFile::Exists(bool) const {
    return Ready() && impl->Exists();
}
bool kvFile::FolderExists(bool) const {
    return Ready() && impl->FolderExists();
}
bool kvFile::VolumeExists() const {
    return Ready() && impl->VolumeExists();
}
bool kvFile::IsOpen() const {
    return Ready() && impl->IsOpen();
}
bool kvFile::IsReadOnly() const {
    return Ready() && impl->IsReadOnly();
}
bool kvFile::SetReadOnly(bool on) {
    return Ready() && impl->SetReadOnly(on);
}
bool kvFile::IsHidden() const {
    return Ready() && impl->IsHidden();
}
bool kvFile::SetHidden(bool on) {
    return Ready() && impl->SetHidden(on);
}
bool kvFile::OpenRead(int32_t binary) {
    return Ready() && impl->OpenRead(binary);
}
bool kvFile::OpenReadWrite(int32_t binary) {
    return Ready() && impl->OpenReadWrite(binary);
}
bool kvFile::Create(int32_t binary) {
    return Ready() && impl->Create(binary);
}

// The codes are stored before the file is opened, and they stay stored when the opening fails.
bool kvFile::OpenReadWrite(uint32_t formCode, uint32_t chunkCode, int32_t binary) {
    return SetFormCode(formCode) && SetChunkCode(chunkCode) && OpenReadWrite(binary);
}

bool kvFile::Create(uint32_t formCode, uint32_t chunkCode, int32_t binary) {
    return SetFormCode(formCode) && SetChunkCode(chunkCode) && Create(binary);
}

bool kvFile::ReplaceContent(const void* bytes, int32_t n) {
    return Ready() && impl->ReplaceContent(bytes, n);
}

bool kvFile::CreateFolder() {
    return Ready() && impl->CreateFolder();
}
bool kvFile::Delete() {
    return Ready() && impl->Delete();
}
bool kvFile::Rename(const CharString& newName) {
    return Ready() && impl->Rename(newName.GetText());
}
bool kvFile::Move(const kvFile& target) {
    return Ready() && target.Ready() && impl->Move(target.impl->GetPath());
}

// The source is not const because copying opens, reads and closes it.
bool kvFile::CopyFrom(kvFile& source, kvCopyProgress progress, void* user) {
    return Ready() && source.Ready() && impl->CopyFrom(*source.impl, progress, user);
}

bool kvFile::Find(std::vector<kvFile>& list, bool includeFolders) {
    return Ready() && impl->Find(list, includeFolders);
}

// Having nothing to close counts as success, so false means that a close was tried and failed.
bool kvFile::Close() {
    return !Ready() || impl->Close();
}
bool kvFile::Flush() {
    return Ready() && impl->Flush();
}
int32_t kvFile::Tell() const {
    return Ready() ? impl->Tell() : -1;
}
bool kvFile::SeekRelative(int32_t delta) {
    return Ready() && impl->SeekRelative(delta);
}
bool kvFile::SeekAbsolute(int32_t pos) {
    return Ready() && impl->SeekAbsolute(pos);
}
bool kvFile::SeekEnd() {
    return Ready() && impl->SeekEnd();
}
// True without a path, so a loop that reads until the end stops at once.
bool kvFile::IsEOF() const {
    return !Ready() || impl->AtEnd();
}
int32_t kvFile::GetSize() const {
    return Ready() ? impl->GetSize() : -1;
}
bool kvFile::Truncate(int32_t size) {
    return Ready() && impl->SetSize(size);
}

int32_t kvFile::Read(void* bytes, int32_t n) {
    return IsOpen() ? impl->Read(bytes, n) : 0;
}

int32_t kvFile::Write(const void* bytes, int32_t n) {
    return IsOpen() ? impl->Write(bytes, n) : 0;
}

bool kvFile::SetFormCode(uint32_t code) {
    return Ready() && impl->SetFormCode(code);
}
bool kvFile::SetChunkCode(uint32_t code) {
    return Ready() && impl->SetChunkCode(code);
}
uint32_t kvFile::GetFormCode() const {
    return Ready() ? impl->FormCode() : 0;
}
uint32_t kvFile::GetChunkCode() const {
    return Ready() ? impl->ChunkCode() : 0;
}

bool kvFile::ReadChar(char& out) {
    return Read(&out, 1) == 1;
}

bool kvFile::WriteChar(char c) {
    return Write(&c, 1) == 1;
}

// With n = 10 and 4 bytes left in the file, the result is 4 and bytes 4 to 9 are zeroed. The
// pointer is fetched only after SetLength has sized the string.
int32_t kvFile::ReadString(CharString& text, int32_t n) {
    if (!IsOpen() || n <= 0 || !text.SetLength(n))
        return 0;
    char* bytes = text.At(0);
    int32_t read = Read(bytes, n);
    // The text ends after the bytes read, whatever the buffer held before.
    std::memset(bytes + read, 0, static_cast<size_t>(n - read));
    return read;
}

int32_t kvFile::WriteString(const CharString& text) {
    return WriteString(text.GetText());
}

int32_t kvFile::WriteString(const char* text) {
    if (!IsOpen() || !text)
        return 0;
    size_t length = std::strlen(text);
    // A longer text is refused whole, since the cast below could turn its length negative.
    if (length > INT32_MAX)
        return 0;
    return Write(text, static_cast<int32_t>(length));
}

bool kvFile::WriteLine(const CharString& text) {
    return WriteLine(text.GetText());
}

// A null text writes just the line end. The result compares byte counts: "abc" needs 4. After
// false, part of the line may already be in the file.
bool kvFile::WriteLine(const char* text) {
    if (!IsOpen())
        return false;
    size_t length = text ? std::strlen(text) : 0;
    int32_t written = text ? WriteString(text) : 0;
    written += WriteString("\n");
    return static_cast<size_t>(written) == length + 1;
}

// From "ab\r\ncd" the first call gives "ab" and the second "cd", both true. An empty line closed
// by a single "\n" as the file's last byte gives false, so a loop on the result ends there.
bool kvFile::ReadLine(CharString& line) {
    line.SetLength(0);
    if (!IsOpen())
        return false;
    char piece[kLinePiece + 1];
    size_t used = 0;
    bool endFollowedByByte = false;
    char c;
    while (ReadChar(c)) {
        if (c == '\r' || c == '\n') {
            char next;
            if (ReadChar(next)) {
                // The second half of a pair counts as the following byte too: an empty line closed
                // by "\r\n" at the very end of the file still gives true.
                endFollowedByByte = true;
                bool pair = (c == '\r' && next == '\n') || (c == '\n' && next == '\r');
                // The byte belongs to the next line and is put back. Two equal ends such as "\n\n"
                // are no pair, so the empty line between them is kept.
                if (!pair)
                    SeekRelative(-1);
            }
            break;
        }
        piece[used++] = c;
        // Emptying the piece at 255 bytes keeps its last element free for the terminator.
        if (used == kLinePiece) {
            piece[used] = '\0';
            line.Append(piece);
            used = 0;
        }
    }
    // Appends what is left, also when the file ended without a line end.
    piece[used] = '\0';
    line.Append(piece);
    return endFollowedByByte || !line.IsEmpty();
}

} // namespace kvLib
