#pragma once
// The settings file: every persistent preference that is not a registry key, read and written by settings id
// (section string id << 16 | key string id, both texts of the program's own string table) through the profile
// calls. Nothing is cached here: each call is one read or write of the file.

#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

using SettingID = uint32_t;

constexpr SettingID MakeSettingID(uint16_t section, uint16_t key) {
    return static_cast<SettingID>(section) << 16 | key;
}
constexpr uint16_t SettingSectionOf(SettingID id) {
    return static_cast<uint16_t>(id >> 16);
}
constexpr uint16_t SettingKeyOf(SettingID id) {
    return static_cast<uint16_t>(id & 0xFFFF);
}

// The settings the program reads and writes by a fixed id.
namespace Setting {
constexpr SettingID MIDIEcho = MakeSettingID(ProgramString::SectionMIDI, ProgramString::KeyMIDIEcho);
constexpr SettingID MIDISendSync = MakeSettingID(ProgramString::SectionMIDI, ProgramString::KeyMIDISendSync);
constexpr SettingID MIDIRoot = MakeSettingID(ProgramString::SectionMIDI, ProgramString::KeyMIDIRoot);
constexpr SettingID MIDIFixedEchoChannel =
    MakeSettingID(ProgramString::SectionMIDI, ProgramString::KeyMIDIFixedEchoChannel);
constexpr SettingID Init = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyInit);
constexpr SettingID MusicFontName = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyMusicFontName);
constexpr SettingID MusicFontSize = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyMusicFontSize);
constexpr SettingID HandleSizeX = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyHandleSizeX);
constexpr SettingID HandleSizeY = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyHandleSizeY);
constexpr SettingID NewWinMax = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNewWinMax);
constexpr SettingID ShowRulers = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyShowRulers);
constexpr SettingID LoadWinPos = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyLoadWinPos);
constexpr SettingID SaveWinPos = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeySaveWinPos);
constexpr SettingID NewWinPerc = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNewWinPerc);
constexpr SettingID NewWinScroll = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNewWinScroll);
constexpr SettingID HiddenTextShade = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyHiddenTextShade);
constexpr SettingID OpenOlderDocsAsUntitled =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyOpenOlderDocsAsUntitled);
constexpr SettingID OpenTemplatesAsUntitled =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyOpenTemplatesAsUntitled);
// The setup wizard gives each staff a playback channel of its own.
constexpr SettingID SeparateChannelEachStaff =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeySeparateChannelEachStaff);
constexpr SettingID ConfirmConversion =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyConfirmConversion);
constexpr SettingID DBCS = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDBCS);
constexpr SettingID DontAskApp = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDontAskApp);
constexpr SettingID TKSAccompSplash = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyTKSAccompSplash);
// The message before a document is saved for the practice product is shown.
constexpr SettingID TKSExportMessage =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyTKSExportMessage);
constexpr SettingID InstSetIndex = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyInstSetIndex);
constexpr SettingID Clipping = MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyClipping);
constexpr SettingID Tavik = MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyTavik);
constexpr SettingID DefaultFile = MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyDefaultFile);
constexpr SettingID SavePrefs = MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeySavePrefs);
constexpr SettingID MaxProgOpts = MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyMaxProgOpts);
constexpr SettingID WorksheetsMenu =
    MakeSettingID(ProgramString::SectionProgramOptions, ProgramString::KeyWorksheetsMenu);
constexpr SettingID AskWorksheetsMenu =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyAskWorksheetsMenu);
constexpr SettingID NewWinPageDisplayFlags =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNewWinPageDisplayFlags);
constexpr SettingID MaxPrevFiles = MakeSettingID(ProgramString::SectionPrevFiles, ProgramString::KeyMaxPrevFiles);
constexpr SettingID UseLayerColor = MakeSettingID(ProgramString::SectionColors, ProgramString::KeyUseLayerColor);
constexpr SettingID UseColor = MakeSettingID(ProgramString::SectionColors, ProgramString::KeyUseColor);
constexpr SettingID ChromMode =
    MakeSettingID(ProgramString::SectionChromaticSpellingTables, ProgramString::KeyChromMode);
constexpr SettingID ChromCount =
    MakeSettingID(ProgramString::SectionChromaticSpellingTables, ProgramString::KeyChromCount);
constexpr SettingID ScoreManagerWindowPos =
    MakeSettingID(ProgramString::SectionScoreManager, ProgramString::KeyWindowPos);
