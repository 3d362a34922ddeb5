#pragma once
// The program-wide options persisted at once: one array of 470 numbers under "g0", "g10", ... of section
// "Program Options", the MIDI echo mode, fixed channel and table and the MIDI file import's list (section "MIDI"),
// the colours (section
// "Colors") and the chromatic spelling tables (their own section). Each used slot holds one option variable of
// its owner; an owner binds its variable to its slot, and a slot whose owner has not bound one keeps its value
// here, so that every option written by one run is read back by the next.

#include "Scv/Win/Prefs/Settings.h"

#include <cstdint>

inline constexpr int kProgramOptionSlots = 470;
// The slots the current layout uses, 0-464, stored as "MaxProgOpts".
inline constexpr int kProgramOptionsInUse = 465;
// "MaxProgOpts" of a settings file that predates it.
inline constexpr int kDefaultStoredOptions = 199;

// How a variable is kept in its slot.
enum class OptionEncoding {
    Flag,     // bool: 0 or 1; any non-zero slot is true
    Int16,    // sign-extended
    UInt8,    // zero-extended
    Int32,    // as it is
    Scaled10k // a double times 10000, truncated
};

// Binds an owner's variable to its slot (null unbinds it); the variable must live while it is bound.
void BindProgramOption(int slot, OptionEncoding encoding, void* variable);
// The slot is written from the getter instead of its variable (an option that is not always in force).
void BindProgramOptionGetter(int slot, int32_t (*getter)());
// The value of a slot as the options hold it now (bound variable or kept value), in the slot's encoding.
int32_t GetProgramOptionSlot(int slot);
// Stores a value into a slot (its bound variable or its kept value), as the options dialogs change it.
void SetProgramOptionSlot(int slot, int32_t value);

