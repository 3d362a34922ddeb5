/*
 * Moves program options between the stored settings and three dialog pages, for new windows,
 * opening files and the view; a fourth page has only a constructor here. Each of the three keeps
 * its values in a record: ReadOptions fills it from the settings, ShowOptions puts it into the
 * controls, ReadControls takes it back and WriteOptions stores it. HandleCommand calls NoteChange
 * when the user alters a control. Numbers are held to their ranges both when read from the
 * settings and when read from the controls. The free functions translate combo entries, pass view
 * options on to the modules that use them, and turn the warnings back on.
 */
#include "Scv/Options/ProgramOptionPages.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Tools/ExpressivePlaybackWarning.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <iterator>

namespace {

namespace ProgramPage = ProgramOptionPage;

constexpr UINT kStartActionList = 4065, kPageDisplayList = 53005, kMiddleCList = 1073;
// Start actions are kept as 0 to 5, while the combo counts its entries from 1, so the pages add or
// take off one.
constexpr int kStartActionCount = 6;
constexpr int kSmallestPercent = 1, kLargestPercent = 1600;
constexpr int kSmallestRecentFiles = 0, kLargestRecentFiles = 16;
constexpr int kFullPercent = 100;
constexpr int kSemitonesPerOctave = 12;
// These two are int16_t, unlike the limits above, because std::clamp needs one type and
// GetItemInt16 is clamped against them without widening.
constexpr int16_t kSmallestHandle = 1, kLargestHandle = 64;
// Combo entries from 1 for the octave offsets -12, 0 and 12, and the label of the names button for each.
constexpr int32_t kOctaveOffsets[] = {-kSemitonesPerOctave, 0, kSemitonesPerOctave};
// Runs parallel to kOctaveOffsets: entry 2 is offset 0 and the C4 label. A new offset needs its
// label at the same position.
constexpr UINT kNoteNameLabels[] = {LibraryString::NoteNamesMiddleC3, LibraryString::NoteNamesMiddleC4,
                                    LibraryString::NoteNamesMiddleC5};
// The entries of the page display list: with facing pages for kinds 0-3, then without.
constexpr int kFacingEntries[] = {4, 3, 1, 2};
// Both tables are indexed by kind, and no number stands in both, so an entry alone tells the kind
// and whether pages face. Keep them free of shared values, or PageDisplayOfEntry can no longer
// tell them apart.
constexpr int kSingleEntries[] = {8, 7, 5, 6};
constexpr int kPageDisplayKinds = 4;

// The warnings and questions whose "do not show again" the View page's box undoes: each is on at 1.
constexpr uint16_t kWarningKeys[] = {
    ProgramString::KeyNoMidiWarning,         ProgramString::KeyDoShowVZPWarningMessage,
    ProgramString::KeyDoShowExpressWarning,  ProgramString::KeyDoShowWizVSTWarning,
    ProgramString::KeyTKSExportMessage,      ProgramString::KeyFullMeasWarning,
    ProgramString::KeyFullMeasStylesWarning, ProgramString::KeyStyleConflictWarning,
    ProgramString::KeyRedefinePagesMessage,  ProgramString::KeyMetaToolWarning,
    ProgramString::KeyAskWorksheetsMenu,     ProgramString::KeyDOShowSaveLibMessage,
    ProgramString::KeyTKSAccompSplash,
};
// The tip of the day's profile value: 0 shows a tip at start-up.
constexpr char16_t kTipSection[] = u"Tip", kTipStartUpKey[] = u"StartUp";

int CheckOf(bool on) {
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// True only if every warning that ResetWarnings turns on through a stored value is on; one that is
// off is enough to leave the View page's box unchecked. The tip value works the other way round
// from the keys, with 0 meaning on, and a missing one reads as 0.
bool AllWarningsOn() {
    for (uint16_t key : kWarningKeys)
        if (!ReadSettingBool(MakeSettingID(ProgramString::SectionSettings, key), 1))
            return false;
    // AfxGetApp can return null; the tip is then left out and the other warnings decide.
    CWinApp* app = AfxGetApp();
    return IsLoadLibWarningOn() && IsProgramOptionOn(OptionSlot::PaperSizeWarning) &&
           (!app || app->GetProfileIntW(kTipSection, kTipStartUpKey, 0) == 0);
}

// Gives the entry counted from 1, or 0 for an offset that is not in the list: -12 gives 1, 0 gives
// 2, 12 gives 3 and 5 gives 0. Callers use the 0 both as "no selection" and as a test for a known
// offset.
int OctaveEntry(int32_t offset) {
    const auto* found = std::find(std::begin(kOctaveOffsets), std::end(kOctaveOffsets), offset);
    return found == std::end(kOctaveOffsets) ? 0 : static_cast<int>(found - std::begin(kOctaveOffsets)) + 1;
}

} // namespace

// A kind out of range is moved to the nearest valid one before it is used as an index. Kind 1
// gives entry 3 with facing pages and 7 without; kind 9 is treated as 3 and gives 2 or 6.
int PageDisplayEntry(int kind, bool facing) {
    const int k = std::clamp(kind, 0, kPageDisplayKinds - 1);
    return facing ? kFacingEntries[k] : kSingleEntries[k];
}

// The inverse of PageDisplayEntry: entry 7 is found at index 1 of the single table, so the kind is
// 1 without facing pages. An entry found in neither table gives one page, not facing, so both
// outputs are set on every path.
void PageDisplayOfEntry(int entry, int& kind, bool& facing) {
    for (int k = 0; k < kPageDisplayKinds; ++k) {
        if (kFacingEntries[k] == entry || kSingleEntries[k] == entry) {
            kind = k;
            facing = kFacingEntries[k] == entry;
            return;
        }
    }
    kind = PageDisplay::OnePage;
    facing = false;
}

// Reads the stored option slots, not a page's record, so the slots must be written before this is
// called.
void ApplyViewOptions() {
    SetMidiNoteNamesShown(static_cast<int16_t>(GetProgramOptionSlot(OptionSlot::NoteNameMode)));
    SetMiddleCOctaveOffset(static_cast<int16_t>(GetProgramOptionSlot(OptionSlot::OctaveOffset)));
    SetLyricAutoUpdate(IsProgramOptionOn(OptionSlot::LyricAutoUpdate));
}

// Writes 1 to the same keys that AllWarningsOn reads and sets the other values it tests, so a
// warning added to one function belongs in the other as well. Warnings that share the key table
// need only a new table entry.
void ResetWarnings() {
    // Lives until the function returns, so that all the writes below fall within its lifetime; the
    // WriteOptions methods hold one in the same way.
    const SettingsSave save;
    for (uint16_t key : kWarningKeys)
        WriteSettingBool(MakeSettingID(ProgramString::SectionSettings, key), 1);
    SetLoadLibWarningOn(true);
    SetProgramOptionSlot(OptionSlot::PaperSizeWarning, 1);
    RearmExpressivePlaybackWarnings();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kTipSection, kTipStartUpKey, 0);
}

