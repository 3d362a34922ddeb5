// The dedicated handlers of the staff records whose layouts depend on the caller's layout version: staff
// records (the staff's own, or as the staff styles make it at a point), staff system records, the
// entries of instrument-use lists and the playback settings of staves and staff styles.

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffRemoval.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Midi/ChannelRoutes.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// From this version on, a SOIS call has to carry 0 in key word 1, and a create under either staff
// code is refused when it does not. Callers below it skip both tests.
constexpr uint32_t kKeyedStaffVersion = 0x0B000000;

// ---- Staff records ("SOIS" the staff's own, "SOSC" at the point of k1 and bytes 4-7; Others 231).

constexpr uint32_t kStaffLayout102 = 0x08000000;
constexpr uint32_t kStaffLayout114 = 0x0F000000;
constexpr uint32_t kStaffLayout132 = 0x11000000;
// This threshold lies between the 114-byte and the 132-byte layouts, so two callers that both take
// 114 bytes can still differ in how bit 0x0004 of word 11 is treated.
constexpr uint32_t kDerivedBitVersion = 0x10000000;
constexpr int32_t kStaffSize66 = 66;
constexpr int32_t kStaffSize102 = 102;
constexpr int32_t kStaffSize114 = 114;
constexpr int32_t kStaffSize132 = 132;
constexpr int kInstFlagWord = 11;
constexpr int kMoreFlagsWord = 22;
constexpr uint16_t kDerivedBit = 0x0004;
constexpr uint16_t kBothTopBits = 0xC000;
constexpr int kUuidAt = 114;
// Word 65 is bytes 130 and 131, the last two of the 132-byte layout, behind the instrument id that
// starts at byte 114.
constexpr int kAutoNumWord = 65;
constexpr int kOwnAutoNumWord = 37;

// The thresholds are tested from the newest down, so their order matters. Version 0x10000000, for
// example, fails the first test, passes the second and gets 114 bytes.
int32_t StaffSpecSize(uint32_t version) {
    return version >= kStaffLayout132   ? kStaffSize132
           : version >= kStaffLayout114 ? kStaffSize114
           : version >= kStaffLayout102 ? kStaffSize102
                                        : kStaffSize66;
}

// Shared gate of load and save. A SOSC call passes with any key word 1, since there it is the
// measure of the point asked for. The choose key of -1 fails here, which is why create does its
// own checks.
bool StaffKeyAllowed(const RecordCall& call) {
    const int16_t staff = call.K(0);
    return staff >= 1 && staff != kBeatStaff &&
           (call.version < kKeyedStaffVersion || call.code != RecordCode::SOIS || call.K(1) == 0);
}

// Writes two words, the cmper and then the tag under its old number, as plug-ins know the old
// numbering. A reference with tag 0 is written as 0 without going through the translation.
void PutRef(uint8_t* out, int word, const StaffRecordRef& ref, bool details) {
    const int16_t old = ref.tag == 0 ? int16_t{0} : details ? NewDetailTagToOld(ref.tag) : NewOtherTagToOld(ref.tag);
    std::memcpy(out + 2 * word, &ref.cmper, 2);
    std::memcpy(out + 2 * word + 2, &old, 2);
}

// The 114-byte form (and the 132-byte one from the wide layout) of a spec.
void To114(const StaffSpec& spec, uint8_t* out, uint32_t version) {
    // The copies below leave bytes 74 to 83 unwritten, so the form has to be cleared first or the
    // caller would receive stale memory there.
    std::memset(out, 0, version >= kStaffLayout132 ? kStaffSize132 : kStaffSize114);
    // The first 74 bytes are the stored fields as they stand, and they are the part that
    // FromCaller takes back. What follows from byte 84 on is gathered from other members of the
    // spec and serves reading only.
    std::memcpy(out, &spec.Stored(), 74);
    PutRef(out, 42, spec.shapeNote, true);
    PutRef(out, 44, spec.drumStaff, false);
    PutRef(out, 46, spec.fullNamePos, false);
    PutRef(out, 48, spec.abbrvNamePos, false);
    std::memcpy(out + 100, &spec.playSpec.cmper, 2);
    std::memcpy(out + 102, &spec.range.start.meas, 2);
    std::memcpy(out + 104, &spec.range.start.pos, 4);
    std::memcpy(out + 108, &spec.range.end.meas, 2);
    std::memcpy(out + 110, &spec.range.end.pos, 4);
    if (version >= kStaffLayout132) {
        std::memcpy(out + kUuidAt, &spec.instUuid, sizeof spec.instUuid);
        std::memcpy(out + 2 * kAutoNumWord, &spec.autoNum, 2);
    }
    // For these callers bit 0x0004 of word 11 does not show the stored flag but whether both top
    // bits of moreFlags are set. It is cleared first because the copy above brought the stored bit
    // along. With moreFlags 0x8000 it stays clear, with 0xC000 it is set.
    if (version < kDerivedBitVersion) {
        uint16_t instflag;
        std::memcpy(&instflag, out + 2 * kInstFlagWord, 2);
        instflag &= ~kDerivedBit;
        if ((spec.moreFlags & kBothTopBits) == kBothTopBits)
            instflag |= kDerivedBit;
        std::memcpy(out + 2 * kInstFlagWord, &instflag, 2);
    } else if (version < kStaffLayout132) {
        // The bit lies in the low byte of the word, so masking that one byte is enough. Callers
        // from the 132-byte layout on see the bit as stored.
        out[2 * kInstFlagWord] &= static_cast<uint8_t>(~kDerivedBit);
    }
}

