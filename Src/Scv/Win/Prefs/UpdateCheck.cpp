/*
 * Decides whether a version check is due, fetches a small text file, reads two entries from it and
 * answers with one of three result dialogs. RunUpdateCheck is the way in: it weighs the user's
 * choice and the days passed, then hands over to CheckLatestVersion, which fetches through
 * fetchInUse, parses with ReadVersionFile and may end in OfferUpdate. The choice, the interval and
 * the last day are not cached but read from the registry when needed, so what the settings dialog
 * saves in the middle of a check counts at once. The day stored at the end of a check decides when
 * the next automatic one is due.
 */
#include "Scv/Win/Prefs/UpdateCheck.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PrivateTempFolder.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/ShellOpen.h"
#include "Platform/Win32/UrlDownload.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/UserFolders.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>

namespace {

constexpr SettingID kUpdateCheckAddressSetting =
    MakeSettingID(ProgramString::SectionProgramOptions, LibraryString::UpdateCheckAddressKey);
constexpr std::string_view kLatestVersionKey = "Latest Version WIN";
constexpr std::string_view kInstallerAddressKey = "Installer URL WIN";
constexpr std::string_view kSecureScheme = "https://";
constexpr const char* kUpdateAgent = "Scorvo";
// The version file as downloaded, before it is read.
constexpr char16_t kVersionDownloadName[] = u"TempInetFile";
constexpr int kDaysPerYearNumber = 365;
constexpr int kFirstYear = 1900;
constexpr int kShownNormally = 1;
constexpr int kResourceTextLength = 256;

// The settings dialog's items: automatic checks, none, and the days between checks with their labels.
constexpr int kAutomaticItem = 5, kNeverItem = 6, kEveryLabel = 7, kDaysItem = 8, kDaysLabel = 9;

// CheckLatestVersion calls through this pointer without testing it. It is never null, because
// SetVersionFileFetch turns null into the https fetch.
VersionFileFetch fetchInUse = FetchVersionFileOverHttps;
const GlobalReset fetchReset([] { fetchInUse = FetchVersionFileOverHttps; });

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Folds ASCII letters only, so the result does not depend on the locale. Texts of different
// lengths are unequal, since std::equal gets both ends.
bool SameKey(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// A decimal number as "%d" reads it: blanks, a sign, digits; the rest of the text is passed over.
bool ReadLatestVersion(std::string_view value, int32_t& number) {
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    // std::from_chars skips no blanks and takes no plus sign, so both are removed by hand before
    // it runs.
    const bool negative = !value.empty() && value.front() == '-';
    if (!value.empty() && (value.front() == '+' || negative))
        value.remove_prefix(1);
    int64_t magnitude = 0;
    // Parsing stops at the first character that is not a digit: "2012b" gives 2012. Text without
    // digits, or a number too large for 64 bits, sets the error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), magnitude);
    if (error != std::errc() || end == value.data())
        return false;
    // The sign and the range test work on 64 bits, so that 2147483648 is seen as too large and
    // refused instead of wrapping to a negative version.
    const int64_t signedNumber = negative ? -magnitude : magnitude;
    if (signedNumber < std::numeric_limits<int32_t>::min() || signedNumber > std::numeric_limits<int32_t>::max())
        return false;
    number = static_cast<int32_t>(signedNumber);
    return true;
}

// Only a secure web address is handed to the browser, and nothing in it that a shell or a desktop could split.
bool IsOfferedAddress(std::string_view address) {
    if (address.size() <= kSecureScheme.size() || address.size() > kInstallerAddressLimit ||
        !SameKey(address.substr(0, kSecureScheme.size()), kSecureScheme))
        return false;
    // The cast to unsigned matters: where char is signed, bytes from 0x80 up would be negative and
    // count as control characters. With it, UTF-8 bytes beyond ASCII pass.
    return std::all_of(address.begin(), address.end(),
                       [](char c) { return static_cast<unsigned char>(c) > ' ' && c != '\x7f'; });
}

// The dialogs of a result: OK and Cancel end them, the settings button opens the settings over them.
int UpdateResultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // The settings button has the same number, 5, as kAutomaticItem. The two do not clash, because
    // each belongs to another dialog with its own procedure.
    if (id == UpdateDialog::SettingsButton)
        RunUpdateSettingsDialog(dialog);
    else if (id == IDOK || id == IDCANCEL)
        EndDialogWithResult(dialog, id);
    return 1;
}

int RunUpdateResultDialog(WORD templateId) {
    return RunModalDialog(templateId, UpdateResultDialogProc, MainWindowHandle(), nullptr, ResourceLibraryHandle);
}

void EnableDaysItems(HWND dialog, bool enabled) {
    for (int id : {kEveryLabel, kDaysItem, kDaysLabel})
        SetDlgItemEnabled(dialog, id, enabled);
}

} // namespace

