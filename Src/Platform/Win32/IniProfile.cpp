#include "Platform/Win32/IniProfile.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/FileStamp.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

enum class Encoding { Ansi, Utf8, Utf8Bom, Utf16Bom };

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16Bom[] = "\xFF\xFE";
constexpr const char16_t* kNewline = u"\r\n";

// The lines of a profile file, as text, with the encoding to write them back in, and the line (counted from 1) where
// the damage that was left out begins (0 for a whole file).
struct Profile {
    Encoding encoding = Encoding::Ansi;
    std::vector<std::u16string> lines;
    size_t damagedLine = 0;
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The section name of a "[name]" line.
bool SectionOf(std::u16string_view line, std::u16string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != u'[')
        return false;
    size_t close = line.find(u']');
    if (close == std::u16string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; comment lines have none.
bool KeyOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
    std::u16string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == u';')
        return false;
    size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos)
        return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

void SplitLines(std::u16string_view text, Profile& profile) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        profile.lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        profile.lines.emplace_back(text.substr(start));
}

// A character that no text file holds: a control character other than tab, line feed and carriage return.
bool IsDamage(uint32_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F;
}

// The start of the line that holds the first damaged character; the text's length when it has none.
template <class Unit> size_t DamagedLineStart(std::basic_string_view<Unit> text) {
    using Unsigned = std::make_unsigned_t<Unit>;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<Unsigned>(text[i]);
        if (IsDamage(c))
            return lineStart;
        if (c == u'\n' || c == u'\r')
            lineStart = i + 1;
    }
    return text.size();
}

// A line that a profile holds: blank, a comment, a section or a key.
bool IsProfileLine(std::u16string_view line) {
    std::u16string_view name, key, value;
    const std::u16string_view trimmed = Trim(line);
    return trimmed.empty() || trimmed.front() == u';' || SectionOf(line, name) || KeyOf(line, key, value);
}

// The file is taken up to its damage: the line with the first byte that no text file holds, and the lines of no
// profile form just before it (bytes appended to a file seldom start with a control character).
bool Decode(std::string_view bytes, Profile& profile) {
    std::u16string text;
    bool damaged = false;
    if (bytes.substr(0, 2) == std::string_view(kUtf16Bom, 2)) {
        profile.encoding = Encoding::Utf16Bom;
        bytes.remove_prefix(2);
        text.resize(bytes.size() / 2);
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        const size_t cut = DamagedLineStart(std::u16string_view(text));
        // An odd byte at the end is no unit of the text.
        damaged = cut < text.size() || bytes.size() % 2 != 0;
        text.resize(cut);
    } else {
        const bool bom = bytes.substr(0, 3) == std::string_view(kUtf8Bom, 3);
        if (bom)
            bytes.remove_prefix(3);
        const size_t cut = DamagedLineStart(bytes);
        damaged = cut < bytes.size();
        bytes = bytes.substr(0, cut);
        if (bom) {
            profile.encoding = Encoding::Utf8Bom;
            MultiByteToWideText(CP_UTF8, 0, bytes, text);
        } else if (MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, text)) {
            profile.encoding = Encoding::Utf8;
        } else {
            profile.encoding = Encoding::Ansi;
            text = AnsiToWide(bytes);
        }
    }
    SplitLines(text, profile);
    if (damaged) {
        while (!profile.lines.empty() && !IsProfileLine(profile.lines.back()))
            profile.lines.pop_back();
        profile.damagedLine = profile.lines.size() + 1;
    }
    return true;
}

std::string Encode(Profile& profile) {
    std::u16string text;
    for (const std::u16string& line : profile.lines)
        text += line + kNewline;
    std::string bytes;
    if (profile.encoding == Encoding::Utf16Bom) {
        bytes.assign(kUtf16Bom, 2);
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes;
    }
    if (profile.encoding == Encoding::Ansi) {
        // ANSI bytes that also form UTF-8 would be read back as other text (the bytes that made the file ANSI may
        // have gone with its damage).
        std::u16string asUtf8;
        if (WideToMultiByteText(kAnsiCodePage, 0, text, bytes) && AnsiToWide(bytes) == text &&
            !(MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, asUtf8) && asUtf8 != text))
            return bytes;
        // Text the ANSI page cannot hold is not lost: the file becomes UTF-8.
        profile.encoding = Encoding::Utf8Bom;
    }
    WideToMultiByteText(CP_UTF8, 0, text, bytes);
    return profile.encoding == Encoding::Utf8Bom ? kUtf8Bom + bytes : bytes;
}