// The summary bits of the 102-byte form's word 2.
uint16_t StyleSummary(const StaffSpec& spec) {
    // Several stored flags fold into one summary bit, so the result cannot be turned back into
    // altFlag. An altFlag of 0x2100 gives 0x0300. Bits 0-3 stay 0, which matters when such a
    // record is saved again.
    uint16_t bits = 0;
    if (spec.altFlag & (0x0100 | 0x0200 | 0x0400 | 0x8000))
        bits |= 0x0100;
    if ((spec.altFlag & 0x4000) || (spec.altFlag2 & 0x0007))
        bits |= 0x0400;
    if (spec.altFlag & 0x2000)
        bits |= 0x0200;
    return bits;
}

// The 102-byte form is the 114-byte one with bytes 72 to 83 cut out: 72 bytes, then the 30 bytes
// from 84 on. Word 2 is replaced last, since the copy has put the raw altFlag there.
void To102(const StaffSpec& spec, uint8_t* out) {
    // The full form is built in a local buffer because the caller's holds just 102 bytes. Passing
    // the 114-byte version also selects the derived meaning of bit 0x0004, which is right for
    // every caller of this form.
    uint8_t full[kStaffSize114];
    To114(spec, full, kStaffLayout114);
    std::memcpy(out, full, 72);
    std::memcpy(out + 72, full + 84, 30);
    const uint16_t summary = StyleSummary(spec);
    std::memcpy(out + 4, &summary, 2);
}

// Narrows the 102-byte form further: word 0, a rebuilt word 1, 30 bytes from byte 4, and the last
// 30 bytes moved up to byte 36. Bytes 34 and 35 stay 0 from the clearing.
void To66(const StaffSpec& spec, uint8_t* out) {
    uint8_t form[kStaffSize102];
    To102(spec, form);
    std::memset(out, 0, kStaffSize66);
    int32_t at40;
    std::memcpy(&at40, form + 40, 4);
    // The 32-bit value at byte 40 shrinks to one signed byte in units of 256, with 32 added away
    // from zero before the division truncates. 1000 becomes 1032 / 256 = 4, and -1000 becomes -4,
    // stored as 0xFC.
    const int32_t rounded = at40 >= 0 ? at40 + 32 : at40 - 32;
    // The low byte held the legacy code of the fretboard instrument; the program keeps no such codes.
    const auto word1 = static_cast<uint16_t>((rounded / 256 & 0xFF) << 8);
    std::memcpy(out, form, 2);
    std::memcpy(out + 2, &word1, 2);
    std::memcpy(out + 4, form + 4, 30);
    std::memcpy(out + 36, form + 72, 30);
}

// Decides by the code, not by the version, which spec is read: SOSC takes the staff at a measure
// and a 32-bit position, any other code the staff alone.
StaffSpec LoadCallerSpec(const RecordCall& call) {
    if (call.code == RecordCode::SOSC) {
        int32_t position;
        std::memcpy(&position, call.key + 4, sizeof position);
        return StaffSpec(call.K(0), MeasPoint{call.K(1), position});
    }
    return StaffSpec(call.K(0));
}

