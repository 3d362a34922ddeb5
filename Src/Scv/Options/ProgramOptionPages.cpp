/*
 * Holds the save, edit and folder pages of the program options and the OK handling they share.
 * Each page fills its own copy of the options in its constructor, shows it with ShowOptions, takes
 * the user's entries back with ReadControls and stores them with WriteOptions. HandleCommand notes
 * that something was edited, and OnOK writes only when a change is marked. The save page also
 * holds back the auto-save timer while it is in use, and the folder page updates the folders of
 * the running program along with the settings.
 */
#include "Scv/Options/ProgramOptionPages.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/UpdateLayoutCommand.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cmath>

namespace {

namespace ProgramPage = ProgramOptionPage;

constexpr int kSecondsPerMinute = 60;
constexpr int kMinuteDecimals = 2;
constexpr int kFolderTitleLength = 128;

std::u16string WithoutTrailingBackslashesAndBlanks(std::u16string path) {
    while (!path.empty() && (path.back() == u'/' || path.back() == u'\\' || path.back() == u' '))
        path.pop_back();
    return path;
}

// The target must hold MAX_PATH units. With MAX_PATH at 260, at most 259 are copied, and the zero
// is set by hand because copy adds none.
void CopyFolder(WCHAR* target, const std::u16string& folder) {
    const size_t n = std::min<size_t>(folder.size(), MAX_PATH - 1);
    folder.copy(target, n);
    target[n] = 0;
}

struct FolderSlot {
    int edit, browse;
    UINT browseTitle;
};
// Row s is used together with slots[s], so the rows must stand in the order of the page's slot
// constants.
constexpr FolderSlot kFolderSlots[SVFolderOptionsPage::SlotCount] = {
    {ProgramPage::kMusicFolder, ProgramPage::kMusicBrowse, LibraryString::MusicFolderBrowseTitle},
    {ProgramPage::kAutoSaveFolder, ProgramPage::kAutoSaveBrowse, LibraryString::AutoSaveFolderBrowseTitle},
    {ProgramPage::kTemplateFolder, ProgramPage::kTemplateBrowse, LibraryString::TemplateFolderBrowseTitle},
    {ProgramPage::kDocsFolder, ProgramPage::kDocsBrowse, LibraryString::DocumentationFolderBrowseTitle},
};

} // namespace

bool IsProgramOptionOn(int slot) {
    return GetProgramOptionSlot(slot) != 0;
}

// An unchanged page writes nothing, but AfterWriteBack runs either way. The save page depends on
// this: OnSetActive may have stopped its timer although no option was edited.
void SVProgramOptionPage::OnOK() {
    if (changed) {
        WriteOptions();
        changed = false;
        SetModified(FALSE);
    }
    AfterWriteBack();
}

std::u16string DefaultDocumentationFolder() {
    WCHAR folder[MAX_PATH] = {};
    GetFolderSetting(Setting::DocuDir, folder, MAX_PATH, LibraryString::DocumentationSubfolder, nullptr, true);
    return folder;
}

// Save page.

