/*
 * Keeps a colour and its swatch item in step: construction, attaching and a confirmed choice all
 * go through SetColor, which stores the colour and repaints the item if a dialog is attached.
 */
#include "Scv/Dialogs/ColorSwatchButton.h"

#include "Platform/Mfc/ColorSwatch.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UiService.h"

ColorSwatch::ColorSwatch(HWND dialog, int swatchId, int buttonId, COLORREF colour, COLORREF* customColors,
                         int customCount)
    : dialog_(dialog), swatch_(swatchId), button_(buttonId), colour_(colour), custom_(customColors),
      customCount_(customCount) {
    SetColor(colour);
}

// The button id and the custom colour table keep their earlier values.
void ColorSwatch::Attach(HWND dialog, int swatchId, COLORREF colour, int owner) {
    dialog_ = dialog;
    swatch_ = swatchId;
    ownerValue = owner;
    SetColor(colour);
}

bool ColorSwatch::ChooseColor() {
    COLORREF chosen = colour_;
    // Cancelling and confirming the same colour both give false.
    if (!GetUiService().ChooseColor(dialog_, colour_, custom_, customCount_, chosen) || chosen == colour_)
        return false;
    SetColor(chosen);
    return true;
}

void ColorSwatch::SetColor(COLORREF colour) {
    colour_ = colour;
    if (dialog_)
        SetSwatchColor(GetDlgItem(dialog_, swatch_), colour);
}