// The size is reported before anything can fail, so a caller learns it even when the staff is
// refused. Without a buffer the call then only answers whether the staff exists.
bool LoadStaffSpec(RecordCall& call) {
    const int32_t size = StaffSpecSize(call.version);
    call.ReportSize(size);
    if (!StaffKeyAllowed(call) || !StaffSpec::Exists(call.K(0)))
        return false;
    if (!call.buffer)
        return true;
    // A short buffer is refused before the spec is built, so the caller never gets part of a staff
    // record.
    if (!call.Holds(size))
        return false;
    const StaffSpec spec = LoadCallerSpec(call);
    if (call.version >= kStaffLayout114)
        To114(spec, call.Bytes(), call.version);
    else if (call.version >= kStaffLayout102)
        To102(spec, call.Bytes());
    else
        To66(spec, call.Bytes());
    return true;
}

// The caller's layout as a spec, over the stored spec of the staff where the layout lacks fields.
bool FromCaller(const RecordCall& call, StaffSpec& spec) {
    const int16_t staff = call.K(0);
    StaffSpec stored;
    const bool hasStored = stored.LoadRecord(staff);
    // Whatever the caller's layout, its fields are first arranged as the 114-byte form, so that
    // one copy further down serves all versions.
    uint8_t form[kStaffSize114] = {};
    if (call.version >= kStaffLayout114) {
        std::memcpy(form, call.buffer, kStaffSize114);
    } else if (call.version >= kStaffLayout102) {
        std::memcpy(form, call.buffer, 72);
        std::memcpy(form + 84, call.Bytes() + 72, 30);
    } else {
        uint8_t older[kStaffSize66];
        std::memcpy(older, call.buffer, kStaffSize66);
        // The 66-byte layout lacks many fields, so the form starts from the stored staff and the
        // caller's bytes go over it. When no record was loaded, stored is a default spec and
        // supplies the rest.
        To114(stored, form, kStaffLayout114);
        std::memcpy(form, older, 2);
        std::memcpy(form + 4, older + 4, 30);
        // The caller holds just the rounded high byte of this value. If it equals what the stored
        // value would round to, the exact stored value is kept, so loading and saving back loses
        // nothing. With 1000 stored, a returned 4 keeps 1000 and a 5 gives 1280.
        const int32_t kept = stored.vertTabNumOff;
        const auto high = static_cast<int8_t>(older[3]);
        const auto storedHigh = static_cast<int8_t>(((kept >= 0 ? kept + 32 : kept - 32) / 256) & 0xFF);
        const int32_t at40 = high == storedHigh ? kept : high * 256;
        std::memcpy(form + 40, &at40, 4);
        // Line spacing goes to the nearest multiple of 128, but not below 128: 1500 gives 1564 /
        // 128 = 12, so 1536, and 0 gives 128.
        const int32_t at36 = std::max<int32_t>(128, (stored.lineSpace + 64) / 128 * 128);
        std::memcpy(form + 36, &at36, 4);
    }
    spec.PointToOwnRecords(staff);
    StaffSpecData& data = spec.Stored();
    const UuidBytes uuid = data.instUuid;
    const int16_t autoNum = data.autoNum;
    std::memcpy(static_cast<void*>(&data), form, 74);
    data.instUuid = uuid;
    data.autoNum = autoNum;
    // Callers of the 132-byte layout supply the instrument id and the auto number themselves. For
    // all others the stored ones are kept, and a staff without a record gets the default id and 0.
    if (call.version >= kStaffLayout132) {
        std::memcpy(&data.instUuid, call.Bytes() + kUuidAt, sizeof data.instUuid);
        std::memcpy(&data.autoNum, call.Bytes() + 2 * kAutoNumWord, 2);
    } else {
        data.instUuid = hasStored ? stored.instUuid : DefaultInstrumentUuid();
        data.autoNum = hasStored ? stored.autoNum : 0;
    }
    // Layouts below 114 bytes give altFlag2 at most as part of a summary bit, so the stored one is
    // kept.
    if (call.version < kStaffLayout114)
        data.altFlag2 = hasStored ? stored.altFlag2 : data.altFlag2;
    if (call.version < kStaffLayout114 && call.version >= kStaffLayout102) {
        // Word 2 describes the notation style: its kind in bits 0-3.
        const int kind = call.W(2) & 0x000F;
        // Word 2 was copied into the data as if it were altFlag, so the real flags are put back
        // first. A kind of 1 to 4 then sets the notation style; any other leaves it alone. A
        // record loaded in this layout carries kind 0, so saving it back keeps the style.
        data.altFlag = hasStored ? stored.altFlag : StaffSpec().altFlag;
        if (kind >= 1 && kind <= 4)
            spec.SetNotationStyle(kind);
    }
    // Translates the derived bit back into the top two bits of moreFlags. A staff without a record
    // follows the caller's bit both ways. For a stored staff, a bit that its instflag lacks sets
    // both; in the other cases the stored pair is kept.
    if (call.version < kDerivedBitVersion) {
        const bool callerBit = (data.instflag & kDerivedBit) != 0;
        if (!hasStored)
            data.moreFlags =
                static_cast<uint16_t>(callerBit ? data.moreFlags | kBothTopBits : data.moreFlags & ~kBothTopBits);
        else if (callerBit && !(stored.instflag & kDerivedBit))
            data.moreFlags |= kBothTopBits;
        else
            data.moreFlags =
                static_cast<uint16_t>((data.moreFlags & ~kBothTopBits) | (stored.moreFlags & kBothTopBits));
    }
    // Below the 132-byte layout the caller never saw the real bit 0x0004, so the stored one goes
    // back in, or 0 for a new staff. This has to follow the step above, which still reads the
    // caller's bit from the same word.
    if (call.version < kStaffLayout132)
        data.instflag =
            static_cast<uint16_t>((data.instflag & ~kDerivedBit) | (hasStored ? stored.instflag & kDerivedBit : 0));
    return true;
}

