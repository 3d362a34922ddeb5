/*
 * Keeps the settings record, moves it to and from the user's registry, and supplies the message
 * boxes and divider text helpers. The record is stored as one binary block, so its packed layout
 * is also the storage format, and a change to its size makes earlier stored blocks unreadable.
 * Loading starts from the defaults and replaces them only with a complete block.
 */
#include "Scv/PlugIns/Notation/SplitMark/SplitMark.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cstdio>
#include <cstring>

namespace splitmark {
namespace {

constexpr char16_t kSettingsKey[] = u"Software\\XQPlugins\\splitmark";
constexpr char16_t kSettingsValue[] = u"UserDialog";
// An empty resource text counts as a failure too.
bool XQFX_LoadString(unsigned id, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    return pdk::LoadPlugInString(id, buffer, size) && buffer[0];
}

} // namespace

structDialogRecord& Settings() {
    static structDialogRecord settings{};
    return settings;
}

// Leaves ok, reserved and pageCount alone; the dialog sets ok and pageCount itself when it starts.
void XQD_REG_ResetToDefaults(structDialogRecord& record) {
    record.firstPage = 1;
    record.lastPage = 1;
    record.leftAdjust = 0;
    record.rightAdjust = 0;
    record.verticalAdjust = 0;
    record.fontSize = 14;
    record.verticalPlacement = 0;
    record.pageRange = 0;
    record.rightSide = 1;
    record.leftSide = 1;
}

LONG XQD_REG_LoadCurrentSettings(structDialogRecord& record) {
    XQD_REG_ResetToDefaults(record);
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    structDialogRecord stored{};
    DWORD type = 0, size = sizeof stored;
    const LONG read = RegQueryValueExW(key, kSettingsValue, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size);
    // Read into a temporary first, so a value of another type or length never reaches the record.
    // Only a binary value of exactly 34 bytes is taken.
    if (read == ERROR_SUCCESS && type == REG_BINARY && size == sizeof stored)
        record = stored;
    RegCloseKey(key);
    return read;
}

LONG XQD_REG_SaveCurrentSettings(const structDialogRecord& record) {
    HKEY key = nullptr;
    const LONG made = RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                      nullptr, &key, nullptr);
    if (made != ERROR_SUCCESS)
        return made;
    const LONG written =
        RegSetValueExW(key, kSettingsValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&record), sizeof record);
    RegCloseKey(key);
    return written;
}

int16_t XQFX_MessageBoxID(HWND owner, unsigned text, unsigned caption, UINT type) {
    // Zeroed buffers give an empty text or title when a string cannot be loaded.
    char message[501] = {}, title[201] = {};
    XQFX_LoadString(text, message, sizeof message);
    XQFX_LoadString(caption, title, sizeof title);
    return static_cast<int16_t>(MessageBoxW(owner, Utf8ToUtf16(message).c_str(), Utf8ToUtf16(title).c_str(), type));
}

// With the font missing, the user may still go on by answering Yes.
bool XQD_UI_DisplayFontWarningMessage(HWND owner) {
    if (IsFontFamilyInstalled(Utf8ToUtf16(kDividerFont).c_str()))
        return true;
    return XQFX_MessageBoxID(owner, kNoFont, kNoFont + kCaptionOffset, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DividerText(int16_t size, char* text, size_t room) {
    char format[96];
    // The doubled percent sign survives the first pass as %d, which the second fills in: size 14
    // gives ^size(14).
    std::snprintf(format, sizeof format, "^font(%s)^size(%%d)^efx(plain)\xBB", kDividerFont);
    std::snprintf(text, room, format, size);
}

// Compares only the start and the end, so dividers of different sizes all match.
bool IsDividerText(const char* text) {
    static constexpr char kStart[] = "^font(BurinetFontSet";
    static constexpr char kEnd[] = ")^efx(plain)\xBB";
    const size_t length = std::strlen(text), end = sizeof kEnd - 1;
    return std::strncmp(text, kStart, sizeof kStart - 1) == 0 && length >= end &&
           std::strcmp(text + length - end, kEnd) == 0;
}

int16_t AutoCalcVAdjust(int16_t fontSize) {
    // Whole-number arithmetic, 5.2 per point rounded down: 14 gives 728 / 10 = 72.
    return static_cast<int16_t>(fontSize * 52 / 10);
}

} // namespace splitmark