// New page.

SVNewOptionsPage::SVNewOptionsPage()
    : SVProgramOptionPage(ProgramPage::kNewTemplate, LibraryString::NewOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    // Possible in the constructor because ReadOptions touches only the settings and the record;
    // the dialog's controls do not exist yet.
    ReadOptions();
}

void SVNewOptionsPage::ReadOptions() {
    WCHAR file[MAX_PATH] = {};
    WCHAR fallback[MAX_PATH] = {};
    // The template name from the string resources is handed to ReadSettingString as the fallback
    // for the default file.
    LoadStringResource(ProgramString::DefaultTemplateFileName, fallback, MAX_PATH);
    ReadSettingString(Setting::DefaultFile, fallback, file, MAX_PATH);
    record.defaultFile = file;
    record.newRunsWizard = IsProgramOptionOn(OptionSlot::NewRunsSetupWizard);
    record.templateWizard = IsProgramOptionOn(OptionSlot::TemplateWizard);
    // A stored value outside the list is moved to its nearest end, so 9 becomes 5 and the combo
    // still has an entry to select.
    record.startAction = std::clamp(GetProgramOptionSlot(OptionSlot::StartAction), 0, kStartActionCount - 1);
    record.windowPercent = static_cast<int16_t>(
        std::clamp(ReadSettingInt(Setting::NewWinPerc, kFullPercent), kSmallestPercent, kLargestPercent));
    // Only a stored 1 means scroll view; every other number gives page view.
    record.scrollView = ReadSettingInt(Setting::NewWinScroll, 0) == 1;
    int mode = 0;
    // One setting holds both the page display kind and the facing flag. The kind is clamped
    // afterwards, so the record holds 0 to 3 whatever was stored.
    SplitPageDisplayFlags(static_cast<uint16_t>(ReadSettingInt(Setting::NewWinPageDisplayFlags, 0)), mode,
                          record.facingPages);
    record.pageDisplayKind = std::clamp(mode, 0, kPageDisplayKinds - 1);
    record.showRulers = ReadSettingBool(Setting::ShowRulers, 0);
    record.maximizeNew = ReadSettingBool(Setting::NewWinMax, 1);
}