SVSaveOptionsPage::SVSaveOptionsPage()
    : SVProgramOptionPage(ProgramPage::kSaveTemplate, LibraryString::SaveOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

void SVSaveOptionsPage::ReadOptions() {
    record.autoSave = IsProgramOptionOn(OptionSlot::AutoSave);
    record.backup = IsProgramOptionOn(OptionSlot::BackupOnSave);
    record.savePrefs = ReadSettingBool(Setting::SavePrefs, 1);
    record.interval = static_cast<int16_t>(GetProgramOptionSlot(OptionSlot::AutoSaveInterval));
    record.saveFlag = IsProgramOptionOn(OptionSlot::SaveFlag);
}

BOOL SVSaveOptionsPage::OnSetActive() {
    // No pass runs while the user edits the interval; OK, Apply and Cancel start the timer again.
    if (record.autoSave) {
        StopAutoSaveTimer();
        // Stays set until AfterWriteBack has let the timer follow the option again.
        stoppedTimer = true;
    }
    return SVProgramOptionPage::OnSetActive();
}

void SVSaveOptionsPage::ShowOptions() {
    // The record counts seconds and the field minutes: 90 is shown as one and a half.
    SetItemDouble(ProgramPage::kInterval, static_cast<double>(record.interval) / kSecondsPerMinute, kMinuteDecimals);
    SetItemCheck(ProgramPage::kAutoSave, record.autoSave ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kBackup, record.backup ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kSavePrefs, record.savePrefs ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kSaveFlag, record.saveFlag ? BST_CHECKED : BST_UNCHECKED);
}

void SVSaveOptionsPage::ReadControls() {
    record.autoSave = IsItemChecked(ProgramPage::kAutoSave);
    const double minutes = GetItemDouble(ProgramPage::kInterval);
    // Part seconds are dropped: 1.5 minutes give 90, while 1.33 minutes give 79.8 and so 79.
    // Infinity and NaN count as 0. The clamp comes before the cast because converting a double
    // beyond the int32_t range is undefined.
    const double seconds = std::isfinite(minutes) ? std::trunc(minutes * kSecondsPerMinute) : 0.0;
    record.interval = static_cast<int32_t>(std::clamp(seconds, 0.0, double{INT32_MAX}));
    record.interval = std::max(record.interval, kShortestAutoSaveInterval);
    record.backup = IsItemChecked(ProgramPage::kBackup);
    record.savePrefs = IsItemChecked(ProgramPage::kSavePrefs);
    record.saveFlag = IsItemChecked(ProgramPage::kSaveFlag);
}

void SVSaveOptionsPage::WriteOptions() {
    SetProgramOptionSlot(OptionSlot::AutoSave, record.autoSave ? 1 : 0);
    // The interval is a 16-bit option: its low 16 bits are kept.
    SetProgramOptionSlot(OptionSlot::AutoSaveInterval, static_cast<int16_t>(record.interval & 0xFFFF));
    SetProgramOptionSlot(OptionSlot::BackupOnSave, record.backup ? 1 : 0);
    WriteSettingBool(Setting::SavePrefs, record.savePrefs ? 1 : 0);
    SetProgramOptionSlot(OptionSlot::SaveFlag, record.saveFlag ? 1 : 0);
}

// OnOK calls this after WriteOptions, so the timer follows the newly stored option and not the old
// one.
void SVSaveOptionsPage::AfterWriteBack() {
    FollowAutoSaveOption();
    stoppedTimer = false;
}

bool SVSaveOptionsPage::HandleCommand(int id, int code) {
    const bool check = id == ProgramPage::kAutoSave || id == ProgramPage::kBackup || id == ProgramPage::kSavePrefs ||
                       id == ProgramPage::kSaveFlag;
    // The notification code matters as much as the id: an edit control also reports gaining and
    // losing focus under its id, and that is no change.
    if ((check && code == BN_CLICKED) || (id == ProgramPage::kInterval && code == EN_CHANGE)) {
        NoteChange();
        return true;
    }
    return false;
}

// Edit page.

SVEditOptionsPage::SVEditOptionsPage()
    : SVProgramOptionPage(ProgramPage::kEditTemplate, LibraryString::EditOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

void SVEditOptionsPage::ReadOptions() {
    record.autoUpdateLayout = IsProgramOptionOn(OptionSlot::AutoUpdateLayout);
    record.autoMusicSpacing = IsProgramOptionOn(OptionSlot::AutoMusicSpacing);
    record.pasteModeA = GetNotationStyleChangeSetting1();
    record.pasteModeB = GetNotationStyleChangeSetting2();
}

BOOL SVEditOptionsPage::OnSetActive() {
    EnableItem(ProgramPage::kFontAnnotation, GetNextOpenDocument(0) > 0);
    return SVProgramOptionPage::OnSetActive();
}

void SVEditOptionsPage::ShowOptions() {
    SetItemCheck(ProgramPage::kAutoUpdateLayout, record.autoUpdateLayout ? BST_CHECKED : BST_UNCHECKED);
    SetItemCheck(ProgramPage::kAutoMusicSpacing, record.autoMusicSpacing ? BST_CHECKED : BST_UNCHECKED);
    // Only pasteModeA decides which button is checked; a value other than
    // kPastedNotesKeepPositions shows as keeping sounds.
    const int checked = record.pasteModeA == kPastedNotesKeepPositions ? ProgramPage::kPasteKeepsPositions
                                                                       : ProgramPage::kPasteKeepsSounds;
    CheckRadioGroup(ProgramPage::kPasteKeepsSounds, ProgramPage::kPasteKeepsPositions, checked);
}

void SVEditOptionsPage::ReadControls() {
    record.autoMusicSpacing = IsItemChecked(ProgramPage::kAutoMusicSpacing);
    record.autoUpdateLayout = IsItemChecked(ProgramPage::kAutoUpdateLayout);
    const int32_t mode =
        IsItemChecked(ProgramPage::kPasteKeepsPositions) ? kPastedNotesKeepPositions : kPastedNotesKeepSounds;
    // One pair of radio buttons serves both modes, so modes that differed before become equal once
    // the controls are read.
    record.pasteModeA = record.pasteModeB = mode;
}

void SVEditOptionsPage::WriteOptions() {
    // The relayout after this depends on the box being on, not on its having changed: it also runs
    // when only the paste mode was edited.
    SetProgramOptionSlot(OptionSlot::AutoUpdateLayout, record.autoUpdateLayout ? 1 : 0);
    // Turning automatic updates on brings the open score up to date at once.
    if (record.autoUpdateLayout && GetCurrentDocumentNumber() > 0 && GetNextOpenDocument(0) > 0)
        RelayoutDocument(false, true);
    SetProgramOptionSlot(OptionSlot::AutoMusicSpacing, record.autoMusicSpacing ? 1 : 0);
    SetNotationStyleChangeSetting2(record.pasteModeB);
    SetNotationStyleChangeSetting1(record.pasteModeA);
}

bool SVEditOptionsPage::HandleCommand(int id, int code) {
    // The font editor works at once and outside the record, so no change is noted for OK to write.
    // The command counts as handled even when the editor returns false.
    if (id == ProgramPage::kFontAnnotation && code == BN_CLICKED) {
        if (RunRegisteredFontAnnotationEditor(m_hWnd))
            UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    const bool item = id == ProgramPage::kAutoUpdateLayout || id == ProgramPage::kAutoMusicSpacing ||
                      id == ProgramPage::kPasteKeepsPositions || id == ProgramPage::kPasteKeepsSounds;
    if (item && code == BN_CLICKED) {
        NoteChange();
        return true;
    }
    return false;
}

// Folders page.

SVFolderOptionsPage::SVFolderOptionsPage()
    : SVProgramOptionPage(ProgramPage::kFoldersTemplate, LibraryString::FolderOptionsPageTitle,
                          LibraryString::ProgramOptionsCaption) {
    ReadOptions();
}

void SVFolderOptionsPage::ReadOptions() {
    // One buffer serves four reads; each result is copied into its slot before the next read
    // overwrites it.
    WCHAR folder[MAX_PATH] = {};
    ReadFolderSetting(Setting::MusicDir, folder, CurrentMusicFolder);
    slots[Music] = folder;
    ReadFolderSetting(Setting::AutoSaveDir, folder, ProgramFolders.autoSaves);
    slots[AutoSaves] = folder;
    ReadFolderSetting(Setting::TemplateDir, folder, ProgramFolders.templates);
    slots[Templates] = folder;
    // The built-in folder is the fallback here. The slot is trimmed just as ReadControls trims it,
    // so that WriteOptions compares like with like.
    const std::u16string fallback = DefaultDocumentationFolder();
    ReadSettingString(Setting::DocuDir, fallback.c_str(), folder, MAX_PATH);
    slots[Documentation] = WithoutTrailingBackslashesAndBlanks(folder);
    useOnlineHelp = IsProgramOptionOn(OptionSlot::UseOnlineHelp);
}

void SVFolderOptionsPage::ShowOptions() {
    for (int s = 0; s < SlotCount; ++s)
        SetItemTextW(kFolderSlots[s].edit, slots[s].c_str());
    SetItemCheck(ProgramPage::kUseOnlineHelp, useOnlineHelp ? BST_CHECKED : BST_UNCHECKED);
}

void SVFolderOptionsPage::ReadControls() {
    for (int s = 0; s < SlotCount; ++s) {
        // At most MAX_PATH - 1 units of an entry are taken. After trimming, a folder typed with or
        // without a final backslash gives the same slot.
        WCHAR text[MAX_PATH] = {};
        GetItemTextW(kFolderSlots[s].edit, text, MAX_PATH);
        slots[s] = WithoutTrailingBackslashesAndBlanks(text);
    }
    useOnlineHelp = IsItemChecked(ProgramPage::kUseOnlineHelp);
}

void SVFolderOptionsPage::WriteOptions() {
    const SettingsSave save;
    WriteFolderSetting(Setting::MusicDir, slots[Music].c_str());
    WriteFolderSetting(Setting::AutoSaveDir, slots[AutoSaves].c_str());
    WriteFolderSetting(Setting::TemplateDir, slots[Templates].c_str());
    // The documentation folder is kept only when it is not the built-in one.
    WCHAR builtIn[MAX_PATH] = {};
    LoadStringResource(LibraryString::DocumentationSubfolder, builtIn, MAX_PATH);
    // Two entries count as the built-in folder: the bare subfolder name, whatever its ASCII letter
    // case, and the full default path, which must match exactly once trimmed. For either, nullptr
    // is passed on instead of a path.
    const bool isDefault = EqualsNoCaseAscii(slots[Documentation], builtIn) ||
                           slots[Documentation] == WithoutTrailingBackslashesAndBlanks(DefaultDocumentationFolder());
    WriteSettingString(Setting::DocuDir, isDefault ? nullptr : slots[Documentation].c_str());
    CopyFolder(CurrentMusicFolder, slots[Music]);
    CopyFolder(ProgramFolders.autoSaves, slots[AutoSaves]);
    CopyFolder(ProgramFolders.templates, slots[Templates]);
    // Has to follow the copies above, because ProgramFolders.autoSaves holds the old folder until
    // then.
    SetProgramFolderPath(kFolderAutoSave, 0, ProgramFolders.autoSaves);
    SetProgramOptionSlot(OptionSlot::UseOnlineHelp, useOnlineHelp ? 1 : 0);
}

bool SVFolderOptionsPage::HandleCommand(int id, int code) {
    if (id == ProgramPage::kUseOnlineHelp && code == BN_CLICKED) {
        NoteChange();
        return true;
    }
    for (int s = 0; s < SlotCount; ++s) {
        const FolderSlot& slot = kFolderSlots[s];
        if (id == slot.edit && code == EN_CHANGE) {
            NoteChange();
            return true;
        }
        if (id != slot.browse || code != BN_CLICKED)
            continue;
        WCHAR title[kFolderTitleLength] = {};
        LoadStringResource(slot.browseTitle, title, kFolderTitleLength);
        WCHAR start[MAX_PATH] = {};
        GetItemTextW(slot.edit, start, MAX_PATH);
        // Browsing starts from the text in the field, which may be newer than the slot. No
        // NoteChange follows: setting the text of a single-line edit control raises EN_CHANGE,
        // which arrives in the branch above.
        const std::u16string chosen = BrowseForFolder(start, MAX_PATH, title, m_hWnd);
        // A cancelled choice, or a folder too long for the setting, changes nothing.
        if (!chosen.empty() && chosen.size() < MAX_PATH)
            SetItemTextW(slot.edit, chosen.c_str());
        return true;
    }
    return false;
}
