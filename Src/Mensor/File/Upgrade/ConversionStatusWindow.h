#pragma once
// The status window of an upgrade: shown by the program over its main window while the steps of an older file run,
// naming the file and the program that saved it; the user closes it once the steps are done.

#include "Platform/Win32/WinTypes.h"

#include <string_view>

struct MENSORFILE;

// The program's window (dialog template 126). Without a program none is shown.
class ConversionStatusServices {
public:
    virtual ~ConversionStatusServices() = default;
    // Shows the window over the parent (the main window when null) and disables the parent; closed receives the id
    // of any command the window gets. Null when none is shown.
    virtual HWND OpenWindow(HWND /*parent*/, std::u16string_view /*fileName*/, const char* /*savedBy*/,
                            int* /*closed*/) {
        return nullptr;
    }
    // Offers the window's close button; with wait, handles the pending input until closed is set. Then enables the
    // parent and closes the window.
    virtual void CloseWindow(HWND /*parent*/, int* /*closed*/, HWND /*window*/, bool /*wait*/) {}
};

// The window of the file being read (the name after its folder); closed starts at 0.
HWND OpenConversionStatusWindow(HWND parent, const MENSORFILE& file, const char* savedBy, int* closed);
void CloseConversionStatusWindow(HWND parent, int* closed, HWND window, bool wait);
