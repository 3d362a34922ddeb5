/*
 * Turns a settings id into a section and key name and reads or writes that entry of the profile
 * file at SettingsFilePath. Single writes pass their result through Saved, which reports a failure
 * once and forgets it after a real save. A SettingsSave gathers the writes made while it lives and
 * passes the result of its commit through the same function. Number lists, colours and remembered
 * answers to questions are built on these calls. SettingsFilePath has to be filled before use,
 * since an empty path also silences the failure messages.
 */
#include "Scv/Win/Prefs/Settings.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/NumberScan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

WCHAR SettingsFilePath[MAX_PATH] = {};

namespace {

constexpr int kIntTextLength = 20;
constexpr DWORD kIfMissingLength = 127;
constexpr int kListKeyLength = 20;
constexpr DWORD kListLineLength = 140;
constexpr int kListGroup = 10;
constexpr DWORD kColorTextLength = 128;
constexpr int kQuestionLength = 512;

constexpr WORD kQuestionDialog = 417;
constexpr int kQuestionTextItem = 10;
constexpr int kDontAskAgainItem = 11;
constexpr int kYesCommand = 6;
constexpr int kNoCommand = 7;
constexpr int kCancelCommand = 2;

COLORREF customColors[kCustomColorCount];
// The error of the settings file last reported, until a save succeeds: the same failure is told once.
std::optional<DWORD> reportedError;
// The damage of the settings file is told once: the next save rewrites the file without it.
bool damageReported = false;
// The number of SettingsSave objects not yet finished. While it is above zero, a successful write
// proves only that the text was gathered.
int openSaves = 0;

void ResetSettings() {
    SettingsFilePath[0] = 0;
    reportedError.reset();
    damageReported = false;
    openSaves = 0;
    std::fill(std::begin(customColors), std::end(customColors), WhiteColor);
}
const GlobalReset settingsReset(ResetSettings);
// customColors has no initialiser of its own, so this call during static initialisation gives it
// its starting white. It stands below the variables it sets.
const bool settingsReady = (ResetSettings(), true);

// Both names of one id, loaded together for a single profile call: 0x00120034 gives section string
// 0x12 and key string 0x34.
struct Names {
    WCHAR section[kSettingNameLength];
    WCHAR key[kSettingNameLength];
    explicit Names(SettingID id) {
        LoadSettingName(SettingSectionOf(id), section);
        LoadSettingName(SettingKeyOf(id), key);
    }
};

// Until start-up names the settings file there is none to tell of.
void ReportSettingsFile(UINT messageId, DWORD error) {
    // An empty reportedError equals no error code, so the first failure is always told. A
    // different code later is told as well and takes its place.
    if (error == reportedError || SettingsFilePath[0] == 0)
        return;
    reportedError = error;
    AlertBox(nullptr, MB_OK | MB_ICONWARNING, messageId, SettingsFilePath, SystemErrorText(error).c_str());
}

// The result of a write of the settings file: a failure is reported.
bool Saved(BOOL written) {
    // GetLastError has to be read before another system call can replace it. A success clears the
    // remembered error only when no save is open, because only then has the file itself been
    // written.
    if (!written)
        ReportSettingsFile(LibraryString::SettingsNotSavedAlert, GetLastError());
    else if (openSaves == 0)
        reportedError.reset();
    return written;
}

bool WriteNumber(SettingID id, int value) {
    // Twenty units are ample: the longest int, -2147483648, takes 11 and the terminating zero.
    WCHAR text[kIntTextLength];
    _snwprintf_s(text, kIntTextLength, _TRUNCATE, u"%d", value);
    return WriteSettingString(id, text);
}

void FormatListKey(const WCHAR* keyFormat, int first, WCHAR* key) {
    if (_snwprintf_s(key, kListKeyLength, _TRUNCATE, keyFormat, first) < 0)
        key[kListKeyLength - 1] = 0;
}

bool ReadFlag(SettingID id, bool defaultValue) {
    return ReadSettingBool(id, defaultValue ? 1 : 0);
}

bool ReplaceFlag(SettingID id, bool defaultValue, bool value) {
    // The old value must be read before the write replaces it. It is returned whether or not the
    // write succeeds.
    bool old = ReadFlag(id, defaultValue);
    WriteSettingBool(id, value ? 1 : 0);
    return old;
}

// A colour setting: its text as an unsigned decimal number; an empty text keeps the colour.
void ReadColor(SettingID id, COLORREF& color) {
    WCHAR text[kColorTextLength];
    if (ReadSettingString(id, u"", text, kColorTextLength) == 0)
        return;
    uint64_t value = 0;
    // Reading stops at the first character that is not a digit, so "12x" gives 12 and "x" gives 0.
    // The value is capped at each step, so "4294967296" gives 4294967295, and the 64-bit product
    // cannot overflow however many digits follow.
    for (const WCHAR* c = text; *c >= u'0' && *c <= u'9'; ++c)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*c - u'0'), UINT32_MAX);
    color = static_cast<COLORREF>(value);
}

