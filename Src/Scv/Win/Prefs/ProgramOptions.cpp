/*
 * Moves the program's numbered options between the settings file and the variables that other
 * parts of the program own. A slot with a bound variable is read and written there; a slot without
 * one keeps its value in the shared state until an owner binds it. Loading starts from the current
 * values, lays the stored lists over them, applies the range rules and then runs the registered
 * keepers; saving gathers the slots again and writes them with the same keys. The MIDI import list
 * follows the same pattern with its own bindings. Built-in values must be set before the engine's
 * options are bound, because a first binding hands the slot's value to the variable.
 */
#include "Scv/Win/Prefs/ProgramOptions.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Options/ChromaticSpellingTable.h"
#include "Mensor/File/Options/HiddenMusicOptions.h"
#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/Options/TextPlacementOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int kOptionListGroup = 10;
// The option list and the spelling list can share a format because they are stored in different
// sections. The echo and import lists are both in the MIDI section, so their prefixes must differ.
constexpr WCHAR kOptionsKeyFormat[] = u"g%d";
constexpr WCHAR kEchoKeyFormat[] = u"MIDIEcho%d";
constexpr WCHAR kMidiImportKeyFormat[] = u"MIDIImport%d";
constexpr WCHAR kChromaticKeyFormat[] = u"g%d";
// The echo table is stored as a list of 130 numbers; the last two are always 0.
constexpr int kEchoListSize = 130;
// A layout older than this stored a different second half of the echo table.
constexpr int kFirstFullEchoLayout = 422;
constexpr int kEchoSecondHalf = 64;
// The echo modes: 0 off, 1 the echo table, 2 the input's channel, 3 following the staff, 4 the fixed channel.
constexpr int kDefaultEchoMode = 3;
constexpr int kLastEchoMode = 4;
// The fixed echo channel is one of the 128 channels of the MIDI ports.
constexpr int kLastEchoChannel = 127;
constexpr int kTranscriptionModeForZero = 2;
// A fractional option is stored as a whole number with four decimals: 1.2345 becomes 12345.
constexpr double kScale = 10000.0;

// Slots that the layout never fills: written as 0, ignored on loading.
struct SlotRange {
    // Both ends belong to the range, so a single slot has first equal to last.
    int first, last;
};
constexpr SlotRange kUnusedSlots[] = {{87, 87},   {90, 90},   {97, 149},  {190, 191}, {222, 244}, {251, 251},
                                      {270, 270}, {289, 289}, {292, 292}, {294, 296}, {329, 330}, {332, 333},
                                      {391, 391}, {403, 403}, {408, 408}, {410, 411}, {465, 469}};
// Slots known to hold flags, whatever owner keeps them.
constexpr SlotRange kFlagSlots[] = {{25, 25}, {192, 193}, {290, 291}, {336, 359}, {372, 372}, {432, 432}};

bool InRanges(int slot, const SlotRange* ranges, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (slot >= ranges[i].first && slot <= ranges[i].last)
            return true;
    return false;
}
bool IsUnused(int slot) {
    return InRanges(slot, kUnusedSlots, std::size(kUnusedSlots));
}
bool IsFlagSlot(int slot) {
    return InRanges(slot, kFlagSlots, std::size(kFlagSlots));
}

// Ties a slot to its owner's variable. encoding must name the type that variable really points to,
// because it is cast accordingly. The pointer is not owned and must stay valid while bound. The
// getter is consulted when the slots are gathered.
struct Binding {
    OptionEncoding encoding = OptionEncoding::Int32;
    void* variable = nullptr;
    int32_t (*getter)() = nullptr;
};