// The first usable line for each key wins. A line whose value is refused does not set its flag, so
// a later line with the same key can still supply the value. Section lines such as "[Version]"
// hold no equals sign and are skipped, so the keys count wherever they stand.
bool ReadVersionFile(std::string_view bytes, VersionFileEntries& entries) {
    entries = {};
    while (!bytes.empty() && !(entries.hasLatest && entries.hasAddress)) {
        // On a last line without a line feed, find gives npos. The two std::min calls turn that
        // into "up to the end" and keep remove_prefix within the text.
        const size_t lineEnd = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, lineEnd);
        bytes.remove_prefix(std::min(lineEnd + 1, bytes.size()));
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        const size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && IsBlank(key.back()))
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        // Cuts the carriage return of a CR LF line end. Other blanks stay in the value:
        // ReadLatestVersion skips those before a number, while an address with a blank before or
        // after it is refused.
        value = value.substr(0, value.find('\r'));
        if (value.empty())
            continue;
        if (!entries.hasLatest && SameKey(key, kLatestVersionKey))
            entries.hasLatest = ReadLatestVersion(value, entries.latest);
        else if (!entries.hasAddress && SameKey(key, kInstallerAddressKey) && IsOfferedAddress(value)) {
            entries.address.assign(value);
            entries.hasAddress = true;
        }
    }
    return entries.hasLatest && entries.hasAddress;
}

// Every year counts as 365 days, so the last day of a leap year shares its number with the next
// day: 31 December 2024 gives 124 * 365 + 365 = 45625, and 1 January 2025 gives 125 * 365 + 0 =
// 45625. The numbers never run backwards.
int32_t UpdateDayNumber(std::chrono::sys_days day) {
    using namespace std::chrono;
    const year_month_day date{day};
    const int dayOfYear = (day - sys_days{date.year() / January / 1}).count();
    return (static_cast<int>(date.year()) - kFirstYear) * kDaysPerYearNumber + dayOfYear;
}

