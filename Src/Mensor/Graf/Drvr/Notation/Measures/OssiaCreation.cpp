/*
 * Builds the starting records of a new ossia, finds a number for it, loads and stores its records,
 * and attaches it to a measure or a page. An ossia is three records under one number, and an
 * assignment refers to it by that number, so several assignments can share one ossia. Both
 * additions append their assignment first and then store the records, but leave a number that
 * already has music as it is.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

namespace {

constexpr uint16_t kFirstOssiaNumber = 1, kLastOssiaNumber = 0x7FFF;

} // namespace

OssiaDefinition MakeNewOssia(int16_t staff, int16_t measure) {
    OssiaDefinition d;
    d.music.percent = kNewOssiaPercent;
    d.music.qinst = staff;
    d.music.qmeasure = measure;
    SetModeBits(d.music, OssiaFlag::ModeOfSourceMeasure);
    d.header.clef = StaffSpec().clefs[0];
    MSPEC spec;
    // Load is tried only for a measure that exists; if either test fails, the header gets the
    // default time signature and key 0.
    const bool loaded = MSPEC::MeasureExists(measure) && spec.Load(measure);
    const TimeSig time = loaded ? spec.GetTimeSig() : TimeSig{};
    d.header.key = loaded ? spec.key : int16_t{0};
    d.header.beats = time.beats;
    d.header.divBeat = static_cast<int16_t>(time.beatDuration);
    if (time.flags & TimeSig::kCompositeBeats)
        d.header.flag |= OssiaHeaderFlag::CompositeTime;
    if (time.flags & TimeSig::kCompositeBeat)
        d.header.flag |= OssiaHeaderFlag::AbbreviatedTime;
    return d;
}

int16_t FirstFreeOssiaNumber() {
    return static_cast<int16_t>(GetFreeOtherCmper(OtherTag::Ossia, kFirstOssiaNumber, kLastOssiaNumber, true));
}

// Loading stops at the first record that fails, so after false the definition may hold a mixture
// of loaded and earlier values.
bool LoadOssiaDefinition(int16_t number, OssiaDefinition& definition) {
    return definition.music.Load(number, 0) && definition.bounds.Load(number, 0) && definition.header.Load(number, 0);
}

bool SaveOssiaDefinition(int16_t number, const OssiaDefinition& definition) {
    return number > 0 && definition.music.Save(number, 0) && definition.bounds.Save(number, 0) &&
           definition.header.Save(number, 0);
}

namespace {

// A number that has music keeps its records: other assignments may show them.
bool StoreNewOssiaRecords(int16_t number, const OssiaDefinition& definition) {
    // The music record alone decides whether the number is taken; when it loads, the passed
    // definition is ignored and the result still counts as success.
    OssiaMusic existing;
    return existing.Load(number, 0) || SaveOssiaDefinition(number, definition);
}

} // namespace

int16_t AddMeasureOssia(int16_t staff, int16_t measure, int16_t number, const OssiaDefinition& definition,
                        int16_t topadd, int16_t leftadd) {
    MSPEC spec;
    if (number <= 0 || !MSPEC::MeasureExists(measure) || !spec.Load(measure))
        return -1;
    // The measure is written back only when the flag was clear, so a further ossia on the same
    // measure costs no second save.
    if (!(spec.meflag & MeasureFlag::HasOssias)) {
        spec.meflag |= MeasureFlag::HasOssias;
        if (!spec.Save(measure))
            return -1;
    }
    MeasOssiaAssign assign;
    assign.arbnum = number;
    assign.topadd = topadd;
    assign.leftadd = leftadd;
    const int16_t index = SaveMeasOssiaAssign(assign, staff, measure, kAppendOssiaAssign, false);
    if (index < 0 || !StoreNewOssiaRecords(number, definition))
        return -1;
    return index;
}

int16_t AddPageOssia(int16_t page, int16_t number, const OssiaDefinition& definition, int16_t topadd, int16_t leftadd,
                     int16_t mwidth) {
    if (number <= 0 || page <= 0)
        return -1;
    PageOssiaAssign assign;
    assign.arbnum = number;
    assign.topadd = topadd;
    assign.leftadd = leftadd;
    assign.mwidth = mwidth;
    const int16_t index = SavePageOssiaAssign(assign, page, kAppendOssiaAssign, false);
    if (index < 0 || !StoreNewOssiaRecords(number, definition))
        return -1;
    return index;
}
