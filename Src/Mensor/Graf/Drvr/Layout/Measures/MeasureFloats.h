#pragma once
// A staff's own key and time signatures in a measure (Details MeasureFloats, cmper1 = staff, cmper2 = measure,
// 20 bytes in two incidents), used while the staff record switches them on; and the key and time signatures in
// effect for a staff in a measure.

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <cstdint>

namespace FloatsFlag {
inline constexpr uint16_t DispCompositeBeats = 0x0001;
inline constexpr uint16_t DispCompositeDivBeat = 0x0002;
inline constexpr uint16_t DispAbbreviated = 0x0004;
inline constexpr uint16_t DispStyleMask = 0x0030;
inline constexpr int DispStyleShift = 4;
inline constexpr uint16_t CompositeDivBeat = 0x0040;
inline constexpr uint16_t CompositeBeats = 0x0080;
inline constexpr uint16_t OwnDisplayTime = 0x0200;
inline constexpr uint16_t OwnTime = 0x0400;
inline constexpr uint16_t OwnKey = 0x0800;
} // namespace FloatsFlag

// Bits of the staff record's instrument flags that switch the records on.
namespace IndependentFlag {
inline constexpr uint16_t Time = 0x4000;
inline constexpr uint16_t Key = 0x8000;
} // namespace IndependentFlag

#pragma pack(push, 1)
struct FLOATSDATA {
    int16_t key = 0;
    int16_t beats = 0;
    int16_t divBeat = 0;
    int16_t word6 = 0;
    uint16_t flag = 0;
    int16_t dispBeats = 0;
    int16_t dispDivBeat = 0;
    int16_t word14 = 0, word16 = 0, word18 = 0;
};
#pragma pack(pop)
static_assert(sizeof(FLOATSDATA) == 20);

class FLOATS : public FLOATSDATA {
public:
    FLOATS() = default;
    // A copy's composite meters get records of their own under new ids; an assignment first releases the
    // target's own.
    FLOATS(const FLOATS& other);
    FLOATS& operator=(const FLOATS& other);
    ~FLOATS() = default;

    // Both incidents; otherwise all zero and false (the composite records of what was held stay: they belong to
    // the record it was loaded from).
    bool Load(int16_t staff, int16_t measure);
    bool Save(int16_t staff, int16_t measure) const;
    static bool Delete(int16_t staff, int16_t measure);
    static bool Exists(int16_t staff, int16_t measure);
    // Normalised: abbreviated as the document's common-time and cut-time options say.
    TimeSig GetTimeSig() const;
    void SetTimeSig(const TimeSig& ts);
    // A composite number's records are deleted and the number becomes plain (4 beats of QUARTER).
    void ReleaseTimeSig();
    void ReleaseDisplayTimeSig();
    TimeSig GetDisplayTimeSig() const;
    void SetDisplayTimeSig(const TimeSig& ts);
    void SwapBytes();
};

// The time signature and displayed time signature of the staff in the measure: its own when its staff record uses
// them and the measure has one, else the measure's. Staff 0 is the measure's.
TimeSig GetStaffTimeSig(int16_t staff, int16_t measure);
TimeSig GetStaffDisplayTimeSig(int16_t staff, int16_t measure);
int16_t GetStaffKey(int16_t staff, int16_t measure);
// The measure's flag word has both 0x02 and 0x04.
bool MeasureHasFlags2And4(int16_t measure);