struct OptionState {
    std::array<Binding, kProgramOptionSlots> bindings{};
    // The value of each slot whose owner has bound no variable.
    std::array<int32_t, kProgramOptionSlots> kept{};
    // The MIDI file import's list, bound and kept the same way.
    std::array<Binding, kMidiImportSettings> importBindings{};
    std::array<int32_t, kMidiImportSettings> importKept{};
    void (*importCheck)() = nullptr;
    std::array<uint8_t, kEchoTableSize> echoTable{};
    int32_t echoMode = kDefaultEchoMode;
    int16_t fixedEchoChannel = 0;
};
OptionState state;

// Resets the kept values, the echo table, the echo mode and the fixed channel. Variables that
// owners have bound are not touched here.
void ResetOptionValues() {
    // Everything goes to 0 first, so a slot not named below starts at 0.
    state.kept.fill(0);
    state.importKept.fill(0);
    // The built-in values of the slots with rules: an interval that the rule would raise anyway.
    state.kept[OptionSlot::AutoSaveInterval] = kDefaultAutoSaveInterval;
    state.kept[OptionSlot::BackupOnSave] = 1;
    state.kept[OptionSlot::SaveFlag] = 1;
    state.kept[OptionSlot::TemplateWizard] = 1;
    state.kept[OptionSlot::ShortcutTable] = 1;
    state.kept[OptionSlot::AutoMusicSpacing] = 1;
    state.kept[OptionSlot::AutoUpdateLayout] = 1;
    state.kept[OptionSlot::ConvertTextOnOpen] = 1;
    state.kept[OptionSlot::AskHiddenMusic] = 1;
    state.kept[OptionSlot::LyricAutoUpdate] = 1;
    state.kept[OptionSlot::ChordBaselineKind] = BaselineType::Chord;
    state.kept[OptionSlot::PageEditsUpdatePageFormat] = 1;
    state.kept[OptionSlot::MidiPasteTempoChanges] = kDefaultMidiPasteChoice;
    state.kept[OptionSlot::MidiPasteContinuousData] = kDefaultMidiPasteChoice;
    state.kept[OptionSlot::MidiFileFormat] = kDefaultMidiFileFormat;
    state.kept[OptionSlot::MidiFileMarkers] = kDefaultMidiFileMarkers;
    state.kept[OptionSlot::NudgeStep] = kDefaultNudgeStep;
    state.kept[OptionSlot::GraphicExportFormat] = kDefaultGraphicExportFormat;
    // Taken from a fresh ExportOptions, so these values follow the defaults of that type.
    const ExportOptions exportDefaults;
    state.kept[OptionSlot::ExportResolution] = exportDefaults.resolution;
    state.kept[OptionSlot::ExportEpsTiffPreview] = exportDefaults.epsTiffPreview;
    state.kept[OptionSlot::ExportIncludeFonts] = exportDefaults.includeFonts;
    state.kept[OptionSlot::ExportPageDriverFlag] = exportDefaults.pageDriverFlag;
    // The new parts' preferences: multimeasure rests, note spacing, no fixed measures (four when asked) a system,
    // a multimeasure rest as one measure, systems spaced evenly.
    const int32_t newPartDefaults[OptionSlot::NewPartPreferenceCount] = {1, 1, 0, 4, 1, 1};
    // The preferences occupy consecutive slots in the order of the array, so that order must not
    // change.
    for (int i = 0; i < OptionSlot::NewPartPreferenceCount; ++i)
        state.kept[static_cast<size_t>(OptionSlot::NewPartPreferences + i)] = newPartDefaults[i];
    // Simple Entry's tuplet: three in the time of two, of the clicked entry's duration (unit 0).
    state.kept[OptionSlot::SimpleEntryTuplet] = 3;
    state.kept[OptionSlot::SimpleEntryTuplet + 2] = 2;
    // The Simple Entry options start on, but for the MIDI keyboard.
    for (int slot : {OptionSlot::SimpleEntryCaret, OptionSlot::SimpleEntryCheckCapacity,
                     OptionSlot::SimpleEntryFillWithRests, OptionSlot::SimpleEntryPlayNotes,
                     OptionSlot::SimpleEntryClickKeepsSelection, OptionSlot::SimpleEntryTabClickKeepsSelection,
                     OptionSlot::SimpleEntryCaretFollow, OptionSlot::SimpleEntryFillGaps})
        state.kept[static_cast<size_t>(slot)] = 1;
    // Real-time entry: the beat from the program, played along, 96 beats a minute, a quarter in sixteenths, started at
    // once, splitting at middle C, following the take.
    const std::pair<int, int32_t> keyflowDefaults[] = {
        {OptionSlot::KeyflowBeatFromClick, 1},      {OptionSlot::KeyflowPlayWhileRecording, 1},
        {OptionSlot::KeyflowSplitPoint, 60},        {OptionSlot::KeyflowTempo, 96},
        {OptionSlot::KeyflowTapBeatDuration, 1024}, {OptionSlot::KeyflowTapSubdivision, 256},
        {OptionSlot::KeyflowWorkingSubdivision, 2}, {OptionSlot::KeyflowStartEventKind, 3},
        {OptionSlot::KeyflowFollowTake, 1}};
    for (const auto& [slot, value] : keyflowDefaults)
        state.kept[static_cast<size_t>(slot)] = value;
    // Starts at 1: the first slot of the group stays 0 and the four after it are set to 255.
    for (int i = 1; i <= 4; ++i)
        state.kept[static_cast<size_t>(OptionSlot::KeyflowContinuousData + i)] = 255;
    // The hands start at F4 and C3 and reach 13 semitones; the input filter lists no controller (255 an empty slot).
    constexpr int32_t kHandDefaults[] = {65, 48, 13};
    for (int i = 0; i < 3; ++i)
        state.kept[static_cast<size_t>(OptionSlot::KeyflowHands + i)] = kHandDefaults[i];
    for (int i = 0; i < 4; ++i)
        state.kept[static_cast<size_t>(OptionSlot::InputFilterControllers + i)] = 255;
    // The take starts and its beats are tapped with the sustain pedal pressed down: a controller (status), its
    // number and the value of a pedal fully down.
    constexpr int32_t kSustainPedalEvent[] = {0xB0, 64, 127};
    for (int slot : {OptionSlot::KeyflowStartEvent, OptionSlot::KeyflowTapEvent})
        for (int i = 0; i < 3; ++i)
            state.kept[static_cast<size_t>(slot + i)] = kSustainPedalEvent[i];
    // Each channel echoes to itself: entry 5 holds 5.
    for (int c = 0; c < kEchoTableSize; ++c)
        state.echoTable[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    state.echoMode = kDefaultEchoMode;
    state.fixedEchoChannel = 0;
}
// Bindings belong to their owners' lifetimes and stay; values return to their built-in state.
const GlobalReset optionsReset(ResetOptionValues);
// Runs the reset during static initialisation. It has to stay below state, which it fills, and
// above engineOptionsReady, whose bindings pass these values on; in the other order the engine's
// variables would receive zeros.
const bool optionsReady = (ResetOptionValues(), true);

// Options the engine keeps (the text menus' among them): it lives below the program options and cannot bind them
// itself.
void BindEngineOptions() {
    BindProgramOption(OptionSlot::NewTextAttachesToMeasure, OptionEncoding::Flag, &NewTextAttachesToMeasure());
    BindProgramOption(OptionSlot::AutoMusicSpacing, OptionEncoding::Flag, &AutoMusicSpacingOption());
    BindProgramOption(OptionSlot::ShowTextConversionResults, OptionEncoding::Flag, &ShowTextConversionResults());
    BindProgramOption(OptionSlot::ConvertTextOnOpen, OptionEncoding::Flag, &ConvertTextOnOpen());
    BindProgramOption(OptionSlot::FixSymbolFontsOnOpen, OptionEncoding::Flag, &FixSymbolFontsOnOpen());
    BindProgramOption(OptionSlot::SkipHiddenMusic, OptionEncoding::Flag, &SkipHiddenMusicOption());
    BindProgramOption(OptionSlot::AskHiddenMusic, OptionEncoding::Flag, &AskHiddenMusicOption());
    ExportOptions& exportOptions = GetExportOptions();
    BindProgramOption(OptionSlot::ExportResolution, OptionEncoding::Int16, &exportOptions.resolution);
    BindProgramOption(OptionSlot::ExportEpsTiffPreview, OptionEncoding::UInt8, &exportOptions.epsTiffPreview);
    BindProgramOption(OptionSlot::ExportIncludeFonts, OptionEncoding::UInt8, &exportOptions.includeFonts);
    BindProgramOption(OptionSlot::ExportPageDriverFlag, OptionEncoding::UInt8, &exportOptions.pageDriverFlag);
}
const GlobalReset engineOptionsBound(BindEngineOptions, ResetRound::StartUp);
const bool engineOptionsReady = (BindEngineOptions(), true);

int32_t ReadVariable(const Binding& b) {
    switch (b.encoding) {
    case OptionEncoding::Flag:
        return *static_cast<bool*>(b.variable) ? 1 : 0;
    case OptionEncoding::Int16:
        return *static_cast<int16_t*>(b.variable);
    case OptionEncoding::UInt8:
        return *static_cast<uint8_t*>(b.variable);
    case OptionEncoding::Int32:
        return *static_cast<int32_t*>(b.variable);
    case OptionEncoding::Scaled10k:
        // Clamped while still a double, because converting a value outside the 32-bit range to an
        // integer is undefined. The fraction is cut toward zero: 0.12345 gives 1234.
        return static_cast<int32_t>(
            std::trunc(std::clamp(*static_cast<double*>(b.variable) * kScale, double{INT32_MIN}, double{INT32_MAX})));
    }
    return 0;
}

// The reverse of ReadVariable. The value is converted to the variable's type rather than clamped,
// so 300 in a UInt8 slot arrives as 44. A scaled 12345 becomes 1.2345.
void WriteVariable(const Binding& b, int32_t value) {
    switch (b.encoding) {
    case OptionEncoding::Flag:
        *static_cast<bool*>(b.variable) = value != 0;
        break;
    case OptionEncoding::Int16:
        *static_cast<int16_t*>(b.variable) = static_cast<int16_t>(value);
        break;
    case OptionEncoding::UInt8:
        *static_cast<uint8_t*>(b.variable) = static_cast<uint8_t>(value);
        break;
    case OptionEncoding::Int32:
        *static_cast<int32_t*>(b.variable) = value;
        break;
    case OptionEncoding::Scaled10k:
        *static_cast<double*>(b.variable) = value / kScale;
        break;
    }
}

// Expects a slot in range; both callers see to that. A bound slot's kept value is left as it was.
void SetSlotVariable(int slot, int32_t value) {
    const Binding& b = state.bindings[static_cast<size_t>(slot)];
    if (b.variable)
        WriteVariable(b, value);
    else
        state.kept[static_cast<size_t>(slot)] = value;
}

// The octave offset moves MIDI note names by a whole octave up or down, or not at all.
constexpr int32_t kSemitonesPerOctave = 12;

// The value a setter with a range rule keeps.
int32_t ApplyRule(int slot, int32_t value, bool quietStart) {
    switch (slot) {
    case OptionSlot::TranscriptionMode:
        return value == 0 ? kTranscriptionModeForZero : value;
    case OptionSlot::EditTransactions:
        // The stored value is ignored and the option comes up as 1.
        return 1;
    case OptionSlot::SaveOptionsPending:
        // A pending save is not carried over from an earlier session.
        return 0;
    case OptionSlot::AutoSave:
        // A quiet start leaves automatic saving off whatever the file says.
        return quietStart ? 0 : value != 0;
    case OptionSlot::AutoSaveInterval:
        return std::max(value, kShortestAutoSaveInterval);
    case OptionSlot::NoteNameMode:
        return value == 0 || value == 1 ? value : 0;
    case OptionSlot::OctaveOffset:
        // Values other than 0, 12 and -12 become 0: a stored 7 gives no offset.
        return value == 0 || value == kSemitonesPerOctave || value == -kSemitonesPerOctave ? value : 0;
    case OptionSlot::GraphicExportFormat:
        // Returns the value already in use, so the stored one has no effect.
        return GetProgramOptionSlot(slot);
    default:
        return IsFlagSlot(slot) ? value != 0 : value;
    }
}

// Rounds up to whole groups of ten: 23 gives 30, 30 stays 30 and 0 stays 0.
constexpr int RoundUpToGroup(int n) {
    return (n + kOptionListGroup - 1) / kOptionListGroup * kOptionListGroup;
}

using ImportList = std::array<int32_t, RoundUpToGroup(kMidiImportSettings)>;

// The places past kMidiImportSettings, which only fill up the last group, stay 0.
ImportList GatherMidiImportSettings() {
    ImportList list{};
    for (size_t i = 0; i < state.importBindings.size(); ++i) {
        const Binding& b = state.importBindings[i];
        list[i] = b.variable ? ReadVariable(b) : state.importKept[i];
    }
    return list;
}

void ApplyMidiImportSettings(const ImportList& list) {
    for (size_t i = 0; i < state.importBindings.size(); ++i) {
        const Binding& b = state.importBindings[i];
        if (b.variable)
            WriteVariable(b, list[i]);
        else
            state.importKept[i] = list[i];
    }
    // Runs after the whole list is in place, so the check can compare settings with one another.
    if (state.importCheck)
        state.importCheck();
}

// Created on first use, so a keeper can be registered from another file's static initialisation,
// whatever order the files are initialised in.
std::vector<SettingsKeeper>& Keepers() {
    static std::vector<SettingsKeeper> keepers;
    return keepers;
}

} // namespace

