#pragma once
// The tempo-mark plug-in: on one selected measure, a new text expression of a tempo text and/or a metronome mark
// (with its playback tempo), placed as a measure expression or as note expressions on the first entries.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tempo {

// Every call of this plug-in passes this layout, the measure record's load and save excepted.
inline constexpr uint32_t kVersion = 0x09000000;
inline constexpr int16_t kDialogId = 20128;
inline constexpr uint32_t kMessageBox = 48;

// Strings of the plug-in.
enum StringId : unsigned {
    kName = 1,
    kMenuText = 2,
    kStatusText = 3,
    kItemName = 4,
    kSelectOneMeasure = 5,
    kOnlyOneMeasure = 6,
    kTopStaffListName = 7,
    kInvisibleCreated = 8,
    kNothingSelected = 9,
    kNoMetronomeValue = 10,
};

// Flags of the record.
enum TempoFlag : uint8_t {
    kPlayback = 0x01,
    kDotted = 0x02,
    kSixteenth = 0x04,
    kEighth = 0x08,
    kQuarter = 0x10,
    kHalf = 0x20,
};

struct TempoDialogRecord {
    uint8_t flags = kPlayback | kQuarter;
    char metronome[8] = "100";
    uint8_t asMeasureExpression = 1;
    char tempoText[100] = "";
    uint8_t allStaves = 0;
    uint8_t thisStaffOnly = 0;
    uint8_t onStaffList = 0;
    uint8_t topStaff = 1;
    uint8_t displayText = 0;
    uint8_t displayMark = 1;
    uint8_t cancelled = 0;
    int16_t chosenList = 0;
    std::vector<int16_t> listIds;
};

// The mark's Cadenzo characters, its duration in MDUR (0 without a note value) and its digits after the sign.
struct MetronomeMark {
    std::string note;
    int32_t duration = 0;
    std::string digits;
};
MetronomeMark BuildMark(const TempoDialogRecord& record);
// The expression text; a single space when neither the text nor the mark is shown.
std::string ExpressionText(const TempoDialogRecord& record, const MetronomeMark& mark);
// The leading decimal digits of the metronome value (0 without any).
int16_t MetronomeValue(const char* text);
// The note-value flags of a beat duration (MDUR) of the measure; composite meters count in quarters.
uint8_t BeatFlags(int16_t beatDuration, bool composite);

int16_t MakeTempoMark(HWND owner, const PlugInRegion* region);
intptr_t TempoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user);

} // namespace tempo
