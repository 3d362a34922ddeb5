/*
 * Loads, resolves, changes, saves and deletes staff records, and answers questions about lines,
 * fonts, hiding and stems from their packed words. A load first points the object at the staff's
 * own attached records, then reads the stored bytes, then merges the staff styles of a point; the
 * range kept with the values lets later points be answered without reading again. Stored bytes and
 * in-memory state are separate: Stored covers the record alone, so Reset and LoadRecord leave the
 * staff number, references and range as they were. Saving may also put a staff back into staff
 * systems when its hide mode changes. The current staff baseline is shared by the whole program
 * and goes back to 0 at a global reset.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int16_t kStaffTag = OtherTag::StaffSpec;
constexpr int kStaffSpecIncis = kStaffSpecBytes / kOtherInciSize;
constexpr int kOldStaffSpecIncis = kOldStaffSpecBytes / kOtherInciSize;
constexpr int kStaffSpec2010Incis = kStaffSpec2010Bytes / kOtherInciSize;
constexpr int kShapeNoteLists = 5;
constexpr int kPageViewMode = 0;

namespace FontKindOf {
constexpr int Music = 0;
constexpr int Tablature = FontKind::Tablature;
constexpr int Staff = 24;
constexpr int Percussion = 28;
} // namespace FontKindOf

// The document's default clef; a value outside the clef table gives the treble clef.
uint8_t DocumentDefaultClef() {
    int16_t clef = GetDocOptions().defaultClef;
    return clef >= 0 && clef < kClefCount ? static_cast<uint8_t>(clef) : 0;
}

int32_t currentStaffBaseline = 0;
const GlobalReset baselineReset([] { currentStaffBaseline = 0; });

uint16_t Cmper(int16_t staff) {
    return static_cast<uint16_t>(staff);
}

// Puts the staff back into the staff systems of the current part that lack it, as list 0 places it.
void RestoreStaffInSystems(int16_t staff) {
    // Slot 0 means the score's list lacks the staff, so there is no place to copy from.
    if (InstToSlot(kScoreIUList, staff, -1) == 0)
        return;
    int16_t system = 0;
    while (StaffSystemSpec::StepNext(system)) {
        IULIST list(static_cast<uint16_t>(system));
        // Empty lists are passed over, and a list is written back when the staff was actually
        // added.
        if (list.GetSize() > 0 && list.AddStaffAsInScore(staff, 0))
            list.Save();
    }
}

void RestoreInParts(int16_t staff, bool score, bool linkedParts) {
    ForEachPart([&](uint16_t part) {
        // RestoreStaffInSystems takes no part number and works on the current part, so this relies
        // on ForEachPart making the part current before the call.
        if (part == SCORE_PART_ID ? score : linkedParts)
            RestoreStaffInSystems(staff);
        return true;
    });
}

MENSORFONT FontOfKind(int kind) {
    MENSORFONT font;
    GetDefaultFont(kind, font);
    return font;
}

} // namespace

StaffSpec::StaffSpec() {
    clefs[0] = DocumentDefaultClef();
}

// A staff without a usable record ends up with the defaults but still has its number and
// references set.
StaffSpec::StaffSpec(int16_t staff) {
    PointToOwnRecords(staff);
    LoadRecord(staff);
}

StaffSpec::StaffSpec(const INSTUSED& entry) {
    if (entry.kind == kIUPlainStaff) {
        PointToOwnRecords(entry.inst);
        LoadRecord(entry.inst);
    } else {
        *this = OfKind(entry.kind);
    }
}

StaffSpec StaffSpec::OfKind(int16_t kind) {
    StaffSpec spec;
    if (kind == kIUSpecialStaff)
        spec.Reset(1);
    else if (kind != 2)
        spec.Reset(0);
    return spec;
}

// Must run before a reload, since merged styles may have pointed these references at a style's
// records.
void StaffSpec::PointToOwnRecords(int16_t staff) {
    staffID = staff;
    shapeNote = {DetailTag::ShapeNotes, staff};
    drumStaff = {OtherTag::DrumStaff, staff};
    fullNamePos = {OtherTag::StaffFullNamePos, staff};
    abbrvNamePos = {OtherTag::StaffAbbrvNamePos, staff};
    playSpec = {OtherTag::PlaySpec, staff};
}

bool StaffSpec::LoadRecord(int16_t staff) {
    // The incident count tells the layouts apart: 96 bytes are 8 incidents of 12, 84 bytes are 7
    // and 72 bytes are 6.
    int incis = CountOtherIncis(kStaffTag, Cmper(staff));
    // The 72-byte layout of 2001 and the 84-byte one of 2010 lack the instrument identifier; they are read until the
    // 2012 conversion writes every record in full (the steps before it may have raised the data version).
    const bool older = IsConvertingDocument() && GetDataVersion() < kStaffSpec2012DataVersion;
    const bool old = older && incis == kOldStaffSpecIncis;
    const bool of2010 = older && incis == kStaffSpec2010Incis;
    // A record of another size, or a short one outside the conversion, is not read at all; the
    // values become the defaults.
    if (incis != kStaffSpecIncis && !old && !of2010) {
        Reset(0);
        return false;
    }
    StaffSpecData read;
    LoadOtherMultiInci(kStaffTag, Cmper(staff), 0, &read,
                       old      ? kOldStaffSpecBytes
                       : of2010 ? kStaffSpec2010Bytes
                                : kStaffSpecBytes);
    // The 72 bytes end just before altFlag2, which would otherwise keep its default of 31 from the
    // fresh structure.
    if (old) {
        read.altFlag2 = 0;
        read.autoNum = 0;
    }
    // The identifier starts at byte 80, so 84 bytes fill its first four and 72 bytes leave the
    // default one. Clearing it avoids both a fragment and an instrument the record never named.
    if (old || of2010)
        read.instUuid = UuidBytes{};
    Stored() = read;
    return true;
}

// The range and the styles mark are cleared first, so a failed load leaves no claim that the
// values hold anywhere. The result speaks for the record alone; that of the merge is dropped.
bool StaffSpec::LoadAtPoint(int16_t staff, const MeasPoint& point, uint32_t version) {
    PointToOwnRecords(staff);
    range = MeasPointRange();
    stylesApplied = 0;
    if (!LoadRecord(staff))
        return false;
    MergeStylesAt(staff, point, version);
    return true;
}

bool StaffSpec::ResolveAtPoint(const MeasPoint& point) {
    // Without styles the stored values hold everywhere, and the whole-piece range records that.
    if (!(flag & StaffFlag::HasStyles)) {
        range = MeasPointRange::WholePiece();
        return true;
    }
    // An empty point asks for the plain record, which has to be read again if styles were merged
    // over it.
    if (point.IsEmpty()) {
        if (stylesApplied) {
            int16_t staff = staffID;
            PointToOwnRecords(staff);
            range = MeasPointRange();
            stylesApplied = 0;
            return LoadRecord(staff);
        }
        range = MeasPointRange();
        return true;
    }
    // With a range from measure 5 to 8, a point in measure 6 is answered here without touching the
    // database.
    if (!range.IsEmpty() && range.Contains(point))
        return true;
    // A merge overwrites values and cannot be undone, so moving to another range starts from the
    // stored record. Values that are still unmerged can take the new styles directly.
    if (stylesApplied)
        return LoadAtPoint(staffID, point, kStaffSpecRecordVersion);
    return MergeStylesAt(staffID, point, kStaffSpecRecordVersion);
}

// Steps a copy of the range's end, so the values stay as they are when there is no next point.
// Landing on measure 1, position 0 counts as having none, since the start of the piece follows no
// range.
bool StaffSpec::LoadAfterRange() {
    MeasPoint next = range.end;
    if (staffID == 0 || !next.Next() || next == MeasPoint{1, 0})
        return false;
    return LoadAtPoint(staffID, next, kStaffSpecRecordVersion);
}

// The mirror of LoadAfterRange: an empty start or a failed step back leaves the values untouched.
bool StaffSpec::LoadBeforeRange() {
    MeasPoint previous = range.start;
    if (staffID == 0 || previous.IsEmpty() || !previous.Prev())
        return false;
    return LoadAtPoint(staffID, previous, kStaffSpecRecordVersion);
}

// Mode 1 changes just the fields named here and keeps the rest, so OfKind applies it to a fresh
// object. The other mode replaces the whole stored part, which is why the numbering style and
// reserved bytes are carried across.
void StaffSpec::Reset(int mode) {
    if (mode == 1) {
        flag = static_cast<uint16_t>((flag | StaffFlag::Special) & ~StaffFlag::HasStyles);
        instflag |= StaffInstFlag::SpecialStaff;
        moreFlags &= static_cast<uint16_t>(~StaffMoreFlag::HideModeMask);
        // Custom lines at indexes -4 and +8.
        topLines = 0x1001;
        // Bit 0 of topLines switches custom lines on. Its bit 12 becomes mask bit 7 and bit 8 of
        // botLines becomes mask bit 19; less 11, these are the indexes -4 and 8.
        botLines = 0x0100;
        lineSpace = kStandardLineSpace;
        return;
    }
    int16_t keptNumbering = autoNum;
    uint8_t keptReserved[sizeof reserved];
    std::memcpy(keptReserved, reserved, sizeof reserved);
    Stored() = StaffSpecData();
    clefs[0] = DocumentDefaultClef();
    autoNum = keptNumbering;
    std::memcpy(reserved, keptReserved, sizeof reserved);
}

bool StaffSpec::Save(int16_t staff) {
    StaffSpec before;
    // The old record is read before it is overwritten, because its hide mode decides which systems
    // get the staff back.
    bool existed = before.LoadRecord(staff);
    bool saved = SaveOtherMultiInci(kStaffTag, Cmper(staff), 0, &Stored(), kStaffSpecBytes) > 0;
    if (!existed)
        return saved;
    int from = before.GetHideMode(), to = GetHideMode();
    // Mode 2 concerns the score alone, so leaving it restores the score's systems. Going from 3 to
    // 2 frees the linked parts while the score still hides the staff, and going from 3 to 1
    // restores both.
    if (from == kHideInScorePageView && to != kHideInPageView)
        RestoreInParts(staff, true, false);
    else if (from == kHideInPageView && to == kHideInScorePageView)
        RestoreInParts(staff, false, true);
    else if (from == kHideInPageView && to != kHideInPageView)
        RestoreInParts(staff, true, true);
    return saved;
}

bool StaffSpec::SaveBeatStaff(bool olderLayout) {
    constexpr int kOneLineStyle = 1, kStemsDown = 2;
    constexpr uint16_t kBeatStaffFlags = 0x0669;
    StaffSpec spec;
    spec.SetLineStyle(kOneLineStyle);
    // Replaces the document's default clef set by the constructor, so the beat staff does not vary
    // with the document options.
    spec.clefs[0] = 0;
    spec.SetStemDirection(kStemsDown);
    spec.flag |= kBeatStaffFlags;
    // The older layout is the first 72 bytes of the current one, so writing fewer bytes of the
    // same structure is enough.
    if (olderLayout)
        return SaveOtherMultiInci(kStaffTag, Cmper(kBeatStaff), 0, &spec.Stored(), kOldStaffSpecBytes) > 0;
    return spec.Save(kBeatStaff);
}

bool StaffSpec::Exists(int16_t staff) {
    return OtherInciExists(kStaffTag, Cmper(staff), 0);
}

bool StaffSpec::Delete(int16_t staff) {
    if (staff == kBeatStaff)
        return false;
    // Number 0 clears whatever is stored under it without reading it, so no name text is deleted
    // here.
    if (staff == 0) {
        DeleteOtherIncis(kStaffTag, 0, 0, kInciToEnd);
        return true;
    }
    StaffSpec spec;
    // The name blocks' ids are in the record, so it is read before its incidents go. If it cannot
    // be read, the incidents are still deleted but no name block is. The answer is true even when
    // there was no record.
    bool loaded = spec.LoadRecord(staff);
    DeleteOtherIncis(kStaffTag, Cmper(staff), 0, kInciToEnd);
    if (loaded) {
        DeleteStaffNameBlock(spec.fullName);
        DeleteStaffNameBlock(spec.abbrvName);
    }
    return true;
}

// Deletes by the staff's own number, using the same tags as PointToOwnRecords, so records
// belonging to staff styles are not affected. A refusal by Delete stops everything before any
// attachment is lost.
bool StaffSpec::DeleteWithAttachments(int16_t staff) {
    if (!Delete(staff))
        return false;
    for (uint16_t list = 0; list < kShapeNoteLists; ++list)
        DeleteDetailIncis(DetailTag::ShapeNotes, Cmper(staff), list, 0, kInciToEnd);
    DeleteOtherIncis(OtherTag::DrumStaff, Cmper(staff), 0, kInciToEnd);
    DeleteOtherInci(OtherTag::StaffAbbrvNamePos, Cmper(staff), 0);
    DeleteOtherInci(OtherTag::StaffFullNamePos, Cmper(staff), 0);
    DeleteOtherIncis(OtherTag::PlaySpec, Cmper(staff), 0, kInciToEnd);
    DeleteStaffStyleAssignments(staff);
    return true;
}

bool StaffSpec::GetNextStaff(int16_t& staff) {
    // The key stands at the last possible incident of the staff, so the next record found belongs
    // to a higher number; starting from 0 gives the first staff. On false the argument is
    // unchanged.
    eOtherKey key(kStaffTag, Cmper(staff), static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    if (!NextOtherInci(key, kStaffTag) || key.tag != kStaffTag)
        return false;
    staff = static_cast<int16_t>(key.cmper);
    return true;
}

bool StaffSpec::GetPreviousStaff(int16_t& staff) {
    // Incident 0 is the staff's first, so the step back lands on a lower staff number.
    eOtherKey key(kStaffTag, Cmper(staff), static_cast<int16_t>(GetCurrentPartId()), 0);
    if (!PreviousOtherInci(key, kStaffTag) || key.tag != kStaffTag)
        return false;
    staff = static_cast<int16_t>(key.cmper);
    return true;
}

int16_t StaffSpec::GetFreeSpecialStaff(int mode, int16_t from) {
    // Mode 1 ignores from and searches downward, which keeps special staves away from the low
    // numbers.
    if (mode == 1) {
        for (int16_t n = kHighestSpecialStaff; n > 0; --n)
            if (!Exists(n))
                return n;
        return 0;
    }
    return static_cast<int16_t>(GetFreeOtherCmper(kStaffTag, Cmper(from), static_cast<uint16_t>(kBeatStaff), true));
}

// Only the value 1 sets the flag; any other number clears it.
void StaffSpec::SetSpecial(int v) {
    if (v == 1)
        flag |= StaffFlag::Special;
    else
        flag &= static_cast<uint16_t>(~StaffFlag::Special);
}

int StaffSpec::GetStemDirection() const {
    // Direction 1 has no bit of its own: it is the answer when neither bit is set, and also when
    // both are.
    switch (moreFlags & StaffMoreFlag::StemDirectionMask) {
    case 0x0040:
        return 2;
    case 0x0020:
        return 3;
    default:
        return 1;
    }
}

void StaffSpec::SetStemDirection(int direction) {
    moreFlags &= static_cast<uint16_t>(~StaffMoreFlag::StemDirectionMask);
    if (direction == 2)
        moreFlags |= 0x0040;
    else if (direction == 3)
        moreFlags |= 0x0020;
}

void StaffSpec::SetHideMode(int mode) {
    // Modes count from 1 and the stored bits from 0, so mode 3 is stored as 2, which is 0x8000 in
    // the word. A number outside 1 to 4 is stored as never hidden.
    int bits = mode >= kHideNever && mode <= kHideAlways ? mode - 1 : 0;
    moreFlags =
        static_cast<uint16_t>((moreFlags & ~StaffMoreFlag::HideModeMask) | (bits << StaffMoreFlag::HideModeShift));
}

// Depends on the current view and part, so the answer must not be kept across a change of either.
bool StaffSpec::IsHidden() const {
    bool pageView = Subsystem<ApplicationServices>().GetCurrentViewMode() == kPageViewMode;
    switch (GetHideMode()) {
    case kHideInScorePageView:
        return pageView && GetCurrentPartId() == SCORE_PART_ID;
    case kHideInPageView:
        return pageView;
    case kHideAlways:
        return true;
    default:
        return false;
    }
}

// The display bit alone is no transposition: a word of 0x8000 gives false here and true in
// UsesFixedClef, while 0x8005 gives true in both when the document displays transposed pitches.
bool StaffSpec::ShowsTransposition() const {
    return IsDisplayTransposed() && (transposition & ~StaffTransposition::DisplayBit) != 0;
}

bool StaffSpec::UsesFixedClef() const {
    return IsDisplayTransposed() && (transposition & StaffTransposition::DisplayBit) != 0;
}

// Unlike IsHidden this does not ask which view is current, and it leaves out staves that are
// hidden in every view.
bool StaffSpec::IsPageViewOnlyHidden() const {
    int mode = GetHideMode();
    return mode == kHideInPageView || (mode == kHideInScorePageView && GetCurrentPartId() == SCORE_PART_ID);
}

// The old hidden bit is the authority here: set, it becomes mode 4; clear, any stored mode is
// wiped. It must therefore run once per record, since a second pass would find the bit gone and
// turn mode 4 back into never.
bool StaffSpec::UpgradeHideFlag() {
    if (instflag & StaffInstFlag::NoStaffLines) {
        SetHideMode(kHideAlways);
        ClearOldHideBit();
        return true;
    }
    if (GetHideMode() != kHideNever) {
        SetHideMode(kHideNever);
        return true;
    }
    return false;
}

// The old bit can express mode 4 and nothing else; modes 2 and 3 come out as not hidden.
void StaffSpec::HideModeToOldBit() {
    ClearOldHideBit();
    if (GetHideMode() == kHideAlways)
        instflag |= StaffInstFlag::NoStaffLines;
}

// The longest threshold is tested first, so a dotted half, lying between half and whole, takes the
// half rest's offset.
int16_t StaffSpec::GetRestOffset(int32_t duration) const {
    if (duration >= DWHOLE)
        return dwWholeRest[0];
    if (duration >= WHOLE)
        return dwWholeRest[1];
    if (duration >= HALF)
        return halfOtherRest[0];
    return halfOtherRest[1];
}

int32_t StaffSpec::GetStepSize() const {
    // The standard 1536 is 24 MVPU, giving a step of 768, or 12 MVPU.
    return NormalizedLineSpace(lineSpace) / 2;
}

int StaffSpec::GetLineCount() const {
    if (!HasCustomLines())
        return std::min<int>(botLines, kMostStaffLines);
    return std::popcount(GetCustomLineMask());
}

int32_t StaffSpec::GetLineOffset(int line) const {
    if (line < 0 || line >= GetLineCount())
        return 0;
    const int32_t space = NormalizedLineSpace(lineSpace);
    if (!HasCustomLines())
        return -line * space;
    // The line-th set bit of the mask, counted from bit 0.
    uint32_t mask = GetCustomLineMask();
    for (int k = 0; k < line; ++k)
        mask &= mask - 1;
    return (kMaskBitOfTopLine - std::countr_zero(mask)) * space;
}

uint32_t StaffSpec::GetCustomLineMask() const {
    constexpr uint32_t kMaskBits = (1u << kCustomLineMaskBits) - 1;
    // The upper eleven bits of topLines supply mask bits 0 to 10 and botLines supplies 11 to 26.
    // Custom lines with botLines 0x001F are thus the five standard lines. Without custom lines
    // botLines is a plain count and this mask means nothing.
    return ((static_cast<uint32_t>(static_cast<uint16_t>(botLines)) << 11) | (topLines >> 5)) & kMaskBits;
}

int StaffSpec::GetLastLineIndex() const {
    constexpr int kStandardLastLine = 4;
    if (!HasCustomLines())
        return botLines > 0 ? botLines - 1 : kStandardLastLine;
    uint32_t mask = GetCustomLineMask();
    // The highest set bit is the lowest line: standard lines at bits 11 to 15 give 15 - 11 = 4. An
    // empty mask also gives 4, so a staff without lines keeps the height of a five-line one.
    return mask != 0 ? std::bit_width(mask) - 1 - kMaskBitOfTopLine : kStandardLastLine;
}

int32_t StaffSpec::GetBottomLineY64(int32_t base, int pct) const {
    constexpr int64_t kSubUnits = 64;
    // Scaling is done in floating point and rounded once at the end. For base 0 and five standard
    // lines the result is -6144 at 100 percent and -3072 at 50.
    double drop = double(GetLastLineIndex()) * NormalizedLineSpace(lineSpace) * pct / 100.0;
    return static_cast<int32_t>(base * kSubUnits - std::lround(drop));
}

void StaffSpec::SetupTablature(bool fromInstrument) {
    constexpr uint8_t kTablatureClef = 16;
    constexpr uint16_t kCapoAtFret = 0x0001, kInstrumentTabBits = 0x2000 | 0x0008 | 0x0002 | 0x0004,
                       kOwnTabSettings = 0x0010, kPresetBits = 0x001E, kLetteredFrets = 0x0200;
    constexpr uint16_t kLineStyleFlags = 0x0040 | 0x8000, kAltNotationOff = 0x0800, kShowTablature = 0x0100;
    constexpr uint16_t kTablatureAltFlag = 0xF700, kAltFlag2Bits = 0x0007, kAltInstFlag = 0x0002;
    constexpr uint16_t kTablatureInstFlags = 0x0030, kNoCapoInstFlag = 0x0008;
    constexpr uint16_t kTablatureStemFlags = 0x0080 | 0x0100 | 0x0400 | 0x1000;
    constexpr int kStemsDown = 2;
    // An instrument's staff keeps its clef, and one bit of moreFlags decides whether four display
    // bits are all set or all cleared. Otherwise the clef is replaced and the preset bits are
    // cleared.
    if (fromInstrument) {
        capoLowFret = 0;
        moreFlags = static_cast<uint16_t>((moreFlags & ~StaffMoreFlag::WhitesOutFrets) | kCapoAtFret);
        moreFlags = (moreFlags & kOwnTabSettings) ? static_cast<uint16_t>(moreFlags | kInstrumentTabBits)
                                                  : static_cast<uint16_t>(moreFlags & ~kInstrumentTabBits);
    } else {
        clefs[0] = kTablatureClef;
        moreFlags &= static_cast<uint16_t>(~kPresetBits);
    }
    const int strings = FretInst(fretInstID).GetStringCount();
    // Zero also switches custom lines off, without which the string count in botLines would be
    // read as part of the mask.
    topLines = 0;
    botLines = static_cast<int16_t>(strings);
    topBarlineOffset = botBarlineOffset = 0;
    flag &= static_cast<uint16_t>(~kLineStyleFlags);
    // Repeat dots: the upper in byte 35, the lower in byte 34, in the spaces around the middle of the strings.
    const int upper = strings == 0 ? 1 : strings % 2 ? 2 - strings : 3 - strings;
    const int lower = strings == 0 ? -1 : strings % 2 ? -strings : -strings - 1;
    // Six strings give -3 and -7, four give -1 and -5, and five give -3 and -5, the record's
    // defaults.
    repeatDotsOff[1] = static_cast<int8_t>(upper);
    repeatDotsOff[0] = static_cast<int8_t>(lower);

    transposition = 0;
    altFlag = kTablatureAltFlag;
    altFlag2 |= kAltFlag2Bits;
    instflag &= static_cast<uint16_t>(~kAltInstFlag);
    flag &= static_cast<uint16_t>(~kAltNotationOff);

    instflag |= kTablatureInstFlags;
    flag |= kShowTablature;
    // The two bits end up opposite to each other. From an instrument the moreFlags bit was set
    // above, so the instflag bit is cleared in that case.
    instflag = (moreFlags & kCapoAtFret) ? static_cast<uint16_t>(instflag & ~kNoCapoInstFlag)
                                         : static_cast<uint16_t>(instflag | kNoCapoInstFlag);
    SetStemDirection(kStemsDown);
    moreFlags |= kTablatureStemFlags;
    horzStemOffUp = horzStemOffDown = 0;

    struct TablatureSpacing {
        int32_t lineSpace, stemStart, stemEnd, numberOffset, letteredNumberOffset;
    };
    static constexpr char kWideTablatureFace[] = "BopfaceText";
    static constexpr TablatureSpacing kWide{2816, 1792, 8640, -1152, -896}, kOther{2304, 1600, 7360, -1024, -768};
    // Asks for the tablature default directly, since GetNotationFont would prefer percussion if
    // that flag were set too.
    const MENSORFONT font = (flag & StaffFlag::OwnFont) ? StoredFont() : FontOfKind(FontKindOf::Tablature);
    char face[kFontNameLength + 1] = {};
    FontNumToName(font.font, face, sizeof face);
    const TablatureSpacing& spacing = std::strcmp(face, kWideTablatureFace) == 0 ? kWide : kOther;
    // 2816 and 2304 are 44 and 36 MVPU, both even, so NormalizedLineSpace has nothing to round.
    lineSpace = spacing.lineSpace;
    vertStemStartOffUp = spacing.stemStart;
    vertStemStartOffDown = -spacing.stemStart;
    vertStemEndOffUp = spacing.stemEnd;
    vertStemEndOffDown = -spacing.stemEnd;
    // Without an instrument the present number offset stays.
    if (fromInstrument)
        vertTabNumOff = (moreFlags & kLetteredFrets) ? spacing.letteredNumberOffset : spacing.numberOffset;
}

// The order settles staves with several flags: an own font wins, then percussion, then tablature.
// IsTablature gives percussion the same precedence.
MENSORFONT StaffSpec::GetNotationFont() const {
    if (flag & StaffFlag::OwnFont)
        return StoredFont();
    if (flag & StaffFlag::Percussion)
        return FontOfKind(FontKindOf::Percussion);
    if (flag & StaffFlag::Tablature)
        return FontOfKind(FontKindOf::Tablature);
    return FontOfKind(FontKindOf::Staff);
}

MENSORFONT StaffSpec::GetOwnFont() const {
    // A tablature staff answers its stored font even without the own-font flag, whereas a
    // percussion staff without it gets the staff default.
    if ((flag & StaffFlag::OwnFont) || IsTablature())
        return StoredFont();
    return FontOfKind(FontKindOf::Staff);
}

void StaffSpec::UpgradeOwnFontFlag() {
    // Clears the old hidden bit for every kind of staff, so UpgradeHideFlag has to read that bit
    // before this runs.
    ClearOldHideBit();
    if (IsPercussion()) {
        if (!(flag & StaffFlag::OwnFont)) {
            // Without the flag GetNotationFont would answer the percussion default; storing the
            // music font and setting the flag makes it answer that font instead.
            flag |= StaffFlag::OwnFont;
            SetStoredFont(FontOfKind(FontKindOf::Music));
        } else if (StoredFont() == FontOfKind(FontKindOf::Percussion)) {
            // A stored font equal to the default needs no flag, and the staff then follows the
            // default.
            flag &= static_cast<uint16_t>(~StaffFlag::OwnFont);
        }
    } else if (flag & StaffFlag::Tablature) {
        if (StoredFont() == FontOfKind(FontKindOf::Tablature))
            flag &= static_cast<uint16_t>(~StaffFlag::OwnFont);
        else
            flag |= StaffFlag::OwnFont;
    }
}

int32_t StaffSpec::GetStoreVersion() {
    OtherRecMgr* store = GetOtherRecMgr(kStaffTag);
    return store ? store->GetDataVersion() : 0;
}

void StaffSpec::SetStoreVersion(int32_t version) {
    if (OtherRecMgr* store = GetOtherRecMgr(kStaffTag))
        store->SetDataVersion(version);
}

bool DeleteStaffNameBlock(int16_t block) {
    if (block != 0)
        TextBlockDef::Delete(static_cast<uint16_t>(block));
    return true;
}

int32_t SetCurrentStaffBaseline(int32_t value) {
    int32_t before = currentStaffBaseline;
    currentStaffBaseline = value;
    return before;
}

int32_t GetCurrentStaffBaseline() {
    return currentStaffBaseline;
}

bool StaffSpecList::Build(uint16_t iuList, const MeasPoint& point) {
    IULIST list(iuList);
    // Sized first so that index i here matches index i of the list.
    if (!SetSize(list.GetSize(), true))
        return false;
    for (int i = 0; i < list.GetSize(); ++i) {
        StaffSpec& spec = (*this)[i];
        if (list[i].IsSpecialStaff()) {
            // Zeroing also clears the has-styles flag, so a later ResolveAll passes over these
            // entries without reading any record.
            std::memset(static_cast<void*>(&spec), 0, sizeof spec);
            continue;
        }
        // The result is not checked: a staff without a record keeps defaults in its place, and the
        // list still builds.
        spec.LoadAtPoint(list[i].inst, point, kStaffSpecRecordVersion);
    }
    return true;
}

void StaffSpecList::ResolveAll(const MeasPoint& point) {
    for (int i = 0; i < GetSize(); ++i)
        (*this)[i].ResolveAtPoint(point);
}