// Ties a slot to a variable, or releases it when variable is null. A first binding writes the kept
// value into the variable, so an owner that appears after loading still receives what the file
// held. Binding a slot that already has a variable writes nothing, and the new variable keeps its
// own value. After a release the slot falls back to its kept value, which was not updated while
// bound. Slots out of range are ignored.
void BindProgramOption(int slot, OptionEncoding encoding, void* variable) {
    if (slot < 0 || slot >= kProgramOptionSlots)
        return;
    Binding& b = state.bindings[static_cast<size_t>(slot)];
    if (variable && !b.variable)
        WriteVariable({encoding, variable}, state.kept[static_cast<size_t>(slot)]);
    b.encoding = encoding;
    b.variable = variable;
}

// The getter replaces the slot's value when the options are gathered; GetProgramOptionSlot does
// not ask it. Null removes it.
void BindProgramOptionGetter(int slot, int32_t (*getter)()) {
    if (slot >= 0 && slot < kProgramOptionSlots)
        state.bindings[static_cast<size_t>(slot)].getter = getter;
}

// This pair of settings, read and written by the four functions here, goes through the slots, so
// the values saved are the ones callers see.
int32_t GetNotationStyleChangeSetting1() {
    return GetProgramOptionSlot(OptionSlot::PercussionPasteModeA);
}

