// A staff takes over an instrument of the instrument database: identifier, names, clefs, transposition and
// notation style, with the line styles the instrument asks for.
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct LineStyle {
    bool custom;
    int16_t count;
    int16_t topBarline, bottomBarline;
    int8_t breveRest, wholeRest;
};
// One line at index 2 of the custom mask (bit 11 is the top line of a standard staff).
constexpr uint32_t kMiddleLineMask = 1u << 13;
constexpr LineStyle kLineStyles[] = {
    {false, 5, 0, 0, -4, -4}, {true, 1, 48, -48, -5, -6}, {false, 0, 0, 0, -4, -4}, {true, 1, 24, -24, -5, -6}};

namespace Bits {
constexpr uint16_t LineStyleFlags = 0x0040 | 0x8000;
constexpr uint16_t OwnTabSettings = 0x0010;
constexpr uint16_t LetteredFrets = 0x0200;
// What a tablature staff sets and a staff that stops being one takes back from the defaults.
constexpr uint16_t TabFlag = 0x0100 | 0x0800;
constexpr uint16_t TabInstFlag = 0x0020 | 0x0010 | 0x0008 | 0x0002;
constexpr uint16_t TabMoreFlags = 0x0004 | 0x0008 | 0x0002 | 0x0010;
constexpr uint16_t StemMoreFlags =
    StaffMoreFlag::OwnStemSettings | StaffMoreFlag::StemDirectionMask | 0x0080 | 0x0100 | 0x0400 | 0x1000;
constexpr uint16_t AltNotationFlag2 = 0x0007;
} // namespace Bits

template <class T> void TakeBits(T& word, T from, uint16_t bits) {
    word = static_cast<T>((word & ~bits) | (from & bits));
}

// A staff that stops being a tablature staff takes the tablature settings, the stem settings and the alternate
// notation of a new staff.
void ResetTablatureSettings(StaffSpec& spec) {
    const StaffSpecData defaults;
    TakeBits(spec.flag, defaults.flag, Bits::TabFlag);
    TakeBits(spec.instflag, defaults.instflag, Bits::TabInstFlag);
    TakeBits(spec.moreFlags, defaults.moreFlags, Bits::TabMoreFlags | Bits::StemMoreFlags);
    spec.horzStemOffUp = defaults.horzStemOffUp;
    spec.horzStemOffDown = defaults.horzStemOffDown;
    spec.vertStemStartOffUp = defaults.vertStemStartOffUp;
    spec.vertStemStartOffDown = defaults.vertStemStartOffDown;
    spec.vertStemEndOffUp = defaults.vertStemEndOffUp;
    spec.vertStemEndOffDown = defaults.vertStemEndOffDown;
    spec.altFlag = defaults.altFlag;
    TakeBits(spec.altFlag2, defaults.altFlag2, Bits::AltNotationFlag2);
}

} // namespace

StaffInstrumentTraits StaffSpec::GetInstrumentTraits() const {
    StaffInstrumentTraits traits;
    traits.clef = clefs[0];
    traits.transposedClef = clefs[1];
    traits.notation = (flag & StaffFlag::Percussion)  ? InstrumentNotation::Percussion
                      : (flag & StaffFlag::Tablature) ? InstrumentNotation::Tablature
                                                      : InstrumentNotation::Standard;
    traits.transposition = transposition;
    return traits;
}

int32_t StaffSpec::GetInstrumentId() const {
    return Subsystem<InstrumentServices>().FindInstrumentId(instUuid);
}

std::u16string StaffSpec::GetInstrumentName() const {
    InstrumentRecord instrument;
    return Subsystem<InstrumentServices>().GetInstrumentById(GetInstrumentId(), instrument) ? instrument.fullName
                                                                                            : std::u16string();
}

bool StaffSpec::IsMultiStaffInstrument() const {
    InstrumentRecord instrument;
    return Subsystem<InstrumentServices>().GetInstrumentById(GetInstrumentId(), instrument) &&
           instrument.HasSecondClef();
}

int StaffSpec::GetStemReversalForClef(int16_t clef) const {
    constexpr int kPercussionReversal = 10;
    return IsPercussion() ? stemReversal + kPercussionReversal : stemReversal - GetClefDef(clef).adjust;
}

void StaffSpec::SetLineStyle(int style) {
    if (style < 0 || style >= static_cast<int>(std::size(kLineStyles)))
        return;
    const LineStyle& s = kLineStyles[style];
    if (s.custom) {
        // Mask bits 0-10 in bits 5-15 of the first word (bit 0 switches custom lines on), the rest in the second.
        topLines = static_cast<uint16_t>(((kMiddleLineMask << 5) | 1) & 0xFFFF);
        botLines = static_cast<int16_t>(kMiddleLineMask >> 11);
    } else {
        topLines = 0;
        botLines = s.count;
    }
    topBarlineOffset = s.topBarline;
    botBarlineOffset = s.bottomBarline;
    dwWholeRest[0] = s.breveRest;
    dwWholeRest[1] = s.wholeRest;
    halfOtherRest[0] = halfOtherRest[1] = -4;
    repeatDotsOff[0] = -5;
    repeatDotsOff[1] = -3;
    stemReversal = -4;
    lineSpace = kStandardLineSpace;
    flag &= static_cast<uint16_t>(~Bits::LineStyleFlags);
}