enum class Load { Read, Missing, Failed };

Load ReadFileBytes(LPCWSTR file, std::string& bytes) {
    if (!file || !*file)
        return Load::Failed;
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES)
        return Load::Missing;
    HANDLE h = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Load::Failed;
    DWORD length = SetFilePointer(h, 0, nullptr, FILE_END);
    Load result = Load::Failed;
    if (length == INVALID_SET_FILE_POINTER || length > kLargestProfileFile)
        SetLastError(EFBIG);
    else if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0) {
        bytes.resize(length);
        DWORD read = 0;
        if (length == 0 || (ReadFile(h, bytes.data(), length, &read, nullptr) && read == length))
            result = Load::Read;
    }
    const DWORD error = GetLastError();
    CloseHandle(h);
    SetLastError(error);
    return result;
}

// Writes are read-modify-write of a whole file: one at a time in the process.
std::mutex& WriteLock() {
    static std::mutex lock;
    return lock;
}

// The line range of a section: its header line and the line after its last line; false when missing.
bool FindSection(const Profile& p, std::u16string_view section, size_t& header, size_t& end) {
    for (size_t i = 0; i < p.lines.size(); ++i) {
        std::u16string_view name;
        if (!SectionOf(p.lines[i], name) || !EqualsNoCaseAscii(name, section))
            continue;
        header = i;
        end = i + 1;
        std::u16string_view other;
        while (end < p.lines.size() && !SectionOf(p.lines[end], other))
            ++end;
        return true;
    }
    return false;
}

bool FindKey(const Profile& p, size_t header, size_t end, std::u16string_view key, size_t& line,
             std::u16string_view& value) {
    for (size_t i = header + 1; i < end; ++i) {
        std::u16string_view k;
        if (KeyOf(p.lines[i], k, value) && EqualsNoCaseAscii(k, key)) {
            line = i;
            return true;
        }
    }
    return false;
}

// One write of the profile calls: a null key removes the section, a null value the key.
struct ProfileChange {
    std::u16string section;
    std::optional<std::u16string> key, value;
};

// Line breaks inside a written name or value would make lines of their own: they are kept out.
std::u16string WithoutLineBreaks(std::u16string line) {
    for (char16_t& c : line)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return line;
}

// Applies a change to the lines; false when it changed nothing (a missing key or section removed).
bool ApplyChange(Profile& p, const ProfileChange& change) {
    size_t header = 0, end = 0, line = 0;
    const bool hasSection = FindSection(p, change.section, header, end);
    if (!change.key) {
        if (!hasSection)
            return false;
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(header),
                      p.lines.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    }
    std::u16string_view old;
    const bool hasKey = hasSection && FindKey(p, header, end, *change.key, line, old);
    if (!change.value) {
        if (!hasKey)
            return false;
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(line));
        return true;
    }
    const std::u16string entry = WithoutLineBreaks(*change.key + u"=" + *change.value);
    if (hasKey) {
        // A key given the value it holds leaves the file as it is.
        if (p.lines[line] == entry)
            return false;
        p.lines[line] = entry;
    } else if (hasSection) {
        size_t at = end;
        while (at > header + 1 && Trim(p.lines[at - 1]).empty())
            --at;
        p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
        p.lines.push_back(WithoutLineBreaks(u"[" + change.section + u"]"));
        p.lines.push_back(entry);
    }
    return true;
}

} // namespace

// The writes gathered for one file on this thread.
struct ProfileBatchState {
    std::u16string file;
    std::vector<ProfileChange> changes;
};

namespace {

thread_local ProfileBatchState* openBatch = nullptr;

// The batch of this thread that gathers the writes to file, or null.
ProfileBatchState* BatchOf(LPCWSTR file) {
    return openBatch && file && openBatch->file == file ? openBatch : nullptr;
}

bool LoadProfile(LPCWSTR file, Profile& profile, bool& missing) {
    std::string bytes;
    Load load = ReadFileBytes(file, bytes);
    missing = load == Load::Missing;
    if (load != Load::Read)
        return false;
    return Decode(bytes, profile);
}

// The last parse of each file read, kept while the file's stamp stays the same, as the system keeps its
// profile files in memory. Reads of a large settings file at start-up then parse it once.
struct CachedProfile {
    struct Span {
        std::u16string_view name;
        size_t header;
        size_t end;
    };
    FileStamp stamp;
    Profile profile;
    std::vector<Span> sections; // in file order

