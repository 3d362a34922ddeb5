/*
 * Builds and shows the program's message boxes from string resources, formats passed by the
 * caller, or engine error codes. AlertBox and AlertBoxA hand their arguments to RunAlertBox, which
 * picks the owner and the format, holds a ModalAlertScope while the box is up and leaves the
 * formatting to the ShowAlertText of its character type. The ReportMensorError overloads meet in
 * ReportEngineError, which sets an arrow cursor around ShowEngineError; that looks up the code's
 * text and argument kind and mostly ends in AlertBox. The latch bufferOverrunShown lasts between
 * calls and holds back repeats of the overrun report.
 */
#include "Mensor/Util/Alerts.h"

#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/SystemMessages.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WideFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool bufferOverrunShown = false;

// Counts the NUL: up to 349 characters are formatted on the stack, longer results go to the heap.
constexpr int kAlertTextLength = 350;
constexpr int kCaptionLength = 20;
constexpr UINT kEngineErrorTableId = 1000;
constexpr int kVersionTextLength = 256;

// Disables the main windows around a box and puts back, on every way out, exactly what it disabled and the
// focus it found.
class ModalAlertScope {
public:
    ModalAlertScope(HWND owner, HWND focus) : focus_(focus) { disabled_ = GetUiService().DisableMainWindows(owner); }
    ~ModalAlertScope() {
        // The windows are enabled before the focus goes back, because a disabled window cannot
        // take the focus.
        GetUiService().EnableMainWindows(disabled_);
        RestoreFocus(focus_);
    }
    static void RestoreFocus(HWND focus) {
        if (GetFocus() != focus)
            SetFocus(focus);
    }
    ModalAlertScope(const ModalAlertScope&) = delete;
    ModalAlertScope& operator=(const ModalAlertScope&) = delete;

private:
    HWND focus_;
    unsigned disabled_ = 0;
};

int ShowAlertText(HWND owner, UINT type, const WCHAR* format, va_list args) {
    WCHAR caption[kCaptionLength];
    LoadStringResource(ProgramString::ProgramName, caption, kCaptionLength);
    // Keeps the low word of the caller's type; MB_SETFOREGROUND lies above it and is added
    // afterwards.
    UINT boxType = LOWORD(type) | MB_SETFOREGROUND;

    WCHAR text[kAlertTextLength];
    va_list attempt;
    // A va_list is spent by the call that reads it, so each formatting attempt works on a fresh
    // copy of args.
    va_copy(attempt, args);
    // With the count one below the buffer size, a text that does not fit gives -1 instead of a
    // call of the invalid parameter handler.
    int length = _vsnwprintf_s(text, kAlertTextLength, kAlertTextLength - 1, format, attempt);
    va_end(attempt);
    if (length >= 0)
        return MessageBoxW(owner, text, caption, boxType);

    // Too long for the buffer: measure, allocate exactly, format again.
    va_list measure;
    va_copy(measure, args);
    int needed = _vscwprintf(format, measure);
    va_end(measure);
    if (needed < 0)
        return 0;
    auto* longText =
        static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), 0, (static_cast<size_t>(needed) + 1) * sizeof(WCHAR)));
    if (!longText)
        return 0;
    int result = 0;
    va_list again;
    va_copy(again, args);
    if (_vsnwprintf_s(longText, static_cast<size_t>(needed) + 1, static_cast<size_t>(needed), format, again) >= 0)
        result = MessageBoxW(owner, longText, caption, boxType);
    va_end(again);
    HeapFree(GetProcessHeap(), 0, longText);
    return result;
}

int ShowAlertText(HWND owner, UINT type, const char* format, va_list args) {
    char caption[kCaptionLength];
    LoadStringResourceA(ProgramString::ProgramName, caption, kCaptionLength);
    UINT boxType = LOWORD(type) | MB_SETFOREGROUND;

    char text[kAlertTextLength];
    va_list attempt;
    va_copy(attempt, args);
    // vsnprintf returns the full length even when it cuts the text, so no separate measuring is
    // needed: 349 characters fit with their NUL, 350 go to the heap.
    int needed = std::vsnprintf(text, kAlertTextLength, format, attempt);
    va_end(attempt);
    if (needed < 0)
        return 0;
    if (needed < kAlertTextLength)
        return MessageBoxA(owner, text, caption, boxType);
    auto* longText = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(needed) + 1));
    if (!longText)
        return 0;
    int result = 0;
    va_list again;
    va_copy(again, args);
    if (std::vsnprintf(longText, static_cast<size_t>(needed) + 1, format, again) >= 0)
        result = MessageBoxA(owner, longText, caption, boxType);
    va_end(again);
    HeapFree(GetProcessHeap(), 0, longText);
    return result;
}

