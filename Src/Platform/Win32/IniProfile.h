#pragma once
// INI files as the Win32 profile calls read and write them: "[section]" lines and "key=value" lines; section
// and key names compare without letter case and the first match wins; a missing file reads as the defaults.
// A write keeps every other line of the file as it was and replaces the file in one step; writes within the
// process are serialised, so that two writers never lose each other's keys. Files are read in their own
// encoding (UTF-16 or UTF-8 with a byte-order mark, UTF-8, else the ANSI code page) and written back in it.
// The parse of a file is kept between reads while the file stays unchanged (same identity, size and times, and
// not changed in the last moments), so that many reads of one file parse it once.

#include "Platform/Win32/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>

// Files larger than this are not read (the defaults answer; CanReadProfile tells) and never rewritten.
inline constexpr size_t kLargestProfileFile = 16 * 1024 * 1024;

// The value, trimmed of blanks and of one pair of enclosing quotes, into buffer (size units); the default (its
// trailing blanks removed) when the file, section or key is missing. A null key lists the section's keys, a null
// section the file's sections, each ended by a NUL and the list by a second one. Returns the units copied
// without the final NUL; a value cut to fit gives size - 1, a cut list size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// The leading decimal number of the value (a sign allowed); the default when the key is missing, 0 when the
// value does not start with a number.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets the key's value, adding the key (at the end of its section) or the section (at the end of the file) when
// missing. A null value removes the key, a null key the whole section. FALSE when the file cannot be read or
// written (GetLastError tells why; EFBIG for a file too large to read); the file is then unchanged. All three
// null: the kept parse of the file is dropped (FALSE).
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);

// False (GetLastError tells why) when the named file exists and cannot be read, so that its reads give the
// defaults.
bool CanReadProfile(LPCWSTR file);
// A file is read up to its damage: the line holding the first character that no text file holds (a control
// character other than tab, line feed and carriage return; in a UTF-16 file also an odd last byte), with the lines
// of no profile form just before it. Reads see the file up to there; the next write rewrites it without the rest.
// The line (counted from 1) where the damage begins; 0 when the file is whole, missing or cannot be read.
size_t ProfileDamagedLine(LPCWSTR file);

// Gathers the writes this thread makes to one file until Commit, which makes them all in one replacement of the
// file; meanwhile the gathered writes answer TRUE and the reads of the file on this thread see them. A batch made
// while another is open on the thread gathers nothing (its writes go where they would without it).
struct ProfileBatchState;
class ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(LPCWSTR file);
    // Commits what is left.
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
    // As one WritePrivateProfileStringW of every gathered write; later writes are no longer gathered.
    BOOL Commit();

private:
    std::unique_ptr<ProfileBatchState> state;
};

// WIN.INI: the profile calls without a file act on the file start-up names here (until then reads give the
// defaults and writes fail).
void SetWinIniPath(LPCWSTR path);
DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size);
UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue);
BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value);

// The parse of a file's bytes (for tests and fuzzing): the value of section.key as the reads above would give it,
// or false when missing.
bool ReadProfileValue(std::string_view bytes, std::u16string_view section, std::u16string_view key,
                      std::u16string& value);
