#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

constexpr int16_t kIncidentsPerRecord = 3;

} // namespace

bool MeasNumbIndivPos::LoadAt(int16_t staff, int16_t measure, int16_t index) {
    return index >= 0 &&
           LoadDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                           static_cast<int16_t>(index * kIncidentsPerRecord), kIncidentsPerRecord,
                           this) == kIncidentsPerRecord;
}

int16_t MeasNumbIndivPos::Find(int16_t staff, int16_t measure, int16_t regionNumber, int kind) {
    MeasNumbIndivPos record;
    for (int16_t index = 0; record.LoadAt(staff, measure, index); ++index)
        if (record.region == regionNumber && ((record.flags & kSecondPosition) != 0) == (kind == 1)) {
            *this = record;
            return index;
        }
    *this = MeasNumbIndivPos();
    return -1;
}

bool MeasNumbIndivPos::Append(int16_t staff, int16_t measure) const {
    return AppendDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                             kIncidentsPerRecord, this) >= 0;
}

bool MeasNumbIndivPos::SaveAt(int16_t staff, int16_t measure, int16_t index) const {
    return index >= 0 &&
           SaveDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                           static_cast<int16_t>(index * kIncidentsPerRecord), kIncidentsPerRecord, this);
}

bool MeasNumbIndivPos::DeleteAt(int16_t staff, int16_t measure, int16_t index) {
    return index >= 0 &&
           DeleteDetailIncis(DetailTag::MeasNumbPosition, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                             static_cast<int16_t>(index * kIncidentsPerRecord), kIncidentsPerRecord);
}

bool MeasNumbIndivPos::Any(int16_t staff, int16_t measure) {
    MeasNumbIndivPos record;
    return record.LoadAt(staff, measure, 0);
}