    void IndexSections() {
        for (size_t i = 0; i < profile.lines.size(); ++i) {
            std::u16string_view name;
            if (!SectionOf(profile.lines[i], name))
                continue;
            if (!sections.empty())
                sections.back().end = i;
            sections.push_back({name, i, profile.lines.size()});
        }
    }
    // As FindSection over the lines: the first section of that name.
    bool Find(std::u16string_view section, size_t& header, size_t& end) const {
        for (const Span& span : sections)
            if (EqualsNoCaseAscii(span.name, section)) {
                header = span.header;
                end = span.end;
                return true;
            }
        return false;
    }
};

std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<std::u16string, std::shared_ptr<const CachedProfile>>& ProfileCache() {
    static std::unordered_map<std::u16string, std::shared_ptr<const CachedProfile>> cache;
    return cache;
}

void ForgetCachedProfile(LPCWSTR file) {
    std::lock_guard<std::mutex> guard(CacheLock());
    if (file)
        ProfileCache().erase(file);
    else
        ProfileCache().clear();
}

// The parse of a file for reading: from the cache while the file is unchanged. Null when the file cannot be
// read; missing tells a file that does not exist.
std::shared_ptr<const CachedProfile> ReadProfile(LPCWSTR file, bool& missing) {
    missing = false;
    FileStamp stamp;
    bool stamped = StampOfFile(file, stamp);
    if (stamped) {
        std::lock_guard<std::mutex> guard(CacheLock());
        auto found = ProfileCache().find(file);
        if (found != ProfileCache().end() && found->second->stamp == stamp)
            return found->second;
    }
    auto loaded = std::make_shared<CachedProfile>();
    if (!LoadProfile(file, loaded->profile, missing))
        return nullptr;
    loaded->IndexSections();
    FileStamp after;
    std::lock_guard<std::mutex> guard(CacheLock());
    if (stamped && StampOfFile(file, after) && after == stamp && IsStampTrusted(stamp)) {
        loaded->stamp = stamp;
        ProfileCache()[file] = loaded;
    } else if (file) {
        ProfileCache().erase(file);
    }
    return loaded;
}

// As ReadProfile, with the writes this thread's batch gathered for the file applied.
std::shared_ptr<const CachedProfile> ReadProfileWithBatch(LPCWSTR file, bool& missing) {
    std::shared_ptr<const CachedProfile> read = ReadProfile(file, missing);
    const ProfileBatchState* batch = BatchOf(file);
    if (!batch || batch->changes.empty() || (!read && !missing))
        return read;
    auto changed = std::make_shared<CachedProfile>();
    if (read)
        changed->profile = read->profile;
    for (const ProfileChange& change : batch->changes)
        ApplyChange(changed->profile, change);
    changed->IndexSections();
    return changed;
}

// Applies the changes to the file in one replacement of it.
BOOL WriteChanges(LPCWSTR file, const std::vector<ProfileChange>& changes) {
    std::lock_guard<std::mutex> guard(WriteLock());
    ForgetCachedProfile(file);
    Profile p;
    bool missing = false;
    if (!LoadProfile(file, p, missing) && !missing)
        return FALSE;
    // A damaged file is rewritten without its damage even when the change changes nothing.
    bool changed = p.damagedLine != 0;
    for (const ProfileChange& change : changes)
        changed = ApplyChange(p, change) || changed;
    if (!changed)
        return TRUE;
    const std::string bytes = Encode(p);
    const bool written = WriteWholeFile(file, bytes.data(), bytes.size());
    ForgetCachedProfile(file);
    return written ? TRUE : FALSE;
}

DWORD CopyOut(std::u16string_view text, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0)
        return 0;
    DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

// Names each ended by a NUL, and a second NUL after the last; a list cut to fit ends with both NULs in the
// buffer and answers size - 2.
DWORD CopyList(const std::vector<std::u16string_view>& names, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    DWORD used = 0;
    for (std::u16string_view name : names) {
        if (used + name.size() + 2 > size) {
            DWORD room = used < size - 2 ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.data(), room * sizeof(WCHAR));
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size() * sizeof(WCHAR));
        used += static_cast<DWORD>(name.size());
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    if (used == 0)
        buffer[1 < size ? 1 : 0] = 0;
    return used;
}

} // namespace

