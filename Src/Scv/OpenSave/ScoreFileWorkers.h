#pragma once
// Between the user interface and the engine's file code: opening a file into a new document slot, with its title
// and saved state, and saving a document through a temporary file beside the target that replaces the target in
// one step only after a complete write.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MENSORFILE;
class EDOCREC;

// Save kinds of the save dialogs: worksheet documents and the others, Save As and Save of an unnamed document.
constexpr int SAVEAS_WANT_QM = 154;
constexpr int SAVE_WANT_QM = 155;
constexpr int SAVEAS_WANT_MUS = 120;
constexpr int SAVE_WANT_MUS_MID = 131;

// 0 or an engine error; the new document's index goes to documentOut (0 on failure). On failure no slot is left
// behind and the document that was current is current again. A caller that lays the whole score out as soon as it
// is open asks for no layout of the staves the open fitted to their instruments (laidOutAfter).
int OpenDocumentWorker(HWND owner, MENSORFILE& file, int16_t& documentOut, bool asTemplate, int upgradeOption1,
                       int upgradeOption2, bool untitledIfOld, bool untitledIfTemplate, int32_t* kindOut, bool quiet,
                       bool laidOutAfter = false);
// True when saved. Errors are shown with the file they concern; the target stays as it was on every failure.
bool SaveDocumentWorker(HWND owner, int16_t document, MENSORFILE& file, bool saveAs, bool backup, bool autoSave,
                        int32_t kind);
// The dialog kind that a save of the current document asks for.
int GetFileSaveType(bool saveAs);
// Whether a file of a practice-product kind may be written: its built-in plug-in checks the document (and shows its
// own messages); false for any other kind.
bool CheckPracticeFile(int32_t kind, MENSORFILE* file);

// The backup name of a file: in the backup folder (when one is set and the file is not already in it), with the
// extension rewritten by the pattern.
void MakeBackupName(const MENSORFILE& file, MENSORFILE& backup, const WCHAR* backupFolder, const WCHAR* pattern);
// Rewrites the extension of the path by the pattern: '?' keeps the old character, any other character replaces
// it, '*' leaves the path as it is. True when the new extension equals the old one (without regard to case).
bool ApplyExtensionPattern(const WCHAR* pattern, WCHAR* path, int size);

// A new document in a new slot made current (allocate) or the current one: its option variables reset and
// written into its records without undo steps; a new slot gets an empty path, the saved state and, with title,
// the next untitled title. The document's index, or 0 when no slot can be made.
int16_t NewEmptyDocument(bool allocate, bool title);

// Removes the backslashes and spaces at the end of the text; the index of the last unit kept (-1: none).
int TrimTrailingBackslashes(WCHAR* text);

// Test hook: the next save fails once its temporary file is written, before it replaces the target.
void FailNextSaveBeforeReplace();

// Test hook: the untitled-document counter back to 0.
void ResetUntitledCounter();
// The document record's title: the file's name (cut to the title's room).
void SetTitleFromFileName(EDOCREC& record, const MENSORFILE& file);