// Common end of save and create. Without a buffer, the spec that gets saved is a freshly
// constructed one.
bool WriteStaffSpec(const RecordCall& call) {
    const int16_t staff = call.K(0);
    StaffSpec spec;
    if (call.buffer && !FromCaller(call, spec))
        return false;
    // A staff the caller turns into tablature is set up for its fretted instrument, as the Notation Style command
    // sets it up: its lines, clef, stems and spacing follow from the instrument.
    StaffSpec stored;
    // Read before the save below replaces the record, since both tests ask whether the staff is
    // only now becoming tablature or percussion. A staff that already was one keeps the settings
    // the caller sends.
    const bool hasStored = stored.LoadRecord(staff);
    if (spec.IsTablature() && !(hasStored && stored.IsTablature()))
        spec.SetupTablature(false);
    if (!spec.Save(staff))
        return false;
    // A staff the caller turns into percussion plays as drums: the General MIDI kit's map and the drum channel, as
    // a MIDI file's drum part comes in.
    if (spec.IsPercussion() && !(hasStored && stored.IsPercussion()))
        SetUpDrumStaff(staff);
    return true;
}

// The checks run from left to right and stop at the first failure, so a refused key or a short
// buffer leaves the stored staff untouched.
bool SaveStaffSpec(RecordCall& call) {
    return StaffKeyAllowed(call) && call.Holds(StaffSpecSize(call.version)) && WriteStaffSpec(call);
}

bool CreateStaffSpec(RecordCall& call) {
    if (call.version >= kKeyedStaffVersion && call.K(1) != 0)
        return false;
    // Tested before the staff is added, so that a short buffer does not leave a new staff behind.
    if (!call.Holds(StaffSpecSize(call.version)))
        return false;
    // Both the choose key and a key of 0 are passed on as slot 0; any other number is passed as
    // the caller gave it.
    const int slot = call.K(0) == kChooseKey ? 0 : call.K(0);
    // A new staff stands the document's staff distance below the one before it, as the staff tool adds one.
    const int16_t staff = AddNewStaves(1, 0, GetDefaultStaffSeparation(), slot, 0);
    if (staff <= 0)
        return false;
    AddStaffToSystemLists(staff);
    // The number actually given goes into the key before the write, because WriteStaffSpec takes
    // the staff from there and the caller learns it the same way.
    call.SetK(0, staff);
    return WriteStaffSpec(call);
}

// Goes further than the record: the staff is removed together with its music. Key word 1 is not
// looked at.
bool DeleteStaffSpec(RecordCall& call) {
    const int16_t staff = call.K(0);
    return staff >= 1 && staff != kBeatStaff && RemoveStaffWithMusic(staff);
}

// Walks on past the beat staff, which callers never get to see. The key changes only once a staff
// is found; if the load then fails, the key already names the new staff.
template <bool Forward> bool StepStaffSpec(RecordCall& call) {
    int16_t staff = call.K(0);
    do {
        if (!(Forward ? StaffSpec::GetNextStaff(staff) : StaffSpec::GetPreviousStaff(staff)))
            return false;
    } while (staff == kBeatStaff);
    call.SetK(0, staff);
    return !call.buffer || LoadStaffSpec(call);
}

constexpr RecordHandler kStaffSpecHandler{LoadStaffSpec,   SaveStaffSpec,        CreateStaffSpec,
                                          DeleteStaffSpec, StepStaffSpec<false>, StepStaffSpec<true>};