bool ReadProfileValue(std::string_view bytes, std::u16string_view section, std::u16string_view key,
                      std::u16string& value) {
    Profile p;
    if (bytes.size() > kLargestProfileFile || !Decode(bytes, p))
        return false;
    size_t header, end, line;
    std::u16string_view found;
    if (!FindSection(p, section, header, end) || !FindKey(p, header, end, key, line, found))
        return false;
    value.assign(found);
    return true;
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
    bool missing = false;
    std::shared_ptr<const CachedProfile> cached = ReadProfileWithBatch(file, missing);
    const bool loaded = cached != nullptr;
    static const Profile empty;
    const Profile& p = loaded ? cached->profile : empty;
    if (!section) {
        std::vector<std::u16string_view> names;
        for (size_t i = 0; loaded && i < cached->sections.size(); ++i)
            names.push_back(cached->sections[i].name);
        return CopyList(names, buffer, size);
    }
    size_t header = 0, end = 0, line = 0;
    bool inSection = loaded && cached->Find(section, header, end);
    if (!key) {
        std::vector<std::u16string_view> names;
        for (size_t i = header + 1; inSection && i < end; ++i) {
            std::u16string_view k, v;
            if (KeyOf(p.lines[i], k, v))
                names.push_back(k);
        }
        return CopyList(names, buffer, size);
    }
    std::u16string_view value;
    if (inSection && FindKey(p, header, end, key, line, value))
        return CopyOut(value, buffer, size);
    std::u16string_view fallback = defaultValue ? std::u16string_view(defaultValue) : std::u16string_view();
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.remove_suffix(1);
    return CopyOut(fallback, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
    constexpr DWORD kNumberLength = 64;
    WCHAR text[kNumberLength];
    // A marker no value can hold tells a missing key from an empty value.
    const WCHAR missingMarker[] = {0xFFFF, 0};
    GetPrivateProfileStringW(section, key, missingMarker, text, kNumberLength, file);
    if (text[0] == 0xFFFF && text[1] == 0)
        return static_cast<UINT>(defaultValue);
    const WCHAR* c = text;
    bool negative = *c == u'-';
    if (*c == u'-' || *c == u'+')
        ++c;
    int64_t value = 0;
    for (; *c >= u'0' && *c <= u'9' && value <= INT32_MAX; ++c)
        value = value * 10 + (*c - u'0');
    return static_cast<UINT>(static_cast<int32_t>(negative ? -value : value));
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    // All three null: the system's way of saying that the kept copy of a file must be read again.
    if (!section && !key && !value) {
        ForgetCachedProfile(file);
        return FALSE;
    }
    if (!section || !file)
        return FALSE;
    ProfileChange change{section, key ? std::optional<std::u16string>(key) : std::nullopt,
                         key && value ? std::optional<std::u16string>(value) : std::nullopt};
    if (ProfileBatchState* batch = BatchOf(file)) {
        batch->changes.push_back(std::move(change));
        return TRUE;
    }
    return WriteChanges(file, {change});
}

bool CanReadProfile(LPCWSTR file) {
    if (!file || !*file)
        return true;
    bool missing = false;
    return ReadProfile(file, missing) || missing;
}

size_t ProfileDamagedLine(LPCWSTR file) {
    if (!file || !*file)
        return 0;
    bool missing = false;
    const std::shared_ptr<const CachedProfile> read = ReadProfile(file, missing);
    return read ? read->profile.damagedLine : 0;
}

ProfileWriteBatch::ProfileWriteBatch(LPCWSTR file) {
    if (openBatch || !file)
        return;
    state = std::make_unique<ProfileBatchState>();
    state->file = file;
    openBatch = state.get();
}

ProfileWriteBatch::~ProfileWriteBatch() {
    Commit();
}

BOOL ProfileWriteBatch::Commit() {
    if (!state)
        return TRUE;
    openBatch = nullptr;
    const std::unique_ptr<ProfileBatchState> done = std::move(state);
    return done->changes.empty() ? TRUE : WriteChanges(done->file.c_str(), done->changes);
}

namespace {
std::u16string& WinIniPath() {
    static std::u16string path;
    return path;
}
void ResetWinIniPath() {
    WinIniPath().clear();
}
const GlobalReset winIniReset(ResetWinIniPath);
} // namespace

void SetWinIniPath(LPCWSTR path) {
    WinIniPath() = path ? path : u"";
}

DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size) {
    return GetPrivateProfileStringW(section, key, defaultValue, buffer, size, WinIniPath().c_str());
}

UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue) {
    return GetPrivateProfileIntW(section, key, defaultValue, WinIniPath().c_str());
}

BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
    return WinIniPath().empty() ? FALSE : WritePrivateProfileStringW(section, key, value, WinIniPath().c_str());
}