void SetNotationStyleChangeSetting1(int32_t value) {
    SetProgramOptionSlot(OptionSlot::PercussionPasteModeA, value);
}

int32_t GetNotationStyleChangeSetting2() {
    return GetProgramOptionSlot(OptionSlot::PercussionPasteModeB);
}

void SetNotationStyleChangeSetting2(int32_t value) {
    SetProgramOptionSlot(OptionSlot::PercussionPasteModeB, value);
}

// A slot out of range reads as 0, which cannot be told from a stored 0.
int32_t GetProgramOptionSlot(int slot) {
    if (slot < 0 || slot >= kProgramOptionSlots)
        return 0;
    const Binding& b = state.bindings[static_cast<size_t>(slot)];
    return b.variable ? ReadVariable(b) : state.kept[static_cast<size_t>(slot)];
}

// Stores the value as given, in the bound variable or in the kept values. A slot out of range is
// ignored.
void SetProgramOptionSlot(int slot, int32_t value) {
    if (slot >= 0 && slot < kProgramOptionSlots)
        SetSlotVariable(slot, value);
}

bool GetProgramOption434() {
    return GetProgramOptionSlot(OptionSlot::ProgramOption434) != 0;
}

void SetProgramOption434(bool on) {
    SetProgramOptionSlot(OptionSlot::ProgramOption434, on ? 1 : 0);
}