constexpr SettingID ScoreManagerShow = MakeSettingID(ProgramString::SectionScoreManager, ProgramString::KeyShow);
constexpr SettingID ScoreManagerActivePage =
    MakeSettingID(ProgramString::SectionScoreManager, ProgramString::KeyActivePage);
constexpr SettingID InstrumentListWindowPos =
    MakeSettingID(ProgramString::SectionInstrumentList, ProgramString::KeyWindowPos);
constexpr SettingID InstrumentListShow = MakeSettingID(ProgramString::SectionInstrumentList, ProgramString::KeyShow);
constexpr SettingID LyricWindowPos = MakeSettingID(ProgramString::SectionLyricTool, ProgramString::KeyWindowPos);
// The region tools' questions: before a whole-measure command on part of a measure, and on a staff-style conflict.
constexpr SettingID FullMeasWarning = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyFullMeasWarning);
constexpr SettingID StyleConflictWarning =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyStyleConflictWarning);
} // namespace Setting

// The length of the recent-file list when the settings name none.
inline constexpr int kDefaultRecentFiles = 4;

// The settings file's path, filled by start-up before the first setting is read.
extern WCHAR SettingsFilePath[MAX_PATH];

// The name of a section or key id into a buffer of 64 units: empty when the id has no text.
inline constexpr int kSettingNameLength = 64;
void LoadSettingName(uint16_t id, WCHAR* name);

// False, after a message naming the file and the reason, when the settings file exists and cannot be read (its
// reads then give their defaults and no save touches it). A damaged file is read up to its damage and told of once,
// with the line where the damage begins; the next save writes it again without the damage.
bool CheckSettingsFile();

// The settings written while one lives (on this thread) are gathered and saved in one write of the file; reads see
// them meanwhile. Made while another is open, it joins that one, which saves them all.
class SettingsSave {
public:
    SettingsSave();
    // Finishes.
    ~SettingsSave();
    SettingsSave(const SettingsSave&) = delete;
    SettingsSave& operator=(const SettingsSave&) = delete;
    // Saves what was gathered: false, after a message naming the file and the reason, when it cannot be written;
    // the file then stays as it was.
    bool Finish();

private:
    ProfileWriteBatch batch;
    bool finished = false;
    bool saved = true;
};

// Characters copied; a null default is the empty text.
DWORD ReadSettingString(SettingID id, LPCWSTR defaultText, LPWSTR buffer, DWORD size);
int ReadSettingInt(SettingID id, int defaultValue);
// A number outside low to high (a damaged or foreign file) is taken as the default.
int ReadSettingIntInRange(SettingID id, int defaultValue, int low, int high);
// Any non-zero number is true; the default is passed as its low byte.
bool ReadSettingBool(SettingID id, int defaultValue);
// False, after a message naming the file and the reason, when the file cannot be written (it then stays as it was);
// inside a SettingsSave, the save tells.
bool WriteSettingString(SettingID id, LPCWSTR text);
bool WriteSettingInt(SettingID id, int value);
bool WriteSettingBool(SettingID id, int value);
// Writes only when the setting holds no value; true when it wrote (a failed write is reported as above).
bool WriteSettingIfMissing(SettingID id, LPCWSTR text);
bool WriteSettingIntIfMissing(SettingID id, int value);

// Lists of numbers stored ten a key: keyFormat formatted with the index of each group's first number ("g%d":
// "g0", "g10", ...). Reading changes only indexes below limit and keeps what the caller put in the others; true
// when at least one key existed. Writing always writes ten numbers a key: the array holds the count rounded up
// to a multiple of ten.
bool ReadSettingList(int32_t* values, int count, uint16_t section, const WCHAR* keyFormat, int limit);
bool WriteSettingList(const int32_t* values, int count, uint16_t section, const WCHAR* keyFormat);

bool GetOpenOlderDocsAsUntitled();
bool GetOpenTemplatesAsUntitled();
bool GetConfirmConversion();
// Each returns the value it replaced.
bool SetOpenOlderDocsAsUntitled(bool value);
bool SetOpenTemplatesAsUntitled(bool value);
bool SetConfirmConversion(bool value);

// The 26 display colours, the 16 custom colours of the colour picker and the two colour flags.
void LoadColorSettings();
bool SaveColorSettings();
inline constexpr int kCustomColorCount = 16;
// The colour picker's custom colours.
COLORREF* GetCustomColors();

bool AskRemembered(SettingID setting, UINT messageId, const WCHAR* first = nullptr, const WCHAR* second = nullptr,
                   const WCHAR* third = nullptr);
int RememberedQuestionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
