#pragma once
// The keys of a tool: an accelerator table of the resource library, read on the first key the tool is offered (and
// asked for again while the library does not have it), whose keys become commands of the main window.

#include "Platform/Mfc/WinUser.h"

// Whether the message was a key of the table and went to the main window as its command.
bool TranslateToolKeys(int tableId, MSG* message);
