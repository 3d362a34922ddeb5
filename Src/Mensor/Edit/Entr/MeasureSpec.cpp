/*
 * Moves measure records between the current document's store and MSPEC values, and edits them
 * there. Load fills a value, the setters change only that copy, and Save, Append or Insert hands
 * it back to the store. Edits that alter meter or repeats also drop the playback data. A composite
 * time signature names records held elsewhere, so copying a measure duplicates them, and
 * overwriting or deleting one releases them first. The barline-shape functions walk the stored
 * measures, and the pickup functions at the end work out where the music of measure 1 begins.
 */
#include "Mensor/Edit/Entr/MeasureSpec.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <cstring>

namespace {

// Upper bound of the walks over measures: 32766 still fits the int16_t number, and a walk ends
// earlier at the first measure that does not load.
constexpr int kLastShapeMeasure = 0x7FFE;

void InvalidatePlayback() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// Null without a current document, so callers test the result before using it.
MeasSpecListMgr* Store() {
    return GetCurrentDocumentNumber() > 0 ? GetMeasSpecListMgr() : nullptr;
}

// Every measure from 1 while it loads, saved when the change says so.
template <class Change> bool ChangeEveryMeasure(Change change) {
    bool any = false;
    for (int m = 1; m <= kLastShapeMeasure; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            break;
        if (change(spec)) {
            spec.Save();
            any = true;
        }
    }
    return any;
}

} // namespace

bool MSPEC::Load(int measure) {
    MeasSpecListMgr* store = Store();
    *static_cast<MSPECDATA*>(this) = MSPECDATA();
    number = 0;
    // Read into a temporary, so that whatever a failed read leaves behind never reaches this
    // record.
    MSPECDATA read;
    if (measure < 1 || !store || !store->LoadMeasure(measure, &read))
        return false;
    *static_cast<MSPECDATA*>(this) = read;
    number = static_cast<int16_t>(measure);
    return true;
}

// A number of 0, as a failed Load leaves it, passes this test; the store's HasMeasure then
// decides.
bool MSPEC::Save() const {
    return number >= 0 && Save(number);
}

// Writes to the measure given, whatever number says, and only over a measure that is already
// stored; it never adds one.
bool MSPEC::Save(int measure) const {
    MeasSpecListMgr* store = Store();
    if (!store || !store->HasMeasure(measure))
        return false;
    return store->SaveMeasure(measure, static_cast<const MSPECDATA*>(this), true);
}

bool MSPEC::Append() {
    InvalidatePlayback();
    MeasSpecListMgr* store = Store();
    int m = store ? store->AppendMeasure(static_cast<const MSPECDATA*>(this), true) : 0;
    number = static_cast<int16_t>(m > 0 ? m : 0);
    return number > 0;
}

// The number is set before the store answers and stays set when the insertion fails, so callers
// must go by the result.
bool MSPEC::Insert(int measure) {
    number = static_cast<int16_t>(measure);
    InvalidatePlayback();
    MeasSpecListMgr* store = Store();
    return store && store->InsertMeasure(measure, static_cast<const MSPECDATA*>(this), true);
}

int MSPEC::CountMeasures() {
    MeasSpecListMgr* store = Store();
    return store ? store->GetMeasureCount() : 0;
}

int32_t GetMeasureSpecVersion() {
    const MeasSpecListMgr* store = Store();
    return store ? store->GetDataVersion() : 0;
}

void SetMeasureSpecVersion(int32_t version) {
    if (MeasSpecListMgr* store = Store())
        store->SetDataVersion(version);
}

bool MSPEC::MeasureExists(int measure) {
    return measure > 0 && measure <= CountMeasures();
}

TimeSig MSPEC::GetTimeSig() const {
    TimeSig ts;
    ts.beats = beats;
    ts.beatDuration = divBeat;
    // The composite bits are taken over unshifted, which relies on TimeSig and auxflag using the
    // same bit values for them. SetTimeSig relies on it too.
    ts.flags = auxflag & (TimeSig::kCompositeBeats | TimeSig::kCompositeBeat);
    return ts;
}

