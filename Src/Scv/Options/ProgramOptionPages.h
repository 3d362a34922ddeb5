#pragma once
// The pages of the Program Options sheet. They follow the option pages' protocol with one difference: the working
// values come from the program options and the settings file, and the write-back stores them there directly, with
// no edit of the document and nothing to undo. A page writes back only when it changed, and some pages take a step
// of their own at every OK or Apply.

#include "Mensor/Output/DrawColors.h"
#include "Scv/Dialogs/ColorSwatchButton.h"
#include "Scv/ScoreDialogs/OptionPropertyPage.h"
#include "Scv/Win/Prefs/InterfaceStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ProgramOptionPage {
inline constexpr UINT kSaveTemplate = 6074, kEditTemplate = 6084, kFoldersTemplate = 6085;
inline constexpr UINT kPalettesTemplate = 6077;
inline constexpr UINT kNewTemplate = 6072, kOpenTemplate = 6073, kViewTemplate = 6083, kDisplayColorsTemplate = 6086;
inline constexpr UINT kWebTemplate = 5064;
// Save page items.
inline constexpr int kAutoSave = 1074, kInterval = 1077, kBackup = 57178, kSavePrefs = 57179, kSaveFlag = 50036;
// Edit page items.
inline constexpr int kAutoUpdateLayout = 8, kAutoMusicSpacing = 9, kPasteKeepsPositions = 50462,
                     kPasteKeepsSounds = 50461;
inline constexpr int kFontAnnotation = 50338;
// Folders page items: the edits and their browse buttons.
inline constexpr int kMusicFolder = 1286, kMusicBrowse = 1287, kAutoSaveFolder = 1292, kAutoSaveBrowse = 1293;
inline constexpr int kTemplateFolder = 1294, kTemplateBrowse = 1298, kDocsFolder = 1295, kDocsBrowse = 1301;
inline constexpr int kUseOnlineHelp = 1412;
// New page items.
inline constexpr int kDefaultFile = 1054, kDefaultFileBrowse = 1078, kNewRunsWizard = 1061;
inline constexpr int kNewOpensDefault = 1062, kTemplateWizard = 57086, kStartAction = 1057, kWindowPercent = 1058;
inline constexpr int kScrollView = 1059, kPageView = 1060, kPageDisplay = 57093, kShowRulers = 1064;
inline constexpr int kMaximizeNew = 1063;
// Open page items.
inline constexpr int kOlderUntitled = 1065, kConfirmConversion = 1066, kTemplatesUntitled = 1067;
inline constexpr int kRecentFiles = 1070, kConvertText = 1068, kShowConversion = 1069, kFixSymbolFonts = 50464;
inline constexpr int kLeaveHiddenMusic = 50517, kConvertHiddenMusic = 50518, kAskHiddenMusic = 50519;
// View page items.
inline constexpr int kWorksheetsMenu = 50252, kSaveWindowPlaces = 1058, kLoadWindowPlaces = 1059;
inline constexpr int kNoteNumbers = 1060, kNoteNames = 1061, kMiddleC = 1062, kHiddenShown = 57190;
inline constexpr int kHandleSize = 50471, kAllWarnings = 1057, kLyricUpdate = 57191, kLyricKeep = 57192;
// Palettes and Background page items: the palette switches, then the background's and the paper's picture or
// colour.
inline constexpr int kClosePalettes = 1276, kCloseSimple = 1277, kShowRests = 57238;
struct TextureItems {
    int picture, color, tiled, stretched, choose, builtIn, path, colorButton, swatch;
};
inline constexpr TextureItems kBackgroundItems{1279, 1281, 1283, 1284, 1280, 1335, 1287, 1282, 1286};
inline constexpr TextureItems kPaperItems{1289, 1294, 1292, 1293, 1290, 1336, 1291, 1295, 1296};
// Display Colors page items (the colour buttons are the page's table).
inline constexpr int kUseColors = 48, kLayerColors = 47, kUnlinkedColors = 50044, kUnlinkedButton = 50042;
} // namespace ProgramOptionPage