// Can be called more than once: each list is loaded only while its combo is empty, so the entries
// are not added a second time.
void SVNewOptionsPage::ShowOptions() {
    SetItemTextW(ProgramPage::kDefaultFile, record.defaultFile.c_str());
    CheckRadioGroup(ProgramPage::kNewRunsWizard, ProgramPage::kNewOpensDefault,
                    record.newRunsWizard ? ProgramPage::kNewRunsWizard : ProgramPage::kNewOpensDefault);
    SetItemCheck(ProgramPage::kTemplateWizard, CheckOf(record.templateWizard));
    if (GetComboCount(m_hWnd, ProgramPage::kStartAction) == 0)
        FillComboFromResource(m_hWnd, ProgramPage::kStartAction, kStartActionList);
    // From the record's count from 0 to the combo's count from 1: action 0 selects entry 1.
    // ReadControls takes the one off again.
    SetDlgComboSelection(m_hWnd, ProgramPage::kStartAction, record.startAction + 1);
    SetItemInt16(ProgramPage::kWindowPercent, record.windowPercent);
    CheckRadioGroup(ProgramPage::kScrollView, ProgramPage::kPageView,
                    record.scrollView ? ProgramPage::kScrollView : ProgramPage::kPageView);
    if (GetComboCount(m_hWnd, ProgramPage::kPageDisplay) == 0)
        FillComboFromResource(m_hWnd, ProgramPage::kPageDisplay, kPageDisplayList);
    SetDlgComboSelection(m_hWnd, ProgramPage::kPageDisplay,
                         PageDisplayEntry(record.pageDisplayKind, record.facingPages));
    SetItemCheck(ProgramPage::kShowRulers, CheckOf(record.showRulers));
    SetItemCheck(ProgramPage::kMaximizeNew, CheckOf(record.maximizeNew));
}

// Replaces the record with what the controls show. A combo without a selection leaves its old
// value in the record, since there is nothing to translate.
void SVNewOptionsPage::ReadControls() {
    WCHAR file[MAX_PATH] = {};
    GetItemTextW(ProgramPage::kDefaultFile, file, MAX_PATH);
    record.defaultFile = file;
    record.newRunsWizard = IsItemChecked(ProgramPage::kNewRunsWizard);
    record.templateWizard = IsItemChecked(ProgramPage::kTemplateWizard);
    const int action = GetDlgComboSelection(m_hWnd, ProgramPage::kStartAction);
    if (action > 0)
        record.startAction = action - 1;
    // The braces widen the int16_t to int so that std::clamp sees a single type. A typed 0 becomes
    // 1 and 5000 becomes 1600, so the cast back to int16_t loses nothing.
    record.windowPercent = static_cast<int16_t>(
        std::clamp(int{GetItemInt16(ProgramPage::kWindowPercent)}, kSmallestPercent, kLargestPercent));
    record.scrollView = IsItemChecked(ProgramPage::kScrollView);
    const int display = GetDlgComboSelection(m_hWnd, ProgramPage::kPageDisplay);
    if (display > 0)
        PageDisplayOfEntry(display, record.pageDisplayKind, record.facingPages);
    record.showRulers = IsItemChecked(ProgramPage::kShowRulers);
    record.maximizeNew = IsItemChecked(ProgramPage::kMaximizeNew);
}