TimeSig MSPEC::GetDisplayTimeSig() const {
    TimeSig ts;
    ts.beats = dispBeats;
    ts.beatDuration = dispDivBeat;
    if (newflag & MeasureNewFlag::CompositeDispBeats)
        ts.flags |= TimeSig::kCompositeBeats;
    if (newflag & MeasureNewFlag::CompositeDispDivBeat)
        ts.flags |= TimeSig::kCompositeBeat;
    if (newflag & MeasureNewFlag::Abbreviated)
        ts.flags |= TimeSig::kAbbreviated;
    // The style is moved from its place in newflag to its place in the TimeSig flags: 0x2000 is
    // shifted down to 2, then up by kStyleShift.
    ts.flags |= static_cast<uint16_t>(((newflag & MeasureNewFlag::DisplayStyle) >> MeasureNewFlag::DisplayStyleShift)
                                      << TimeSig::kStyleShift);
    return ts;
}

// Compares before storing, so setting the same meter again leaves the playback data alone.
// Composite records the old meter named are not deleted here; callers that replace a meter release
// them first.
void MSPEC::SetTimeSig(const TimeSig& ts) {
    uint16_t composite = ts.flags & (TimeSig::kCompositeBeats | TimeSig::kCompositeBeat);
    if (beats != ts.beats || divBeat != ts.beatDuration ||
        (auxflag & (MeasureAuxFlag::CompositeBeats | MeasureAuxFlag::CompositeDivBeat)) != composite)
        InvalidatePlayback();
    beats = ts.beats;
    divBeat = ts.beatDuration;
    auxflag = static_cast<uint16_t>((auxflag & ~(MeasureAuxFlag::CompositeBeats | MeasureAuxFlag::CompositeDivBeat)) |
                                    composite);
}

// The reverse of GetDisplayTimeSig. Only the display bits of newflag are replaced, and playback
// data is kept because the displayed meter does not enter GetMeasureDuration.
void MSPEC::SetDisplayTimeSig(const TimeSig& ts) {
    dispBeats = ts.beats;
    dispDivBeat = ts.beatDuration;
    uint16_t bits = 0;
    if (ts.flags & TimeSig::kCompositeBeats)
        bits |= MeasureNewFlag::CompositeDispBeats;
    if (ts.flags & TimeSig::kCompositeBeat)
        bits |= MeasureNewFlag::CompositeDispDivBeat;
    if (ts.flags & TimeSig::kAbbreviated)
        bits |= MeasureNewFlag::Abbreviated;
    bits |= static_cast<uint16_t>(((ts.flags & TimeSig::kStyleMask) >> TimeSig::kStyleShift)
                                  << MeasureNewFlag::DisplayStyleShift);
    newflag =
        static_cast<uint16_t>((newflag & ~(MeasureNewFlag::CompositeDispBeats | MeasureNewFlag::CompositeDispDivBeat |
                                           MeasureNewFlag::Abbreviated | MeasureNewFlag::DisplayStyle)) |
                              bits);
}

int32_t MSPEC::GetMeasureDuration(bool honourPickup) const {
    if (honourPickup) {
        // GetPickupValue calls back into this method with honourPickup false, which is what keeps
        // the two from recursing without end.
        int32_t pickup = GetPickupValue(number);
        if (pickup > 0)
            return pickup;
    }
    return GetTimeSig().GetDuration();
}

// The repeat is held in both flag words, 0x0004 in meflag and 0x8000 in auxflag, and both must
// change together. The comparison reads meflag alone.
void MSPEC::SetBackwardRepeat(bool on) {
    bool was = (meflag & MeasureFlag::BackwardRepeat) != 0;
    if (was != on)
        InvalidatePlayback();
    if (on) {
        meflag |= MeasureFlag::BackwardRepeat;
        auxflag |= MeasureAuxFlag::BackwardRepeat;
    } else {
        meflag &= static_cast<uint16_t>(~MeasureFlag::BackwardRepeat);
        auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::BackwardRepeat);
    }
}

void MSPEC::SetMeasureFlag8(bool on) {
    bool was = (meflag & MeasureFlag::SecondRepeatBar) != 0;
    if (was != on)
        InvalidatePlayback();
    meflag = static_cast<uint16_t>(on ? meflag | MeasureFlag::SecondRepeatBar : meflag & ~MeasureFlag::SecondRepeatBar);
}

