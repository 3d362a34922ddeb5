// A staff takes over an instrument of the instrument database: identifier, names, clefs, transposition and
// notation style, with the line styles the instrument asks for.
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include <algorithm>
#include <cstring>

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

bool BuildDrumStaff(int16_t /*target*/, bool /*targetIsStyle*/, const InstrumentRecord& /*instrument*/) {
    return false;
}