// ---- Staff system records ("SOSS" with the scaled spacing; the counted code in layout 0x06000000 with the
// spacing as stored; Others 223).

constexpr uint32_t kSystemLayout24 = 0x06000000;
constexpr uint32_t kSystemLayout28 = 0x0A000000;
// The last version, itself included, that has the first and last words of the 22-byte layout
// exchanged.
constexpr uint32_t kSwappedSystemLayout = 0x05000005;
constexpr uint32_t kSystemFlagsVersion = 0x10000000;
// Callers below kSystemFlagsVersion see this bit of word 5 set in every system, whatever is
// stored. LayoutToSystem takes it out again, so that it does not reach a record that lacked it.
constexpr uint16_t kOlderSystemFlag = 0x4000;
// Spacing a system has when its record stores 0. A scaled call reports it as 4 * 1536 = 6144.
constexpr int16_t kDefaultSpacing = 1536;
constexpr int kSpacingWord = 11;
// The layouts are built in arrays of this full length, 28 bytes, and cut to the caller's size when
// copied.
constexpr int kSystemWords = 14;

// How one call is laid out: the version that picks the word order, and whether spacing is given in
// quarters of the stored unit.
struct SystemCall {
    uint32_t version;
    bool scaled;
};
// The O2SS code fixes the 24-byte layout whatever version the caller states.
SystemCall SystemCallOf(const RecordCall& call) {
    if (call.code == RecordCode::O2SS)
        return {kSystemLayout24, false};
    return {call.version, true};
}
int32_t SystemSize(uint32_t version) {
    return version >= kSystemLayout28 ? 28 : version >= kSystemLayout24 ? 24 : 22;
}

// Fills all 14 words of out whatever the version, so out needs that room. Words the layout does
// not have are 0.
void SystemToLayout(const StaffSystemSpec& spec, const SystemCall& form, int16_t* out) {
    int16_t w[kSystemWords];
    std::memcpy(w, static_cast<const StaffSystemSpecData*>(&spec), sizeof w);
    const int32_t resize = spec.GetHorzPercent();
    const int16_t stored = w[kSpacingWord];
    // A stored 0 is never shown as such: it reads as 6144 scaled or 1536 unscaled. A stored 1000
    // reads as 4000 scaled.
    const auto spacing = static_cast<int16_t>(form.scaled ? (stored == 0 ? 4 * kDefaultSpacing : 4 * stored)
                                                          : (stored == 0 ? kDefaultSpacing : stored));
    auto flags = static_cast<uint16_t>(w[5]);
    if (form.version < kSystemFlagsVersion)
        flags |= kOlderSystemFlag;
    w[5] = static_cast<int16_t>(flags);
    std::fill(out, out + kSystemWords, int16_t{0});
    if (form.version >= kSystemLayout24) {
        std::copy(w, w + 7, out);
        // The 28-byte layout holds the percentage as 32 bits in words 7 and 8. The 24-byte one has
        // just its low 16 bits in word 8, with word 7 left 0.
        if (form.version >= kSystemLayout28)
            std::memcpy(out + 7, &resize, 4);
        else
            out[8] = static_cast<int16_t>(resize & 0xFFFF);
        out[9] = w[9];
        out[10] = w[10];
        out[11] = spacing;
        out[12] = w[12];
        out[13] = w[13];
        return;
    }
    // The 22-byte layout orders its words differently: word 6 moves up to 5, the percentage takes
    // 6 and 7, and the flags go to 9. It has no place for the spacing or for words 12 and 13.
    std::copy(w, w + 5, out);
    out[5] = w[6];
    std::memcpy(out + 6, &resize, 4);
    out[8] = w[9];
    out[9] = w[5];
    out[10] = w[10];
    if (form.version <= kSwappedSystemLayout)
        std::swap(out[0], out[10]);
}

