#pragma once
// The removal of library items from their selection dialogs: the questions asked when an item is in use (the
// in-use dialog with its choice of a replacement, the remove-or-keep question and the alert of an item that must
// stay) over the removal of Mensor/Graf/Dyna/LibraryItems.h.

#include "Mensor/Graf/Dyna/LibraryItems.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ItemInUseDialog {
inline constexpr WORD kTemplate = 57012;
inline constexpr int kReplace = 6, kReplacement = 8, kChoose = 9, kRemoveUsages = 10;
} // namespace ItemInUseDialog

// The in-use dialog over the window: an ItemInUseChoice, with the item chosen to take over the usages. Without a
// context the choice from the kind's selection dialog is not offered.
int RunItemInUseDialog(HWND window, int16_t kind, int32_t context, int16_t& replacement);
// The selection dialog of a kind whose dialog lives in its subsystem, registered by it: the in-use dialog offers
// it for a replacement. True and the chosen item when one was chosen.
using LibraryItemChooser = bool (*)(HWND owner, uint16_t& number);
void RegisterLibraryItemChooser(int16_t kind, LibraryItemChooser chooser);
// Removes the item, asking the user over the window what becomes of its usages.
bool RemoveLibraryItem(HWND window, int16_t kind, RemoveRequest& request);
