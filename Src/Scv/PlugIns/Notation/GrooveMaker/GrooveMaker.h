#pragma once
// The drum-groove plug-in: a groove (a Standard MIDI File of the groove folder) written into whole measures of one
// staff, once per repetition, as percussion notation, normal notation or rhythm slashes, routed to MIDI channel 10
// and bracketed by markers that switch expressive playback off and on.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMidiReader.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace groove {

// Every host call passes this layout unless a record names its own.
inline constexpr uint32_t kVersion = 0x0F000200;
inline constexpr uint32_t kPlugInVersion = 0x09000000;
inline constexpr int16_t kDialogId = 103;
inline constexpr int32_t kMeasureEnd = 0x7FFFFFFF;
inline constexpr int16_t kDrumClef = 12;
inline constexpr char kGrooveFolderName[] = "groovemaker";
inline constexpr char kTempFileName[] = "groovemaker$$Temp$$File.mid";
inline constexpr char kGrooveExtension[] = ".mid";
inline constexpr int32_t kPathBytes = 260;

enum StringId : unsigned {
    kMenuText = 2,
    kStatusText = 3,
    kItemName = 4,
    kPercussionStyleName = 10,
    kNormalStyleName = 11,
    kSlashStyleName = 12,
    kWholeDocument = 13,
    kReplaceNotes = 14,
    kCompositeMeter = 17,
    kMeterChanges = 18,
    kFileError = 19,
    kNoDrumNotes = 20,
    kMeterMismatch = 21,
    kNoGrooveFiles = 22,
    kChooseGroove = 23,
    kNoPercussionMap = 24,
    kWholeMeasures = 25,
    kFixDrumClef = 26,
};

// Message box styles.
enum BoxStyle : uint32_t { kPlainBox = 0x00, kQuestionBox = 0x24, kExclamationBox = 0x30, kErrorBox = 0x10 };

enum NotationStyle : int32_t { kPercussionMapStyle = 0, kNormalStyle = 1, kSlashStyle = 2 };

// ---- Rules of the placement, apart from the host.

// The measures one repetition takes: the last drum event's measure, one less when that event lies in the first 70 %
// of its measure (a closing hit does not add a measure).
int32_t GrooveLength(const GrooveReadResult& read);
// Whether the score's meter (beats of beatDuration MDUR) takes the file's: equal measure durations and equal beat
// counts, a compound beat counted in its three parts and a beat count twice the other's taken as equal.
bool MetersMatch(int16_t beats, int16_t beatDuration, const GrooveReadResult& read);

struct MeasureSlice {
    int16_t first = 0;
    int16_t last = 0;
};
// The repetitions of a groove of length measures over first-last, the last one cut at last.
std::vector<MeasureSlice> ImportSlices(int16_t first, int16_t last, int32_t length);

// The rests a slash measure gets: one a beat, a compound meter (more than five beats, a multiple of three) one a
// dotted beat.
struct BeatRests {
    int32_t count = 0;
    int32_t duration = 0;
};
BeatRests RestsOfMeasure(int16_t beats, int32_t beatDuration);

// A point of the score: (measure, position in MDUR), the measure compared first.
struct ScorePoint {
    int16_t measure = 0;
    int32_t position = 0;
};
bool operator<(const ScorePoint& a, const ScorePoint& b);
bool operator<=(const ScorePoint& a, const ScorePoint& b);
struct ScoreRange {
    ScorePoint start;
    ScorePoint end;
};
// The point just before the range's start and just after its end.
ScorePoint JustBefore(const ScoreRange& range);
ScorePoint JustAfter(const ScoreRange& range);

// What becomes of an existing slash assignment when a new one takes the range.
enum class CutResult { Keep, Delete, Split, TrimEnd, TrimStart };
// The action and the assignment's parts outside the range (the first part in `before`, a split's second in `after`).
CutResult CutOutOf(const ScoreRange& existing, const ScoreRange& range, ScoreRange& before, ScoreRange& after);

// Whether a file of the groove folder is offered, and the name it is listed under.
bool IsListedGroove(const std::string& fileName);
std::string GrooveName(const std::string& fileName);

// ---- The plug-in's run.

struct GrooveState {
    HWND owner = nullptr;
    HWND dialog = nullptr;
    const PlugInRegion* selection = nullptr;
    PlugInRegion document{};
    PlugInRegion working{};
    int16_t changed = 0;
    bool closeTimerSet = false;
    std::vector<std::string> grooveFiles;
    std::string grooveFolder; // ends with the separator
    int32_t chosenGroove = -1;
    int32_t chosenStaff = 0;
    int32_t notationStyle = kPercussionMapStyle;
};
GrooveState& State();

int32_t Alert(unsigned id, uint32_t style);
// The program's folder of that kind (SX_GetScorvoPath), ending with the separator.
std::string ProgramFolder(uint32_t kind);
int16_t InvokeGroove(HWND owner, const PlugInRegion* selection, const PlugInRegion* document);
intptr_t GrooveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user);
// The working region's measures all of one simple meter; false after the message.
bool CheckTimeSignatures(const PlugInRegion& region);
// The groove's import into the staff of the slot with its set-up; false after a meter mismatch (nothing changed).
bool PlaceGroove(const GrooveState& state, const GrooveReadResult& read, const uint8_t* data, int32_t size);
// Rests in the region's empty measures and the slash style assigned to the region (always true).
bool ApplySlashNotation(const PlugInRegion& region);

} // namespace groove