// Unlike BindProgramOption, this writes nothing to the variable. The binding therefore has to be
// made before LoadProgramOptions for a stored value to reach it.
void BindMidiImportSetting(int index, OptionEncoding encoding, void* variable) {
    // The variable's own value is the built-in one: the list has no built-in values of its own to give it.
    if (index >= 0 && index < kMidiImportSettings)
        state.importBindings[static_cast<size_t>(index)] = {encoding, variable};
}

// There is one check at a time: a new one replaces the last, and null turns it off.
void SetMidiImportSettingsCheck(void (*check)()) {
    state.importCheck = check;
}

// Fills the caller's array, which must have room for kProgramOptionSlots numbers. Loading uses it
// for the starting values and saving for the values to write.
void GatherProgramOptions(int32_t* slots) {
    for (int slot = 0; slot < kProgramOptionSlots; ++slot) {
        const Binding& b = state.bindings[static_cast<size_t>(slot)];
        // Unused slots come first in the choice, so they are written as 0 even if something is
        // bound to them; after that a getter goes before the variable or kept value.
        int32_t value = IsUnused(slot) ? 0 : b.getter ? b.getter() : GetProgramOptionSlot(slot);
        if (slot == OptionSlot::EditTransactions && value == -1)
            value = 1;
        slots[slot] = value;
    }
}