int StaffSpec::GetLineStyle() const {
    constexpr int kNoLineStyle = 4;
    for (int style = 0; style < static_cast<int>(std::size(kLineStyles)); ++style) {
        StaffSpec standard = *this;
        standard.SetLineStyle(style);
        if (std::memcmp(&standard.Stored(), &Stored(), sizeof(StaffSpecData)) == 0)
            return style;
    }
    return kNoLineStyle;
}

bool StaffSpec::ApplyInstrument(int32_t instrumentId, int16_t target, int staffIndex, bool targetIsStyle) {
    InstrumentRecord instrument;
    if (!Subsystem<InstrumentServices>().GetInstrumentById(instrumentId, instrument))
        return false;
    if (UuidEquals(instUuid, PlaceholderInstrumentUuid())) {
        instUuid = instrument.uuid;
        return true;
    }
    const bool wasPercussion = IsPercussion(), wasTablature = IsTablature();
    instUuid = instrument.uuid;
    DeleteStaffNameBlock(fullName);
    DeleteStaffNameBlock(abbrvName);
    fullName = abbrvName = 0;
    if (!instrument.HasSecondClef()) {
        fullName = CreateStaffNameBlock(instrument.fullName, false);
        abbrvName = CreateStaffNameBlock(instrument.abbrvName, true);
    }
    const int index = std::clamp(staffIndex, 0, InstrumentRecord::kMaxStaves - 1);
    clefs[0] = static_cast<uint8_t>(instrument.clefs[index]);
    transposition = instrument.transposition;
    const uint16_t keySignatures = instrument.usesKeySignatures ? 0 : StaffInstFlag::NoKeySignatures;
    TakeBits(instflag, keySignatures, StaffInstFlag::NoKeySignatures);
    clefs[1] = static_cast<uint8_t>(instrument.transposedClef == InstrumentRecord::kNoClef ? instrument.clefs[0]
                                                                                           : instrument.transposedClef);
    flag &= static_cast<uint16_t>(~(StaffFlag::Percussion | StaffFlag::Tablature));
    const int lineStyle = instrument.singleLineStaff ? 1 : 0;
    switch (instrument.notation) {
    case InstrumentNotation::Percussion:
        flag |= StaffFlag::Percussion;
        SetLineStyle(lineStyle);
        BuildDrumStaff(target, targetIsStyle, instrument);
        break;
    case InstrumentNotation::Tablature:
        flag |= StaffFlag::Tablature;
        // Fret instruments are not found by name yet: the default one.
        fretInstID = GetDefaultFretInst();
        moreFlags = static_cast<uint16_t>(instrument.tablatureAttribute ? moreFlags | Bits::LetteredFrets
                                                                        : moreFlags & ~Bits::LetteredFrets);
        moreFlags &= static_cast<uint16_t>(~Bits::OwnTabSettings);
        SetupTablature(true);
        break;
    case InstrumentNotation::Standard:
        SetLineStyle(lineStyle);
        break;
    }
    if (wasPercussion && !IsPercussion())
        DeleteOtherIncis(targetIsStyle ? OtherTag::DrumStaffStyle : OtherTag::DrumStaff, static_cast<uint16_t>(target),
                         0, kInciToEnd);
    if (wasTablature && !IsTablature()) {
        ResetTablatureSettings(*this);
        // The reset would take back the instrument's use of key signatures as well.
        TakeBits(instflag, keySignatures, StaffInstFlag::NoKeySignatures);
    }
    return true;
}

int16_t StaffStyle::CreateFromInstrument(int32_t instrument, int staffIndex) {
    const int16_t id = GetFreeId();
    StaffSpec spec;
    if (id == 0 || !spec.ApplyInstrument(instrument, id, staffIndex, true))
        return 0;
    StaffStyle style;
    style.spec = spec.Stored();
    style.SetInstrumentMasks(spec.IsTablature());
    char16_t name[kStaffStyleNameLength + 1];
    DefaultName(id, name, static_cast<int>(std::size(name)));
    style.SetName(name);
    return style.Save(id) ? id : 0;
}

