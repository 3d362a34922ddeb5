/*
 * Converts between values and the text or check state of dialog items. Setters format a value and
 * write it; getters read the text back, undo the same offset or separator and in many cases force
 * the result into range, so bad input yields a usable number instead of an error. The decimal
 * functions share SetNumberText and ReadDecimal. ThrottledDlgItem stands apart: it remembers what
 * it last wrote and when, to skip repeated or too frequent updates.
 */
#include "Scv/Dialogs/DialogItemValues.h"

#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kDecimalRead = 48;
constexpr size_t kHexRead = 31;
constexpr size_t kTimeRead = 255;
constexpr uint32_t kThrottleMs = 100;

// Reads at most the given number of characters. The extra one is for the terminator, which the API
// counts in its limit, and returning through c_str() drops the unused rest of the buffer.
std::string ReadText(HWND dialog, int id, size_t characters) {
    std::string buffer(characters + 1, '\0');
    GetDlgItemTextA(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.c_str();
}

// Formats with a point, then swaps in the user's separator; ReadDecimal does the reverse.
void SetNumberText(HWND dialog, int id, double value, int decimals) {
    char buffer[64];
    FormatFixed(buffer, sizeof buffer, value, decimals);
    for (char* p = buffer; *p; ++p)
        if (*p == '.')
            *p = LocaleDecimalSeparator();
    SetDlgItemTextA(dialog, id, buffer);
}

// Text that does not start with a number, an empty item included, reads as 0.
double ReadDecimal(HWND dialog, int id) {
    std::string text = ReadText(dialog, id, kDecimalRead);
    for (char& c : text)
        if (c == LocaleDecimalSeparator())
            c = '.';
    return std::atof(text.c_str());
}

} // namespace

void CheckDlgItem(HWND dialog, int id) {
    CheckDlgButton(dialog, id, BST_CHECKED);
}

void UncheckDlgItem(HWND dialog, int id) {
    CheckDlgButton(dialog, id, BST_UNCHECKED);
}

// Returns the newly checked id, so a caller can store it as the clearId of the next call.
int SelectRadioDlgItem(HWND dialog, int checkId, int clearId) {
    UncheckDlgItem(dialog, clearId);
    CheckDlgItem(dialog, checkId);
    return checkId;
}

void SetDlgItemCheckState(HWND dialog, int id, int state) {
    CheckDlgButton(dialog, id,
                   state == CheckState::Checked         ? BST_CHECKED
                   : state == CheckState::Indeterminate ? BST_INDETERMINATE
                                                        : BST_UNCHECKED);
}

int GetDlgItemCheckState(HWND dialog, int id) {
    UINT s = IsDlgButtonChecked(dialog, id);
    return s == BST_CHECKED ? CheckState::Checked : s == BST_INDETERMINATE ? CheckState::Indeterminate : 0;
}

// Stored values count from 0, the display from 1: 0 is shown as 1 and 127 as 128. Just the low
// byte of value is used.
void SetDlgItemByteOneBased(HWND dialog, int id, int value) {
    SetDlgItemUnsigned(dialog, id, static_cast<uint16_t>((value & 0xFF) + 1));
}

int GetDlgItemByteOneBased(HWND dialog, int id) {
    int n = GetDlgItemUnsigned(dialog, id) - 1;
    // A reading below 1 also becomes 127, not 0: 1 gives 0, 128 gives 127, and both 0 and 200 give
    // 127.
    return (n < 0 || n > 127) ? 127 : n;
}

void SetDlgItemByte(HWND dialog, int id, int value) {
    SetDlgItemUnsigned(dialog, id, static_cast<uint16_t>(value & 0xFF));
}

int GetDlgItemByte7(HWND dialog, int id) {
    return std::min<int>(GetDlgItemUnsigned(dialog, id), 127);
}

void SetDlgItemPlusOne(HWND dialog, int id, int value) {
    SetDlgItemShort(dialog, id, static_cast<int16_t>(value + 1));
}

// Reads what SetDlgItemPlusOne shows. With noneAllowed, an empty item, 0 or a reading from 32769
// up (a negative number in 16 bits) means none and gives -1; otherwise such input is clamped to 0.
// In both modes 1 gives 0 and 500 gives 127.
int GetDlgItemMinusOne7(HWND dialog, int id, bool noneAllowed) {
    uint16_t reading = GetDlgItemUnsigned(dialog, id);
    int16_t n = static_cast<int16_t>(reading - 1);
    if (noneAllowed) {
        if (IsDlgItemEmpty(dialog, id) || reading == 0 || reading >= 32769)
            return -1;
        return std::clamp<int>(n, 0, 127);
    }
    return std::clamp<int>(n, 0, 127);
}