// Whether the program option of the slot is on (not 0).
bool IsProgramOptionOn(int slot);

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
    bool useOnlineHelp = false;
};

// The documentation folder shown when the settings name none: the program folder and its documentation folder.
std::u16string DefaultDocumentationFolder();

class SVNewOptionsPage : public SVProgramOptionPage {
public:
    SVNewOptionsPage();
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        std::u16string defaultFile;
        bool newRunsWizard = false;
        bool templateWizard = false;
        int32_t startAction = 0;
        int16_t windowPercent = 100;
        bool scrollView = false;
        int pageDisplayKind = 0;
        bool facingPages = false;
        bool showRulers = false;
        bool maximizeNew = true;
    } record;
};

// The entry (1-8) of the New page's page display list for a kind (0-3) and the facing-pages flag, and back.
int PageDisplayEntry(int kind, bool facing);
void PageDisplayOfEntry(int entry, int& kind, bool& facing);

class SVOpenOptionsPage : public SVProgramOptionPage {
public:
    SVOpenOptionsPage();
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        bool olderUntitled = true;
        bool confirmConversion = false;
        bool templatesUntitled = true;
        int16_t recentFiles = 4;
        bool convertText = true;
        bool showConversion = false;
        bool fixSymbolFonts = false;
        bool leaveHiddenMusic = false;
        bool askHiddenMusic = true;
    } record;
};

class SVViewOptionsPage : public SVProgramOptionPage {
public:
    SVViewOptionsPage();
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    void AfterWriteBack() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        bool worksheetsMenu = false;
        bool saveWindowPlaces = true;
        bool loadWindowPlaces = true;
        int32_t noteNames = 0;
        int32_t octaveOffset = 0;
        int16_t hiddenShown = 25;
        int16_t handleSize = 0;
        bool allWarnings = false;
        bool lyricUpdate = true;
    } record;

private:
    void ShowNoteNamesLabel(int entry);
    bool menuWasShown = false;
};

// The MIDI note names (names or numbers, the octave of middle C) and the lyric update as the program options say:
// at start-up and after the View page.
void ApplyViewOptions();
// Every warning and question that can be turned off is on again: the View page's box, and Edit > Reset Warnings.
void ResetWarnings();

// A program option page with no working values and no controls: showing it, leaving it, OK and Apply are those of
// every program option page, and they store nothing. No sheet of this program lists it.
class SVWebOptionsPage : public SVProgramOptionPage {
public:
    SVWebOptionsPage();
};

class SVDisplayColorsOptionsPage : public SVProgramOptionPage {
public:
    SVDisplayColorsOptionsPage();
    ~SVDisplayColorsOptionsPage() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    void AfterWriteBack() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        bool useColors = true;
        bool layerColors = false;
        bool unlinkedColors = false;
        COLORREF colors[DisplayColorCount] = {};
    } record;

private:
    void EnableButtons();
    // While the page is shown the score shows the display colours; leaving puts back what it found.
    void RestoreFoundSwitches();
    std::vector<ColorSwatch> buttons;
    bool shown = false;
    bool foundUseColors = false, foundLayerColors = false;
};

class SVPalettesBackgroundPage : public SVProgramOptionPage {
public:
    SVPalettesBackgroundPage();
    BOOL OnSetActive() override;
    void ReadOptions() override;
    void ShowOptions() override;
    void ReadControls() override;
    void WriteOptions() override;
    bool HandleCommand(int id, int code) override;

    struct Record {
        TextureRecord background;
        TextureRecord paper;
        bool closePalettes = false;
        bool closeSimple = false;
        bool showRests = false;
    } record;

private:
    // The background's (0) and the paper's (1) items, record and colour button.
    struct Side {
        const ProgramOptionPage::TextureItems& items;
        TextureRecord& stored;
        ColorSwatch* button;
    };
    Side SideOf(int index);
    void ShowEnablingAndPaths();
    void ChoosePicture(Side side, int dialogKind);
    std::vector<ColorSwatch> buttons;
};