// The system clock counts in UTC, so the day changes at midnight UTC and not at local midnight.
int32_t TodayUpdateDayNumber() {
    return UpdateDayNumber(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

DWORD ReadUpdateValue(const char16_t* name, DWORD defaultValue) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return defaultValue;
    // Type and size are checked as well as the result, so that a text stored under the name gives
    // the default instead of its bytes read as a number.
    DWORD value = 0, type = REG_NONE, size = sizeof value;
    const bool read =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value;
    RegCloseKey(key);
    return read ? value : defaultValue;
}

void WriteUpdateValue(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

DWORD GetPerformAutoUpdateCheck() {
    return ReadUpdateValue(UpdateValue::PerformAutoUpdateCheck, AutoUpdateCheck::Undecided);
}

DWORD GetUpdateCheckFrequency() {
    // A stored 0 would make a check due again on the same day, and OfferUpdate would store
    // tomorrow's number.
    return std::max<DWORD>(1, ReadUpdateValue(UpdateValue::UpdateCheckFrequency, kDefaultUpdateCheckFrequency));
}

DWORD GetInstallerVersion() {
    return ReadUpdateValue(UpdateValue::InstallerVersion, kUnknownInstallerVersion);
}

void SetPerformAutoUpdateCheck(DWORD value) {
    WriteUpdateValue(UpdateValue::PerformAutoUpdateCheck, value);
}

void SetUpdateCheckFrequency(DWORD days) {
    WriteUpdateValue(UpdateValue::UpdateCheckFrequency, days);
}

void SetLastUpdateCheck(int32_t day) {
    // The day is kept as the bits of an unsigned value; RunUpdateCheck casts it back to int32_t.
    WriteUpdateValue(UpdateValue::LastUpdateCheck, static_cast<DWORD>(day));
}

std::string GetUpdateCheckAddress() {
    WCHAR address[kInstallerAddressLimit + 1] = {};
    ReadSettingString(kUpdateCheckAddressSetting, u"", address, kInstallerAddressLimit + 1);
    return Utf16ToUtf8(std::u16string_view(address));
}

VersionFileFetch SetVersionFileFetch(VersionFileFetch fetch) {
    const VersionFileFetch before = fetchInUse;
    fetchInUse = fetch ? fetch : FetchVersionFileOverHttps;
    return before;
}

bool FetchVersionFileOverHttps(const std::string& address, std::string& body) {
    body.clear();
    // The file lies in a folder of this process alone, which goes with everything in it.
    const PrivateTempFolder folder(TempFolderPath);
    const std::string path = folder.FilePathUtf8(kVersionDownloadName);
    if (path.empty() || !DownloadUrlToFile(path.c_str(), address.c_str(), kUpdateAgent, kVersionFileLimit, true))
        return false;
    std::ifstream file(path, std::ios::binary);
    // One byte more than the limit is asked for, so a file that is too large shows itself: 16385
    // bytes read means refusal. A shorter file puts the stream in a failed state, which is
    // expected; gcount still tells how much arrived.
    char bytes[kVersionFileLimit + 1];
    file.read(bytes, sizeof bytes);
    body.assign(bytes, static_cast<size_t>(file.gcount()));
    return body.size() <= kVersionFileLimit;
}

void RunUpdateCheck(DWORD installed, bool forced) {
    const int32_t today = TodayUpdateDayNumber();
    bool show = forced;
    if (!forced) {
        // Without a stored day the 0 makes the gap the whole day number, some 45000, so the first
        // automatic check is due under any usual interval.
        const int64_t since = int64_t{today} - static_cast<int32_t>(ReadUpdateValue(UpdateValue::LastUpdateCheck, 0));
        bool check = false;
        // Without an address an undecided user is not asked either.
        if (!GetUpdateCheckAddress().empty()) {
            switch (GetPerformAutoUpdateCheck()) {
            case AutoUpdateCheck::On:
                check = since >= int64_t{GetUpdateCheckFrequency()};
                break;
            case AutoUpdateCheck::Undecided:
                RunUpdateSettingsDialog(MainWindowHandle());
                // The dialog's OK has just saved the choice, so it is read again. Choosing
                // automatic checks at once, whatever the interval, and shows the result. After
                // Cancel the choice is still undecided, and the next unforced run asks again.
                check = show = GetPerformAutoUpdateCheck() == AutoUpdateCheck::On;
                break;
            default:
                break;
            }
        }
        if (!check) {
            RefreshDataVersion();
            return;
        }
    }
    CheckLatestVersion(installed, today, show);
    RefreshDataVersion();
}

void CheckLatestVersion(DWORD installed, int32_t today, bool show) {
    const std::string address = GetUpdateCheckAddress();
    std::string body;
    VersionFileEntries entries;
    // The address is tested again because a forced check comes here without the test in
    // RunUpdateCheck. The body's size is tested again because fetchInUse may be another function
    // than the https fetch. A failure stores no day, so an automatic check is tried again on the
    // next run.
    if (address.empty() || !fetchInUse(address, body) || body.size() > kVersionFileLimit ||
        !ReadVersionFile(body, entries)) {
        if (show)
            RunUpdateResultDialog(UpdateDialog::CheckFailed);
        return;
    }
    if (installed == 0)
        installed = GetInstallerVersion();
    // Both sides are widened to 64 bits. Compared as DWORD, a latest version of -1 would become
    // 4294967295 and look newer than any other. The offer appears even when show is false; only
    // the other two results stay silent then.
    if (int64_t{installed} < int64_t{entries.latest}) {
        OfferUpdate(today, entries.address);
        return;
    }
    if (show)
        RunUpdateResultDialog(UpdateDialog::UpToDate);
    SetLastUpdateCheck(today);
}

void OfferUpdate(int32_t today, const std::string& address) {
    if (RunUpdateResultDialog(UpdateDialog::Offer) == IDOK) {
        OpenWithShell(address.c_str(), true);
        SetLastUpdateCheck(today);
        return;
    }
    // The next day's automatic check asks again.
    SetLastUpdateCheck(static_cast<int32_t>(int64_t{today} - GetUpdateCheckFrequency() + 1));
}

bool RunUpdateSettingsDialog(HWND owner) {
    return RunModalDialogBool(UpdateDialog::Settings, UpdateSettingsDialogProc, owner, nullptr, ResourceLibraryHandle);
}

int UpdateSettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, kDaysItem,
                      ReadUpdateValue(UpdateValue::UpdateCheckFrequency, kDefaultUpdateCheckFrequency), FALSE);
        // Only a stored "never" selects the second button, so an undecided user sees automatic
        // checks preselected.
        const bool never = GetPerformAutoUpdateCheck() == AutoUpdateCheck::Never;
        CheckRadioButton(dialog, kAutomaticItem, kNeverItem, never ? kNeverItem : kAutomaticItem);
        EnableDaysItems(dialog, !never);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kAutomaticItem:
    case kNeverItem:
        CheckRadioButton(dialog, kAutomaticItem, kNeverItem, LOWORD(wParam));
        EnableDaysItems(dialog, LOWORD(wParam) == kAutomaticItem);
        return 1;
    // Nothing is written to the registry before OK, so Cancel leaves the stored choice and
    // interval as they were.
    case IDOK: {
        SetPerformAutoUpdateCheck(IsDlgItemChecked(dialog, kAutomaticItem) ? AutoUpdateCheck::On
                                                                           : AutoUpdateCheck::Never);
        BOOL number = FALSE;
        const UINT days = GetDlgItemInt(dialog, kDaysItem, &number, FALSE);
        // Text that is no number, and 0, become 1. The days are saved with "never" too, so the
        // interval is kept for a later change of mind.
        SetUpdateCheckFrequency(number && days > 1 ? days : 1);
        EndDialogBool(dialog, 1);
        return 1;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

bool OpenWithShell(const char* pathOrAddress, bool report) {
    // ShellExecute reports success by a value above 32; values up to 32 are error codes.
    const bool opened = ShellExecuteA(nullptr, "open", pathOrAddress, "", "", kShownNormally) > 32;
    if (!opened && report)
        AlertBox(MainWindowHandle(), MB_OK | MB_ICONERROR, LibraryString::ShellOpenFailedAlert);
    return opened;
}

bool OpenStringWithShell(UINT stringId, bool report) {
    char text[kResourceTextLength] = {};
    LoadStringResourceA(stringId, text, kResourceTextLength);
    return OpenWithShell(text, report);
}