// Goes up to kProgramOptionsInUse, so slots from there on keep their values. Each stored value
// passes its rule before it reaches the owner's variable.
void ApplyProgramOptions(const int32_t* slots, bool quietStart) {
    // The automatic-save timer of the main window follows slots 192 and 194 once the options dialogs exist.
    for (int slot = 0; slot < kProgramOptionsInUse; ++slot)
        if (!IsUnused(slot))
            SetSlotVariable(slot, ApplyRule(slot, slots[slot], quietStart));
}

// The same pair of functions is accepted once, so registering again does not make a keeper load or
// save twice. Keepers run in the order they were registered.
void RegisterSettingsKeeper(SettingsKeeper keeper) {
    for (const SettingsKeeper& known : Keepers())
        if (known.load == keeper.load && known.save == keeper.save)
            return;
    Keepers().push_back(keeper);
}

// Restores the settings in a fixed order: option slots, import list, echo settings, keepers,
// spelling tables and colours. The result tells whether the settings file passed its check; a
// failed check does not stop the rest from running.
bool LoadProgramOptions(bool quietStart) {
    const bool readable = CheckSettingsFile();
    std::array<int32_t, kProgramOptionSlots> slots{};
    // The current values go in first, so an option the file does not hold keeps the value it has.
    GatherProgramOptions(slots.data());
    // The count written by the last save. A file from a smaller layout lists fewer options, and
    // the read stops there; the clamp keeps a count out of range from running past the array.
    const int stored = ReadSettingInt(Setting::MaxProgOpts, kDefaultStoredOptions);
    const bool listed = ReadSettingList(slots.data(), kProgramOptionSlots, ProgramString::SectionProgramOptions,
                                        kOptionsKeyFormat, std::clamp(stored, 0, kProgramOptionSlots));
    ImportList imported = GatherMidiImportSettings();
    const bool importListed = ReadSettingList(imported.data(), static_cast<int>(imported.size()),
                                              ProgramString::SectionMIDI, kMidiImportKeyFormat, kMidiImportSettings);
    // A file that has the options but no import list does not decide these two choices, so they
    // get their built-in value instead of the one just read.
    if (listed && !importListed)
        for (int slot : {OptionSlot::MidiPasteTempoChanges, OptionSlot::MidiPasteContinuousData})
            slots[static_cast<size_t>(slot)] = kDefaultMidiPasteChoice;
    ApplyProgramOptions(slots.data(), quietStart);
    ApplyMidiImportSettings(imported);

    std::array<int32_t, kEchoListSize> echo{};
    // Entries missing from the file echo to their own channel.
    for (int c = 0; c < kEchoTableSize; ++c)
        echo[static_cast<size_t>(c)] = c;
    ReadSettingList(echo.data(), kEchoListSize, ProgramString::SectionMIDI, kEchoKeyFormat, kEchoListSize);
    // The stored entries from 64 on are not usable in such a file. With a stored count of 400,
    // entry 70 becomes 70 whatever the file says, while entries 0 to 63 are kept as read.
    if (stored < kFirstFullEchoLayout && listed)
        for (int c = kEchoSecondHalf; c < kEchoTableSize; ++c)
            echo[static_cast<size_t>(c)] = c;
    for (int c = 0; c < kEchoTableSize; ++c)
        state.echoTable[static_cast<size_t>(c)] = static_cast<uint8_t>(echo[static_cast<size_t>(c)] & 0xFF);

    state.echoMode = ReadSettingIntInRange(Setting::MIDIEcho, kDefaultEchoMode, 0, kLastEchoMode);
    state.fixedEchoChannel =
        static_cast<int16_t>(ReadSettingIntInRange(Setting::MIDIFixedEchoChannel, 0, 0, kLastEchoChannel));
    // Runs after the slots have been applied, so a keeper can rely on the loaded options.
    for (const SettingsKeeper& keeper : Keepers())
        keeper.load();
    LoadChromaticSpelling();
    LoadColorSettings();
    return readable;
}

