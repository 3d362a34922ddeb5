#pragma once
// The document's music font chosen anew: the options that depend on the music font take the values of the new
// face, as one undoable edit. A face the program does not know as a music font is taken after a notice.

#include "Scv/Dialogs/ScorvoDialog.h"

// The notice that the chosen face is not one of the program's music fonts.
class SymbolFontWarningDlg : public SVScorvoDialog {
public:
    static constexpr UINT kTemplate = 57145;
    explicit SymbolFontWarningDlg(CWnd* parent) : SVScorvoDialog(kTemplate, parent, false) {}
};

// The font dialog and the notice over the owner (null: none); whether a new face was taken. The views are redrawn
// when it was.
bool ChangeMusicFont(HWND owner);