bool WriteColor(SettingID id, COLORREF color) {
    WCHAR text[kIntTextLength];
    _snwprintf_s(text, kIntTextLength, _TRUNCATE, u"%u", color);
    return WriteSettingString(id, text);
}

// What AskRemembered hands to the dialog procedure. The argument pointers are borrowed and must
// stay valid until the dialog ends.
struct Question {
    SettingID setting;
    UINT messageId;
    const WCHAR* arguments[3];
};

} // namespace

void LoadSettingName(uint16_t id, WCHAR* name) {
    // Cleared first, as the result of the load is not looked at.
    name[0] = 0;
    LoadStringResource(id, name, kSettingNameLength);
}

DWORD ReadSettingString(SettingID id, LPCWSTR defaultText, LPWSTR buffer, DWORD size) {
    Names names(id);
    return GetPrivateProfileStringW(names.section, names.key, defaultText ? defaultText : u"", buffer, size,
                                    SettingsFilePath);
}

int ReadSettingInt(SettingID id, int defaultValue) {
    Names names(id);
    return static_cast<int>(GetPrivateProfileIntW(names.section, names.key, defaultValue, SettingsFilePath));
}

int ReadSettingIntInRange(SettingID id, int defaultValue, int low, int high) {
    const int value = ReadSettingInt(id, defaultValue);
    // With a range of 1 to 10 and a default of 4, a stored 10 is kept and a stored 12 gives 4. The
    // default itself is not tested against the range.
    return value >= low && value <= high ? value : defaultValue;
}

bool ReadSettingBool(SettingID id, int defaultValue) {
    Names names(id);
    // Only the low byte of the default counts, so a default of 256 means false.
    return GetPrivateProfileIntW(names.section, names.key, defaultValue & 0xFF, SettingsFilePath) != 0;
}

bool CheckSettingsFile() {
    if (!CanReadProfile(SettingsFilePath)) {
        ReportSettingsFile(LibraryString::SettingsNotReadAlert, GetLastError());
        return false;
    }
    if (const size_t line = ProfileDamagedLine(SettingsFilePath); line != 0 && !damageReported) {
        damageReported = true;
        AlertBox(nullptr, MB_OK | MB_ICONWARNING, LibraryString::SettingsDamagedAlert, SettingsFilePath,
                 static_cast<int>(line));
    }
    return true;
}

SettingsSave::SettingsSave() : batch(SettingsFilePath) {
    ++openSaves;
}

SettingsSave::~SettingsSave() {
    Finish();
}

bool SettingsSave::Finish() {
    // Makes Finish repeatable: the destructor calls it again after an explicit call, and the
    // second call only returns the first result.
    if (finished)
        return saved;
    finished = true;
    // This save must leave the count before Saved looks at it, or a successful outermost commit
    // would never clear the reported error. An inner save still finds the outer one counted and
    // leaves the error alone.
    --openSaves;
    saved = Saved(batch.Commit());
    return saved;
}

bool WriteSettingString(SettingID id, LPCWSTR text) {
    Names names(id);
    return Saved(WritePrivateProfileStringW(names.section, names.key, text, SettingsFilePath));
}

bool WriteSettingInt(SettingID id, int value) {
    return WriteNumber(id, value);
}

bool WriteSettingBool(SettingID id, int value) {
    // Only the low byte is stored: 1 is written as "1", but 256 as "0".
    return WriteNumber(id, value & 0xFF);
}

bool WriteSettingIfMissing(SettingID id, LPCWSTR text) {
    WCHAR current[kIfMissingLength];
    // A key that is present with an empty text counts as missing. Only whether something was
    // copied matters, so a long value cut to the buffer does no harm.
    if (ReadSettingString(id, u"", current, kIfMissingLength) > 0)
        return false;
    return WriteSettingString(id, text);
}