// The message, a line feed and the system's text, used as a format: a '%' of the system's text is doubled
// so that it is shown rather than taken as an argument. Without a system text, the message alone.
std::u16string WithSystemText(const WCHAR* message, const std::u16string& systemText) {
    std::u16string combined(message);
    if (systemText.empty())
        return combined;
    combined.reserve(combined.size() + systemText.size() + 3);
    combined += u'\n';
    for (char16_t c : systemText) {
        combined += c;
        if (c == u'%')
            combined += u'%';
    }
    return combined;
}

void ShowEngineError(int code, const MENSORFILE* file, const WCHAR* text, intptr_t number) {
    if (code == 0)
        return;
    const MensorError::Row* row = FindMensorError(code);
    MensorError::ArgumentKind kind = row ? row->kind : MensorError::ArgumentKind::None;
    // Answered from literals before the message table is looked up, and without the heap buffer
    // that a long alert needs.
    if (kind == MensorError::ArgumentKind::GlobalMemory) {
        MessageBoxW(GetFocus(), u"Out of global memory", u"Scorvo", MB_ICONERROR);
        return;
    }
    WCHAR message[kEngineErrorTextLength + 1];
    MensorErrorText(code, message, kEngineErrorTextLength + 1);
    // With neither a file nor a text the path is an empty string, so a %s in the message still has
    // a string to read.
    const WCHAR* path = file ? file->path : (text ? text : u"");
    DWORD fileError = file ? file->win32Error : 0;
    std::u16string fileErrorText = fileError ? SystemErrorText(fileError) : std::u16string();

    switch (kind) {
    case MensorError::ArgumentKind::Notice:
        AlertBox(nullptr, MB_ICONINFORMATION, 0, message);
        return;
    case MensorError::ArgumentKind::LibraryName:
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, u"Cannot load Resource DLL %s", path);
        return;
    case MensorError::ArgumentKind::Number:
        // Only the low 16 bits are shown: 65537 appears as 1.
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, message, static_cast<int>(LOWORD(static_cast<uintptr_t>(number))));
        return;
    case MensorError::ArgumentKind::Text:
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, message, path);
        return;
    case MensorError::ArgumentKind::SystemError: {
        DWORD error = GetLastError();
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, WithSystemText(message, SystemErrorText(error)).c_str(),
                 static_cast<int>(error));
        return;
    }
    case MensorError::ArgumentKind::Fatal:
        // FatalAppExitW ends the process, so control does not run on into the next case.
        FatalAppExitW(0, message);
    case MensorError::ArgumentKind::PathVersion: {
        // Zero-filled, so that without a file the version argument is an empty string.
        WCHAR version[kVersionTextLength + 1] = {};
        if (file)
            FormatFileVersionText(*file, version, kVersionTextLength + 1);
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, message, path, version);
        return;
    }
    case MensorError::ArgumentKind::Path:
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, WithSystemText(message, fileErrorText).c_str(), path);
        return;
    // A message of this kind has to take the error number first and the path second.
    case MensorError::ArgumentKind::ErrorPath:
        AlertBox(nullptr, MB_ICONEXCLAMATION, 0, WithSystemText(message, fileErrorText).c_str(),
                 static_cast<int>(fileError), path);
        return;
    case MensorError::ArgumentKind::GlobalMemory:
    case MensorError::ArgumentKind::None:
        break;
    }
    AlertBox(nullptr, MB_ICONEXCLAMATION, 0, message);
}

void ReportEngineError(int code, const MENSORFILE* file, const WCHAR* text, intptr_t number) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ShowEngineError(code, file, text, number);
    SetCursor(previous);
}

} // namespace

std::u16string SystemErrorText(DWORD error) {
    WCHAR* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores the address of a block of its own in
    // text, hence the cast of &text and the LocalFree below. FORMAT_MESSAGE_IGNORE_INSERTS leaves
    // sequences such as %1 as they are, since no arguments are given.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::u16string result;
    if (length && text)
        result.assign(text, length);
    if (text)
        LocalFree(text);
    return result;
}

namespace {

void LoadAlertText(UINT stringId, WCHAR* text) {
    LoadStringResource(stringId, text, kAlertTextLength);
}

void LoadAlertText(UINT stringId, char* text) {
    LoadStringResourceA(stringId, text, kAlertTextLength);
}

// The box of the two text forms: its format from the string table, or the first of the arguments without a string
// id, formatted with the arguments that follow it.
template <class Char> int RunAlertBox(HWND owner, UINT type, UINT stringId, va_list args) {
    if ((type & 0xF) == kContinueRetryAlert)
        return ShowContinueRetryBox(stringId);
    HWND focus = GetFocus();
    if (!owner)
        owner = focus;
    // The icon bits of the type also select the sound.
    MessageBeep(type & MB_ICONMASK);

    Char loaded[kAlertTextLength];
    const Char* format = loaded;
    if (stringId)
        LoadAlertText(stringId, loaded);
    else
        format = va_arg(args, const Char*);
    // Only a format taken from the arguments can be null. No scope exists yet, so the focus is put
    // back directly.
    if (!format) {
        ModalAlertScope::RestoreFocus(focus);
        return 0;
    }
    // Has to be a named object that lives until ShowAlertText has returned: its destructor enables
    // the windows once the box is closed.
    ModalAlertScope scope(owner, focus);
    return ShowAlertText(owner, type, format, args);
}

} // namespace