bool BuildDrumStaff(int16_t target, bool targetIsStyle, const InstrumentRecord& instrument) {
    const ScvUString layout(instrument.percussionLayout.c_str());
    // A score without the layout the instrument names gets the program's own of that name, when it has one.
    ProvideBuiltInPercussionLayout(layout);
    AssignPercussionLayout(target, targetIsStyle, layout, ScvUString(instrument.percussionNoteNames.c_str()),
                           ScvUString(instrument.fullName.c_str()), UnsetPercussionLayouts::Current());
    // A layout made now may take the id of one an undo took away: the map drawn and played is read afresh.
    InvalidateCurrentPercussionMap();
    return DrumStaffRecExists(targetIsStyle, target);
}

namespace {

// A staff brought by a file of another program: no catalogue instrument of its own (the placeholder, or the
// generic instrument, which has no staff name).
bool LacksCatalogueInstrument(const StaffSpec& spec) {
    if (UuidEquals(spec.instUuid, PlaceholderInstrumentUuid()))
        return true;
    InstrumentServices& services = Subsystem<InstrumentServices>();
    const int32_t id = services.FindInstrumentId(spec.instUuid);
    InstrumentRecord record;
    return id < 0 || !services.GetInstrumentById(id, record) || record.fullName.empty();
}

// The number or numeral that ends a name ("Violin II", "Horn 3"), with the blank before it; empty when none.
std::u16string TrailingNumber(const std::u16string& name) {
    size_t start = name.size();
    while (start > 0 && std::u16string_view(u"1234567890IVX").find(name[start - 1]) != std::u16string_view::npos)
        --start;
    if (start == name.size() || start == 0 || name[start - 1] != u' ')
        return {};
    return name.substr(start - 1);
}

bool InSomeGroup(int16_t staff) {
    const IULIST list(kScoreIUList);
    const int slot = list.FindStaff(staff, -1);
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        const GroupSpec spec(group);
        const int first = list.FindStaff(spec.startInst, -1), last = list.FindStaff(spec.endInst, -1);
        if (slot > 0 && first > 0 && last > 0 && first <= slot && slot <= last)
            return true;
    }
    return false;
}

void SaveNewGroup(GroupSpec& group) {
    const int16_t id = GetFreeGroupId();
    if (id > 0)
        group.Save(id, kScoreIUList);
}

// The staff takes the clef, transposition and key-signature use of the instrument's staff of that index; its own
// names stay, an abbreviated name from the catalogue joins a staff that has none.
void TakeInstrumentStaff(int16_t staff, const InstrumentRecord& instrument, int index, bool names) {
    StaffSpec spec;
    if (!spec.LoadRecord(staff))
        return;
    spec.instUuid = instrument.uuid;
    const int16_t oldClef = spec.clefs[0];
    spec.clefs[0] = static_cast<uint8_t>(instrument.clefs[index]);
    spec.clefs[1] = static_cast<uint8_t>(
        instrument.transposedClef == InstrumentRecord::kNoClef ? instrument.clefs[index] : instrument.transposedClef);
    // A transposition the file gave stays.
    if (spec.transposition == 0)
        spec.transposition = instrument.transposition;
    const uint16_t keySignatures = instrument.usesKeySignatures ? 0 : StaffInstFlag::NoKeySignatures;
    TakeBits(spec.instflag, keySignatures, StaffInstFlag::NoKeySignatures);
    if (names && spec.abbrvName == 0 && spec.fullName != 0)
        spec.abbrvName =
            CreateStaffNameBlock(instrument.abbrvName + TrailingNumber(GetStaffNameText(staff, false)), true);
    if (spec.Save(staff) && oldClef != spec.clefs[0])
        FollowStartingClefChange(staff, oldClef, spec.clefs[0]);
}

// Runs of two or more staves of one family (strings, brass, woodwinds, voices) under a bracket, with barlines
// through it where the family asks for them. The number of brackets made.
int BracketFamilyRuns(const std::vector<int16_t>& staves, const std::vector<int32_t>& family,
                      const std::vector<bool>& groupBarlines) {
    int made = 0;
    for (size_t i = 0; i < staves.size();) {
        size_t end = i + 1;
        while (end < staves.size() && family[i] != 0 && family[end] == family[i])
            ++end;
        bool free = true;
        for (size_t k = i; k < end; ++k)
            free = free && !InSomeGroup(staves[k]);
        if (family[i] != 0 && end - i >= 2 && free) {
            GroupSpec bracket;
            bracket.startInst = staves[i], bracket.endInst = staves[end - 1];
            bracket.bracket = {BracketKind::Beaked, kDefaultBracketPos};
            bracket.SetBarlineStyle(groupBarlines[i] ? GroupBarlineStyle::ThroughGroup : GroupBarlineStyle::PerStaff);
            SaveNewGroup(bracket);
            ++made;
        }
        i = end;
    }
    return made;
}

