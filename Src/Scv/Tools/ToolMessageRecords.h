#pragma once
// The records that carry input to the tools: built on the sender's stack, passed by address as the message's
// parameter, copied by Clone when a tool keeps one.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <memory>

// Key codes of key records: a virtual key of a key message carries this mark; a character message's code does not.
inline constexpr int32_t kVirtualKeyMark = 0x10000;
inline constexpr int32_t kEscapeKeyCode = kVirtualKeyMark | VK_ESCAPE;
// The one-unit step an arrow key's code nudges by (x to the right, y down); false for any other key.
inline bool ArrowKeyStep(int32_t key, int32_t& dx, int32_t& dy) {
    dx = key == (kVirtualKeyMark | VK_RIGHT) ? 1 : key == (kVirtualKeyMark | VK_LEFT) ? -1 : 0;
    dy = key == (kVirtualKeyMark | VK_DOWN) ? 1 : key == (kVirtualKeyMark | VK_UP) ? -1 : 0;
    return dx != 0 || dy != 0;
}
// Which key a modifier-key record names.
inline constexpr int32_t kModifierShift = 1;
inline constexpr int32_t kModifierCtrl = 2;

class TM_DATA {
public:
    virtual ~TM_DATA() = default;
    virtual std::unique_ptr<TM_DATA> Clone() const = 0;
};

// Clone for a record class: a heap copy of itself.
template <typename Record> class TM_RECORD : public TM_DATA {
public:
    std::unique_ptr<TM_DATA> Clone() const override {
        return std::make_unique<Record>(static_cast<const Record&>(*this));
    }
};

class TM_MOUSECLICK_DATA : public TM_RECORD<TM_MOUSECLICK_DATA> {
public:
    HWND window = nullptr;
    bool doubleClick = false;
    int32_t x = 0, y = 0;
    // The key held while clicking (GetHeldKeyForClick), 0 when none.
    int32_t heldKey = 0;
    bool ctrl = false, shift = false, capsLock = false;
    // A context menu asked for from the keyboard.
    bool keyboardMenu = false;
};

class TM_KEYDOWN_DATA : public TM_RECORD<TM_KEYDOWN_DATA> {
public:
    HWND window = nullptr;
    int32_t key = 0;
    bool ctrl = false, shift = false, capsLock = false, numLock = false, alt = false;
};

class TM_MODKEY_DATA : public TM_RECORD<TM_MODKEY_DATA> {
public:
    HWND window = nullptr;
    int32_t which = 0;
    bool down = false;
};

class TM_MENU_DATA : public TM_RECORD<TM_MENU_DATA> {
public:
    // The modifiers are read from the keyboard only when asked.
    TM_MENU_DATA(int32_t commandId, bool readModifiers);
    int32_t commandId = 0;
    bool ctrl = false, shift = false, capsLock = false;
    uint8_t reserved = 0;
};
