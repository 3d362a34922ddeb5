#pragma once
// Dialog templates in the plain text of the resource library, stored as resources of type RT_DIALOG:
//
//     dialog ID X Y CX CY STYLES TEXT
//         ID CLASS X Y CX CY STYLES TEXT      one line per control: line order = z-order = tab order
//     end
//
// Positions and sizes are dialog units; STYLES are names (WS_TABSTOP, BS_AUTORADIOBUTTON, ...) or numbers
// joined by '|', "0" for none, and "~NAME" takes a style away (controls have WS_CHILD | WS_VISIBLE unless
// taken away); TEXT is a literal in double quotes (C escapes, UTF-8) or '#' and a string id. '#' at the start of
// a line starts a comment.

#include "Platform/Win32/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr WORD kResourceTypeDialog = 5; // RT_DIALOG

struct DialogTemplateItem {
    int id = 0;
    std::u16string className; // empty for the dialog itself
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    std::u16string text;
    UINT textStringId = 0; // not 0: the text is this string of the template's module
};

struct DialogTemplate {
    DialogTemplateItem dialog;
    std::vector<DialogTemplateItem> controls;
};

// Reads every dialog of the text. False with a message naming the line at the first fault; a template never
// holds more than kMaxDialogControls controls, and numbers must fit their fields.
inline constexpr size_t kMaxDialogControls = 1024;
bool ParseDialogTemplates(std::string_view text, std::vector<DialogTemplate>& out, std::string& error);
// The text of one template in the same format (styles as numbers), which ParseDialogTemplates reads back.
std::string FormatDialogTemplate(const DialogTemplate& dialog);
// The style of a name ("WS_TABSTOP") or number; false for an unknown name.
bool DialogStyleByName(std::string_view name, DWORD& style);