// The staves of the score but the special ones, top to bottom.
std::vector<int16_t> ScoreStaves() {
    const IULIST list(kScoreIUList);
    std::vector<int16_t> staves;
    for (int slot = 0; slot < list.GetSize(); ++slot)
        if (!list[slot].IsSpecialStaff())
            staves.push_back(list[slot].inst);
    return staves;
}

bool ScoreHasGroups() {
    int16_t group = 0;
    return GetNextGroupId(group, kScoreIUList);
}

} // namespace

int FitStavesToCatalogueInstruments() {
    InstrumentServices& services = Subsystem<InstrumentServices>();
    const std::vector<int16_t> staves = ScoreStaves();
    // The family of each staff's instrument after fitting (0: none), for the family groups.
    std::vector<int32_t> family(staves.size(), 0);
    std::vector<bool> groupBarlines(staves.size(), false);
    int fitted = 0;
    for (size_t i = 0; i < staves.size(); ++i) {
        const int16_t staff = staves[i];
        StaffSpec spec;
        if (!spec.LoadRecord(staff) || !LacksCatalogueInstrument(spec))
            continue;
        const std::u16string name = GetStaffNameText(staff, false);
        const int32_t id = name.empty() ? -1 : services.FindInstrumentIdByName(ScvUString(name.c_str()));
        InstrumentRecord instrument;
        if (id < 0 || !services.GetInstrumentById(id, instrument) ||
            instrument.notation != InstrumentNotation::Standard)
            continue;
        if (!instrument.HasSecondClef()) {
            TakeInstrumentStaff(staff, instrument, 0, true);
            family[i] = instrument.familyId;
            groupBarlines[i] = instrument.familyGroupBarlines;
            ++fitted;
            continue;
        }
        // A keyboard or a harp: this staff and the next unnamed one are its staves, under a brace that carries the
        // instrument's names.
        if (i + 1 >= staves.size() || GetStaffNameText(staves[i + 1], false).size() != 0 ||
            !LacksCatalogueInstrument(StaffSpec(staves[i + 1])))
            continue;
        const int16_t lower = staves[i + 1];
        const bool grouped = InSomeGroup(staff) || InSomeGroup(lower);
        TakeInstrumentStaff(staff, instrument, 0, false);
        TakeInstrumentStaff(lower, instrument, 1, false);
        fitted += 2;
        ++i;
        if (grouped)
            continue;
        StaffSpec upper;
        upper.LoadRecord(staff);
        GroupSpec brace;
        brace.startInst = staff, brace.endInst = lower;
        brace.SetPianoDefaults();
        brace.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
        brace.fullNameID = upper.fullName;
        brace.abrvNameID = upper.abbrvName != 0 ? upper.abbrvName : CreateStaffNameBlock(instrument.abbrvName, true);
        upper.fullName = upper.abbrvName = 0;
        upper.Save(staff);
        SaveNewGroup(brace);
    }
    BracketFamilyRuns(staves, family, groupBarlines);
    return fitted;
}

int GroupStavesByCatalogue() {
    if (ScoreHasGroups())
        return 0;
    InstrumentServices& services = Subsystem<InstrumentServices>();
    const std::vector<int16_t> staves = ScoreStaves();
    std::vector<int32_t> family(staves.size(), 0);
    std::vector<bool> groupBarlines(staves.size(), false);
    int made = 0;
    for (size_t i = 0; i < staves.size(); ++i) {
        const StaffSpec spec(staves[i]);
        int32_t id = LacksCatalogueInstrument(spec) ? -1 : services.FindInstrumentId(spec.instUuid);
        const std::u16string name = GetStaffNameText(staves[i], false);
        if (id < 0 && !name.empty())
            id = services.FindInstrumentIdByName(ScvUString(name.c_str()));
        InstrumentRecord instrument;
        if (id < 0 || !services.GetInstrumentById(id, instrument))
            continue;
        if (!instrument.HasSecondClef()) {
            family[i] = instrument.familyId;
            groupBarlines[i] = instrument.familyGroupBarlines;
            continue;
        }
        // A keyboard or a harp over the next staff, which has no name of its own: a brace with the instrument's
        // names.
        if (i + 1 >= staves.size() || !GetStaffNameText(staves[i + 1], false).empty())
            continue;
        StaffSpec upper(staves[i]);
        GroupSpec brace;
        brace.startInst = staves[i], brace.endInst = staves[i + 1];
        brace.SetPianoDefaults();
        brace.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
        brace.fullNameID = upper.fullName;
        brace.abrvNameID = upper.abbrvName != 0 ? upper.abbrvName : CreateStaffNameBlock(instrument.abbrvName, true);
        upper.fullName = upper.abbrvName = 0;
        upper.Save(staves[i]);
        SaveNewGroup(brace);
        ++made;
        ++i;
    }
    return made + BracketFamilyRuns(staves, family, groupBarlines);
}
