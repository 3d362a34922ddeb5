#pragma once
// Accelerator tables: keys (with Shift, Ctrl and Alt) that stand for commands, shaped as the Windows calls.

#include "Platform/Mfc/WinUser.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The table of a module's accelerator resource (RT_ACCELERATOR); null when there is none or it does not read.
HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name);
// A key (WM_KEYDOWN, WM_SYSKEYDOWN) or character (WM_CHAR) of the table becomes WM_COMMAND (notification 1) sent
// to the window; true when it did.
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg);
