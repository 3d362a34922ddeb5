#pragma once
// Small values in dialog items, by (dialog, item id): check states, numbers with the offsets MIDI values need,
// hexadecimal numbers, decimal numbers in the user's locale, times, characters, string-table texts, validation and
// items refreshed at most ten times a second.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>

namespace CheckState {
inline constexpr int Unchecked = 0;
inline constexpr int Checked = 1;
inline constexpr int Indeterminate = 2;
} // namespace CheckState

void CheckDlgItem(HWND dialog, int id);
void UncheckDlgItem(HWND dialog, int id);
int SelectRadioDlgItem(HWND dialog, int checkId, int clearId);
void SetDlgItemCheckState(HWND dialog, int id, int state);
int GetDlgItemCheckState(HWND dialog, int id);

void SetDlgItemByteOneBased(HWND dialog, int id, int value);
int GetDlgItemByteOneBased(HWND dialog, int id);
void SetDlgItemByte(HWND dialog, int id, int value);
int GetDlgItemByte7(HWND dialog, int id);
void SetDlgItemPlusOne(HWND dialog, int id, int value);
int GetDlgItemMinusOne7(HWND dialog, int id, bool noneAllowed);
void SetDlgItemPitchBend(HWND dialog, int id, int value);
int GetDlgItemPitchBend(HWND dialog, int id);
void SetDlgItemHex(HWND dialog, int id, uint32_t value, int digits);
long GetDlgItemHexOrDecimal(HWND dialog, int id);
long ParseSignedDecimal(const char* text, bool& endedCleanly, bool negativeAllowed);
void SetDlgItemDouble(HWND dialog, int id, double value, int decimals);
double GetDlgItemDouble(HWND dialog, int id);
void SetDlgItemFloat(HWND dialog, int id, float value, int decimals);
float GetDlgItemFloat(HWND dialog, int id);
void SetDlgItemHundredths(HWND dialog, int id, int value);
int GetDlgItemHundredths(HWND dialog, int id);
int32_t GetDlgItemTimeMs(HWND dialog, int id);
uint32_t GetDlgItemChar(HWND dialog, int id);
void SetDlgItemChar(HWND dialog, int id, uint32_t codePoint);
void SetDlgItemStringId(HWND dialog, int id, UINT stringId);
void SetWindowTextStringId(HWND window, UINT stringId);
void ClearDlgItemText(HWND dialog, int id);
bool IsDlgItemEmpty(HWND dialog, int id);
void SetDlgItemText8(HWND dialog, int id, const char* text);
bool RejectDlgItem(HWND dialog, int id, bool status);
// Moves the listed items (ids ended by 0) by (dx, dy) in the dialog's client coordinates.
void MoveDlgItems(HWND dialog, int dx, int dy, BOOL repaint, ...);

// An item whose read-out changes many times a second: written at most every 100 ms.
class ThrottledDlgItem {
public:
    ThrottledDlgItem(HWND dialog, int id) : dialog_(dialog), id_(id) {}
    void UpdateNumber(uint16_t value);
    void UpdateStringId(UINT stringId);
    void UpdateText(const char* text);
    void Clear();

private:
    bool Allowed();
    uint32_t next_ = 0;
    bool started_ = false;
    HWND dialog_;
    int id_;
    long lastNumber_ = -1;
    std::string lastText_;
    bool hasText_ = false;
};