// Stores the record and does not look at the controls, so ReadControls must have run for the
// user's latest entries to count.
void SVNewOptionsPage::WriteOptions() {
    const SettingsSave save;
    WriteSettingString(Setting::DefaultFile, record.defaultFile.c_str());
    WriteSettingInt(Setting::NewWinPerc, record.windowPercent);
    WriteSettingInt(Setting::NewWinScroll, record.scrollView ? 1 : 0);
    // Packs kind and facing flag into the one number that ReadOptions splits again.
    WriteSettingInt(Setting::NewWinPageDisplayFlags,
                    ComposePageDisplayFlags(record.pageDisplayKind, record.facingPages));
    WriteSettingBool(Setting::NewWinMax, record.maximizeNew ? 1 : 0);
    WriteSettingBool(Setting::ShowRulers, record.showRulers ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::NewRunsSetupWizard, record.newRunsWizard ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::TemplateWizard, record.templateWizard ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::StartAction, record.startAction);
}

// Returns true for a notification the page has dealt with and false for the rest, such as a combo
// merely dropping down.
bool SVNewOptionsPage::HandleCommand(int id, int code) {
    if (id == ProgramPage::kDefaultFileBrowse && code == BN_CLICKED) {
        WCHAR start[MAX_PATH] = {};
        GetItemTextW(ProgramPage::kDefaultFile, start, MAX_PATH);
        MENSORFILE file(start);
        // A cancelled choice, or the same path chosen again, leaves the text alone. NoteChange is
        // not called in this branch; it is the field's own EN_CHANGE that leads to it below.
        if (ChooseFileToOpen(m_hWnd, file, DialogKind::NewDocumentOptions, 0) &&
            std::u16string_view(file.path) != start)
            SetItemTextW(ProgramPage::kDefaultFile, file.path);
        return true;
    }
    const bool edit = id == ProgramPage::kDefaultFile || id == ProgramPage::kWindowPercent;
    const bool combo = id == ProgramPage::kStartAction || id == ProgramPage::kPageDisplay;
    // Each kind of control reports a change by its own code: edits by EN_CHANGE, combos by
    // CBN_SELCHANGE, and what remains, the check boxes and radio buttons, by BN_CLICKED.
    if ((edit && code == EN_CHANGE) || (combo && code == CBN_SELCHANGE) || (!edit && !combo && code == BN_CLICKED)) {
        NoteChange();
        return true;
    }
    return false;
}

// Open page.

