#pragma once
// The program's open and save dialogs for a file context, by dialog kind. A dialog kind names the description of a
// dialog in the resource library (open or save, title, filters with their file kinds); the program runs the dialog
// from it, starting in the folder it remembers for the kind, and checks the kinds of the chosen files. The dialogs
// read the program's settings and folders, so the program registers them at start-up; until it has, a chooser
// fails the check and chooses nothing.

#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

// The dialog kinds the callers name.
namespace DialogKind {
inline constexpr int NewDocumentOptions = 101;
inline constexpr int OpenFontAnnotation = 103;
inline constexpr int OpenLibrary = 104;
inline constexpr int OpenTrackSetup = 108;
inline constexpr int OpenScore = 110;
inline constexpr int SaveAnyFile = 112;
inline constexpr int OpenTemplate = 114;
inline constexpr int OpenPicture = 115;
inline constexpr int SaveFontAnnotation = 118;
inline constexpr int FontAnnotationFile = 125;
inline constexpr int SaveScoreAs = 120;
inline constexpr int SaveEps = 124;
inline constexpr int SaveLibrary = 127;
inline constexpr int SaveMetafile = 128;
inline constexpr int SaveTrackSetup = 129;
inline constexpr int SaveUnnamedScore = 131;
inline constexpr int OpenAnyFile = 133;
inline constexpr int OpenAnyFileToo = 135;
inline constexpr int SaveTiff = 137;
inline constexpr int OpenBackground = 139;
inline constexpr int OpenPercussionMap = 144;
inline constexpr int OpenPaper = 146;
inline constexpr int OpenVideo = 149;
inline constexpr int OpenOtherPicture = 153;
inline constexpr int SaveWorksheetAs = 154;
inline constexpr int SaveUnnamedWorksheet = 155;
inline constexpr int SaveJpeg = 156;
inline constexpr int SavePng = 157;
inline constexpr int SaveText = 158;
inline constexpr int SaveBmp = 159;
inline constexpr int SaveGif = 160;
inline constexpr int SavePercussionMap = 161;
// The PDF file of the PDF export and of printing to a file.
inline constexpr int SavePdf = 162;
// The File menu's import of a Standard MIDI File.
inline constexpr int ImportMidiFile = 17601;
// The File menu's import of a MusicXML file.
inline constexpr int ImportMusicXml = 35606;
} // namespace DialogKind

// The dialogs as the program registers them.
class FileDialogServices {
public:
    virtual ~FileDialogServices() = default;
    // The dialog of the kind, starting from the file context (its name kept when keepName is set); with several
    // files allowed, or with the option box of the kind's dialog. True on OK, with the chosen files in the list.
    virtual bool RunFileDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& chosen, int dialogKind,
                               bool multiSelect, bool optionBox, bool keepName) = 0;
};
// Registers the program's dialogs (null: none); returns those registered before.
FileDialogServices* RegisterFileDialogs(FileDialogServices* dialogs);
bool AreFileDialogsRegistered();

// Single-file open dialog: on OK the first chosen file (path and detected kind) goes into the file context; true when
// a file was chosen. optionBox shows the option check box of the kind's dialog.
bool ChooseFileToOpen(HWND owner, MENSORFILE& file, int dialogKind, int optionBox);
// Open dialog of several files: the chosen ones are appended to the list.
bool OpenFilesDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& files, int dialogKind);
// Save dialog, starting from the file context's name when keepName is set: on OK the chosen path and kind (the chosen
// filter's, or the kind the name's extension names among the dialog's filters) go into the file context; true when a
// file was chosen. A cancel leaves the context as it was.
bool ChooseFileToSave(HWND owner, MENSORFILE& file, int dialogKind, int keepName);
