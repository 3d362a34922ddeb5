#pragma once
// The measure record (Others MeasureSpec, 26 bytes per measure, kept by the measure-record store): width,
// key, time signature and displayed time signature, flag words, custom barlines and extra space; the time
// signature as a value; the pickup and the first music position of a measure.

#include "Mensor/Edit/Entr/TimeSig.h"

#include <cstdint>

constexpr int kMeasureSpecBytes = 26;
constexpr int16_t kDefaultMeasureWidth = 600;

namespace MeasureAuxFlag {
inline constexpr uint16_t PositioningMode = 0x0007;
// Set beside the positioning mode.
inline constexpr uint16_t PositioningFlag = 0x0008;
inline constexpr uint16_t NeverTimeSig = 0x0010;
inline constexpr uint16_t NeverKeySig = 0x0020;
// The positioning mode a linked part reads while it has no values of its own.
inline constexpr uint16_t PartPositioningMode = 0x0004;
inline constexpr uint16_t CompositeDivBeat = 0x0040;
inline constexpr uint16_t CompositeBeats = 0x0080;
inline constexpr uint16_t Splittable = 0x0100;
// Some staff has an individual measure-number position in the measure.
inline constexpr uint16_t IndividualNumbers = 0x0400;
// No barline closes the measure when its barline kind is none either.
inline constexpr uint16_t HideBarline = 0x1000;
// Smart shapes have marks in the measure.
inline constexpr uint16_t SmartShapes = 0x2000;
inline constexpr uint16_t KeepNoChangeWidths = 0x4000;
inline constexpr uint16_t BackwardRepeat = 0x8000;
} // namespace MeasureAuxFlag

namespace MeasureFlag {
inline constexpr uint16_t Flag2 = 0x0002;
inline constexpr uint16_t BackwardRepeat = 0x0004;
inline constexpr uint16_t SecondRepeatBar = 0x0008;
// A forward repeat opens the measure.
inline constexpr uint16_t ForwardRepeat = SecondRepeatBar;
inline constexpr uint16_t HasTexts = 0x0100;
inline constexpr uint16_t HasOssias = 0x0200;
// The measure is left out of the running count of measures.
inline constexpr uint16_t NotCounted = 0x1000;
inline constexpr uint16_t AlwaysTimeSig = 0x0400;
inline constexpr uint16_t AlwaysKeySig = 0x0800;
// A run of multimeasure rests ends with the measure (the barline menus set it with their closing barlines).
inline constexpr uint16_t EndsMultimeasureRest = 0x2000;
// Expressions are assigned to the measure.
inline constexpr uint16_t HasExpressions = 0x4000;
inline constexpr uint16_t NewSystem = 0x8000;
} // namespace MeasureFlag

// The measure's repeat flags: the low nibble of its second flag word.
namespace MeasureRepeatFlag {
inline constexpr uint16_t TextRepeats = 0x0001;
inline constexpr uint16_t Ending = 0x0002;
// With Ending: the backward repeat draws a bracket.
inline constexpr uint16_t BackwardBracket = 0x0004;
inline constexpr uint16_t Any = 0x000F;
} // namespace MeasureRepeatFlag

namespace MeasureNewFlag {
inline constexpr uint16_t Abbreviated = 0x0002;
inline constexpr uint16_t ShowsDisplayTimeSig = 0x0004;
// A staff of the measure holds chord symbols.
inline constexpr uint16_t HasChords = 0x0008;
inline constexpr uint16_t NewMeasure = 0x00F0;
inline constexpr uint16_t CompositeDispBeats = 0x0100;
inline constexpr uint16_t CompositeDispDivBeat = 0x0200;
inline constexpr uint16_t NewPage = 0x0800;
inline constexpr uint16_t DisplayStyle = 0x3000;
inline constexpr int DisplayStyleShift = 12;
} // namespace MeasureNewFlag