bool WriteSettingIntIfMissing(SettingID id, int value) {
    WCHAR text[kIntTextLength];
    // The low 16 bits are taken as a signed number: 65535 is stored as "-1" and 40000 as "-25536".
    _snwprintf_s(text, kIntTextLength, _TRUNCATE, u"%d", static_cast<int>(static_cast<int16_t>(value & 0xFFFF)));
    return WriteSettingIfMissing(id, text);
}

bool ReadSettingList(int32_t* values, int count, uint16_t section, const WCHAR* keyFormat, int limit) {
    if (!values || !keyFormat || count <= 0)
        return false;
    // Nothing is stored past the caller's array, whatever limit a stored count gave.
    const int last = std::min(limit, count);
    bool found = false;
    WCHAR sectionName[kSettingNameLength];
    LoadSettingName(section, sectionName);
    for (int first = 0; first < count; first += kListGroup) {
        WCHAR key[kListKeyLength];
        FormatListKey(keyFormat, first, key);
        WCHAR line[kListLineLength];
        if (GetPrivateProfileStringW(sectionName, key, u"", line, kListLineLength, SettingsFilePath) == 0)
            continue;
        found = true;
        int32_t numbers[kListGroup];
        const int scanned = ScanDecimalNumbers(line, numbers, kListGroup);
        for (int i = 0; i < scanned && first + i < last; ++i)
            values[first + i] = numbers[i];
    }
    return found;
}

bool WriteSettingList(const int32_t* values, int count, uint16_t section, const WCHAR* keyFormat) {
    if (!values || !keyFormat || count <= 0)
        return true;
    // Opened before the loop so that all groups reach the file in one write.
    SettingsSave save;
    WCHAR sectionName[kSettingNameLength];
    LoadSettingName(section, sectionName);
    WCHAR format[kListLineLength];
    // The loaded format must ask for no more than the ten long values passed to it below.
    LoadStringResource(ProgramString::SettingNumberListFormat, format, kListLineLength);
    for (int first = 0; first < count; first += kListGroup) {
        WCHAR key[kListKeyLength];
        FormatListKey(keyFormat, first, key);
        // Zeros fill up the last group: a count of 12 writes two values and eight zeros under the
        // key for 10.
        int32_t n[kListGroup] = {};
        for (int i = 0; i < kListGroup && first + i < count; ++i)
            n[i] = values[first + i];
        WCHAR line[kListLineLength];
        _snwprintf_s(line, kListLineLength, _TRUNCATE, format, long{n[0]}, long{n[1]}, long{n[2]}, long{n[3]},
                     long{n[4]}, long{n[5]}, long{n[6]}, long{n[7]}, long{n[8]}, long{n[9]});
        WritePrivateProfileStringW(sectionName, key, line, SettingsFilePath);
    }
    // The results of the single writes are not looked at; the commit decides the answer.
    return save.Finish();
}

bool GetOpenOlderDocsAsUntitled() {
    return ReadFlag(Setting::OpenOlderDocsAsUntitled, true);
}
bool GetOpenTemplatesAsUntitled() {
    return ReadFlag(Setting::OpenTemplatesAsUntitled, true);
}
bool GetConfirmConversion() {
    return ReadFlag(Setting::ConfirmConversion, false);
}
bool SetOpenOlderDocsAsUntitled(bool value) {
    // The default must match the one in the getter. Otherwise, with the key missing, the value
    // returned as replaced would differ from what the getter had just told.
    return ReplaceFlag(Setting::OpenOlderDocsAsUntitled, true, value);
}
bool SetOpenTemplatesAsUntitled(bool value) {
    return ReplaceFlag(Setting::OpenTemplatesAsUntitled, true, value);
}
bool SetConfirmConversion(bool value) {
    return ReplaceFlag(Setting::ConfirmConversion, false, value);
}

COLORREF* GetCustomColors() {
    // This is the live array, not a copy: what the caller changes in it is what SaveColorSettings
    // writes.
    return customColors;
}

void LoadColorSettings() {
    COLORREF colors[DisplayColorCount];
    // The colours in use are fetched first, so a colour without a stored text keeps its present
    // value.
    GetDisplayColors(colors, DisplayColorCount);
    // The key ids are computed from the first one, so the string ids of the display colours must
    // stay consecutive. The same holds for the custom colours below.
    for (int i = 0; i < DisplayColorCount; ++i)
        ReadColor(
            MakeSettingID(ProgramString::SectionColors, static_cast<uint16_t>(ProgramString::KeyDisplayColor1 + i)),
            colors[i]);
    SetDisplayColors(colors, DisplayColorCount);
    for (int i = 0; i < kCustomColorCount; ++i)
        ReadColor(
            MakeSettingID(ProgramString::SectionColors, static_cast<uint16_t>(ProgramString::KeyCustomColor1 + i)),
            customColors[i]);
    // The flag in use serves as the default, so a missing key changes nothing.
    SetColorDisplay(ReadFlag(Setting::UseColor, GetColorDisplay()));
    SetLayerColorsFlag(ReadFlag(Setting::UseLayerColor, GetLayerColorsFlag()));
}

