#pragma once
// The update check: at start-up (as often as the user chose) or on request, the version file at the address the
// settings name is fetched over https alone, its latest version compared with the installed one, and the user offered
// the download page in the web browser. Nothing fetched is ever run or installed; without an address the check is
// off. The check's values live in the program's registry file. Also the shell's "open" helpers that open documents
// and addresses for the program.

#include "Platform/Win32/WinTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The registry key of the check's values (under HKEY_LOCAL_MACHINE) and their names.
inline constexpr char16_t kUpdateCheckKey[] = u"Software\\Cantorel\\ScorvoLyrette2012\\UpdateCheck";
namespace UpdateValue {
inline constexpr char16_t PerformAutoUpdateCheck[] = u"PerformAutoUpdateCheck";
inline constexpr char16_t UpdateCheckFrequency[] = u"UpdateCheckFrequency";
inline constexpr char16_t LastUpdateCheck[] = u"LastUpdateCheck";
inline constexpr char16_t InstallerVersion[] = u"InstallerVersion";
} // namespace UpdateValue

// "PerformAutoUpdateCheck": check automatically, never, or not decided yet (the user is asked).
namespace AutoUpdateCheck {
inline constexpr DWORD On = 1, Never = 2, Undecided = 3;
} // namespace AutoUpdateCheck
inline constexpr DWORD kDefaultUpdateCheckFrequency = 7;
// The installed version when no installer recorded one: no update is ever offered.
inline constexpr DWORD kUnknownInstallerVersion = 2147483647;

// The dialogs: the settings, the offer of a newer version, the check that failed and the installed version that is
// the latest.
namespace UpdateDialog {
inline constexpr WORD Settings = 1567, Offer = 1566, CheckFailed = 376, UpToDate = 19600;
inline constexpr int SettingsButton = 5;
} // namespace UpdateDialog

// The largest version file read, and the longest download address taken from it.
inline constexpr size_t kVersionFileLimit = 16 * 1024;
inline constexpr size_t kInstallerAddressLimit = 2048;

// What the version file names: its latest version and the address of the download page.
struct VersionFileEntries {
    bool hasLatest = false;
    int32_t latest = 0;
    bool hasAddress = false;
    std::string address;
};
// Reads the lines "key=value" (blanks before the key and after it skipped, keys compared without regard to case)
// until both "Latest Version WIN" (a decimal number) and "Installer URL WIN" are found; true when both are. A number
// that does not start with digits or leaves the 32-bit range, and an address that is not https, is too long or holds
// a blank or control character, count as missing.
bool ReadVersionFile(std::string_view bytes, VersionFileEntries& entries);

// The day number of a date: years since 1900 times 365 plus the day of the year (from 0). Only ever compared with
// other day numbers.
int32_t UpdateDayNumber(std::chrono::sys_days day);
int32_t TodayUpdateDayNumber();

// A value of the check's key; the default when the key or value is missing or is not a number.
DWORD ReadUpdateValue(const char16_t* name, DWORD defaultValue);
// Makes the key when needed; a value that cannot be written is passed over.
void WriteUpdateValue(const char16_t* name, DWORD value);
DWORD GetPerformAutoUpdateCheck();
// At least 1.
DWORD GetUpdateCheckFrequency();
DWORD GetInstallerVersion();
void SetPerformAutoUpdateCheck(DWORD value);
void SetUpdateCheckFrequency(DWORD days);
void SetLastUpdateCheck(int32_t day);

// The version file's address: the settings' "Program Options"/"UpdateCheckAddress"; empty when none is set.
std::string GetUpdateCheckAddress();

// Fetches the body of the address into body (at most kVersionFileLimit bytes); false when it did not all come.
using VersionFileFetch = bool (*)(const std::string& address, std::string& body);
// The fetch the check uses from now on (null: the https fetch); returns the one before.
VersionFileFetch SetVersionFileFetch(VersionFileFetch fetch);
// The https fetch: certificates and host names checked, no other scheme, also not through a redirect.
bool FetchVersionFileOverHttps(const std::string& address, std::string& body);

// The whole check: installed 0 takes the registry's "InstallerVersion". Forced, it always checks and shows its
// result; else as the user's choice and the days since the last check say (nothing without an address). The
// data-version stamp is refreshed either way.
void RunUpdateCheck(DWORD installed, bool forced);
void CheckLatestVersion(DWORD installed, int32_t today, bool show);
void OfferUpdate(int32_t today, const std::string& address);
// The settings dialog; true on OK.
bool RunUpdateSettingsDialog(HWND owner);
int UpdateSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Whether the shell took the path or address; when it did not and report is set, alert 8408.
bool OpenWithShell(const char* pathOrAddress, bool report);
// The same with the text of a string resource (at most 255 characters).
bool OpenStringWithShell(UINT stringId, bool report);