void LayoutToSystem(const int16_t* in, const SystemCall& form, const StaffSystemSpec& stored, bool hasStored,
                    StaffSystemSpec& spec) {
    int16_t layout[kSystemWords];
    // Works on a copy, since the swap for the oldest versions changes the layout while the input
    // is const.
    std::copy(in, in + kSystemWords, layout);
    int16_t w[kSystemWords] = {};
    int32_t resize = 0;
    int16_t spacing = 0;
    if (form.version >= kSystemLayout24) {
        std::copy(layout, layout + 7, w);
        if (form.version >= kSystemLayout28)
            std::memcpy(&resize, layout + 7, 4);
        else
            resize = static_cast<uint16_t>(layout[8]);
        w[9] = layout[9];
        w[10] = layout[10];
        spacing = layout[11];
        w[12] = layout[12];
        w[13] = layout[13];
    } else {
        if (form.version <= kSwappedSystemLayout)
            std::swap(layout[0], layout[10]);
        std::copy(layout, layout + 5, w);
        w[6] = layout[5];
        std::memcpy(&resize, layout + 6, 4);
        w[9] = layout[8];
        w[5] = layout[9];
        w[10] = layout[10];
    }
    // Undoes the factor of 4, rounding to the nearest: 4001 gives 1000 and 4002 gives 1001. A
    // default loaded as 6144 comes back as a stored 1536, not as 0.
    w[kSpacingWord] = form.scaled ? static_cast<int16_t>(std::lround(spacing / 4.0)) : spacing;
    // An older caller hands back the bit that the load set for it. It is dropped unless the stored
    // record has it too.
    if (form.version < kSystemFlagsVersion && !(hasStored && (stored.staveflag & kOlderSystemFlag)))
        w[5] = static_cast<int16_t>(static_cast<uint16_t>(w[5]) & ~kOlderSystemFlag);
    std::memcpy(static_cast<StaffSystemSpecData*>(&spec), w, sizeof w);
    // Has to come after the copy, which writes zeros into words 7 and 8 of the record.
    spec.SetHorzPercent(resize);
}

bool LoadSystemSpec(RecordCall& call) {
    const SystemCall form = SystemCallOf(call);
    const int32_t size = SystemSize(form.version);
    call.ReportSize(size);
    StaffSystemSpec spec;
    if (!StaffSystemSpec::Exists(call.K(0)) || !spec.Load(call.K(0)))
        return false;
    if (call.buffer) {
        int16_t layout[kSystemWords];
        SystemToLayout(spec, form, layout);
        // Unlike a staff record, a system is cut to the caller's count: 10 gives its first 10
        // bytes, a negative count none.
        std::memcpy(call.buffer, layout, static_cast<size_t>(std::clamp(call.count, 0, size)));
    }
    return true;
}

bool SaveSystemSpec(RecordCall& call) {
    const int16_t system = call.K(0);
    if (system < 1)
        return false;
    const SystemCall form = SystemCallOf(call);
    // Starts as zeros, so words beyond the caller's count, or all of them without a buffer, are
    // saved from 0 and not from the stored record.
    int16_t layout[kSystemWords] = {};
    if (call.buffer)
        std::memcpy(layout, call.buffer, static_cast<size_t>(std::clamp(call.count, 0, SystemSize(form.version))));
    StaffSystemSpec stored;
    const bool hasStored = stored.Load(system);
    StaffSystemSpec spec;
    LayoutToSystem(layout, form, stored, hasStored, spec);
    return spec.Save(system);
}

bool CreateSystemSpec(RecordCall& call) {
    if (call.K(1) > 0)
        return false;
    // The chosen number is written to the key first, because SaveSystemSpec reads it there and
    // refuses anything below 1.
    if (call.K(0) == kChooseKey)
        call.SetK(0, StaffSystemSpec::GetFreeNumber(1));
    return SaveSystemSpec(call);
}

bool DeleteSystemSpec(RecordCall& call) {
    return StaffSystemSpec::Delete(call.K(0));
}

template <bool Forward> bool StepSystemSpec(RecordCall& call) {
    int16_t system = call.K(0);
    if (!(Forward ? StaffSystemSpec::StepNext(system) : StaffSystemSpec::StepPrevious(system)))
        return false;
    call.SetK(0, system);
    return !call.buffer || LoadSystemSpec(call);
}

constexpr RecordHandler kSystemSpecHandler{LoadSystemSpec,   SaveSystemSpec,        CreateSystemSpec,
                                           DeleteSystemSpec, StepSystemSpec<false>, StepSystemSpec<true>};

// ---- Instrument-use list entries ("SOIu"; key list id and 0-based slot): the staff and its distance.

constexpr int32_t kListEntrySize = 24;
constexpr uint16_t kScoreSpecialList = kFirstSpecialIUList;

