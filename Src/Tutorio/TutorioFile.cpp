#include "Tutorio/TutorioFile.h"

#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UrlDownload.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Tutorio {

namespace {

constexpr int32_t kLineChunk = 255;
constexpr int32_t kBackChunk = 1024;
constexpr int32_t kFixedFractionScale = 0x4000;
constexpr size_t kTodayTextSize = 20;
constexpr const char* kDownloadAgent = "CantorelOnline";

std::filesystem::path Host(const CharString& path) {
    return HostPathFromAnsi(path.GetText());
}

} // namespace

File::File(const char* p, int32_t d, int32_t t) {
    SetPath(p, d, t);
}

File::File(const CharString& p, int32_t d, int32_t t) : File(p.GetText(), d, t) {}

File::File(const File& folder, const char* name) {
    std::string joined = JoinLibraryPath(folder.path.GetText(), name ? name : "");
    SetPath(joined.c_str(), folder.drive, folder.tag);
}

File::File(const File& other) : drive(other.drive), tag(other.tag), path(other.path) {}

File& File::operator=(const File& other) {
    if (&other == this)
        return *this;
    if (deleteOnClose) {
        Close();
        Delete();
    }
    Close();
    path = other.path;
    drive = other.drive;
    tag = other.tag;
    lastError = 0;
    deleteOnClose = other.deleteOnClose;
    other.deleteOnClose = 0;
    return *this;
}

File::~File() {
    Close();
    if (deleteOnClose)
        Delete();
}

void File::SetPath(const char* p, int32_t d, int32_t t) {
    Close();
    std::string_view text = p ? p : "";
    path = CharString(text.data(), int32_t(LibraryPathLengthWithoutTrailingBackslashes(text)));
    drive = d;
    tag = t;
    if (char letter = LibraryPathDrive(text))
        drive = letter;
}

bool File::Open(const char* mode) {
    Close();
    if (!path.IsEmpty())
        stream = std::fopen(Host(path).c_str(), mode);
    return stream != nullptr;
}

bool File::OpenRead() {
    return Open("rb");
}

bool File::OpenWrite() {
    return Open("w+b");
}

bool File::OpenAppend() {
    if (!FileExists())
        return Open("w+b");
    if (!Open("r+b"))
        return false;
    std::fseek(stream, 0, SEEK_END);
    return true;
}

bool File::Close() {
    if (stream)
        std::fclose(stream);
    stream = nullptr;
    return true;
}

bool File::Flush() {
    return stream && std::fflush(stream) == 0;
}

bool File::SetBuffer(int32_t size) {
    return stream && size > 0 && std::setvbuf(stream, nullptr, _IOFBF, size_t(size)) == 0;
}

bool File::Seek(int32_t offset) {
    return stream && std::fseek(stream, std::max(offset, 0), SEEK_SET) == 0;
}

bool File::SeekRelative(int32_t offset) {
    if (!stream)
        return false;
    if (std::fseek(stream, offset, SEEK_CUR) == 0)
        return true;
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
    return false;
}

int32_t File::Tell() const {
    if (!stream)
        return 0;
    long at = std::ftell(stream);
    return at < 0 ? 0 : int32_t(std::min<long>(at, INT32_MAX));
}

int32_t File::GetLength() {
    if (!stream)
        return 0;
    long at = std::ftell(stream);
    if (at < 0 || std::fseek(stream, 0, SEEK_END) != 0) {
        std::clearerr(stream);
        return 0;
    }
    long end = std::ftell(stream);
    std::fseek(stream, at, SEEK_SET);
    return end < 0 ? 0 : int32_t(std::min<long>(end, INT32_MAX));
}

bool File::IsEOF() const {
    return !stream || std::feof(stream) != 0;
}

int32_t File::Read(void* buffer, int32_t n) {
    if (!stream || !buffer || n <= 0)
        return 0;
    return int32_t(std::fread(buffer, 1, size_t(n), stream));
}

bool File::ReadInt16(int16_t& v) {
    return Read(&v, sizeof v) == int32_t(sizeof v);
}

bool File::ReadUInt16(uint16_t& v) {
    return Read(&v, sizeof v) == int32_t(sizeof v);
}

bool File::ReadInt32(int32_t& v) {
    return Read(&v, sizeof v) == int32_t(sizeof v);
}

bool File::ReadUInt32(uint32_t& v) {
    return Read(&v, sizeof v) == int32_t(sizeof v);
}

