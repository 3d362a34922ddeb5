#pragma once
// A colour of a dialog bound to a swatch item, which shows it, and a button item, which chooses another in the
// colour dialog with a shared table of the user's own colours.

#include "Platform/Win32/WinTypes.h"

// Unattached, a swatch holds black, no dialog, item 0 and owner value 0.
class ColorSwatch {
public:
    ColorSwatch() = default;
    ColorSwatch(HWND dialog, int swatchId, int buttonId, COLORREF colour, COLORREF* customColors, int customCount);
    // Bound to the dialog's swatch item, showing the colour; the owner value is the owner's to keep.
    void Attach(HWND dialog, int swatchId, COLORREF colour, int ownerValue);
    // The dialog forgotten (it is closing); the colour and the owner value stay.
    void Detach() { dialog_ = nullptr; }
    // The colour dialog on the current colour; true when the user confirmed a different colour, which is stored
    // and shown.
    bool ChooseColor();
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour_; }
    int ButtonId() const { return button_; }
    HWND Dialog() const { return dialog_; }
    int ControlId() const { return swatch_; }

    int ownerValue = 0;

private:
    HWND dialog_ = nullptr;
    int swatch_ = 0, button_ = 0;
    COLORREF colour_ = 0;
    COLORREF* custom_ = nullptr;
    int customCount_ = 0;
};
