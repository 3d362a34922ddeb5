/*
 * Loads and saves a staff's own signatures as detail records and translates between their packed
 * flag word and TimeSig. Composite meters live in records of their own that a FLOATS only names,
 * so copying, assigning and releasing all go through TimeSig to keep each object naming its own.
 * The setters and release methods change the object in memory; the stored detail follows only on
 * Save. The functions for the signature in effect don't read FLOATS here but ask StaffTimeSig and
 * GetKeyInEffect.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <utility>

namespace {

constexpr int16_t kFloatsTag = DetailTag::IndependentTimeSig;
constexpr int16_t kFloatsIncis = 2;

uint16_t Bit(bool on, uint16_t bit) {
    return on ? bit : 0;
}

} // namespace

// The base copy brings the key, the unnamed words and the remaining flag bits; only the two meters
// are then replaced by duplicates.
FLOATS::FLOATS(const FLOATS& other) : FLOATSDATA(other) {
    TimeSig time, display;
    time.DuplicateCompositeRecords(other.GetTimeSig());
    display.DuplicateCompositeRecords(other.GetDisplayTimeSig());
    SetTimeSig(time);
    SetDisplayTimeSig(display);
}

FLOATS& FLOATS::operator=(const FLOATS& other) {
    // Without this test, assigning an object to itself would delete its composite records before
    // they could be copied.
    if (&other == this)
        return *this;
    ReleaseTimeSig();
    ReleaseDisplayTimeSig();
    // The duplicates are made here, once. The base assignment that follows copies plain words, and
    // as the destructor deletes nothing, the new composite records pass from copy to this object.
    FLOATS copy(other);
    *static_cast<FLOATSDATA*>(this) = copy;
    return *this;
}

bool FLOATS::Load(int16_t staff, int16_t measure) {
    // Reading into a temporary means that a result of only one incident can't leave half a record
    // in this object.
    FLOATSDATA read;
    if (LoadDetailIncis(kFloatsTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, kFloatsIncis,
                        &read) != kFloatsIncis) {
        *static_cast<FLOATSDATA*>(this) = FLOATSDATA();
        return false;
    }
    *static_cast<FLOATSDATA*>(this) = read;
    return true;
}

bool FLOATS::Save(int16_t staff, int16_t measure) const {
    return SaveDetailIncis(kFloatsTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, kFloatsIncis,
                           static_cast<const FLOATSDATA*>(this));
}

bool FLOATS::Delete(int16_t staff, int16_t measure) {
    // Deletes as many incidents as are counted rather than assuming two, so a record of another
    // length goes completely; with none the result is false.
    int count = CountDetailIncis(kFloatsTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure));
    return count > 0 && DeleteDetailIncis(kFloatsTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0,
                                          static_cast<int16_t>(count));
}

bool FLOATS::Exists(int16_t staff, int16_t measure) {
    // Tests the first incident only, so this can be true where Load, which wants both, returns
    // false.
    return DetailInciExists(kFloatsTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0);
}

TimeSig FLOATS::GetTimeSig() const {
    TimeSig ts;
    ts.beats = beats;
    ts.beatDuration = divBeat;
    ts.flags = static_cast<uint16_t>(Bit(flag & FloatsFlag::CompositeBeats, TimeSig::kCompositeBeats) |
                                     Bit(flag & FloatsFlag::CompositeDivBeat, TimeSig::kCompositeBeat));
    ts.Normalize();
    return ts;
}

// Rewrites just the two composite bits. An abbreviation or style in ts is dropped, because the
// flag word keeps those for the displayed meter alone.
void FLOATS::SetTimeSig(const TimeSig& ts) {
    beats = ts.beats;
    divBeat = ts.beatDuration;
    flag = static_cast<uint16_t>((flag & ~(FloatsFlag::CompositeBeats | FloatsFlag::CompositeDivBeat)) |
                                 Bit(ts.flags & TimeSig::kCompositeBeats, FloatsFlag::CompositeBeats) |
                                 Bit(ts.flags & TimeSig::kCompositeBeat, FloatsFlag::CompositeDivBeat));
}

// Unlike GetTimeSig this doesn't normalise: abbreviation and style come back as stored. A flag of
// 0x0025 gives composite beats (0x01), abbreviated (0x04) and style 2 (0x20 shifted down by 4).
TimeSig FLOATS::GetDisplayTimeSig() const {
    TimeSig ts;
    ts.beats = dispBeats;
    ts.beatDuration = dispDivBeat;
    int style = (flag & FloatsFlag::DispStyleMask) >> FloatsFlag::DispStyleShift;
    ts.flags = static_cast<uint16_t>(Bit(flag & FloatsFlag::DispCompositeBeats, TimeSig::kCompositeBeats) |
                                     Bit(flag & FloatsFlag::DispCompositeDivBeat, TimeSig::kCompositeBeat) |
                                     Bit(flag & FloatsFlag::DispAbbreviated, TimeSig::kAbbreviated) |
                                     (style << TimeSig::kStyleShift));
    return ts;
}

void FLOATS::SetDisplayTimeSig(const TimeSig& ts) {
    constexpr uint16_t kDisplayBits = FloatsFlag::DispCompositeBeats | FloatsFlag::DispCompositeDivBeat |
                                      FloatsFlag::DispAbbreviated | FloatsFlag::DispStyleMask;
    dispBeats = ts.beats;
    dispDivBeat = ts.beatDuration;
    int style = (ts.flags & TimeSig::kStyleMask) >> TimeSig::kStyleShift;
    // The old display bits are cleared first, so the real meter's composite bits and the Own bits
    // survive. The style is masked after its shift so that it can't spill into CompositeDivBeat at
    // 0x0040.
    flag = static_cast<uint16_t>((flag & ~kDisplayBits) |
                                 Bit(ts.flags & TimeSig::kCompositeBeats, FloatsFlag::DispCompositeBeats) |
                                 Bit(ts.flags & TimeSig::kCompositeBeat, FloatsFlag::DispCompositeDivBeat) |
                                 Bit(ts.flags & TimeSig::kAbbreviated, FloatsFlag::DispAbbreviated) |
                                 ((style << FloatsFlag::DispStyleShift) & FloatsFlag::DispStyleMask));
}

void FLOATS::ReleaseTimeSig() {
    // The meter is written back after the deletion so that this object no longer names the deleted
    // records.
    TimeSig ts = GetTimeSig();
    ts.DeleteCompositeRecords();
    SetTimeSig(ts);
}

void FLOATS::ReleaseDisplayTimeSig() {
    TimeSig ts = GetDisplayTimeSig();
    ts.DeleteCompositeRecords();
    SetDisplayTimeSig(ts);
}

void FLOATS::SwapBytes() {
    auto* bytes = reinterpret_cast<unsigned char*>(static_cast<FLOATSDATA*>(this));
    // Works because every field is 16 bits wide: each pair of bytes is one field, 0x1234 becomes
    // 0x3412, and a second call restores it. A field of another width would need its own handling.
    for (size_t i = 0; i < sizeof(FLOATSDATA); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

TimeSig GetStaffTimeSig(int16_t staff, int16_t measure) {
    StaffTimeSig ts;
    ts.SetForStaff(staff, measure);
    return ts;
}

TimeSig GetStaffDisplayTimeSig(int16_t staff, int16_t measure) {
    StaffTimeSig ts;
    ts.SetDisplayForStaff(staff, measure);
    return ts;
}

int16_t GetStaffKey(int16_t staff, int16_t measure) {
    return static_cast<int16_t>(GetKeyInEffect(staff, measure, false));
}
