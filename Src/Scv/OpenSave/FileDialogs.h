#pragma once
// The program's open and save dialogs. A dialog kind names a resource of the resource library that describes the
// dialog (open or save, title, filters, each filter with a pattern id and a file kind); the dialog is asked of the
// user-interface service with what the description and the program's settings give: the filters with the
// extensions of the "Extensions" settings, the folder remembered for the kind ("Directories" settings), the name
// to start from. An open dialog checks the kind of every chosen file against its filters and refuses a file that
// none takes, with the engine error, staying open; a save dialog's file takes the kind of the chosen filter, or of
// the dialog's filter whose extension its name ends in when the chosen filter's does not fit it.

#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The style word of a dialog-kind resource.
inline constexpr uint16_t kOpenDialogStyle = 128;
inline constexpr uint16_t kSaveDialogStyle = 129;
// Pattern id 400 + k is the file-type extension k; these two are "*.*" whatever the settings say.
inline constexpr int kFirstPatternId = 400;
inline constexpr int kAnyFilePatternId = 415;
inline constexpr int kOtherAnyFilePatternId = 461;
inline constexpr int kHtmlPatternId = 417;
// MusicXML scores: the settings' extension, and the format's own plain and compressed ones.
inline constexpr int kMusicXmlPatternId = 423;
// Standard MIDI Files: the settings' extension, and the format's own short and long ones.
inline constexpr int kMidiPatternId = 402;
// The patterns of the dialog's other filters at once, those of any file aside.
inline constexpr int kReadablePatternId = 463;
// The file kind of a filter that takes any file.
inline constexpr int32_t kAnyFileKind = 63;
// Characters of a dialog's title; units of a filter's default extension, its NUL included.
inline constexpr int kDialogTitleLength = 48;
inline constexpr int kFilterExtensionSize = 5;

// One filter of a dialog, in display order.
struct FileFilterEntry {
    int32_t filterId = 0;
    int32_t descriptionId = 0;
    int32_t patternId = 0;
    int32_t fileKind = 0;
    // The pattern's first four characters after its '*', dot included, up to a ';'.
    WCHAR extension[kFilterExtensionSize] = {};
};

// A running dialog: the file being chosen (its type is the dialog's file kind), the chosen files and the kind's
// description.
struct FileDialogContext {
    MENSORFILE file;
    SCVLIST<MENSORFILE> files;
    int32_t dialogKind = 0;
    uint16_t style = 0;
    uint16_t titleId = 0;
    std::vector<FileFilterEntry> filters;
    bool multiSelect = false;
    bool optionBox = false;
};

// Reads the kind's resource and its filters' into the context; false, the context as it was, when the kind's
// resource or one of its filters is missing or too short.
bool LoadDialogKind(FileDialogContext& context, int dialogKind);
// The system's filter string: for each filter with a description, the description, " (", the pattern, ")", NUL, the
// pattern, NUL; a last NUL ends it. Each filter's default extension is stored on the way.
std::u16string BuildFilterString(FileDialogContext& context);
// The pattern of a pattern id ("*" and the extension of the settings, or "*.*"), copied into the buffer when one is
// given (at most size - 1 units); its length.
int GetFilterPattern(int patternId, WCHAR* buffer, int size);
// The folder a dialog of the kind starts in; false (the buffer empty) when the kind has none or it does not fit.
bool GetDialogStartFolder(int dialogKind, WCHAR* buffer, DWORD size);
// The folder where the user confirmed a dialog of the kind, remembered for the kind's next dialog; never a folder
// inside the program's root folder. keep: the current music folder stays where it is when the folder is not kept.
void RememberDialogFolder(int dialogKind, const WCHAR* folder, bool keep);
// The kind check of a chosen file: 0 with the detected kind in the file's type, else the engine error that
// refuses it (the open error, or UnknownKind when no filter takes its kind). A dialog whose file kind is a media
// kind or any file takes every file as it is.
int CheckChosenFileKind(const FileDialogContext& context, MENSORFILE& file);
// Runs the dialog of the kind (see FileDialogServices); the chosen files are appended to the list.
bool RunFileDialog(HWND owner, const MENSORFILE& file, SCVLIST<MENSORFILE>& files, int dialogKind, bool multiSelect,
                   bool optionBox, bool keepName);