bool File::ReadInt32Pair(int32_t& a, int32_t& b) {
    return ReadInt32(a) && ReadInt32(b);
}

bool File::ReadChar(char& c) {
    return Read(&c, 1) == 1;
}

bool File::ReadFixedRounded(int32_t& out) {
    int32_t v;
    if (!ReadInt32(v))
        return false;
    out = (v >> 16) + int32_t(int16_t(v & 0xFFFF)) / kFixedFractionScale;
    return true;
}

bool File::ReadLine(CharString& line, int32_t* lineEnd) {
    line = CharString();
    if (lineEnd)
        *lineEnd = -1;
    if (!stream)
        return false;
    char chunk[kLineChunk + 1];
    int32_t filled = 0;
    auto flush = [&] {
        if (filled) {
            chunk[filled] = 0;
            line += chunk;
            filled = 0;
        }
    };
    for (;;) {
        int c = std::fgetc(stream);
        if (c == EOF)
            break;
        if (c == '\r' || c == '\n') {
            flush();
            int next = std::fgetc(stream);
            int32_t end;
            if (c == '\r')
                end = next == '\n' ? kLineEndCRLF : kLineEndCR;
            else
                end = next == '\r' ? kLineEndCRLF : kLineEndLF;
            if (lineEnd)
                *lineEnd = end;
            if (next == EOF)
                return !line.IsEmpty();
            if (end != kLineEndCRLF)
                std::ungetc(next, stream);
            return true;
        }
        // A NUL byte would end the text early; it is kept out of the line.
        if (c == 0)
            continue;
        chunk[filled++] = char(c);
        if (filled == kLineChunk)
            flush();
    }
    flush();
    return !line.IsEmpty();
}

bool File::SeekToLineStart() {
    if (!stream)
        return false;
    int32_t start = Tell();
    char chunk[kBackChunk];
    int32_t chunkStart = start, chunkLength = 0;
    // The byte at i (< start), read backwards a chunk at a time.
    auto byteAt = [&](int32_t i) -> int {
        if (i < chunkStart || i >= chunkStart + chunkLength) {
            chunkStart = std::max(0, i - kBackChunk + 1);
            chunkLength = i - chunkStart + 1;
            if (!Seek(chunkStart) || Read(chunk, chunkLength) != chunkLength)
                return EOF;
        }
        return static_cast<unsigned char>(chunk[i - chunkStart]);
    };
    auto isEnd = [](int c) { return c == '\r' || c == '\n'; };
    int32_t i = start - 1;
    // The line end just before the position belongs to the line before it.
    if (i >= 0 && isEnd(byteAt(i))) {
        int first = byteAt(i);
        --i;
        if (i >= 0 && isEnd(byteAt(i)) && byteAt(i) != first)
            --i;
    }
    for (; i >= 0; --i) {
        int c = byteAt(i);
        if (c == EOF)
            break;
        if (isEnd(c)) {
            Seek(i + 1);
            return true;
        }
    }
    Seek(start);
    return false;
}

int32_t File::Write(const void* data, int32_t n) {
    if (!stream || !data || n <= 0)
        return 0;
    return int32_t(std::fwrite(data, 1, size_t(n), stream));
}

bool File::WriteText(const char* text, int16_t n) {
    if (!text)
        return false;
    int32_t count = n == 0 ? int32_t(std::strlen(text)) : n;
    return Write(text, count) > 0;
}

bool File::WriteChar(char c) {
    return Write(&c, 1) == 1;
}

bool File::Printf(const char* format, ...) {
    if (!stream || !format)
        return false;
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n >= 0;
}

bool File::WriteLine(const CharString& line, int32_t lineEnd) {
    return WriteLine(line.GetText(), lineEnd);
}

bool File::WriteLine(const char* line, int32_t lineEnd) {
    if (!stream || !line)
        return false;
    if (lineEnd == kLineEndNone)
        return std::fputs(line, stream) >= 0;
    int32_t n = int32_t(std::strlen(line));
    bool ok = Write(line, n) == n || n == 0;
    const char* end = lineEnd == kLineEndCR ? "\r" : lineEnd == kLineEndLF ? "\n" : "\r\n";
    int32_t m = int32_t(std::strlen(end));
    return Write(end, m) == m && ok;
}