// The 14-bit bend value is shown relative to its centre: 8192 appears as 0, 0 as -8192 and 16383
// as 8191.
void SetDlgItemPitchBend(HWND dialog, int id, int value) {
    SetDlgItemShort(dialog, id, static_cast<int16_t>(value - 8192));
}

int GetDlgItemPitchBend(HWND dialog, int id) {
    int n = GetDlgItemShort(dialog, id);
    if (n < -8192)
        return 0;
    if (n > 8191)
        return 16383;
    return n + 8192;
}

void SetDlgItemHex(HWND dialog, int id, uint32_t value, int digits) {
    char buffer[33];
    // The limit of 31 digits, with the dollar sign and the terminator, exactly fills the 33
    // characters. Value 255 with 4 digits becomes $00FF.
    std::snprintf(buffer, sizeof buffer, "$%0*lX", std::clamp(digits, 0, 31), static_cast<unsigned long>(value));
    SetDlgItemTextA(dialog, id, buffer);
}

// Accepts $1F, 0x1F or 31 for the same number, after leading spaces. A minus sign is taken in
// decimal only, and the number ends at the first space.
long GetDlgItemHexOrDecimal(HWND dialog, int id) {
    std::string text = ReadText(dialog, id, kHexRead);
    const char* p = text.c_str();
    while (*p == ' ')
        ++p;
    int base = 10;
    if (*p == '$') {
        base = 16;
        ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    bool negative = base == 10 && *p == '-';
    if (negative)
        ++p;
    long value = 0;
    for (; *p && *p != ' '; ++p) {
        int digit = std::isdigit(static_cast<unsigned char>(*p))                  ? *p - '0'
                    : base == 16 && std::isxdigit(static_cast<unsigned char>(*p)) ? std::toupper(*p) - 'A' + 10
                                                                                  : -1;
        // One invalid character voids the whole entry: 12x gives 0, not 12.
        if (digit < 0)
            return 0;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// Unlike the hexadecimal reader, this keeps the digits before a bad character and reports it:
// "12x" gives 12 with endedCleanly false, "12 x" gives 12 with true. Empty text gives 0 and true,
// so a caller that needs a number must test for emptiness itself.
long ParseSignedDecimal(const char* text, bool& endedCleanly, bool negativeAllowed) {
    endedCleanly = false;
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    bool negative = *text == '-';
    if (negative) {
        // A forbidden minus sign returns with endedCleanly still false.
        if (!negativeAllowed)
            return 0;
        ++text;
    }
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)))
        value = value * 10 + (*text++ - '0');
    endedCleanly = *text == 0 || *text == ' ';
    return negative ? -value : value;
}

void SetDlgItemDouble(HWND dialog, int id, double value, int decimals) {
    SetNumberText(dialog, id, value, decimals);
}

double GetDlgItemDouble(HWND dialog, int id) {
    return ReadDecimal(dialog, id);
}

void SetDlgItemFloat(HWND dialog, int id, float value, int decimals) {
    SetNumberText(dialog, id, value, decimals);
}

float GetDlgItemFloat(HWND dialog, int id) {
    return static_cast<float>(ReadDecimal(dialog, id));
}

void SetDlgItemHundredths(HWND dialog, int id, int value) {
    SetNumberText(dialog, id, value / 100.0, 2);
}

int GetDlgItemHundredths(HWND dialog, int id) {
    double x = ReadDecimal(dialog, id) * 100;
    // Rounds half away from zero, because the cast alone truncates: 1.15 * 100 can fall just below
    // 115 and would otherwise become 114.
    return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5);
}

// Fields fill from the left and missing ones stay 0: "1:02:03.5" gives 3600000 + 120000 + 3500 =
// 3723500, while a lone "2" means two hours.
int32_t GetDlgItemTimeMs(HWND dialog, int id) {
    std::string text = ReadText(dialog, id, kTimeRead);
    int hours = 0, minutes = 0;
    float seconds = 0;
    std::sscanf(text.c_str(), "%d:%d:%f", &hours, &minutes, &seconds);
    double whole = std::floor(seconds);
    // Whole seconds are split off first, so just the fraction is rounded to milliseconds.
    double fraction = (seconds - whole) * 1000;
    return hours * 3600000 + minutes * 60000 + static_cast<int32_t>(whole) * 1000 +
           static_cast<int32_t>(fraction < 0 ? fraction - 0.5 : fraction + 0.5);
}

