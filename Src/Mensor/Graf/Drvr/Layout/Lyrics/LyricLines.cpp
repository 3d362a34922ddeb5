#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricLines.h"

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/RecordTags.h"

int32_t LyricLineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number) {
    const int32_t lineDefault = kDefaultLyricBaseline + kLyricLineStep * (number > 1 ? number - 1 : 0);
    if (assignTag != DetailTag::VerseLyricAssign && assignTag != DetailTag::ChorusLyricAssign &&
        assignTag != DetailTag::SectionLyricAssign)
        return lineDefault;
    // The lyric kinds' baseline type is their assignment tag.
    BaselineRecord record;
    int32_t offset = FindLyricBaseline(record, assignTag, 0, 0, number) >= 0 ? record.offset : lineDefault;
    if (FindLyricBaseline(record, assignTag, 0, staff, number) >= 0)
        offset += record.offset;
    if (system > 0 && FindLyricBaseline(record, assignTag, system, staff, number) >= 0)
        offset += record.offset;
    return offset;
}
