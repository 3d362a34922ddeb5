#pragma once
// The registry calls that the system makes, over a settings file of our own: keys by path under the three roots
// the system uses, values by name and type, the unnamed value as the key's default. Every change rewrites the
// file in one step (a new file renamed over the old). A damaged file is never rewritten: reads and writes then
// answer ERROR_BADDB and the file stays as it was.
//
// File format (UTF-8 text, one item a line, CR LF or LF):
//   "SCVREG 1"                         first line
//   [HKEY_CURRENT_USER\Software\Name]  a key, by its full path
//   @=sz:"text"                        the default value; "name"=... a named one
//   "name"=dword:0000001f              a REG_DWORD, eight hex digits
//   "name"=hex(3):01,ff                any other type (decimal) as bytes
// Texts and names are quoted with \\, \", \r, \n and \t escapes. Lines starting with ';' and empty lines are
// skipped.

#include "Platform/Win32/WinTypes.h"

#include <string>
#include <string_view>

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_REGISTRY_KEY_MISSING = 2; // ERROR_FILE_NOT_FOUND of the registry calls
constexpr LONG ERROR_REGISTRY_NO_HANDLE = 4;   // ERROR_TOO_MANY_OPEN_FILES: every key handle is taken
constexpr LONG ERROR_REGISTRY_ACCESS_DENIED = 5;
constexpr LONG ERROR_REGISTRY_INVALID_HANDLE = 6;
constexpr LONG ERROR_REGISTRY_BAD_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_CANTWRITE = 1013;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// The largest registry file read; a larger one counts as damaged.
inline constexpr size_t kLargestRegistryFile = 4 * 1024 * 1024;

// The file that holds the keys; until it is set every call fails with ERROR_CANTWRITE or, for reads,
// ERROR_REGISTRY_KEY_MISSING. Closes no handle: open handles keep naming their keys.
void SetRegistryFile(const WCHAR* path);
const std::u16string& GetRegistryFile();

// Creates the key and every missing key above it. disposition (may be null) tells whether it was new.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     void* security, HKEY* result, DWORD* disposition);
// ERROR_REGISTRY_KEY_MISSING when the key does not exist. A null or empty sub-key opens the key itself again.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCloseKey(HKEY key);
// A null or empty name is the default value. With null data only the size (and type) is answered; with a size
// too small ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// Removes a key that has no sub-keys (ERROR_REGISTRY_ACCESS_DENIED when it has some), with its values.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// The parse of a file's bytes (for tests and fuzzing): false when it is damaged. When it is not, count gets the
// number of keys and the bytes written back from the parse are in rewritten.
bool ParseRegistryText(std::string_view bytes, size_t& count, std::string& rewritten);
