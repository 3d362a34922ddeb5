/*
 * Passes each request to open or save to the one registered dialog service, which runs the dialog
 * and fills a list of chosen files. The single-file choosers collect into a local list and copy
 * its first entry into the caller's file context; the chooser of several files hands over the
 * caller's own list.
 */
#include "Mensor/Util/FileChoosers.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

FileDialogServices* registered = nullptr;
const GlobalReset fileDialogsReset([] { registered = nullptr; });

bool Run(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& chosen, int dialogKind, bool multiSelect,
         bool optionBox, bool keepName) {
    // The negated text is always false, so the pointer alone decides the result; the text only
    // puts a description into the checked expression.
    if (!SCV_CHECK(registered != nullptr || !"the program's file dialogs registered"))
        return false;
    return registered->RunFileDialog(owner, file, chosen, dialogKind, multiSelect, optionBox, keepName);
}

// The first chosen file's path and kind into the file context.
bool TakeFirst(const SCVLIST<MENSORFILE>& chosen, MENSORFILE& file) {
    if (chosen.GetSize() == 0)
        return false;
    file.SetPath(chosen[0].path);
    file.fileType = chosen[0].fileType;
    return true;
}

} // namespace

FileDialogServices* RegisterFileDialogs(FileDialogServices* dialogs) {
    // The previous pointer is handed back so that a caller can register it again later.
    FileDialogServices* previous = registered;
    registered = dialogs;
    return previous;
}

bool AreFileDialogsRegistered() {
    return registered != nullptr;
}

bool ChooseFileToOpen(HWND owner, MENSORFILE& file, int dialogKind, int optionBox) {
    SCVLIST<MENSORFILE> chosen;
    // TakeFirst runs only after Run succeeds, so a cancelled dialog leaves the file context
    // untouched; an OK with an empty list also gives false.
    return Run(owner, file, chosen, dialogKind, false, optionBox != 0, false) && TakeFirst(chosen, file);
}

bool OpenFilesDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& files, int dialogKind) {
    return Run(owner, file, files, dialogKind, true, false, false);
}

bool ChooseFileToSave(HWND owner, MENSORFILE& file, int dialogKind, int keepName) {
    SCVLIST<MENSORFILE> chosen;
    return Run(owner, file, chosen, dialogKind, false, false, keepName != 0) && TakeFirst(chosen, file);
}