bool SaveColorSettings() {
    // Gathers both flags and all the colours into one write of the file, and a failure is told
    // once at the end.
    SettingsSave save;
    WriteSettingBool(Setting::UseColor, GetColorDisplay() ? 1 : 0);
    WriteSettingBool(Setting::UseLayerColor, GetLayerColorsFlag() ? 1 : 0);
    COLORREF colors[DisplayColorCount];
    GetDisplayColors(colors, DisplayColorCount);
    for (int i = 0; i < DisplayColorCount; ++i)
        WriteColor(
            MakeSettingID(ProgramString::SectionColors, static_cast<uint16_t>(ProgramString::KeyDisplayColor1 + i)),
            colors[i]);
    for (int i = 0; i < kCustomColorCount; ++i)
        WriteColor(
            MakeSettingID(ProgramString::SectionColors, static_cast<uint16_t>(ProgramString::KeyCustomColor1 + i)),
            customColors[i]);
    return save.Finish();
}

bool AskRemembered(SettingID setting, UINT messageId, const WCHAR* first, const WCHAR* second, const WCHAR* third) {
    // This question has only one remembered state: any non-zero number means not to ask and to
    // answer no.
    if (messageId == LibraryString::ExtensionOwnerQuestion) {
        if (ReadSettingInt(setting, 0) != 0)
            return false;
    } else {
        // For the other questions 0 is a remembered no and 1 a remembered yes. A missing key gives
        // 2, which asks, as does any other number.
        switch (ReadSettingInt(setting, 2)) {
        case 0:
            return false;
        case 1:
            return true;
        default:
            break;
        }
    }
    // Lives on this stack frame, and the dialog procedure gets its address, so the dialog has to
    // end before this function returns.
    Question question{setting, messageId, {first, second, third}};
    return RunModalDialogBool(kQuestionDialog, RememberedQuestionDialogProc, nullptr, &question, ResourceLibraryHandle);
}

int RememberedQuestionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* question = static_cast<Question*>(userData);
    // Messages that come without the question are left unhandled.
    if (!question)
        return 0;
    if (message == WM_INITDIALOG) {
        WCHAR format[kQuestionLength];
        LoadStringResource(question->messageId, format, kQuestionLength);
        // Every argument is passed, empty when not given, so that the message text's placeholders never read
        // past them; the extension question takes three, the others two.
        const WCHAR* a[3];
        for (int i = 0; i < 3; ++i)
            a[i] = question->arguments[i] && (i < 2 || question->messageId == LibraryString::ExtensionOwnerQuestion)
                       ? question->arguments[i]
                       : u"";
        WCHAR text[kQuestionLength];
        // A negative result also means that the text was cut to fit, and the cut text is kept. The
        // bare format is shown only when nothing at all was produced.
        if (_snwprintf_s(text, kQuestionLength, _TRUNCATE, format, a[0], a[1], a[2]) < 0 && text[0] == 0)
            SafeWideStrCopy(text, kQuestionLength, format);
        SetDlgItemTextW(dialog, kQuestionTextItem, text);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const bool dontAsk = IsDlgItemChecked(dialog, kDontAskAgainItem) != 0;
    switch (LOWORD(wParam)) {
    case kYesCommand:
        // Of the questions, only this one can have a yes remembered; for the others the tick has
        // no effect on Yes.
        if (question->messageId == LibraryString::OpenCommandOwnerQuestion && dontAsk)
            WriteSettingInt(question->setting, 1);
        EndDialogBool(dialog, 1);
        return 1;
    case kNoCommand:
        if (dontAsk)
            WriteSettingInt(question->setting, question->messageId == LibraryString::ExtensionOwnerQuestion ? 1 : 0);
        EndDialogBool(dialog, 0);
        return 1;
    // Cancel answers no, but stores nothing even when the box is ticked, so the question comes
    // again.
    case kCancelCommand:
        EndDialogBool(dialog, 0);
        return 1;
    default:
        return 0;
    }
}