SVOpenOptionsPage::SVOpenOptionsPage()
    : SVProgramOptionPage(ProgramPage::kOpenTemplate, LibraryString::OpenOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

void SVOpenOptionsPage::ReadOptions() {
    record.olderUntitled = GetOpenOlderDocsAsUntitled();
    record.confirmConversion = GetConfirmConversion();
    record.templatesUntitled = GetOpenTemplatesAsUntitled();
    // Held to 0 through 16, so a stored 40 is shown as 16; 0 is a valid count.
    record.recentFiles = static_cast<int16_t>(std::clamp(ReadSettingInt(Setting::MaxPrevFiles, kDefaultRecentFiles),
                                                         kSmallestRecentFiles, kLargestRecentFiles));
    record.convertText = IsProgramOptionOn(OptionSlot::ConvertTextOnOpen);
    record.showConversion = IsProgramOptionOn(OptionSlot::ShowTextConversionResults);
    record.fixSymbolFonts = IsProgramOptionOn(OptionSlot::FixSymbolFontsOnOpen);
    record.leaveHiddenMusic = IsProgramOptionOn(OptionSlot::SkipHiddenMusic);
    record.askHiddenMusic = IsProgramOptionOn(OptionSlot::AskHiddenMusic);
}

void SVOpenOptionsPage::ShowOptions() {
    SetItemCheck(ProgramPage::kOlderUntitled, CheckOf(record.olderUntitled));
    SetItemCheck(ProgramPage::kConfirmConversion, CheckOf(record.confirmConversion));
    SetItemCheck(ProgramPage::kTemplatesUntitled, CheckOf(record.templatesUntitled));
    SetItemInt16(ProgramPage::kRecentFiles, record.recentFiles);
    SetItemCheck(ProgramPage::kConvertText, CheckOf(record.convertText));
    SetItemCheck(ProgramPage::kShowConversion, CheckOf(record.showConversion));
    // Sets the starting state only; HandleCommand keeps the box in step while the user clicks.
    EnableItem(ProgramPage::kShowConversion, record.convertText);
    SetItemCheck(ProgramPage::kFixSymbolFonts, CheckOf(record.fixSymbolFonts));
    // The two radio buttons stand for a single flag, so ReadControls asks only the first one: not
    // leaving hidden music means converting it.
    CheckRadioGroup(ProgramPage::kLeaveHiddenMusic, ProgramPage::kConvertHiddenMusic,
                    record.leaveHiddenMusic ? ProgramPage::kLeaveHiddenMusic : ProgramPage::kConvertHiddenMusic);
    SetItemCheck(ProgramPage::kAskHiddenMusic, CheckOf(record.askHiddenMusic));
}

void SVOpenOptionsPage::ReadControls() {
    record.olderUntitled = IsItemChecked(ProgramPage::kOlderUntitled);
    record.confirmConversion = IsItemChecked(ProgramPage::kConfirmConversion);
    record.templatesUntitled = IsItemChecked(ProgramPage::kTemplatesUntitled);
    record.recentFiles = static_cast<int16_t>(
        std::clamp(int{GetItemInt16(ProgramPage::kRecentFiles)}, kSmallestRecentFiles, kLargestRecentFiles));
    record.convertText = IsItemChecked(ProgramPage::kConvertText);
    // Read even while the box is disabled. Disabling does not clear a check mark, so the choice is
    // kept for when text conversion is turned on again.
    record.showConversion = IsItemChecked(ProgramPage::kShowConversion);
    record.fixSymbolFonts = IsItemChecked(ProgramPage::kFixSymbolFonts);
    record.leaveHiddenMusic = IsItemChecked(ProgramPage::kLeaveHiddenMusic);
    record.askHiddenMusic = IsItemChecked(ProgramPage::kAskHiddenMusic);
}

void SVOpenOptionsPage::WriteOptions() {
    const SettingsSave save;
    SetOpenOlderDocsAsUntitled(record.olderUntitled);
    SetConfirmConversion(record.confirmConversion);
    SetOpenTemplatesAsUntitled(record.templatesUntitled);
    WriteSettingInt(Setting::MaxPrevFiles, record.recentFiles);
    SetProgramOptionSlot(OptionSlot::ConvertTextOnOpen, record.convertText ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::ShowTextConversionResults, record.showConversion ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::FixSymbolFontsOnOpen, record.fixSymbolFonts ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::SkipHiddenMusic, record.leaveHiddenMusic ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::AskHiddenMusic, record.askHiddenMusic ? 1 : 0);
}

// The count of recent files is the only edit field handled here, so its notifications are settled
// first; everything after that reacts to clicks alone.
bool SVOpenOptionsPage::HandleCommand(int id, int code) {
    if (id == ProgramPage::kRecentFiles) {
        if (code == EN_CHANGE)
            NoteChange();
        return code == EN_CHANGE;
    }
    if (code != BN_CLICKED)
        return false;
    // Without the conversion there are no results to show.
    if (id == ProgramPage::kConvertText)
        EnableItem(ProgramPage::kShowConversion, IsItemChecked(ProgramPage::kConvertText));
    NoteChange();
    return true;
}

// View page.

SVWebOptionsPage::SVWebOptionsPage()
    : SVProgramOptionPage(ProgramPage::kWebTemplate, LibraryString::WebOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {}

SVViewOptionsPage::SVViewOptionsPage()
    : SVProgramOptionPage(ProgramPage::kViewTemplate, LibraryString::ViewOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

void SVViewOptionsPage::ReadOptions() {
    record.worksheetsMenu = ReadSettingBool(Setting::WorksheetsMenu, 0);
    // Remembers the menu state the page started from, so that WriteOptions can tell whether the
    // menu has to be added or removed.
    menuWasShown = record.worksheetsMenu;
    record.saveWindowPlaces = ReadSettingBool(Setting::SaveWinPos, 1);
    record.loadWindowPlaces = ReadSettingBool(Setting::LoadWinPos, 1);
    // Reduces the mode to the two radio buttons: 1 is names, anything else is numbers.
    record.noteNames = GetProgramOptionSlot(OptionSlot::NoteNameMode) == 1 ? 1 : 0;
    // Taken as stored, even if the list does not hold it; ShowOptions then selects nothing.
    record.octaveOffset = GetProgramOptionSlot(OptionSlot::OctaveOffset);
    // The page shows how visible hidden items are, the reverse of the stored shade: a shade of 30
    // appears as 70. WriteOptions turns it back.
    record.hiddenShown = static_cast<int16_t>(kFullPercent - GetHiddenShadeClamped());
    // One number stands for both directions on the page, and the horizontal size supplies it.
    record.handleSize = static_cast<int16_t>(GetHandleSizeX());
    record.allWarnings = AllWarningsOn();
    record.lyricUpdate = IsProgramOptionOn(OptionSlot::LyricAutoUpdate);
}

// Puts the label that matches the chosen middle C on the names button. An entry outside 1 to 3,
// such as 0 for no selection, falls back to the entry of offset 0, which is 2, so the index stays
// within the table.
void SVViewOptionsPage::ShowNoteNamesLabel(int entry) {
    const int label = entry >= 1 && entry <= static_cast<int>(std::size(kNoteNameLabels)) ? entry : OctaveEntry(0);
    SetItemStringId(ProgramPage::kNoteNames, kNoteNameLabels[label - 1]);
}

void SVViewOptionsPage::ShowOptions() {
    SetItemCheck(ProgramPage::kWorksheetsMenu, CheckOf(record.worksheetsMenu));
    SetItemCheck(ProgramPage::kSaveWindowPlaces, CheckOf(record.saveWindowPlaces));
    SetItemCheck(ProgramPage::kLoadWindowPlaces, CheckOf(record.loadWindowPlaces));
    CheckRadioGroup(ProgramPage::kNoteNumbers, ProgramPage::kNoteNames,
                    record.noteNames == 1 ? ProgramPage::kNoteNames : ProgramPage::kNoteNumbers);
    if (GetComboCount(m_hWnd, ProgramPage::kMiddleC) == 0)
        FillComboFromResource(m_hWnd, ProgramPage::kMiddleC, kMiddleCList);
    // An offset the list does not hold selects no entry.
    const int entry = OctaveEntry(record.octaveOffset);
    SetDlgComboSelection(m_hWnd, ProgramPage::kMiddleC, entry);
    ShowNoteNamesLabel(entry);
    SetItemInt16(ProgramPage::kHiddenShown, record.hiddenShown);
    SetItemInt16(ProgramPage::kHandleSize, record.handleSize);
    SetItemCheck(ProgramPage::kAllWarnings, CheckOf(record.allWarnings));
    CheckRadioGroup(ProgramPage::kLyricUpdate, ProgramPage::kLyricKeep,
                    record.lyricUpdate ? ProgramPage::kLyricUpdate : ProgramPage::kLyricKeep);
}

void SVViewOptionsPage::ReadControls() {
    record.worksheetsMenu = IsItemChecked(ProgramPage::kWorksheetsMenu);
    record.saveWindowPlaces = IsItemChecked(ProgramPage::kSaveWindowPlaces);
    record.loadWindowPlaces = IsItemChecked(ProgramPage::kLoadWindowPlaces);
    record.noteNames = IsItemChecked(ProgramPage::kNoteNames) ? 1 : 0;
    // Without a valid selection the record keeps its offset, so an unlisted one is not changed by
    // merely reading the controls.
    const int entry = GetDlgComboSelection(m_hWnd, ProgramPage::kMiddleC);
    record.octaveOffset = entry >= 1 && entry <= static_cast<int>(std::size(kOctaveOffsets)) ? kOctaveOffsets[entry - 1]
                                                                                             : record.octaveOffset;
    record.hiddenShown =
        static_cast<int16_t>(std::clamp(int{GetItemInt16(ProgramPage::kHiddenShown)}, 0, kFullPercent));
    record.handleSize =
        static_cast<int16_t>(std::clamp(GetItemInt16(ProgramPage::kHandleSize), kSmallestHandle, kLargestHandle));
    record.allWarnings = IsItemChecked(ProgramPage::kAllWarnings);
    record.lyricUpdate = IsItemChecked(ProgramPage::kLyricUpdate);
}

// Stores the record and also brings the running program into line with it: the tool menu, the note
// names, the lyrics, the warnings and the hidden shade. The handle size is left to AfterWriteBack.
void SVViewOptionsPage::WriteOptions() {
    const SettingsSave save;
    WriteSettingBool(Setting::WorksheetsMenu, record.worksheetsMenu ? 1 : 0);
    WriteSettingBool(Setting::SaveWinPos, record.saveWindowPlaces ? 1 : 0);
    WriteSettingBool(Setting::LoadWinPos, record.loadWindowPlaces ? 1 : 0);
    // Acts only on a real change, and the new state is noted afterwards, so writing the page twice
    // does not insert or remove the menu twice.
    if (record.worksheetsMenu != menuWasShown) {
        if (ToolHost* host = GetToolHost()) {
            if (record.worksheetsMenu)
                host->InsertToolMenu(kCmdWorksheetsMenu);
            else
                host->RemoveToolMenu(kCmdWorksheetsMenu);
        }
        menuWasShown = record.worksheetsMenu;
    }
    // The setters keep 0 for a value they do not know.
    SetProgramOptionSlot(OptionSlot::NoteNameMode, record.noteNames);
    SetProgramOptionSlot(OptionSlot::OctaveOffset, OctaveEntry(record.octaveOffset) != 0 ? record.octaveOffset : 0);
    // Turned on, the open score's lyrics are brought up to date at once, as one edit.
    const bool lyricsChanged = record.lyricUpdate != IsProgramOptionOn(OptionSlot::LyricAutoUpdate);
    // Must follow the comparison above: once the slot holds the new value, the two would be equal
    // and the change would go unnoticed.
    SetProgramOptionSlot(OptionSlot::LyricAutoUpdate, record.lyricUpdate ? 1 : 0);
    // Needs the slots written above, which it reads back, and comes before the lyric update so
    // that the new setting has already been passed on.
    ApplyViewOptions();
    // Turning the option off leaves the lyrics as they are, and with no document open there is
    // nothing to update.
    if (lyricsChanged && record.lyricUpdate && GetCurrentDocumentNumber() > 0) {
        {
            // The inner braces end this edit before the views are redrawn.
            KeptEdit edit(LibraryString::LyricShapesCaption);
            UpdateLyricsAfterEdit();
        }
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    // The box works in one direction: checked, it turns the warnings on, while unchecked it turns
    // none off.
    if (record.allWarnings)
        ResetWarnings();
    // Undoes the subtraction in ReadOptions, so 70 shown gives a shade of 30. The shade is set
    // only if it differs from the present one.
    const auto shade = static_cast<int16_t>(kFullPercent - record.hiddenShown);
    if (shade != GetHiddenShadeClamped())
        SetHiddenShade(shade);
}

// Compares both directions, although the page read only the horizontal size. With 6 across and 8
// down, the record holds 6 and both are set to 6, even if the user left the field alone.
void SVViewOptionsPage::AfterWriteBack() {
    if (record.handleSize != GetHandleSizeX() || record.handleSize != GetHandleSizeY())
        SetHandleSizeSetting(record.handleSize, record.handleSize);
}

bool SVViewOptionsPage::HandleCommand(int id, int code) {
    if (id == ProgramPage::kMiddleC) {
        if (code != CBN_SELCHANGE)
            return false;
        // The label follows the list at once, while the record keeps its old offset until
        // ReadControls runs.
        ShowNoteNamesLabel(GetDlgComboSelection(m_hWnd, ProgramPage::kMiddleC));
        NoteChange();
        return true;
    }
    const bool edit = id == ProgramPage::kHiddenShown || id == ProgramPage::kHandleSize;
    // The middle C combo was settled above, so only the two number fields and the buttons arrive
    // here.
    if ((edit && code == EN_CHANGE) || (!edit && code == BN_CLICKED)) {
        NoteChange();
        return true;
    }
    return false;
}
