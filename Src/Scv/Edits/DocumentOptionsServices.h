#pragma once
// What the other subsystems ask of the Document Options sheet (Scv/Options), which registers its answer at start-up
// (Mensor/File/Stores/SubsystemRegistry.h): the sheet run on one of its pages. Without it no sheet opens (false).

#include "Platform/Win32/WinTypes.h"

class DocumentOptionsServices {
public:
    virtual ~DocumentOptionsServices() = default;
    // The sheet run modally over the main window, opening on the page of the template id; whether it ended with OK.
    virtual bool RunSheet(UINT /*requestedPage*/) { return false; }
};