uint32_t GetDlgItemChar(HWND dialog, int id) {
    // Room for a surrogate pair and the terminator, so characters beyond the 16-bit range survive.
    // The zero fill also terminates the text in SetDlgItemChar.
    WCHAR text[3] = {};
    GetDlgItemTextW(dialog, id, text, 3);
    uint32_t codePoint = 0;
    NextCodePoint(text, 0, &codePoint);
    return codePoint;
}

void SetDlgItemChar(HWND dialog, int id, uint32_t codePoint) {
    WCHAR text[3] = {};
    PutUtf16(codePoint, text);
    SetDlgItemTextW(dialog, id, text);
}

void SetDlgItemStringId(HWND dialog, int id, UINT stringId) {
    SetWindowTextStringId(GetDlgItem(dialog, id), stringId);
}

void SetWindowTextStringId(HWND window, UINT stringId) {
    WCHAR text[256] = {};
    // Id 0 loads nothing and so clears the window's text.
    if (stringId)
        LoadStringResource(stringId, text, 256);
    SetWindowTextW(window, text);
}

void ClearDlgItemText(HWND dialog, int id) {
    SetDlgItemTextW(dialog, id, u"");
}

bool IsDlgItemEmpty(HWND dialog, int id) {
    return GetWindowTextLengthW(GetDlgItem(dialog, id)) == 0;
}

void SetDlgItemText8(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

// Passes status through so that it can end a validation expression; on failure the item's text is
// selected for retyping and a beep sounds.
bool RejectDlgItem(HWND dialog, int id, bool status) {
    if (!status) {
        SelectDlgItemText(dialog, id, 0, 32767);
        MessageBeep(0);
    }
    return status;
}

void MoveDlgItems(HWND dialog, int dx, int dy, BOOL repaint, ...) {
    va_list ids;
    va_start(ids, repaint);
    // The closing 0 is required, as nothing else ends the list. Ids without a rectangle are
    // skipped.
    for (int id = va_arg(ids, int); id != 0; id = va_arg(ids, int)) {
        RECT r;
        if (GetDlgItemRect(dialog, id, r))
            MoveWindow(GetDlgItem(dialog, id), r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, repaint);
    }
    va_end(ids);
}

// The first call passes at once and later ones need 100 ms since the last pass: with passes at
// ticks 1000 and 1100, a call at 1050 is refused. A true result already books the next slot, so
// the caller should write.
bool ThrottledDlgItem::Allowed() {
    if (!started_) {
        started_ = true;
        next_ = GetTickCount() + kThrottleMs;
        return true;
    }
    uint32_t now = GetTickCount();
    // After a wrap next_ is huge and now small; without this reset, updates would stop until the
    // count climbed back up.
    if (next_ > now + kThrottleMs)
        next_ = 0; // the tick count wrapped
    if (now < next_)
        return false;
    next_ = now + kThrottleMs;
    return true;
}

void ThrottledDlgItem::UpdateNumber(uint16_t value) {
    if (started_ && lastNumber_ == value)
        return;
    // A refused value is not remembered, so a later call with the same value can still write it.
    // Nothing writes it later by itself.
    if (!Allowed())
        return;
    SetDlgItemUnsigned(dialog_, id_, value);
    lastNumber_ = value;
}

void ThrottledDlgItem::UpdateStringId(UINT stringId) {
    if (started_ && lastNumber_ == static_cast<long>(stringId))
        return;
    if (!Allowed())
        return;
    SetDlgItemStringId(dialog_, id_, stringId);
    lastNumber_ = static_cast<long>(stringId);
}

void ThrottledDlgItem::UpdateText(const char* text) {
    if (!Allowed())
        return;
    std::string t = text ? text : "";
    // Cut before the comparison, so texts that differ only after 255 characters count as equal.
    if (t.size() > 255)
        t.resize(255);
    if (hasText_ && t == lastText_)
        return;
    SetDlgItemTextA(dialog_, id_, t.c_str());
    lastText_ = t;
    hasText_ = true;
}

// Bypasses the throttle, and resetting started_ lets the next update through immediately.
void ThrottledDlgItem::Clear() {
    SetDlgItemTextA(dialog_, id_, "");
    started_ = false;
    hasText_ = false;
    lastNumber_ = -1;
}