// Slots with rules of their own.
namespace OptionSlot {
// The chord tool's input mode (1: typing with MIDI chord input allowed) and the baseline its window shows.
constexpr int ChordInputMode = 0, ChordBaselineKind = 1;
constexpr int TranscriptionMode = 86;   // a stored 0 is applied as 2
constexpr int EditTransactions = 163;   // always 1 after loading; gathered as 1 when the variable holds -1
constexpr int SaveOptionsPending = 189; // set to 0 on loading
constexpr int AutoSave = 192;           // off after a quiet start
constexpr int BackupOnSave = 193;       // a save over a file keeps the previous file as a backup
constexpr int AutoSaveInterval = 194;   // seconds, at least 60
constexpr int SaveFlag = 423;           // kept with the save options
// The Edit options: the layout update flags of the layout passes, automatic layout updates, the conversion of
// pasted notes between percussion and other staves (two slots, set together).
constexpr int LayoutOption217 = 217;
constexpr int LayoutOption218 = 218;
constexpr int LayoutOption219 = 219;
constexpr int LayoutOption220 = 220;
constexpr int AutoUpdateLayout = 221;
constexpr int LayoutOption245 = 245;
constexpr int LayoutOption464 = 464;
constexpr int PercussionPasteModeA = 451;
constexpr int PercussionPasteModeB = 452;
// What the start does when no file is named: 0 the launch window, 1 the setup wizard, 2 the default file, 3 a
// template with the wizard's remaining pages, 4 the open dialog.
constexpr int StartAction = 268;
// The template command shows the setup wizard's title and score-settings pages after the template opened.
constexpr int TemplateWizard = 433;
// An option of the editing tools, a flag that the frame's command turns on and off.
constexpr int ProgramOption434 = 434;
constexpr int TrackScaling = 286;             // a fraction kept times 10000
constexpr int NoteNameMode = 210;             // 0 or 1
constexpr int OctaveOffset = 211;             // 0, 12 or -12
constexpr int ShortcutTable = 367;            // the current keyboard shortcut table (from 1)
constexpr int AutoMusicSpacing = 266;         // edits respace the measures they touch
constexpr int NewTextAttachesToMeasure = 300; // the text menus' choice for new texts in page view
constexpr int LyricAutoUpdate = 375;          // edits refresh the lyrics' hyphens and word extensions
// Simple Entry's tuplet: count, unit, reference count and reference unit, one slot each.
constexpr int SimpleEntryTuplet = 325;
// The Simple Entry options, one flag each: the caret, the measure-capacity check, filling measures with rests,
// playing entered notes, a click keeping the selection (standard staves and tablature), MIDI keyboard input, the
// caret following the music and filling gaps with rests.
constexpr int SimpleEntryCaret = 249;
constexpr int SimpleEntryCheckCapacity = 293;
constexpr int SimpleEntryFillWithRests = 324;
constexpr int SimpleEntryPlayNotes = 166;
constexpr int SimpleEntryClickKeepsSelection = 167;
constexpr int SimpleEntryTabClickKeepsSelection = 168;
constexpr int SimpleEntryMidiInput = 169;
constexpr int SimpleEntryCaretFollow = 170;
constexpr int SimpleEntryFillGaps = 180;
// The character-encoding options of the text engine.
constexpr int ShowTextConversionResults = 331;
constexpr int ConvertTextOnOpen = 334; // on unless the user turns it off
constexpr int FixSymbolFontsOnOpen = 444;
// The graphic export options.
constexpr int ExportResolution = 446;
constexpr int ExportEpsTiffPreview = 447;
constexpr int ExportIncludeFonts = 448;
constexpr int ExportPageDriverFlag = 454;
// Older files' hidden music: leave it unconverted (when not asking), and ask before converting it.
constexpr int SkipHiddenMusic = 458;
constexpr int AskHiddenMusic = 459;
// The drag and nudge options of the editing tools: the nudge distance (1/64 MVPU) and the reversed Shift rule of
// constrained drags; the measure tool's extra-space handles.
constexpr int NudgeStep = 9;
constexpr int ConstrainDragWithoutShift = 10;
constexpr int ShowExtraSpaceHandles = 360;
// The region tools' answer to a staff-style conflict (1 refuses the new assignment).
constexpr int StaffStyleConflictMode = 365;
// The resize tool's page and system dialogs change the document's defaults as well.
constexpr int ResizeUpdatesDefaults = 462;
// The six new-part preferences, in the order multimeasure rests, spacing mode, fit measures, measures per system,
// a multimeasure rest counting as one measure, systems spaced evenly.
constexpr int NewPartPreferences = 425;
constexpr int NewPartPreferenceCount = 6;
// Margin edits of the page layout tool and its dialogs also redefine the score's page format.
// The page layout tool's switches: the margins windows shown when it was last left, page edits redefining the
// page format.
constexpr int SystemMarginsWindowWasShown = 290, PageMarginsWindowWasShown = 291, PageEditsUpdatePageFormat = 372;
// The print dialog's switches: pages in reverse order, fitted to the paper, printed in colour; the warning about
// pages that do not match the paper.
constexpr int PrintReverseOrder = 264;
constexpr int PrintFitToPaper = 265;
constexpr int PrintInColor = 246;
constexpr int NewRunsSetupWizard = 267; // File > New runs the Setup Wizard, else opens the default document
constexpr int PaperSizeWarning = 424;
// Help topics open at the online help address rather than the local help file.
constexpr int UseOnlineHelp = 455;
// Whether a dragged expression keeps its measure and staff (0, the value of settings written before the option: it
// may move to another).
constexpr int ExpressionDragKeepsMeasure = 456;
// New graphics attach to measures rather than pages; the graphic export format, which loading leaves as it is.
constexpr int AttachGraphicsToMeasures = 432;
constexpr int GraphicExportFormat = 445;
// The real-time entry settings: the beat source (from the click, played along, the sync mode), the staves a take
// records into and the split key, the click's tempo and whether it is used, the beat and its subdivisions (EDU),
// what starts a take, the input channel, following the take, ties over bar lines and the recording window shown.
constexpr int KeyflowBeatFromClick = 11;
constexpr int KeyflowPlayWhileRecording = 195;
constexpr int KeyflowBeatSyncMode = 12;
constexpr int KeyflowStaffMode = 183;
constexpr int KeyflowSplitPoint = 89;
constexpr int KeyflowTempo = 60;
constexpr int KeyflowUseTempo = 435;
constexpr int KeyflowTapBeatDuration = 66;
constexpr int KeyflowTapSubdivision = 8;
constexpr int KeyflowWorkingSubdivision = 67;
constexpr int KeyflowTriggerSet = 262;
constexpr int KeyflowStartEventKind = 53;
// The start and tap events: status, number and pressed value in three slots each.
constexpr int KeyflowStartEvent = 54;
constexpr int KeyflowTapEvent = 63;
// The three tempo-change triggers, six slots each (status, number, pressed value, beat, subdivision), and whether
// they are used.
constexpr int KeyflowTempoTriggers = 68;
constexpr int KeyflowTempoTriggerSlots = 6;
constexpr int KeyflowTempoTriggersOn = 208;
constexpr int KeyflowInputChannel = 44;
constexpr int KeyflowFollowTake = 42;
constexpr int KeyflowTieOverBarlines = 43;
constexpr int KeyflowShowRecordingWindow = 263;
// The continuous data a take records: the flags, then the four controller numbers (255 none).
constexpr int KeyflowContinuousData = 376;
// The hand model of a take split by hands: the upper and the lower hand's key and the span of a hand.
constexpr int KeyflowHands = 150;
// The MIDI input filter: the note-off and note-on flags, the controller mode, four controller numbers, the program
// change and the pitch bend flags.
constexpr int InputFilter = 153;
constexpr int InputFilterControllers = InputFilter + 3;
constexpr int InputFilterPrograms = InputFilter + 7;
constexpr int InputFilterPitchBends = InputFilter + 8;
// What a pasted Standard MIDI File brings besides its notes: its tempo changes and its continuous data.
constexpr int MidiPasteTempoChanges = 2;
constexpr int MidiPasteContinuousData = 3;
// A saved Standard MIDI File: its format (0 or 1, a whole number), whether the document's bookmarks become markers
// (a byte), and a byte kept beside them.
constexpr int MidiFileFormat = 261;
constexpr int MidiFileMarkers = 213;
constexpr int MidiFileOption260 = 260;
} // namespace OptionSlot
// The editing tools' option of slot 434, as its command shows and toggles it.
bool GetProgramOption434();
void SetProgramOption434(bool on);
// Both paste choices start on.
inline constexpr int32_t kDefaultMidiPasteChoice = 1;
// A saved MIDI file starts as format 1 with markers.
inline constexpr int32_t kDefaultMidiFileFormat = 1;
inline constexpr int32_t kDefaultMidiFileMarkers = 1;

