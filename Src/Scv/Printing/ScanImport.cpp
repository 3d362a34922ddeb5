#include "Scv/Printing/ScanImport.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/FrozenSystems.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/PrivateTempFolder.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Edits/PartPageLayoutServices.h"
#include "Scv/PlaybackModel/ChordSymbolRoutes.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Text/TitlePageTexts.h"
#include "Scv/Views/ScoreViews.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// The recognition options the library hands back after a scan, handed to it again before the next one.
constexpr std::array<int32_t, 10> kScanOptionIds = {0x100, 0x200,  0x201,  0x202,  0x300,
                                                    0x301, 0x1000, 0x1001, 0x1002, 0x1100};
constexpr int32_t kScanTextOptionId = 0x1101;
constexpr int kScanTextOptionBytes = 1024;
constexpr const char16_t* kScannerLibrary = u"SSLite.dll";
constexpr const char16_t* kScanResultName = u"temp.xml";
constexpr size_t kScanResultPathUnits = 511;
constexpr int kMenuMaskItems = 32;
// The interchange plug-in's commands: import of a given file, its own import dialog, export.
constexpr int kImportGivenFile = -1, kImportAsking = 1, kExport = 2;

using SetOptionProc = int32_t (*)(int32_t, int32_t);
using SetOptionStringProc = int32_t (*)(int32_t, const char*);
using StartRecognitionProc = int32_t (*)(HWND, const char*);
using GetOptionProc = int32_t (*)(int32_t, int32_t*);
using GetOptionStringProc = int32_t (*)(int32_t, char*, int32_t*);

struct ScanState {
    std::array<int32_t, kScanOptionIds.size()> options{};
    char text[kScanTextOptionBytes] = {};
    bool optionsValid = false;
    bool idle = true;
    // The program options kept here.
    int32_t value = 0;
    intptr_t pointer = 0;
    int16_t shorts[2] = {};
};
ScanState scan;
const GlobalReset scanReset([] { scan = ScanState{}; });

template <typename Proc> Proc Entry(HMODULE library, const char* name) {
    Proc entry = nullptr;
    BindEntry(library, entry, name);
    return entry;
}

void HandBackOptions(HMODULE library) {
    const auto set = Entry<SetOptionProc>(library, "SSLite5_SetOption");
    if (!scan.optionsValid || !set)
        return;
    for (size_t i = 0; i < kScanOptionIds.size(); ++i)
        set(kScanOptionIds[i], scan.options[i]);
    if (const auto setText = Entry<SetOptionStringProc>(library, "SSLite5_SetOption_String"))
        setText(kScanTextOptionId, scan.text);
}

void RememberOptions(HMODULE library) {
    const auto get = Entry<GetOptionProc>(library, "SSLite5_GetOption");
    if (!get)
        return;
    for (size_t i = 0; i < kScanOptionIds.size(); ++i)
        get(kScanOptionIds[i], &scan.options[i]);
    if (const auto getText = Entry<GetOptionStringProc>(library, "SSLite5_GetOption_String")) {
        char text[kScanTextOptionBytes] = {};
        int32_t size = kScanTextOptionBytes;
        getText(kScanTextOptionId, text, &size);
        text[kScanTextOptionBytes - 1] = 0;
        std::memcpy(scan.text, text, sizeof text);
    }
    scan.optionsValid = true;
}

// The library's folder may move the process's current folder; it is put back.
class CurrentFolderKept {
public:
    CurrentFolderKept() { kept = GetCurrentDirectoryW(MAX_PATH, folder) > 0; }
    ~CurrentFolderKept() {
        if (kept)
            SetCurrentDirectoryW(folder);
    }

private:
    WCHAR folder[MAX_PATH] = {};
    bool kept = false;
};

} // namespace

bool RunScanner(const WCHAR* resultPath, bool settingsOnly) {
    if (!scan.idle)
        return false;
    scan.idle = false;
    const HWND main = GetUiService().MainWindow();
    const uint32_t mask = DisableMainMenu(main);
    bool written = false;
    const std::u16string library = JoinPath(GetProgramFolderPath(kFolderComponents), kScannerLibrary);
    if (HMODULE module = LoadLibraryW(library.c_str())) {
        HandBackOptions(module);
        {
            const CurrentFolderKept folder;
            if (!settingsOnly) {
                std::string path;
                const auto start = Entry<StartRecognitionProc>(module, "SSLite5_StartRecognition");
                if (!start)
                    AlertBox(nullptr, MB_ICONHAND, LibraryString::ScannerEntryMissing);
                else if (PathToUtf8(resultPath, path) && start(main, path.c_str()) == 0) {
                    written = true;
                    RememberOptions(module);
                }
            }
        }
        FreeLibrary(module);
    } else {
        AlertBox(nullptr, MB_ICONHAND, LibraryString::ScannerLibraryMissing);
    }
    RestoreMainMenu(main, mask);
    scan.idle = true;
    return written;
}