// Works on this copy only and leaves number as it is. The masks are applied in stages, so the
// order matters: of the old meflag only NotCounted survives, beside 0x0010. For example 0x9108
// becomes 0x1118 and, at the end, 0x1010.
void MSPEC::ResetToDefaults() {
    meflag = static_cast<uint16_t>((meflag & 0x5F0F) | 0x0010);
    auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::BackwardRepeat);
    customBarShape = customLeftBarShape = 0;
    TimeSig plain;
    SetDisplayTimeSig(plain);
    auxflag &= static_cast<uint16_t>(~0x1000);
    if (meflag & MeasureFlag::BackwardRepeat)
        InvalidatePlayback();
    meflag &= static_cast<uint16_t>(~(0x4000 | MeasureFlag::BackwardRepeat));
    auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::BackwardRepeat);
    // The forward repeat bit must still be there for this test; the 0xF0F4 mask further down
    // clears it.
    if (meflag & MeasureFlag::SecondRepeatBar)
        InvalidatePlayback();
    key = 0;
    newflag = static_cast<uint16_t>((newflag & 0xF7FF) | MeasureNewFlag::NewMeasure);
    // The mask keeps the two composite bits, so that SetTimeSig below can still see a change from
    // a composite to a plain meter. The positioning mode ends as 4 whatever it was.
    auxflag = static_cast<uint16_t>((auxflag & 0x9AC4) | 0x0004);
    meflag &= 0xF0F4;
    SetTimeSig(plain);
    measpace = kDefaultMeasureWidth;
    newflag &= static_cast<uint16_t>(~0x0004);
    auxflag &= static_cast<uint16_t>(~0x0800);
    frontSpaceExtra = backSpaceExtra = 0;
}

// Copying onto itself is turned away, as it would delete the records still in use. Only the data
// part is assigned, so number stays that of the target.
void MSPEC::CopyFrom(const MSPEC& other) {
    if (&other == this)
        return;
    InvalidatePlayback();
    // The old values are released through this copy, because releasing makes a time signature
    // plain and would otherwise wipe out the values just copied in.
    MSPEC before = *this;
    *static_cast<MSPECDATA*>(this) = other;
    before.ReleaseTimeSigComposites();
    before.ReleaseDisplayComposites();
    DuplicateComposites();
}

// Its own records are deleted before other is read, so other must be a different record that does
// not share them.
void MSPEC::CopyTimeSigFrom(const MSPEC& other) {
    ReleaseTimeSigComposites();
    TimeSig own;
    own.DuplicateCompositeRecords(other.GetTimeSig());
    SetTimeSig(own);
}

void MSPEC::CopyDisplayTimeSigFrom(const MSPEC& other) {
    ReleaseDisplayComposites();
    TimeSig own;
    own.DuplicateCompositeRecords(other.GetDisplayTimeSig());
    SetDisplayTimeSig(own);
}

// Needed after a plain copy of the data: until then two measures name the same records, and
// releasing one would take them from the other.
void MSPEC::DuplicateComposites() {
    if (!GetTimeSig().UsesCompositeRecords() && !GetDisplayTimeSig().UsesCompositeRecords())
        return;
    TimeSig time, display;
    time.DuplicateCompositeRecords(GetTimeSig());
    display.DuplicateCompositeRecords(GetDisplayTimeSig());
    SetTimeSig(time);
    SetDisplayTimeSig(display);
}

// Each composite half's records are deleted and the half becomes plain.
void MSPEC::ReleaseTimeSigComposites() {
    TimeSig ts = GetTimeSig();
    if (!ts.UsesCompositeRecords())
        return;
    ts.DeleteCompositeRecords();
    // Stored back so that this record stops naming deleted ones. The stored measure changes only
    // when the caller saves.
    SetTimeSig(ts);
}

void MSPEC::ReleaseDisplayComposites() {
    TimeSig ts = GetDisplayTimeSig();
    if (!ts.UsesCompositeRecords())
        return;
    ts.DeleteCompositeRecords();
    SetDisplayTimeSig(ts);
}

bool DeleteMeasureSpec(int measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    InvalidatePlayback();
    // The composite records go before the measure does, since its record holds the ids needed to
    // find them.
    spec.ReleaseTimeSigComposites();
    spec.ReleaseDisplayComposites();
    MeasSpecListMgr* store = Store();
    return store && store->DeleteMeasure(measure, true);
}

bool CopyMeasureSpec(int from, int to) {
    InvalidatePlayback();
    MSPEC source;
    if (from < 1 || to < 1 || from == to || !source.Load(from))
        return false;
    // With 3 measures, copying 2 to 5 appends copies as 4 and 5, and measure 5 is then overwritten
    // once more below. When the target exists already, nothing is appended.
    while (MSPEC::CountMeasures() < to) {
        // Every copy names composite-meter records of its own.
        MSPEC copy = source;
        copy.DuplicateComposites();
        if (!copy.Append())
            return false;
    }
    MSPEC target(to);
    // CopyFrom rather than a plain assignment, so the target's old composite records are deleted
    // and it gets its own.
    target.CopyFrom(source);
    target.number = static_cast<int16_t>(to);
    target.Save();
    return false;
}

