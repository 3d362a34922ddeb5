/*
 * Fills in a short staff record in place: the two bytes that change meaning are read first, then
 * the added fields get fixed defaults. A tablature staff that is not percussion then has its
 * instrument converted and its flags cut down, which consults a document option. Last, a staff
 * with custom lines gets its repeat dots recomputed from the finished record.
 */
#include "Mensor/Graf/Drvr/Layout/StaffSpecUpgrade.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/FretInst.h"

#include <bit>
#include <cstring>

namespace {

constexpr int32_t kOldLineSpace = 1536;
constexpr uint16_t kOldMoreFlags = 0x241F;
// What a tablature staff keeps of those defaults; 0x0800 comes from the document's tablature option.
constexpr uint16_t kOldTablatureMoreFlags = 0xDFE4;
constexpr uint16_t kTabNumbersOption = 0x0800;
constexpr uint16_t kDocumentOptionsCmper = 0xFFFE;
// Byte 3 counts the tablature number offset in 4 MVPU; the field counts 1/64 MVPU.
constexpr int32_t kTabOffsetUnit = 256;
constexpr int8_t kLowerRepeatDot = -5, kUpperRepeatDot = -3;
constexpr int kTopLineBit = 11;

bool TablatureNumbersOptionSet() {
    int16_t option[kOtherInciSize / 2] = {};
    return LoadOtherInci(OtherTag::OptionBlock06, kDocumentOptionsCmper, 0, option) && option[0] != 0;
}

} // namespace

void WidenOldestStaffRecord(StaffSpecData& record) {
    uint8_t bytes[kOldestStaffSpecBytes];
    // The copy is taken before any field is assigned, so the old bytes 2 and 3 survive the writes
    // below.
    std::memcpy(bytes, &record, sizeof bytes);
    const uint8_t oldFretInst = bytes[2];
    const int8_t tabOffset = static_cast<int8_t>(bytes[3]);
    record.lineSpace = kOldLineSpace;
    record.moreFlags = kOldMoreFlags;
    record.fretInstID = 0;
    record.horzStemOffUp = record.horzStemOffDown = 0;
    record.vertStemStartOffUp = record.vertStemStartOffDown = 0;
    record.vertStemEndOffUp = record.vertStemEndOffDown = 0;
    record.vertTabNumOff = tabOffset * kTabOffsetUnit;
    if ((record.flag & StaffFlag::Tablature) && !(record.flag & StaffFlag::Percussion)) {
        record.fretInstID = ConvertOldFretInstNumber(oldFretInst);
        // The default 0x241F becomes 0x0404 here, or 0x0C04 once the option adds its bit.
        record.moreFlags &= kOldTablatureMoreFlags;
        if (TablatureNumbersOptionSet())
            record.moreFlags |= kTabNumbersOption;
    }
    record.capoLowFret = 0;
    record.repeatDotsOff[0] = kLowerRepeatDot;
    record.repeatDotsOff[1] = kUpperRepeatDot;
    StaffSpec spec;
    spec.Stored() = record;
    if (const uint32_t mask = spec.HasCustomLines() ? spec.GetCustomLineMask() : 0; mask != 0) {
        // The dots sit around the middle space of the lines set.
        const int lowest = std::countr_zero(mask), highest = 31 - std::countl_zero(mask);
        const int count = highest - lowest + 1;
        // Lines on bits 11 to 15 give count 5 and offset 2, so dots is -4 and the pair is -5 and
        // -3, the defaults above; bits 11 and 12 give offset 1 and the pair -3 and -1.
        const int offset = (count - 1) / 2 + lowest - kTopLineBit + (count == 2 ? 1 : 0);
        const int dots = -2 * offset;
        record.repeatDotsOff[1] = static_cast<int8_t>(dots + 1);
        record.repeatDotsOff[0] = static_cast<int8_t>(dots - 1);
    }
}
