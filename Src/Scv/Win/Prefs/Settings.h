#pragma once
// The settings file: every persistent preference that is not a registry key, read and written by settings id
// (section string id << 16 | key string id, both texts of the program's own string table) through the profile
// calls. Nothing is cached here: each call is one read or write of the file.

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

// Section string ids. Ids without text (the lyric tool's 15, the instrument table's 17) name the empty section.
namespace SettingSection {
constexpr uint16_t MIDI = 1;
constexpr uint16_t Settings = 2;
constexpr uint16_t Extensions = 3;
constexpr uint16_t ProgramOptions = 4;
constexpr uint16_t Palettes = 5;
constexpr uint16_t Directories = 6;
constexpr uint16_t PrevFiles = 7;
constexpr uint16_t Colors = 8;
constexpr uint16_t ChromaticSpelling = 9;
constexpr uint16_t SpeedyKeys = 10;
constexpr uint16_t PlaybackControls = 12;
constexpr uint16_t InstrumentList = 13;
constexpr uint16_t LyricTool = 15;
constexpr uint16_t ScoreManager = 16;
constexpr uint16_t InstrumentTable = 17;
} // namespace SettingSection

// The settings the program reads and writes by a fixed id.
namespace Setting {
constexpr SettingID MIDIEcho = MakeSettingID(SettingSection::MIDI, 101);
constexpr SettingID MIDISendSync = MakeSettingID(SettingSection::MIDI, 102);
constexpr SettingID MIDIRoot = MakeSettingID(SettingSection::MIDI, 103);
constexpr SettingID MIDIFixedEchoChannel = MakeSettingID(SettingSection::MIDI, 190);
constexpr SettingID Init = MakeSettingID(SettingSection::Settings, 104);
constexpr SettingID MusicFontName = MakeSettingID(SettingSection::Settings, 105);
constexpr SettingID MusicFontSize = MakeSettingID(SettingSection::Settings, 106);
constexpr SettingID HandleSizeX = MakeSettingID(SettingSection::Settings, 107);
constexpr SettingID HandleSizeY = MakeSettingID(SettingSection::Settings, 108);
constexpr SettingID NewWinMax = MakeSettingID(SettingSection::Settings, 109);
constexpr SettingID ShowRulers = MakeSettingID(SettingSection::Settings, 158);
constexpr SettingID LoadWinPos = MakeSettingID(SettingSection::Settings, 162);
constexpr SettingID SaveWinPos = MakeSettingID(SettingSection::Settings, 163);
constexpr SettingID NewWinPerc = MakeSettingID(SettingSection::Settings, 186);
constexpr SettingID NewWinScroll = MakeSettingID(SettingSection::Settings, 187);
constexpr SettingID HiddenTextShade = MakeSettingID(SettingSection::Settings, 308);
constexpr SettingID OpenOlderDocsAsUntitled = MakeSettingID(SettingSection::Settings, 311);
constexpr SettingID OpenTemplatesAsUntitled = MakeSettingID(SettingSection::Settings, 312);
constexpr SettingID ConfirmConversion = MakeSettingID(SettingSection::Settings, 313);
constexpr SettingID DBCS = MakeSettingID(SettingSection::Settings, 320);
constexpr SettingID DontAskApp = MakeSettingID(SettingSection::Settings, 331);
constexpr SettingID InstSetIndex = MakeSettingID(SettingSection::Settings, 340);
constexpr SettingID Clipping = MakeSettingID(SettingSection::ProgramOptions, 141);
constexpr SettingID Tavik = MakeSettingID(SettingSection::ProgramOptions, 142);
constexpr SettingID DefaultFile = MakeSettingID(SettingSection::ProgramOptions, 151);
constexpr SettingID SavePrefs = MakeSettingID(SettingSection::ProgramOptions, 182);
constexpr SettingID MaxProgOpts = MakeSettingID(SettingSection::ProgramOptions, 183);
constexpr SettingID UseLayerColor = MakeSettingID(SettingSection::Colors, 200);
constexpr SettingID UseColor = MakeSettingID(SettingSection::Colors, 201);
constexpr uint16_t kFirstDisplayColorKey = 202; // "c1"
constexpr uint16_t kFirstCustomColorKey = 250;  // "cc1"
constexpr SettingID ChromMode = MakeSettingID(SettingSection::ChromaticSpelling, 188);
constexpr SettingID ChromCount = MakeSettingID(SettingSection::ChromaticSpelling, 189);
constexpr uint16_t kWindowPosKey = 300;
constexpr SettingID ScoreManagerWindowPos = MakeSettingID(SettingSection::ScoreManager, kWindowPosKey);
constexpr SettingID InstrumentListWindowPos = MakeSettingID(SettingSection::InstrumentList, kWindowPosKey);
constexpr SettingID LyricWindowPos = MakeSettingID(SettingSection::LyricTool, kWindowPosKey);
} // namespace Setting

// The settings file's path, filled by start-up before the first setting is read.
extern WCHAR SettingsFilePath[MAX_PATH];

// The name of a section or key id into a buffer of 64 units: empty when the id has no text.
inline constexpr int kSettingNameLength = 64;
void LoadSettingName(uint16_t id, WCHAR* name);

// Characters copied; a null default is the empty text.
DWORD ReadSettingString(SettingID id, LPCWSTR defaultText, LPWSTR buffer, DWORD size);
int ReadSettingInt(SettingID id, int defaultValue);
// Any non-zero number is true; the default is passed as its low byte.
bool ReadSettingBool(SettingID id, int defaultValue);
void WriteSettingString(SettingID id, LPCWSTR text);
void WriteSettingInt(SettingID id, int value);
void WriteSettingBool(SettingID id, int value);
// Writes only when the setting holds no value; true when it wrote.
bool WriteSettingIfMissing(SettingID id, LPCWSTR text);
bool WriteSettingIntIfMissing(SettingID id, int value);

// Lists of numbers stored ten a key: keyFormat formatted with the index of each group's first number ("g%d":
// "g0", "g10", ...). Reading changes only indexes below limit and keeps what the caller put in the others; true
// when at least one key existed. Writing always writes ten numbers a key: the array holds the count rounded up
// to a multiple of ten.
bool ReadSettingList(int32_t* values, int count, uint16_t section, const WCHAR* keyFormat, int limit);
void WriteSettingList(const int32_t* values, int count, uint16_t section, const WCHAR* keyFormat);

bool GetOpenOlderDocsAsUntitled();
bool GetOpenTemplatesAsUntitled();
bool GetConfirmConversion();
// Each returns the value it replaced.
bool SetOpenOlderDocsAsUntitled(bool value);
bool SetOpenTemplatesAsUntitled(bool value);
bool SetConfirmConversion(bool value);

// The 26 display colours, the 16 custom colours of the colour picker and the two colour flags.
void LoadColorSettings();
void SaveColorSettings();
inline constexpr int kCustomColorCount = 16;
// The colour picker's custom colours.
COLORREF* GetCustomColors();

// The remembered yes/no question (dialog 417): answers from the setting when it says so, else asks.
inline constexpr UINT kExtensionQuestion = 7854;
inline constexpr UINT kOpenCommandQuestion = 7856;
bool AskRemembered(SettingID setting, UINT messageId, const WCHAR* first = nullptr, const WCHAR* second = nullptr,
                   const WCHAR* third = nullptr);
int RememberedQuestionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
