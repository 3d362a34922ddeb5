#pragma once
// The expressive-playback plug-in: its record tags, layout versions and string tables, shared by the entry points,
// the engine and the preferences.

#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

// The plug-in interface version it answers, and the layout it passes on its record calls.
inline constexpr uint32_t kVersion = 0x11000000;
inline constexpr uint32_t kTextDefinitionVersion = 0x09000000;
inline constexpr uint32_t kAssignmentVersion = 0x0E000000;
inline constexpr uint32_t kSmartShapeVersion = 0x0B000000;
inline constexpr uint32_t kMeasureSpecVersion = 0x0A010000;

// Record keys are passed as four words, whatever the kind uses of them.
inline constexpr int kKeyWords = 4;

inline constexpr uint32_t kSettingsTag = 0x4F036870;
inline constexpr uint32_t kPerformanceTag = pdk::FourCC('e', 'd', 'a', 'c');
inline constexpr uint32_t kTempoTag = pdk::FourCC('o', 't', 'A', 'C');
inline constexpr uint32_t kMidiExpressionTag = pdk::FourCC('d', 't', 'M', 'E');
inline constexpr uint32_t kAssignmentTag = pdk::FourCC('S', 'O', 'D', 'Y');
inline constexpr uint32_t kTextDefinitionTag = pdk::FourCC('S', 'O', 'D', 'T');
inline constexpr uint32_t kSmartShapeTag = 0x4F085378;
inline constexpr uint32_t kMeasureSpecTag = pdk::FourCC('S', 'O', 'M', 'S');
inline constexpr uint32_t kPlaybackPrefsTag = pdk::FourCC('p', 'f', 'P', 'L');
inline constexpr uint32_t kSwingTag = pdk::FourCC('o', 't', '3', '6');
// The document's baselines of expressions above and below the staff.
inline constexpr uint32_t kBaselineAboveTag = pdk::FourCC('d', 't', 'X', 'A');
inline constexpr uint32_t kBaselineBelowTag = pdk::FourCC('d', 't', 'X', 'B');
// Texts attached to a staff's measure.
inline constexpr uint32_t kMeasureTextTag = RecordCode::dtmt;

// The plug-in's own strings: its menu item, then the '|'-separated tables named by their numbers.
enum StringId : unsigned {
    kMenuText = 1,
    kStatusText = 2,
    kNotesRefusedMessage = 3,
    kDiskFullMessage = 4,
    kAppliedMessage = 5,
    kPassTexts = 200,
    kSettingsNames = 203,
    kKeywords = 202,
    kInstrumentNames = 210,
    kStyleNames = 220,
    kSwingNames = 221,
};

// Items of the pass-text table.
enum PassText : int16_t {
    kPlaybackSettingsTitle = 1,
    kCleaningText = 2,
    kRetrievingNotesText = 3,
    kRetrievingItemsText = 7,
    kInterpretingText = 8,
    kOrnamentsText = 9,
    kHairpinsText = 11,
    kGlissandiText = 12,
    kSavingNotesText = 13,
    kSavingContinuousText = 14,
    kSharedChannelQuestion = 15,
    kNothingSelectedQuestion = 16,
    kSetToNoneQuestion = 17,
    kNoneText = 18,
};

inline constexpr int16_t kProgressDialog = 106;
inline constexpr int32_t kProgressPercent = 1081;
inline constexpr int32_t kProgressPassLine = 1082;
inline constexpr int32_t kProgressBar = 1080;

// Item `item` (from 1) of a '|'-separated string table of the plug-in, escapes <NNN> made single bytes; empty when
// the table or the item is missing.
std::string TableItem(unsigned table, int item);
// Every item of a table.
std::vector<std::string> TableItems(unsigned table);
// The text split at '|' with the escapes <NNN> (1-255) turned into their bytes.
std::vector<std::string> SplitTable(const std::string& text);

} // namespace vzp