bool LoadListEntry(RecordCall& call) {
    call.ReportSize(kListEntrySize);
    INSTUSED entry;
    if (call.K(1) < 0 || !entry.Load(static_cast<uint16_t>(call.K(0)), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(kListEntrySize))
        return false;
    // Just 12 of the 24 bytes are written: the staff in word 0, zeros up to byte 7 and the
    // distance in bytes 8 to 11. The rest keeps what the caller had there.
    std::memset(call.buffer, 0, 8);
    call.SetW(0, entry.inst);
    std::memcpy(call.Bytes() + 8, &entry.separ, 4);
    return true;
}

bool SaveListEntry(RecordCall& call) {
    if (!call.buffer || !call.Holds(kListEntrySize))
        return false;
    INSTUSED entry;
    entry.inst = call.W(0);
    std::memcpy(&entry.separ, call.Bytes() + 8, 4);
    // In a part, a staff can be entered only if the score's special list has it at slot 1 or
    // later. Part 0 is not tested.
    if (PlugInData::CurrentPart() != 0 && InstToSlot(kScoreSpecialList, entry.inst, -1) < 1)
        return false;
    return entry.Save(static_cast<uint16_t>(call.K(0)), static_cast<uint16_t>(call.K(1)), true);
}

// The caller has to name the list; no number is chosen for it.
bool CreateListEntry(RecordCall& call) {
    return call.K(0) != kChooseKey && SaveListEntry(call);
}

bool DeleteListEntry(RecordCall& call) {
    return call.K(1) >= 0 && DeleteIUEntry(static_cast<uint16_t>(call.K(0)), call.K(1), true);
}

template <bool Forward> bool StepListEntry(RecordCall& call) {
    // List ids are unsigned, so key -2 means list 65534, while -1 is kept apart as the start
    // before the first list. Key word 1 stays as it is, so the load reads the same slot in the
    // list stepped to.
    int32_t list = call.K(0) == kChooseKey ? -1 : static_cast<uint16_t>(call.K(0));
    if (!(Forward ? GetNextListId(list) : GetPreviousListId(list)))
        return false;
    call.SetK(0, static_cast<int16_t>(list));
    return !call.buffer || LoadListEntry(call);
}

constexpr RecordHandler kListEntryHandler{LoadListEntry,   SaveListEntry,        CreateListEntry,
                                          DeleteListEntry, StepListEntry<false>, StepListEntry<true>};

// ---- playback settings of staves (Others 230) and staff styles (Others 324): six 8-byte entries, the route
// first and the play flags in byte 6; older plug-ins see the six routes and the flag pairs in 14 bytes.

constexpr uint32_t kFullPlaySpecVersion = 0x0B000000;
constexpr int32_t kPlaySpecBytes = 48;
constexpr int32_t kOlderPlaySpecSize = 14;
// The 48 bytes are stored as four incidents of 12 bytes, so the 8-byte entries run across incident
// borders and the record is always read and written whole.
constexpr int kPlaySpecIncis = 4;
constexpr int kPlayEntryBytes = 8;
constexpr int kPlayFlagsByte = 6;
// The stored entry of each older route word, and where each stored entry's flag pair goes in the flag word.
constexpr int kOlderRouteEntries[6] = {2, 3, 4, 5, 0, 1};
// Entries 2 to 5 take bits 0-7 of the flag word and entries 0 and 1 bits 12-15; bits 8-11 belong
// to no entry.
constexpr int kFlagPairShift[6] = {12, 14, 0, 2, 4, 6};

int32_t PlaySpecSize(const RecordCall& call) {
    return call.version >= kFullPlaySpecVersion ? kPlaySpecBytes : kOlderPlaySpecSize;
}

// A record with fewer than four incidents counts as absent.
bool LoadStoredPlaySpec(int16_t tag, uint16_t cmper, uint8_t* bytes) {
    return LoadOtherIncis(tag, cmper, 0, kPlaySpecIncis, bytes) == kPlaySpecIncis;
}

// Stores a default record and reads it back, so the bytes are in stored form. The record therefore
// exists after this call even if the caller does nothing more.
void DefaultPlaySpec(int16_t tag, uint16_t cmper, uint8_t* bytes) {
    SV_PlaySpec().Save(cmper, tag == OtherTag::StylePlaySpec);
    LoadStoredPlaySpec(tag, cmper, bytes);
}

template <int16_t Tag> bool LoadPlaySpec(RecordCall& call) {
    call.ReportSize(PlaySpecSize(call));
    uint8_t bytes[kPlaySpecBytes];
    if (!LoadStoredPlaySpec(Tag, static_cast<uint16_t>(call.K(0)), bytes))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(PlaySpecSize(call)))
        return false;
    if (call.version >= kFullPlaySpecVersion) {
        std::memcpy(call.buffer, bytes, kPlaySpecBytes);
        return true;
    }
    uint16_t flags = 0;
    // The index means two things here: the caller's route word for the route, the stored entry for
    // the flags. At i = 1 the route comes from entry 3, while the flags of entry 1 go to bits 14
    // and 15.
    for (int i = 0; i < 6; ++i) {
        int16_t route;
        std::memcpy(&route, bytes + kPlayEntryBytes * kOlderRouteEntries[i], 2);
        call.SetW(i, route);
        flags |= static_cast<uint16_t>((bytes[kPlayEntryBytes * i + kPlayFlagsByte] & 0x03) << kFlagPairShift[i]);
    }
    call.SetW(6, static_cast<int16_t>(flags));
    return true;
}

