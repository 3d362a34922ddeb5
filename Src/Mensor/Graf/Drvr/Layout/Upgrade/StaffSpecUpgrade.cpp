#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSpecUpgrade.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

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
        const int offset = (count - 1) / 2 + lowest - kTopLineBit + (count == 2 ? 1 : 0);
        const int dots = -2 * offset;
        record.repeatDotsOff[1] = static_cast<int8_t>(dots + 1);
        record.repeatDotsOff[0] = static_cast<int8_t>(dots - 1);
    }
}

void WidenOldestStaffRecords() {
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        const auto cmper = static_cast<uint16_t>(staff);
        if (CountOtherIncis(OtherTag::StaffSpec, cmper) * kOtherInciSize != kOldestStaffSpecBytes)
            continue;
        StaffSpecData record;
        LoadOtherMultiInci(OtherTag::StaffSpec, cmper, 0, &record, kOldestStaffSpecBytes);
        WidenOldestStaffRecord(record);
        SaveOtherMultiInci(OtherTag::StaffSpec, cmper, 0, &record, kOldStaffSpecBytes);
    }
}

namespace {

// The current layout holds the older styles' tail from byte 96 on.
constexpr int kStyleTailAt = 96;
constexpr int kStyle2001Bytes = 132, kStyle2010Bytes = 144;
constexpr int kStyle2010StaffBytes = 84;
// Byte 131 of a 2001 record: the mark the conversion from the oldest layout left.
constexpr int kStyle2001MarkAt = 131;
constexpr uint8_t kStyle2001Mark = '7';
constexpr uint32_t kStyle2001DataVersion = 0x07000106;
// Mask bits of the older layouts that mean nothing now, with the instrument flag the first of them set.
constexpr uint16_t kOldMask3Bits = 0x0040 | 0x0080;
constexpr uint16_t kOldHiddenInstFlag = StaffInstFlag::NoStaffLines;

} // namespace

bool LoadOlderStaffStyleRecord(uint16_t cmper, StaffStyleData& out) {
    if (!IsConvertingDocument())
        return false;
    const int bytes = CountOtherIncis(OtherTag::StaffStyle, cmper) * kOtherInciSize;
    if (bytes != kStyle2001Bytes && bytes != kStyle2010Bytes)
        return false;
    uint8_t record[kStyle2010Bytes] = {};
    if (LoadOtherMultiInci(OtherTag::StaffStyle, cmper, 0, record, bytes) != bytes)
        return false;
    const int staffBytes = bytes - kStyleTailBytes;
    if (bytes == kStyle2001Bytes && record[kStyle2001MarkAt] != kStyle2001Mark &&
        GetDataVersion() < kStyle2001DataVersion)
        return false;
    out = StaffStyleData{};
    std::memcpy(static_cast<void*>(&out.spec), record, static_cast<size_t>(staffBytes));
    if (staffBytes < kStyle2010StaffBytes) {
        out.spec.altFlag2 = 0;
        out.spec.autoNum = 0;
    }
    // Neither older layout held the instrument identifier.
    out.spec.instUuid = UuidBytes{};
    uint8_t* tail = reinterpret_cast<uint8_t*>(&out) + kStyleTailAt;
    std::memset(tail, 0, kStaffStyleBytes - kStyleTailAt);
    std::memcpy(tail, record + staffBytes, kStyleTailBytes);
    if (bytes == kStyle2001Bytes)
        tail[kStyle2001MarkAt - staffBytes] = 0; // the mark is no part of the name
    return true;
}

void UpgradeStaffStyleMasks2012(StaffStyleData& style) {
    style.mask3 &= static_cast<uint16_t>(~kOldMask3Bits);
    style.spec.instflag &= static_cast<uint16_t>(~kOldHiddenInstFlag);
    if (!(style.mask1 & StyleMask1::NotationStyle))
        return;
    if (style.spec.flag & StaffFlag::Percussion || style.spec.flag & StaffFlag::Tablature) {
        style.mask1 &= static_cast<uint16_t>(~StyleMask1::OwnFont);
    } else if (style.spec.flag & StaffFlag::ShapeNotes) {
        style.mask3 |= StyleMask3::ShapeNotes;
        style.mask1 &= static_cast<uint16_t>(~StyleMask1::NotationStyle);
    }
}

bool UpgradeStaffStyleName2012(StaffStyle& style) {
    const auto* bytes = reinterpret_cast<const char*>(style.styleName);
    // A name written in UTF-16 has a zero second byte while its first character is below U+0100.
    if (bytes[0] == 0 || bytes[1] == 0)
        return false;
    const ScvUString name(ScvString(bytes, kStaffStyleNameLength));
    style.SetName(name.GetText());
    return true;
}

void ConvertStaffStyles2012() {
    SCVLIST<short> ids;
    ListOtherCmpers(OtherTag::StaffStyle, 1, static_cast<uint16_t>(kLastStaffStyleId), ids);
    for (int i = 0; i < ids.GetSize(); ++i) {
        StaffStyle style;
        if (!style.Load(ids[i]))
            continue;
        UpgradeStaffStyleMasks2012(style);
        UpgradeStaffStyleName2012(style);
        style.Save(ids[i]);
    }
}

void SetUpBeatStaff() {
    StaffSpec::SaveBeatStaff(GetDataVersion() < kInstrumentUuidDataVersion);
    RebuildBeatStaff(1, static_cast<int16_t>(MSPEC::CountMeasures()));
    RebuildPartnerList(kScoreIUList);
}