#pragma pack(push, 1)
struct MSPECDATA {
    int16_t measpace = 0;
    int16_t key = 0;
    int16_t beats = 0;
    int16_t divBeat = 0;
    uint16_t auxflag = 0;
    uint16_t meflag = 0;
    int16_t dispBeats = 0;
    int16_t dispDivBeat = 0;
    uint16_t newflag = MeasureNewFlag::NewMeasure;
    int16_t customBarShape = 0;
    int16_t customLeftBarShape = 0;
    int16_t frontSpaceExtra = 0;
    int16_t backSpaceExtra = 0;
};
#pragma pack(pop)
static_assert(sizeof(MSPECDATA) == kMeasureSpecBytes);

class MSPEC : public MSPECDATA {
public:
    MSPEC() = default;
    explicit MSPEC(int measure) { Load(measure); }

    // The measure's record with the current part's own values; the defaults and number 0 on failure.
    bool Load(int measure);
    // Writes the record back (with an undo step) when the number is a stored measure.
    bool Save() const;
    bool Save(int measure) const;
    // A new last measure; the number becomes its number (0 without a store).
    bool Append();
    // Inserted at the measure; later measures move up.
    bool Insert(int measure);

    static int CountMeasures();
    static bool MeasureExists(int measure);

    TimeSig GetTimeSig() const;
    TimeSig MakeTimeSig() const { return GetTimeSig(); }
    TimeSig GetDisplayTimeSig() const;
    void SetTimeSig(const TimeSig& ts);
    void SetDisplayTimeSig(const TimeSig& ts);
    // With honourPickup, the pickup value of a measure that has one; otherwise the time signature's duration.
    int32_t GetMeasureDuration(bool honourPickup) const;

    // When the measure shows its signatures: 0 never, 1 always, 2 where they change.
    int GetKeySigDisplay() const {
        return (auxflag & MeasureAuxFlag::NeverKeySig) ? 0 : (meflag & MeasureFlag::AlwaysKeySig) ? 1 : 2;
    }
    int GetTimeSigDisplay() const {
        return (auxflag & MeasureAuxFlag::NeverTimeSig) ? 0 : (meflag & MeasureFlag::AlwaysTimeSig) ? 1 : 2;
    }

    void SetBackwardRepeat(bool on);
    void SetMeasureFlag8(bool on);
    void ResetToDefaults();
    void CopyFrom(const MSPEC& other);
    void CopyTimeSigFrom(const MSPEC& other);
    void CopyDisplayTimeSigFrom(const MSPEC& other);
    // The composite-meter records both time signatures name become copies of their own under new ids.
    void DuplicateComposites();
    // Deletes the composite-meter records of the time signature (displayed time signature); each composite half
    // becomes plain: 4 beats, a beat of QUARTER.
    void ReleaseTimeSigComposites();
    void ReleaseDisplayComposites();

    int16_t number = 0;
};

bool DeleteMeasureSpec(int measure);
// Appends copies of from until to exists, then copies from over to; the result is always false.
bool CopyMeasureSpec(int from, int to);
bool HasBackwardRepeatAndFlag2(int measure);

bool ReplaceBarShape(int16_t oldShape, int16_t newShape);
bool IsBarShapeUsed(int16_t shape);
void ShiftBarShapes(int16_t from, int16_t delta);
void ClearBarShape(int16_t shape);

// The document's default room before and after every measure's music (document options, MVPU).
int16_t GetDefaultMeasureFrontSpace();
void SetDefaultMeasureFrontSpace(int16_t space);
int16_t GetDefaultMeasureBackSpace();
void SetDefaultMeasureBackSpace(int16_t space);
// The record layout version of the measure-spec store; 0 without a current document.
int32_t GetMeasureSpecVersion();
void SetMeasureSpecVersion(int32_t version);
int32_t GetMeasureFrontSpace(const MSPEC& spec);
int32_t GetMeasureBackSpace(const MSPEC& spec);
int32_t GetMeasureFrontSpace(int measure);
int32_t GetMeasureBackSpace(int measure);

// The duration of a measure from its time signature.
inline int32_t MeasureDuration(int16_t measure) {
    return MSPEC(measure).GetTimeSig().GetMeasureDuration();
}
// The pickup value for measure 1, 0 for every other measure.
int32_t GetPickupValue(int measure);
// The first music position of a measure: measure 1's duration less a pickup, else 0.
int32_t GetMeasureStartPos(int measure);