bool File::InsertText(const char* text, int32_t offset) {
    if (!stream || !text)
        return false;
    int32_t end = Tell();
    if (offset < 0 || offset > end)
        return false;
    std::vector<char> saved(size_t(end - offset));
    if (!Seek(offset) || Read(saved.data(), int32_t(saved.size())) != int32_t(saved.size()))
        return false;
    Seek(offset);
    int32_t n = int32_t(std::strlen(text));
    bool ok = Write(text, n) == n || n == 0;
    return Write(saved.data(), int32_t(saved.size())) == int32_t(saved.size()) && ok;
}

void File::GetName(CharString& out) const {
    out = CharString(path.GetText() + LibraryPathNameOffset(path.GetText()));
}

void File::FolderPart(CharString& out, const char* p) {
    size_t offset = LibraryPathNameOffset(p ? p : "");
    out = offset ? CharString(p, int32_t(offset - 1)) : CharString();
}

void File::BaseName(CharString& out, const char* p) {
    std::string_view text = p ? p : "";
    size_t start = LibraryPathNameOffset(text);
    size_t dot = LibraryPathExtensionOffset(text);
    out = CharString(text.data() + start, int32_t(dot - start));
}

void File::Extension(CharString& out, const char* p) {
    std::string_view text = p ? p : "";
    size_t last = text.find_last_of("\\/:.");
    // Without a dot after every separator the answer is the whole path.
    if (last == std::string_view::npos || text[last] != '.')
        out = CharString(p);
    else
        out = CharString(text.data() + last);
}

bool File::FileExists() const {
    if (stream)
        return true;
    std::error_code error;
    auto status = std::filesystem::status(Host(path), error);
    return !path.IsEmpty() && !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool File::PathExists() const {
    std::error_code error;
    return stream || (!path.IsEmpty() && std::filesystem::exists(Host(path), error));
}

bool File::IsFolder() const {
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_directory(Host(path), error);
}

bool File::IsHidden() const {
    CharString name;
    GetName(name);
    return PathExists() && name.GetText()[0] == '.';
}

bool File::VolumeReady() const {
    // No drives here: the volume is the root of an absolute path, else the working folder.
    std::error_code error;
    std::filesystem::path host = Host(path);
    std::filesystem::path root = host.is_absolute() ? host.root_path() : std::filesystem::current_path(error);
    return !error && std::filesystem::is_directory(root, error);
}

bool File::CreateFolder() {
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::create_directory(Host(path), error);
}

bool File::Delete() {
    return !path.IsEmpty() && std::remove(Host(path).c_str()) == 0;
}

bool File::Rename(const char* newPath) {
    if (stream)
        Close();
    else if (!PathExists())
        return false;
    return newPath && std::rename(Host(path).c_str(), HostPathFromAnsi(newPath).c_str()) == 0;
}

bool File::RenameTo(const File& other) {
    return Rename(other.path.GetText());
}

int32_t File::CopyFrom(File& source) {
    if (source.IsOpen() && OpenWrite())
        Close();
    std::error_code error;
    std::filesystem::copy_file(Host(source.path), Host(path), std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        lastError = error.value();
        return 0;
    }
    lastError = 0;
    if (!OpenRead())
        return 0;
    int32_t length = GetLength();
    Close();
    return length;
}

namespace {
bool WriteToFile(const void* bytes, size_t count, void* context) {
    return static_cast<File*>(context)->Write(bytes, int32_t(count)) == int32_t(count);
}
} // namespace

bool DownloadToFile(File& target, const char* url) {
    target.Delete();
    if (!url || !*url)
        return target.FileExists();
    if (!target.OpenWrite())
        return false;
    long status = 0;
    bool complete = DownloadUrl(url, kDownloadAgent, WriteToFile, &target, &status);
    complete = target.Flush() && complete;
    target.Close();
    // A failed or cut transfer leaves no partial file behind.
    if (!complete)
        target.Delete();
    return complete && target.FileExists();
}

void TodayText(CharString& out) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[kTodayTextSize + 1] = {};
    std::strftime(text, kTodayTextSize, "%a, %b %d, %Y", &local);
    out = static_cast<const char*>(text);
}

int64_t Now() {
    return int64_t(std::time(nullptr));
}

int32_t Delay(int32_t ms) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto until = start + std::chrono::milliseconds(std::max(ms, 0));
    auto now = Clock::now();
    while (now < until)
        now = Clock::now();
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - until).count());
}

void ShowTextAlert(uint32_t type, const char* text) {
    MessageBoxA(nullptr, text ? text : "", "", type);
}

void AssertTrue(bool condition, const char* text) {
    if (!condition)
        ShowTextAlert(0, text);
}

} // namespace Tutorio