// Without always, the user's SavePrefs setting decides, and it counts as on when absent. False is
// also the result when that setting stops the save before anything is written.
bool SaveProgramOptions(bool always) {
    if (!always && !ReadSettingBool(Setting::SavePrefs, 1))
        return false;
    SettingsSave save;
    std::array<int32_t, kProgramOptionSlots> slots{};
    // Gathered rather than taken from the kept values, because bound variables and getters hold
    // the current state.
    GatherProgramOptions(slots.data());
    WriteSettingList(slots.data(), kProgramOptionSlots, ProgramString::SectionProgramOptions, kOptionsKeyFormat);

    // The list is longer than the echo table; the places after the table stay 0.
    std::array<int32_t, kEchoListSize> echo{};
    for (int c = 0; c < kEchoTableSize; ++c)
        echo[static_cast<size_t>(c)] = state.echoTable[static_cast<size_t>(c)];
    WriteSettingList(echo.data(), kEchoListSize, ProgramString::SectionMIDI, kEchoKeyFormat);
    const ImportList imported = GatherMidiImportSettings();
    WriteSettingList(imported.data(), static_cast<int>(imported.size()), ProgramString::SectionMIDI,
                     kMidiImportKeyFormat);

    for (const SettingsKeeper& keeper : Keepers())
        keeper.save();
    WriteSettingInt(Setting::MIDIEcho, state.echoMode);
    WriteSettingInt(Setting::MIDIFixedEchoChannel, state.fixedEchoChannel);
    // The next load takes this both as the number of options to read and as the layout that
    // decides whether the second half of the echo table is used. It has to grow with the slots in
    // use, or the new ones would not be read back.
    WriteSettingInt(Setting::MaxProgOpts, kProgramOptionsInUse);
    SaveColorSettings();
    SaveChromaticSpelling();
    return save.Finish();
}