// The MIDI file import's other options (its key, time signature, staff and percussion choices) have no slots of
// their own in the layout: they are kept as a list of their own, "MIDIImport0", "MIDIImport10" of section "MIDI".
// A settings file whose options lack that list was written before the paste choices were kept in their slots, which
// then keep their built-in values.
inline constexpr int kMidiImportSettings = 13;
// Binds an owner's variable to an entry of that list (null unbinds it), as BindProgramOption binds a slot.
void BindMidiImportSetting(int index, OptionEncoding encoding, void* variable);
// Called after the list is read, so that its owner can put right what a damaged file gave.
void SetMidiImportSettingsCheck(void (*check)());

inline constexpr int32_t kDefaultGraphicExportFormat = 66;
// One MVPU, the nudge distance until the settings give another.
inline constexpr int32_t kDefaultNudgeStep = 64;
inline constexpr int kShortestAutoSaveInterval = 60;
inline constexpr int kDefaultAutoSaveInterval = 900;

// Settings that an owner above this folder keeps in the settings file, read and written with the options: its load
// and save run inside LoadProgramOptions and SaveProgramOptions. Registered at start-up, once.
struct SettingsKeeper {
    void (*load)();
    void (*save)();
};
void RegisterSettingsKeeper(SettingsKeeper keeper);
// False (after a message) when the settings file cannot be read: the options keep their built-in values.
bool LoadProgramOptions(bool quietStart);
// Without always, nothing is written (false) while "Program Options"/"SavePrefs" is off. Every option is saved in
// one write of the settings file; false (after a message naming the file and the reason) when it fails.
bool SaveProgramOptions(bool always);
void GatherProgramOptions(int32_t* slots);
void ApplyProgramOptions(const int32_t* slots, bool quietStart);
void LoadChromaticSpelling();
bool SaveChromaticSpelling();

// How a paste converts notes that land on a staff of another notation style (the Edit options' two slots):
// setting 1 for a percussion note landing on another staff, setting 2 for another note landing on a percussion
// staff. kPastedNotesKeepPositions keeps each note on the line or space it was written on, kPastedNotesKeepSounds
// gives it the note its MIDI key plays there.
inline constexpr int32_t kPastedNotesKeepSounds = 0, kPastedNotesKeepPositions = 1;
int32_t GetNotationStyleChangeSetting1();
void SetNotationStyleChangeSetting1(int32_t value);
int32_t GetNotationStyleChangeSetting2();
void SetNotationStyleChangeSetting2(int32_t value);

// MIDI echo, kept here for the MIDI player until the MIDI subsystem owns it: the mode (1 the echo table, 3 the
// MIDI code's second table, 4 the fixed channel, other modes the input channel), the fixed channel, and the
// channel each input channel echoes on.
inline constexpr int kEchoTableSize = 128;
int32_t GetEchoMode();
void SetEchoMode(int32_t mode);
int16_t GetFixedEchoChannel();
void SetFixedEchoChannel(int16_t channel);
uint8_t GetEchoTableEntry(int channel);
void SetEchoTableEntry(int channel, uint8_t echo);

// The chromatic spelling tables (ChromaticSpellingTable.h) as the settings read and write them: three tables of twelve
// flags.
inline constexpr int kChromaticSpellingSize = 36;
void CopyChromaticSpelling(uint8_t* flags);
void StoreChromaticSpelling(const uint8_t* flags, int count);
int32_t GetChromaticSpellingMode();
// The staff tools ignore a mode set from outside.
void SetChromaticSpellingMode(int32_t mode);
