#pragma once
// The numbers the rhythm-section generator gives meaning to: its time base, record layouts, buffer sizes, MIDI
// bytes, speed limits and resource numbering.

#include <cstddef>
#include <cstdint>

namespace rhythm {

// Musical time: 1000 units a quarter note, every measure 4/4.
inline constexpr int32_t kUnitsPerQuarter = 1000;
inline constexpr int32_t kUnitsPerMeasure = 4000;
// The file's division, whatever the request asks for.
inline constexpr int32_t kTicksPerQuarter = 480;

inline constexpr int kMaxMeasures = 96;
inline constexpr size_t kChordTextBytes = 32;
inline constexpr size_t kChordTextKept = 17;
inline constexpr size_t kRequestFolderBytes = 260;
inline constexpr size_t kRequestNameBytes = 256;
inline constexpr size_t kMaxPathChars = 255;
inline constexpr size_t kLoadPathBytes = 260;
inline constexpr size_t kMaxMessageChars = 255;
inline constexpr size_t kSuffixCompared = 6;

// Event records: 10 bytes carry one note, 20 bytes six.
inline constexpr uint8_t kShortRecord = 10;
inline constexpr uint8_t kLongRecord = 20;
inline constexpr int kLongRecordPairs = 6;
inline constexpr size_t kRecordTimeOffset = 2;
inline constexpr size_t kRecordStatusOffset = 6;
inline constexpr size_t kRecordPairsOffset = 7;
inline constexpr size_t kRecordCopyBytes = 255;
inline constexpr int32_t kEndTime = 0x7FFFFFFF;

inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kProgramChange = 0xC0;
inline constexpr uint8_t kLastNoteStatus = 0x9F;
inline constexpr uint8_t kMaxVelocity = 127;

// Buffers: a unit of 480 bytes; the last 20 bytes of each stay free for its end marker.
inline constexpr size_t kBufferUnit = 480;
inline constexpr size_t kBassBufferBytes = kBufferUnit * 100;
inline constexpr size_t kPianoBufferBytes = kBufferUnit * 240;
inline constexpr size_t kDrumBufferBytes = kBufferUnit * 280;
inline constexpr size_t kBufferReserve = 20;

inline constexpr uint16_t kPianoChannel = 0;
inline constexpr uint16_t kBassChannel = 1;
inline constexpr uint16_t kDrumChannel = 9;
inline constexpr uint8_t kPianoProgram = 0;
inline constexpr uint8_t kBassProgram = 32;
// Bass notes below the lowest string are raised an octave when written.
inline constexpr uint8_t kLowestBassNote = 28;

inline constexpr uint16_t kDefaultStyleTempo = 120;
inline constexpr uint16_t kPianoSlowLimit = 100;
inline constexpr uint16_t kDrumSlowLimit = 100;
inline constexpr uint16_t kBassSlowLimit = 100;
inline constexpr uint16_t kAltDrumSlowLimit = 100;
inline constexpr uint16_t kFastLimit = 250;
inline constexpr uint16_t kDrumFastLimit = 250;
inline constexpr uint16_t kAltFastLimit = 180;
// How long a drum hit sounds: a sixteenth (a note-off on its note-on would cut the sound at once).
inline constexpr int32_t kDrumNoteLength = 250;

// A part switched off by the request.
inline constexpr int16_t kPartOff = 4;
inline constexpr int kStyleCodes = 4;

// Style resources: variants numbered from a base, another under the alternative feel.
inline constexpr int kPatternBase = 256;
inline constexpr int kAltPatternBase = 1256;
inline constexpr int kVoicingBlock = 6;
inline constexpr int kDominantVoicings = 268;
inline constexpr int kHalfMeasureVoicing = 300;
inline constexpr int kPianoTopCeiling = 78;
// The lowest note of a piano voicing: C3, above the bass and clear of its low register.
inline constexpr int kPianoVoicingFloor = 48;
inline constexpr size_t kVoicingBytes = 6;
inline constexpr size_t kRhythmHitBytes = 12;
inline constexpr size_t kDrumHitBytes = 6;
inline constexpr int32_t kLeadTime = 3250;
inline constexpr int32_t kAltLeadTime = 3500;
inline constexpr int32_t kHalfMeasure = 1500;

inline constexpr int16_t kNoRoot = 9999;
inline constexpr int kRootError = 12;
inline constexpr char kQualityError = 'x';
inline constexpr int kDrumKitEntries = 10;
inline constexpr int kNoteOffSlots = 21;

// Group kinds of the progression analysis.
inline constexpr uint8_t kSplitMeasure = 0;
inline constexpr uint8_t kOneBarGroup = 1;
inline constexpr uint8_t kTwoBarGroup = 2;
inline constexpr uint8_t kFourBarGroup = 3;
inline constexpr uint8_t kNoGroup = 4;

} // namespace rhythm