void ScanAndImport(bool settingsOnly) {
    const WaitCursorScope wait;
    // The scanner library writes its result under the name it is given: in a folder of our own, never one that
    // another user could have made or linked beforehand.
    const PrivateTempFolder folder(TempFolderPath);
    const std::u16string path = folder.FilePath(kScanResultName);
    if (path.empty() || path.size() > kScanResultPathUnits || !RunScanner(path.c_str(), settingsOnly))
        return;
    MENSORFILE result(path.c_str());
    ImportIfInterchangeScore(result);
}

bool ImportInterchangeScoreFile(MENSORFILE* file) {
    const int16_t before = GetCurrentDocumentNumber();
    const bool ran =
        InvokeInternalPlugin(InternalPluginKind::XmlBridge, file ? kImportGivenFile : kImportAsking, 0, file);
    const bool made = ran && GetCurrentDocumentNumber() > 0 && GetCurrentDocumentNumber() != before;
    if (!made)
        return ran;
    // The routes the import made are the new score's: the mixer and playback read them afresh.
    Notify<PlaybackServices>().ResetInstrumentPlaybackModel();
    {
        // Where the score's undo starts, like the import itself.
        const UndoRecordingScope unrecorded(kUndoRecordingPaused);
        // The frames the import writes place the lyrics' hyphens and word extensions before every syllable is in.
        UpdateLyricsAfterEdit();
        // A score made by the import shows its heading, as a file of its own would, when the file brings no page
        // texts.
        if (!HasPageTexts())
            AddTitlePageTexts();
        // A file that groups none of its staves: its ensembles under brackets, its keyboards under braces.
        if (GroupStavesByCatalogue() > 0)
            UpdateLayout(false, 1, kToLastPage, false, true);
        // Its measures as wide as their durations and what they draw need; a system the file lays out that would
        // crush its measures at those widths takes fewer of them, and the file's systems after it go with it.
        SpaceMeasuresInAllParts(1, static_cast<int16_t>(MSPEC::CountMeasures()), 0);
        UpdateLayout(false, 1, kToLastPage, false, true);
        if (ReleaseSqueezedFrozenRanges() > 0)
            UpdateLayout(false, 1, kToLastPage, true, true);
        // Its pages filled as an engraver fills them, below the heading.
        Notify<PartPageLayoutServices>().SpreadFilledPages();
        // Its chord symbols play on a route of their own, not on their staves' instruments.
        GiveEveryStaffsChordSymbolsTheirOwnRoute();
    }
    // The score as the file brings it is where its undo starts, as a score opened from a file of its own: the
    // converter's writing is no step of the user's to take back.
    if (const uint32_t first = FindUndoStepAfter(0, true); first != 0)
        DeleteUndoSteps(GetCurrentDocumentNumber(), first, GetLastUndoStepNumber());
    // Nothing of the user's is in it yet: closing it unedited asks nothing, as a score just opened.
    SetDocumentDirtyValue(GetCurrentDocumentNumber(), kDocumentUnchanged);
    UpdateScoreViews(0);
    return ran;
}

bool IsInterchangeScore(MENSORFILE& file) {
    if (CheckFileKind(file, true, FileKind::XmlBridge) != 0)
        return false;
    file.fileType = FileKind::XmlBridge;
    return true;
}

bool ImportIfInterchangeScore(MENSORFILE& file) {
    if (!IsInterchangeScore(file))
        return false;
    ImportInterchangeScoreFile(&file);
    return true;
}

bool ExportInterchangeScore() {
    return InvokeInternalPlugin(InternalPluginKind::XmlBridge, kExport, 0, nullptr);
}

uint32_t DisableMainMenu(HWND window) {
    HMENU bar = window ? GetMenu(window) : nullptr;
    if (!bar)
        return 0;
    uint32_t mask = 0;
    const int count = std::min(GetMenuItemCount(bar), kMenuMaskItems);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & (MF_GRAYED | MF_DISABLED))
            continue;
        EnableMenuItem(bar, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
        mask |= 1u << i;
    }
    DrawMenuBar(window);
    return mask;
}

void RestoreMainMenu(HWND window, uint32_t mask) {
    HMENU bar = window ? GetMenu(window) : nullptr;
    if (!bar)
        return;
    for (int i = 0; i < kMenuMaskItems; ++i)
        if (mask & (1u << i))
            EnableMenuItem(bar, static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
    DrawMenuBar(window);
}

int32_t GetScanOptionValue() {
    constexpr int32_t kAnsweredAsOff = 2;
    return scan.value == kAnsweredAsOff ? 0 : scan.value;
}
void SetScanOptionValue(int32_t value) {
    scan.value = value;
}
intptr_t GetScanOptionPointer() {
    return scan.pointer;
}
void SetScanOptionPointer(intptr_t value) {
    scan.pointer = value;
}
int16_t GetScanOptionShort(int which) {
    return scan.shorts[which != 0 ? 1 : 0];
}
void SetScanOptionShort(int which, int16_t value) {
    scan.shorts[which != 0 ? 1 : 0] = value;
}