// Replaces the first count flags with the stored ones and leaves the rest as they are.
void LoadChromaticSpelling() {
    uint8_t flags[kChromaticSpellingSize];
    CopyChromaticSpelling(flags);
    // The stored count sizes the list read: it is kept to the tables' size, so that a damaged count can
    // neither read past the work list nor store past the tables.
    const int count = std::clamp(ReadSettingInt(Setting::ChromCount, 0), 0, kChromaticSpellingSize);
    // One group longer than the rounded table, because the size passed to the read below is the
    // rounded count plus a group. A count of 23 passes 40; a count of 0 passes 10 and replaces no
    // flag.
    std::array<int32_t, RoundUpToGroup(kChromaticSpellingSize) + kOptionListGroup> list{};
    for (int i = 0; i < kChromaticSpellingSize; ++i)
        list[static_cast<size_t>(i)] = flags[i];
    ReadSettingList(list.data(), RoundUpToGroup(count) + kOptionListGroup,
                    ProgramString::SectionChromaticSpellingTables, kChromaticKeyFormat, count);
    // Any number but 0 becomes 1.
    for (int i = 0; i < count; ++i)
        flags[i] = list[static_cast<size_t>(i)] != 0;
    StoreChromaticSpelling(flags, count);
    // With no stored mode, the current one stays.
    SetChromaticSpellingMode(ReadSettingInt(Setting::ChromMode, GetChromaticSpellingMode()));
}

// Writes the whole table and its full size as the count, so a later load replaces all flags. The
// list is rounded up to whole groups, and the places past the table are 0.
bool SaveChromaticSpelling() {
    SettingsSave save;
    uint8_t flags[kChromaticSpellingSize];
    CopyChromaticSpelling(flags);
    std::array<int32_t, RoundUpToGroup(kChromaticSpellingSize)> list{};
    for (int i = 0; i < kChromaticSpellingSize; ++i)
        list[static_cast<size_t>(i)] = flags[i];
    WriteSettingList(list.data(), static_cast<int>(list.size()), ProgramString::SectionChromaticSpellingTables,
                     kChromaticKeyFormat);
    WriteSettingInt(Setting::ChromCount, kChromaticSpellingSize);
    WriteSettingInt(Setting::ChromMode, GetChromaticSpellingMode());
    return save.Finish();
}

int32_t GetEchoMode() {
    return state.echoMode;
}
// Takes the mode as given. The range 0 to 4 is passed to the read when the settings are loaded,
// not tested here.
void SetEchoMode(int32_t mode) {
    state.echoMode = mode;
}
int16_t GetFixedEchoChannel() {
    return state.fixedEchoChannel;
}
void SetFixedEchoChannel(int16_t channel) {
    state.fixedEchoChannel = channel;
}
// A channel outside the table reads as 0, the same as an entry that echoes to channel 0.
uint8_t GetEchoTableEntry(int channel) {
    return channel >= 0 && channel < kEchoTableSize ? state.echoTable[static_cast<size_t>(channel)] : 0;
}
// A channel outside the table is ignored.
void SetEchoTableEntry(int channel, uint8_t echo) {
    if (channel >= 0 && channel < kEchoTableSize)
        state.echoTable[static_cast<size_t>(channel)] = echo;
}

// The caller provides room for kChromaticSpellingSize flags, as the load and save functions above
// do. This function and the three after it pass straight to the engine, which keeps the tables and
// the mode; no copy is held here.
void CopyChromaticSpelling(uint8_t* flags) {
    CopyChromaticSpellingTable(flags);
}
void StoreChromaticSpelling(const uint8_t* flags, int count) {
    SetChromaticSpellingTable(flags, count);
}
int32_t GetChromaticSpellingMode() {
    return GetChromaticSpellingMethod();
}
void SetChromaticSpellingMode(int32_t mode) {
    SetChromaticSpellingMethod(mode);
}