int AlertBox(HWND owner, UINT type, UINT stringId, ...) {
    va_list args;
    va_start(args, stringId);
    const int result = RunAlertBox<WCHAR>(owner, type, stringId, args);
    va_end(args);
    return result;
}

int AlertBoxA(HWND owner, UINT type, UINT stringId, ...) {
    va_list args;
    va_start(args, stringId);
    const int result = RunAlertBox<char>(owner, type, stringId, args);
    va_end(args);
    return result;
}

int ShowContinueRetryBox(UINT stringId) {
    WCHAR text[kAlertTextLength];
    LoadStringResource(stringId, text, kAlertTextLength);
    return GetUiService().AskContinueOrRetry(text) ? IDRETRY : IDCONTINUE;
}

HGLOBAL AllocGlobalOrWarn(SIZE_T bytes) {
    // The handle needs GlobalLock before its memory can be used, and the caller still has to test
    // for null after the warning.
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block)
        MessageBoxW(GetFocus(), u"Out of global memory", u"Scorvo", MB_ICONERROR);
    return block;
}

void MensorErrorText(int code, WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    buffer[0] = 0;
    const unsigned char* table = nullptr;
    DWORD tableSize = 0;
    if (ResourceLibraryHandle) {
        HRSRC resource = FindResourceW(ResourceLibraryHandle, MAKEINTRESOURCEW(kEngineErrorTableId), RT_RCDATA);
        if (resource) {
            // The resource memory belongs to the loaded library and is not freed here. A failed
            // lock gives null, which skips the loop below.
            table = static_cast<const unsigned char*>(LockResource(LoadResource(ResourceLibraryHandle, resource)));
            tableSize = SizeofResource(ResourceLibraryHandle, resource);
        }
    }
    // Records {int16 code, UTF-16 text, NUL}, one after another, until code 0 or the end of the block.
    size_t at = 0;
    while (table && at + 2 <= tableSize) {
        int16_t recordCode;
        std::memcpy(&recordCode, table + at, 2);
        if (recordCode == 0)
            break;
        size_t textStart = at + 2;
        size_t end = textStart;
        // Starts nonzero so that a record cut off right after its code, where the inner loop does
        // not run, also counts as a text without its NUL.
        char16_t unit = 1;
        while (end + 2 <= tableSize) {
            std::memcpy(&unit, table + end, 2);
            if (unit == 0)
                break;
            end += 2;
        }
        if (unit != 0)
            break; // a text without its NUL: the block is damaged
        if (recordCode == code) {
            size_t units = (end - textStart) / 2;
            // The smaller of the two limits holds: a buffer of 10 takes 9 characters and the NUL,
            // one of 201 or more takes 200.
            size_t limit = static_cast<size_t>(size - 1) < kEngineErrorTextLength ? static_cast<size_t>(size - 1)
                                                                                  : kEngineErrorTextLength;
            if (units > limit)
                units = limit;
            std::memcpy(buffer, table + textStart, units * 2);
            buffer[units] = 0;
            return;
        }
        // Steps over the NUL. A record at 0 with the text "No" has textStart 2 and end 6, so the
        // next record is at 8.
        at = end + 2;
    }
    // Reached when no record matched; _TRUNCATE cuts the text to the buffer.
    _snwprintf_s(buffer, static_cast<size_t>(size), _TRUNCATE, u"Mensor error %d", code);
}

const MensorError::Row* FindMensorError(int code) {
    // The first row with the code wins. The result points into the table itself and is not to be
    // freed.
    for (const MensorError::Row& row : MensorError::kTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

void ReportMensorError(int code, const MENSORFILE* file) {
    ReportEngineError(code, file, nullptr, 0);
}

void ReportMensorError(int code, const WCHAR* text) {
    ReportEngineError(code, nullptr, text, 0);
}

void ReportMensorError(int code, intptr_t number) {
    ReportEngineError(code, nullptr, nullptr, number);
}

void ReportBufferOverrun(intptr_t) {
    if (bufferOverrunShown)
        return;
    // Set before the box is shown: the box runs a message loop, and an overrun raised meanwhile
    // has to return at the test above instead of opening a second box.
    bufferOverrunShown = true;
    // Reported only: the text was cut to fit, and closing the program here would lose the user's work.
    AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::TextBufferOverrunAlert);
}

void ResetBufferOverrunLatch() {
    bufferOverrunShown = false;
}

namespace {
const GlobalReset overrunLatchReset(ResetBufferOverrunLatch);
} // namespace
