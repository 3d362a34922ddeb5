#pragma once
// A colour of a dialog bound to a swatch item, which shows it, and a button item, which chooses another in the
// colour dialog with a shared table of the user's own colours.

#include "Platform/Win32/WinTypes.h"

class ColorSwatchButton {
public:
    ColorSwatchButton(HWND dialog, int swatchId, int buttonId, COLORREF colour, COLORREF* customColors,
                      int customCount);
    // The colour dialog on the current colour; true when the user confirmed a different colour, which is stored
    // and shown.
    bool Choose();
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour_; }
    int ButtonId() const { return button_; }

private:
    HWND dialog_;
    int swatch_, button_;
    COLORREF colour_;
    COLORREF* custom_;
    int customCount_;
};