void ConvertStaffSpecs2012() {
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        const auto cmper = static_cast<uint16_t>(staff);
        const int bytes = CountOtherIncis(OtherTag::StaffSpec, cmper) * kOtherInciSize;
        if (bytes != kOldStaffSpecBytes && bytes != kStaffSpec2010Bytes)
            continue;
        StaffSpecData record;
        LoadOtherMultiInci(OtherTag::StaffSpec, cmper, 0, &record, bytes);
        if (bytes == kOldStaffSpecBytes) {
            record.altFlag2 = 0;
            record.autoNum = 0;
        }
        record.instUuid = UuidBytes{};
        SaveOtherMultiInci(OtherTag::StaffSpec, cmper, 0, &record, kStaffSpecBytes);
    }
}

namespace {

bool IsPlaceholder(const UuidBytes& uuid) {
    return uuid == PlaceholderInstrumentUuid() || uuid == UuidBytes{};
}

UuidBytes BestInstrument(const StaffSpec& spec, const std::u16string& name, bool severalClefs, int staffIndex) {
    return Subsystem<InstrumentServices>().FindBestInstrument(spec.GetInstrumentTraits(), ScvUString(name.c_str()),
                                                              severalClefs, staffIndex);
}

// The full name a style's staff record names, as shown.
std::u16string StyleNameText(const StaffStyle& style) {
    FORMATTED_TEXT_BLOCK block;
    if (style.spec.fullName == 0 || !block.LoadTextBlockCurrent(static_cast<uint16_t>(style.spec.fullName)))
        return {};
    return GetShownText(block);
}

// The staff record takes the identifier as it stands, without the follow-ups of a staff change.
void StoreInstrument(int16_t staff, const UuidBytes& uuid) {
    StaffSpec spec;
    if (!spec.LoadRecord(staff))
        return;
    spec.instUuid = uuid;
    SaveOtherMultiInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, &spec.Stored(), kStaffSpecBytes);
}

// The staves of a run in score order: one instrument of several staves when a piano brace lies within them and
// the database gives every staff the same instrument, of as many staves as the run (or up to pass - 1 more).
bool TryMultiStaffRun(const std::vector<int16_t>& run, int pass) {
    MultiStaffInstGroup group;
    for (int16_t staff : run)
        group.AddStaff(staff);
    group.UpdateGroupID(true);
    if (group.staffGroupID == 0)
        return false;
    GroupSpec naming;
    naming.Load(group.staffGroupID, kScoreIUList);
    const std::u16string name = naming.GetNameText(true);
    UuidBytes uuid{};
    for (size_t i = 0; i < run.size(); ++i) {
        StaffSpec spec;
        if (!spec.LoadRecord(run[i]))
            return false;
        const UuidBytes found = BestInstrument(spec, name, true, static_cast<int>(i));
        if (IsPlaceholder(found) || (i > 0 && found != uuid))
            return false;
        uuid = found;
    }
    InstrumentRecord instrument;
    InstrumentServices& database = Subsystem<InstrumentServices>();
    if (!database.GetInstrumentById(database.FindInstrumentId(uuid), instrument))
        return false;
    const int n = static_cast<int>(run.size()), s = instrument.staffCount;
    if (n > s || n < s - pass + 1)
        return false;
    for (int16_t staff : run)
        StoreInstrument(staff, uuid);
    group.Save(GetFreeMultiStaffInstGroupNumber());
    UpdateMultiStaffInstGroupOfStaff(run.front());
    return true;
}

} // namespace

void AssignInstrumentIdentifiers() {
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        StaffSpec spec;
        if (staff == kBeatStaff || !spec.LoadRecord(staff) || !IsPlaceholder(spec.instUuid))
            continue;
        StoreInstrument(staff, BestInstrument(spec, GetStaffNameText(staff, false), false, 0));
    }
    // A style that carries nothing but an instrument change takes the instrument its own staff record fits; the old
    // word after the masks, when set, keeps its name out of the match.
    constexpr int kOnlyInstrumentStyles = 1;
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, kOnlyInstrumentStyles);) {
        if (!IsPlaceholder(style.spec.instUuid))
            continue;
        const std::u16string name = style.oldWord == 0 ? StyleNameText(style) : std::u16string();
        StaffSpec spec;
        static_cast<StaffSpecData&>(spec) = style.spec;
        style.spec.instUuid = BestInstrument(spec, name, false, 0);
        style.oldWord = 0;
        style.Save(id);
    }
    // Instruments of several staves: runs of up to three staves still without an instrument, in score order.
    for (int pass = 1; pass <= kMultiStaffSlots; ++pass) {
        std::vector<int16_t> run;
        for (int slot = 1;; ++slot) {
            INSTUSED entry;
            const int16_t staff = SlotToInst(kScoreIUList, slot, -1, &entry);
            if (staff == 0 || entry.kind != kIUPlainStaff)
                break;
            // A staff that changes instrument somewhere is an instrument of its own.
            StaffSpec spec;
            if (!spec.LoadRecord(staff) || !IsPlaceholder(spec.instUuid) || HasInstrumentChanges(staff)) {
                run.clear();
                continue;
            }
            run.push_back(staff);
            if (pass == 1 && run.size() < 2)
                continue;
            if (TryMultiStaffRun(run, pass)) {
                run.clear();
            } else if (run.size() == kMultiStaffSlots) {
                // The next run starts with this one's second staff.
                run.clear();
                slot -= 2;
            }
        }
    }
}
