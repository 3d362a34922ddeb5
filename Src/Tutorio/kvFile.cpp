#include "Tutorio/kvFile.h"

#include "Platform/Win32/CodePages.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvLib {

namespace {
// The 8-bit path is in the ANSI code page; the host names files in UTF-8.
std::filesystem::path HostPath(const CharString& path) {
    int units = MultiByteToWideChar(CP_ACP, 0, path.GetText(), -1, nullptr, 0);
    if (units <= 0)
        return {};
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    if (MultiByteToWideChar(CP_ACP, 0, path.GetText(), -1, wide.data(), units) != units)
        return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), bytes, nullptr, nullptr) != bytes)
        return {};
    utf8.resize(static_cast<size_t>(bytes) - 1);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

constexpr auto kWriteBits = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                            std::filesystem::perms::others_write;

// Line pieces are appended in runs of up to 255 bytes.
constexpr size_t kLinePiece = 255;
} // namespace

kvFile::kvFile(const char* text, int32_t kindValue) : kind(kindValue), path(text) {}

kvFile::kvFile(const CharString& text, int32_t kindValue) : kind(kindValue), path(text) {}

kvFile::kvFile(const kvFile& other) : kind(other.kind), path(other.path), binary(other.binary) {}

kvFile& kvFile::operator=(const kvFile& other) {
    if (this != &other) {
        Close();
        kind = other.kind;
        path = other.path;
        binary = other.binary;
    }
    return *this;
}

kvFile::~kvFile() { Close(); }

bool kvFile::Exists(bool) const {
    if (!HasPath())
        return false;
    std::error_code error;
    auto status = std::filesystem::status(HostPath(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool kvFile::IsReadOnly() const {
    if (!HasPath())
        return false;
    std::error_code error;
    auto status = std::filesystem::status(HostPath(path), error);
    if (error || !std::filesystem::exists(status))
        return false;
    return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

bool kvFile::SetReadOnly(bool on) {
    if (!HasPath())
        return false;
    std::error_code error;
    if (on)
        std::filesystem::permissions(HostPath(path), kWriteBits, std::filesystem::perm_options::remove, error);
    else
        std::filesystem::permissions(HostPath(path), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    return !error;
}

bool kvFile::Open(const char* mode) {
    Close();
    if (!HasPath())
        return false;
    std::filesystem::path host = HostPath(path);
    if (host.empty())
        return false;
    stream = std::fopen(host.c_str(), mode);
    return IsOpen();
}

bool kvFile::OpenRead(int32_t binaryMode) {
    if (binaryMode != -1)
        binary = binaryMode;
    return Open("rb");
}

bool kvFile::OpenReadWrite(int32_t binaryMode) {
    if (binaryMode != -1)
        binary = binaryMode;
    if (!Exists(true))
        return Create(binaryMode);
    if (!Open("r+b"))
        return false;
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    return true;
}

bool kvFile::Create(int32_t binaryMode) {
    if (binaryMode != -1)
        binary = binaryMode;
    return Open("w+b");
}

bool kvFile::Close() {
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    return !IsOpen();
}

bool kvFile::Flush() { return IsOpen() && std::fflush(stream) == 0; }

bool kvFile::SeekRelative(int32_t delta) {
    if (!IsOpen())
        return false;
    if (std::fseek(stream, delta, SEEK_CUR) == 0)
        return true;
    std::clearerr(stream);
    std::rewind(stream);
    return false;
}

int32_t kvFile::Read(void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(bytes, 1, static_cast<size_t>(n), stream));
}

int32_t kvFile::Write(const void* bytes, int32_t n) {
    if (!IsOpen() || !bytes || n <= 0)
        return 0;
    return static_cast<int32_t>(std::fwrite(bytes, 1, static_cast<size_t>(n), stream));
}

bool kvFile::ReadChar(char& out) { return Read(&out, 1) == 1; }

bool kvFile::WriteChar(char c) { return Write(&c, 1) == 1; }

int32_t kvFile::ReadString(CharString& text, int32_t n) {
    if (!IsOpen() || n <= 0 || !text.SetLength(n))
        return 0;
    char* bytes = text.At(0);
    int32_t read = Read(bytes, n);
    // The text ends after the bytes read, whatever the buffer held before.
    std::memset(bytes + read, 0, static_cast<size_t>(n - read));
    return read;
}

int32_t kvFile::WriteString(const CharString& text) { return WriteString(text.GetText()); }

int32_t kvFile::WriteString(const char* text) {
    if (!IsOpen() || !text)
        return 0;
    size_t length = std::strlen(text);
    if (length > INT32_MAX)
        return 0;
    return Write(text, static_cast<int32_t>(length));
}

bool kvFile::WriteLine(const CharString& text) { return WriteLine(text.GetText()); }

bool kvFile::WriteLine(const char* text) {
    if (!IsOpen())
        return false;
    size_t length = text ? std::strlen(text) : 0;
    int32_t written = text ? WriteString(text) : 0;
    written += WriteString("\n");
    return static_cast<size_t>(written) == length + 1;
}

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
                endFollowedByByte = true;
                bool pair = (c == '\r' && next == '\n') || (c == '\n' && next == '\r');
                if (!pair)
                    SeekRelative(-1);
            }
            break;
        }
        piece[used++] = c;
        if (used == kLinePiece) {
            piece[used] = '\0';
            line.Append(piece);
            used = 0;
        }
    }
    piece[used] = '\0';
    line.Append(piece);
    return endFollowedByByte || !line.IsEmpty();
}

} // namespace kvLib