bool HasBackwardRepeatAndFlag2(int measure) {
    MSPEC spec;
    return spec.Load(measure) && (spec.meflag & MeasureFlag::BackwardRepeat) && (spec.meflag & MeasureFlag::Flag2);
}

// Looks at the right and left shape of each measure and saves only those that matched. An oldShape
// of 0 would match every measure side without a custom shape.
bool ReplaceBarShape(int16_t oldShape, int16_t newShape) {
    if (oldShape == newShape)
        return false;
    return ChangeEveryMeasure([&](MSPEC& spec) {
        bool changed = false;
        for (int16_t* shape : {&spec.customBarShape, &spec.customLeftBarShape})
            if (*shape == oldShape) {
                *shape = newShape;
                changed = true;
            }
        return changed;
    });
}

bool IsBarShapeUsed(int16_t shape) {
    for (int m = 1; m <= kLastShapeMeasure; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            break;
        if (spec.customBarShape == shape || spec.customLeftBarShape == shape)
            return true;
    }
    return false;
}

// With from 5 and delta 1, shapes 5 and 9 become 6 and 10 while 4 stays. Keep from above 0, or the
// 0 of measures without a custom shape shifts as well.
void ShiftBarShapes(int16_t from, int16_t delta) {
    if (delta == 0)
        return;
    ChangeEveryMeasure([&](MSPEC& spec) {
        bool changed = false;
        for (int16_t* shape : {&spec.customBarShape, &spec.customLeftBarShape})
            if (*shape >= from) {
                *shape = static_cast<int16_t>(*shape + delta);
                changed = true;
            }
        return changed;
    });
}

void ClearBarShape(int16_t shape) {
    if (shape != 0)
        ReplaceBarShape(shape, 0);
}

int16_t GetDefaultMeasureFrontSpace() {
    return GetDocOptions().signature[kMeasureFrontSpaceWord];
}
void SetDefaultMeasureFrontSpace(int16_t space) {
    GetDocOptions().signature[kMeasureFrontSpaceWord] = space;
}
int16_t GetDefaultMeasureBackSpace() {
    return GetDocOptions().signature[kMeasureBackSpaceWord];
}
void SetDefaultMeasureBackSpace(int16_t space) {
    GetDocOptions().signature[kMeasureBackSpaceWord] = space;
}
// The default is widened before the measure's own extra is added, so the sum of two 16-bit values
// cannot overflow. A default of 24 with an extra of -10 gives 14.
int32_t GetMeasureFrontSpace(const MSPEC& spec) {
    return int32_t(GetDefaultMeasureFrontSpace()) + spec.frontSpaceExtra;
}
int32_t GetMeasureBackSpace(const MSPEC& spec) {
    return int32_t(GetDefaultMeasureBackSpace()) + spec.backSpaceExtra;
}
// A measure that does not load has no extra space, so the result is the document default.
int32_t GetMeasureFrontSpace(int measure) {
    return GetMeasureFrontSpace(MSPEC(measure));
}
int32_t GetMeasureBackSpace(int measure) {
    return GetMeasureBackSpace(MSPEC(measure));
}

int32_t GetPickupValue(int measure) {
    int32_t pickup = measure == 1 ? GetPickupValueRaw() : 0;
    if (pickup == 0)
        return 0;
    // A pickup as long as the measure or longer (a damaged file, a dialog value) would put the music at or before
    // the barline: it is taken as one unit shorter than the measure.
    int32_t duration = MSPEC(measure).GetMeasureDuration(false);
    // In a measure of 4096 a pickup of 4096 becomes 4095, while 1024 is returned unchanged.
    return duration > 0 && pickup >= duration ? duration - 1 : pickup;
}

int32_t GetMeasureStartPos(int measure) {
    int32_t pickup = GetPickupValue(measure);
    if (pickup == 0)
        return 0;
    int32_t duration = MSPEC(measure).GetMeasureDuration(false);
    // A pickup of 1024 in a measure of 4096 starts the music at 3072. GetPickupValue has already
    // cut the pickup below a positive duration, so the 0 here is for a duration of 0 or less.
    return duration > pickup ? duration - pickup : 0;
}
