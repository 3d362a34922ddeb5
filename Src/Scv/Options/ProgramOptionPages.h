#pragma once
// The pages of the Program Options sheet. They follow the option pages' protocol with one difference: the working
// values come from the program options and the settings file, and the write-back stores them there directly, with
// no edit of the document and nothing to undo. A page writes back only when it changed, and some pages take a step
// of their own at every OK or Apply.

#include "Scv/Options/OptionPropertyPage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ProgramOptionPage {
inline constexpr UINT kSaveTemplate = 6074, kEditTemplate = 6084, kFoldersTemplate = 6085;
// The View page's template, asked for by the score view's command: the sheet does not list it.
inline constexpr UINT kViewTemplate = 6083;
// Save page items.
inline constexpr int kAutoSave = 1074, kInterval = 1077, kBackup = 57178, kSavePrefs = 57179, kSaveFlag = 50036;
// Edit page items.
inline constexpr int kAutoUpdateLayout = 8, kAutoMusicSpacing = 9, kPasteConverts = 50462, kPasteKeeps = 50461;
inline constexpr int kFontAnnotation = 50338;
// Folders page items: the edits and their browse buttons.
inline constexpr int kMusicFolder = 1286, kMusicBrowse = 1287, kAutoSaveFolder = 1292, kAutoSaveBrowse = 1293;
inline constexpr int kTemplateFolder = 1294, kTemplateBrowse = 1298, kDocsFolder = 1295, kDocsBrowse = 1301;
} // namespace ProgramOptionPage

class SVProgramOptionPage : public SVScvOptionPropertyPage {
public:
    using SVScvOptionPropertyPage::SVScvOptionPropertyPage;
    // The write-back when changed, then the page's own step of every OK and Apply.
    void OnOK() override;
    // What OK and Apply do whether the page changed or not.
    virtual void AfterWriteBack() {}
};

class SVSaveOptionsPage : public SVProgramOptionPage {
public:
    SVSaveOptionsPage();
    BOOL OnSetActive() override;
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    void AfterWriteBack() override;
    bool HandleCommand(int id, int code) override;
    // Whether showing the page stopped a running auto-save timer (a cancelled sheet starts it again).
    bool StoppedTimer() const { return stoppedTimer; }

    struct Record {
        bool autoSave = true;
        bool backup = true;
        bool savePrefs = true;
        int32_t interval = 0;
        bool saveFlag = true;
    } record;

private:
    bool stoppedTimer = false;
};

class SVEditOptionsPage : public SVProgramOptionPage {
public:
    SVEditOptionsPage();
    BOOL OnSetActive() override;
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        bool autoUpdateLayout = false;
        bool autoMusicSpacing = false;
        int32_t pasteModeA = 0;
        int32_t pasteModeB = 0;
    } record;
};

class SVFolderOptionsPage : public SVProgramOptionPage {
public:
    SVFolderOptionsPage();
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    bool HandleCommand(int id, int code) override;

    enum Slot { Music, AutoSaves, Templates, Documentation, SlotCount };
    std::u16string slots[SlotCount];
};

// The documentation folder shown when the settings name none: the program folder and its documentation folder.
std::u16string DefaultDocumentationFolder();
