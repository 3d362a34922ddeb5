#pragma once
// The harmonizer plug-in: one menu command that opens the harmonizer dialog on the selection; its OK button writes
// one to five harmony voices of a preset onto the melody's staff, onto new staves or onto existing staves, from the
// melody of the selection's first staff and the chord symbols above it, as one undoable edit.

#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"
#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/PlugIns/PlugInRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace autoharm {

// Every call of this plug-in passes this layout, chord-symbol records excepted.
inline constexpr uint32_t kVersion = 0x0E000000;
inline constexpr uint32_t kChordVersion = 0x0F000000;
inline constexpr int16_t kDialogId = 20128;
inline constexpr int16_t kAboutBoxId = 20129;
inline constexpr char kEditCaption[] = "Auto-Harmonizing";
inline constexpr int kLayers = 4;
inline constexpr int kTextBuffer = 1000;
inline constexpr uint32_t kNoteEntryFlag = 0x40000000;     // bit 30: a note entry rather than a rest
inline constexpr uint32_t kExcludedEntryFlag = 0x20000000; // bit 29
inline constexpr uint32_t kRestMadeFlag = 0x01000000;      // bit 24 on an entry made a rest here
inline constexpr uint32_t kNoteDetailFlag = 0x00020000;    // bit 17: the entry has a note-level detail
inline constexpr uint32_t kTiedForward = 0x40000000;
inline constexpr uint32_t kTiedFromPrevious = 0x20000000;
inline constexpr uint32_t kAccidentalShown = 0x01000000;
inline constexpr uint32_t kAccidentalFrozen = 0x00000002;
inline constexpr uint32_t kNoteIdBits = 0x001F0000;
inline constexpr int kNoteIdShift = 16;
// Records the writers and the staff names read: staves, text blocks (48 bytes) and texts.
inline constexpr uint32_t kStaffTag = 0x534F4953;     // "SOIS"
inline constexpr uint32_t kTextBlockTag = 0x534F5458; // "SOTX"
inline constexpr uint32_t kTextTag = 0x7478626C;      // "txbl"
inline constexpr int32_t kTextBlockBytes = 48;
// The command of each menu item: item 0 harmonizes.
inline constexpr int32_t kHarmonizeCommand = 1;
inline constexpr int32_t kCommandTable[] = {kHarmonizeCommand};

enum StringId : unsigned {
    kMenuText = 1001,
    kCaption = 1002,
    kNoSelection = 1003,
    kCannotFind = 1004,
    kSameFolder = 1005,
    kFileMissing = 1006,
    kStaffPrefix = 1007,
    kFirstDestinationCaption = 1008,
    kPolyphonic = 1018,
    kPolyphonicCaption = 1019,
    kNoMemory = 1020,
    kNoMemoryCaption = 1021,
    kNoChords = 1022,
    kNoChordsCaption = 1023,
    kAboutLine1 = 1024,
    kWebAddress = 1028,
    kNoMelody = 1029,
    kWidthNumerator = 20075,
    kWidthDenominator = 20077,
};

// The plug-in's globals: the regions of the running invoke (valid only during it) and whether its edit is open.
struct PlugInGlobals {
    HWND hostWindow = nullptr;
    const PlugInRegion* selection = nullptr;
    PlugInRegion score{};
    bool editOpen = false;
};
PlugInGlobals& Globals();

// The plug-in's own string (empty when missing), cut to 1023 characters.
std::string LoadPluginString(unsigned id);
// A message box of the plug-in's texts; answers the button.
int ShowMessage(const std::string& text, const std::string& caption, unsigned type);

// Staff names as plain text (one shared buffer: callers copy at once).
const char* GetStaffName(int16_t staff);
const char* GetTextBlockText(int16_t block);
bool LoadTextRecord(int16_t textId, char* buffer, int32_t size);
void StripCaretCommands(char* text);

// The dialog (modal, owned by the host window) and its about box.
void ShowHarmonizeForm();
void ShowMoreInfoForm(HWND owner);
// Widens a form by the translation's fraction and gives it the translation's font when it widens.
void ApplyFormScaling(HWND form);
// The translation's fraction (numerator over denominator); false when it leaves the forms as designed.
bool FormScaling(int32_t& numerator, int32_t& denominator);
void ScaleFormWidths(HWND control, int32_t numerator, int32_t denominator, bool scaleSelf);
void ApplyJapaneseFonts(HWND form);
void SetJapaneseFont(HWND control);
// Labels, panels, push buttons and group boxes take the font; radio buttons, combo and list boxes keep theirs.
bool TakesJapaneseFont(HWND control);
int32_t OpenWebPage(HWND owner, const std::string& address);
// The address the shell is asked to open: "http://" in front of one that starts with "WWW" and has no scheme.
std::string WebAddressToOpen(const std::string& address);

// The harmonizing run behind the OK button; closes nothing itself (the dialog does).
void DoItNow();
bool CheckHarmonyFile();
std::string HarmonyFilePath();

// The run's pieces that need no host.
// Makes room for the section's entries (capacity + 2) and the results (capacity), both empty; false, with both
// freed, when the memory is not there. The lists still grow when a selection needs more than was counted.
bool AllocateRunEntries(size_t capacity, std::vector<harm::NoteChordEntry>& section,
                        std::vector<harm::NoteChordEntry>& results);
// A chord's tones from its suffix's tone list (16 values, 0 after the last): the root first, sorted.
void ChordTonesFromSuffix(const int16_t suffixTones[16], int16_t tones[16]);
// Harmonizes a section's entries in place (chords moved ahead of the notes they precede) and appends them.
void HarmonizeSection(int32_t size, std::vector<harm::NoteChordEntry>& results);
// Moves each chord entry ahead of the note entries of its measure that do not start before it.
void OrderSection(std::vector<harm::NoteChordEntry>& entries, int32_t size);
// Ranges, order, duplicates, ties and spellings of the harmonized entries, for V voices and the destination.
void TidyResults(std::vector<harm::NoteChordEntry>& results, int voices, int placeMode);

// The writers of the voices.
void WriteToSelectedStaff(const std::vector<harm::NoteChordEntry>& results, int voices);
void WriteToAddedStaves(const std::vector<harm::NoteChordEntry>& results, int voices);
void WriteToExistingStaves(const std::vector<harm::NoteChordEntry>& results, int voices);

// The entries of a frame (null when it has none).
EXENTRY* FrameEntries(EXTGF2005a* frame);
void ReleaseFrameEntries(EXTGF2005a* frame);

} // namespace autoharm
