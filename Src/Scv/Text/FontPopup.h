#pragma once
// A dialog popup of the installed fonts: filled sorted and without repeats, a document font selected in it (listed
// in its place even when it is not installed), and the choice turned back into a document font number.

#include "Scv/Dialogs/DlgPopupControl.h"

class SVFontPopup : public DlgPopupControl {
public:
    // Binds the popup, empties it and fills it.
    void AttachFontList(HWND dialog, int item);
    void FillFontList();
    bool IsFilled() const { return (context & 0xFF) != 0; }
    bool SelectFontNumber(int16_t font);
    // The document font of the selected name, a new font-name record when the document lacks it; -1 without one.
    int16_t GetSelectedFontNumber() const;
};
