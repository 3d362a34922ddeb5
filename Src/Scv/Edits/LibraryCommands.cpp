/*
 * Two dialog-driven commands, one writing the current document's library to a chosen file and one
 * merging a chosen file into the document. Both return quietly when no document is current or the
 * chooser gives no file, and both report a nonzero error together with the file it concerns.
 */
#include "Scv/Edits/LibraryCommands.h"

#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"

void SaveLibraryFile(HWND owner, int) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    MENSORFILE file;
    if (!ChooseFileToSave(owner, file, DialogKind::SaveLibrary, 1))
        return;
    if (const int error = SaveDocumentLibrary(file))
        ReportMensorError(error, &file);
}

bool LoadLibraryCommand(HWND owner) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    MENSORFILE file;
    if (!ChooseFileToOpen(owner, file, DialogKind::OpenLibrary, 0))
        return false;
    // Opened only once a file is chosen, so the early returns above never leave a transaction
    // open.
    StartEditTransaction(LibraryString::LoadLibraryCaption, false, 0, nullptr, nullptr);
    const int error = LoadLibraryFile(file);
    // A library that stopped part way leaves the document as it was.
    EndEditTransaction(error == 0, true);
    if (error != 0)
        ReportMensorError(error, &file);
    return error == 0;
}