template <int16_t Tag> bool SavePlaySpec(RecordCall& call) {
    const auto cmper = static_cast<uint16_t>(call.K(0));
    if (!call.Holds(PlaySpecSize(call)))
        return false;
    uint8_t bytes[kPlaySpecBytes];
    // Without a buffer the settings are put back to the default record.
    if (!call.buffer) {
        DefaultPlaySpec(Tag, cmper, bytes);
        return true;
    }
    if (call.version >= kFullPlaySpecVersion) {
        std::memcpy(bytes, call.buffer, kPlaySpecBytes);
    } else {
        // The 14 bytes hold only the routes and two flag bits per entry, so the remaining bytes
        // have to come from the stored record, or from a default one.
        if (!LoadStoredPlaySpec(Tag, cmper, bytes))
            DefaultPlaySpec(Tag, cmper, bytes);
        const auto flags = static_cast<uint16_t>(call.W(6));
        for (int i = 0; i < 6; ++i) {
            const int16_t route = call.W(i);
            std::memcpy(bytes + kPlayEntryBytes * kOlderRouteEntries[i], &route, 2);
            uint8_t& entryFlags = bytes[kPlayEntryBytes * i + kPlayFlagsByte];
            // Replaces the low two bits and keeps the other six: flags 0x16 with a caller's pair
            // of 1 become 0x15.
            entryFlags = static_cast<uint8_t>((entryFlags & ~0x03) | ((flags >> kFlagPairShift[i]) & 0x03));
        }
    }
    return SaveOtherIncis(Tag, cmper, 0, kPlaySpecIncis, bytes);
}

template <int16_t Tag> bool DeletePlaySpec(RecordCall& call) {
    return DeleteOtherIncis(Tag, static_cast<uint16_t>(call.K(0)), 0, kInciToEnd);
}

template <int16_t Tag, bool Forward> bool StepPlaySpec(RecordCall& call) {
    // A forward walk starts behind the last incident and a backward one at the first, so the step
    // leaves the current record instead of stopping at another of its own four incidents.
    eOtherKey key(Tag, static_cast<uint16_t>(call.K(0)), PlugInData::CurrentPart(), Forward ? kInciToEnd : 0);
    if (!(Forward ? NextOtherInci(key, Tag) : PreviousOtherInci(key, Tag)))
        return false;
    call.SetK(0, static_cast<int16_t>(key.cmper));
    call.SetK(1, 0);
    return !call.buffer || LoadPlaySpec<Tag>(call);
}

// Create and save are the same operation, so creating under a number that already has settings
// overwrites them.
template <int16_t Tag>
constexpr RecordHandler kPlaySpecHandler{LoadPlaySpec<Tag>,   SavePlaySpec<Tag>,        SavePlaySpec<Tag>,
                                         DeletePlaySpec<Tag>, StepPlaySpec<Tag, false>, StepPlaySpec<Tag, true>};

} // namespace

// SOIS and SOSC share one handler, as do SOSS and O2SS; the operations tell them apart by the code
// in the call.
const RecordHandler* FindStaffHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SOIS:
    case RecordCode::SOSC:
        return &kStaffSpecHandler;
    case RecordCode::SOSS:
    case RecordCode::O2SS:
        return &kSystemSpecHandler;
    case RecordCode::SOIu:
        return &kListEntryHandler;
    default:
        return nullptr;
    }
}

// Staves and staff styles run the same code, instantiated once per tag.
const RecordHandler* FindStaffTagHandler(int16_t tag) {
    if (tag == OtherTag::PlaySpec)
        return &kPlaySpecHandler<OtherTag::PlaySpec>;
    if (tag == OtherTag::StylePlaySpec)
        return &kPlaySpecHandler<OtherTag::StylePlaySpec>;
    return nullptr;
}
