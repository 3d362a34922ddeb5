/*
 * Gives each slot of the region an instrument record, kept in the score's cell at the first
 * measure. One pass identifies the staves singly from identifier, name, clef and transposition.
 * The next lays the score's groups over them, adding keyboard roles and filling in unidentified
 * keyboard staves. A third settles the family codes that are still 0, and the last numbers the
 * keyboard groups through a temporary table counted from 1. The order matters: each pass reads
 * what the earlier ones left in the cells, and a family code of 0 is the signal that a slot is
 * still open.
 */
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/UniversalInstruments.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>

namespace vzp {
namespace {

constexpr uint32_t kStaffTag = pdk::FourCC('S', 'O', 'I', 'S');
constexpr size_t kFlagAt = 10, kClefsAt = 12, kTranspositionAt = 20, kFullNameAt = 30;
// The wide staff record, which holds the instrument identifier.
constexpr uint32_t kWideStaffLayout = 0x11000000;
constexpr int32_t kWideStaffBytes = 132;
constexpr size_t kStaffUuidAt = 114;
constexpr uint32_t kGroupTag = pdk::FourCC('S', 'D', 'N', 'G');
constexpr int32_t kGroupBytes = 36;
constexpr size_t kGroupStartAt = 0, kGroupEndAt = 2, kGroupNameAt = 4, kBracketAt = 10;
constexpr int16_t kLastGroup = 255;
constexpr int16_t kKeyboardBracket = 3;
// A group of five or more staves gives its name to none of them.
constexpr int kNamingGroupStaves = 4;

constexpr uint16_t kPercussionStaff = 0x2000, kGuitarSign = 0x200;
constexpr uint16_t kWideTransposition = 0x2000;
constexpr int16_t kAltoClef = 1, kBassClef = 3, kPercussionClef = 4, kOtherPercussionClef = 12, kTrebleClef = 0;
constexpr int16_t kFewSlots = 8;
constexpr uint32_t kPianoInSmallScore = 0x4064;
// The low byte is the index and the rest are family bits: 0x115C is sustaining and bowed strings
// with index 92, while 0xD00 sets the sustaining, woodwind and brass bits with index 0. The index
// of 0x104054 is 84, so IsOrgan holds for an organ pedal too.
constexpr uint32_t kViola = 0x115C, kPercussion = 0x803C, kPitchedPercussion = 0x10000, kTransposingWind = 0xD00,
                   kGuitar = 0x201F, kOrganPedal = 0x104054;
constexpr int16_t kLowBassClef = 6;
// Transpositions are in diatonic steps: an octave is seven of them.
constexpr int16_t kOctaveSteps = 7;
// A group member the name did not tell takes the section of the staff below it.
constexpr uint32_t kWoodwindSection = 0x500, kBrassSection = 0x900, kStringSection = 0x1100, kVoiceSection = 0x20100;

struct Group {
    int16_t first = 0, last = 0, bracket = 0;
    std::string name;
};

// The score's groups that hold the slot and have a bracket or a name, in the order of their ids.
std::vector<Group> GroupsOfSlot(int16_t slot, int16_t list) {
    std::vector<Group> groups;
    for (int16_t id = 1; id <= kLastGroup; ++id) {
        uint8_t record[kGroupBytes] = {};
        int16_t key[kKeyWords] = {list, id};
        int32_t size = kGroupBytes;
        // Ids may have gaps, so a missing or short record skips that id and the search goes on to
        // 255.
        if (!pdk::SX_LoadEData(kGroupTag, key, record, &size, kVersion) || size < kGroupBytes)
            continue;
        Group g;
        // The record stores its ends as staff numbers; they become slots of this list before being
        // compared with the slot asked for.
        g.first = pdk::SX_InstToSlot(WordAt(record, kGroupStartAt), list, kVersion);
        g.last = pdk::SX_InstToSlot(WordAt(record, kGroupEndAt), list, kVersion);
        g.bracket = WordAt(record, kBracketAt);
        g.name = TextBlockMatchText(WordAt(record, kGroupNameAt));
        if ((g.bracket != 0 || !g.name.empty()) && slot >= g.first && slot <= g.last)
            groups.push_back(g);
    }
    return groups;
}

int GroupSize(const Group& g) {
    return g.last - g.first + 1;
}

// The largest group that holds the slot (the first of equal ones), a named one without a bracket counting as a
// keyboard's; bracket 0 when none does.
Group LargestGroupOfSlot(int16_t slot, int16_t list) {
    // Slots count from 1, so a first slot of 0 means that no group was found. Callers test for the
    // same value.
    Group best;
    for (const Group& g : GroupsOfSlot(slot, list))
        if (best.first == 0 || GroupSize(g) > GroupSize(best))
            best = g;
    if (best.first != 0 && best.bracket == 0)
        best.bracket = kKeyboardBracket;
    return best;
}

// The name of the smallest named group of a few staves that holds the slot: what an unnamed staff is called.
std::string GroupNameOfSlot(int16_t slot, int16_t list) {
    std::string name;
    // Starting one above the limit lets a group of four qualify. Of named groups with four and two
    // staves the one with two wins; between equals the lower id stays.
    int best = kNamingGroupStaves + 1;
    for (const Group& g : GroupsOfSlot(slot, list))
        if (!g.name.empty() && GroupSize(g) < best) {
            best = GroupSize(g);
            name = g.name;
        }
    return name;
}

// Two separate reads: if the first fails, the default facts come back (clef 0, no name, no
// identifier); if the second fails, the identifier alone stays empty.
StaffFacts ReadStaffFacts(int16_t staff) {
    StaffFacts facts;
    StaffRecordBuffer buffer;
    if (StaffSpecForStaff(staff, buffer) < 0)
        return facts;
    const uint8_t* record = buffer.bytes;
    int16_t key[kKeyWords] = {staff, 0};
    int32_t size = 0;
    facts.flag = static_cast<uint16_t>(WordAt(record, kFlagAt));
    facts.clef = static_cast<int16_t>(WordAt(record, kClefsAt) & 0xFF);
    facts.transposition = DecodeTransposition(WordAt(record, kTranspositionAt));
    facts.name = TextBlockMatchText(WordAt(record, kFullNameAt));
    uint8_t wide[kWideStaffBytes] = {};
    size = kWideStaffBytes;
    // The identifier takes bytes 114 to 129, so it is read from a full record of 132 bytes and not
    // from a shorter one.
    if (pdk::SX_LoadEData(kStaffTag, key, wide, &size, kWideStaffLayout) && size >= kWideStaffBytes)
        facts.uuid = UuidText(wide + kStaffUuidAt);
    return facts;
}

// Goes by the index, not by the keyboard family bit: a code with that bit but another index does
// not count.
bool HasKeyboardSound(const UniversalInstrumentProperty& r) {
    return r.IsPiano() || r.IsOrgan() || r.IsHarpsichord() || r.IsHarp();
}

} // namespace

DynStringArray& InstrumentNames() {
    static DynStringArray names;
    return names;
}

void LoadInstrumentNames() {
    DynStringArray& names = InstrumentNames();
    // Emptied first, so that loading again replaces the names instead of doubling them.
    names.items.clear();
    for (const std::string& item : TableItems(kInstrumentNames))
        names.items.emplace_back(item);
}

// The word has two layouts. With bit 0x2000 set, the low byte is a signed number: 0x20F9 gives -7.
// Otherwise bits 6 to 11 hold a signed six-bit number: 0x0E40 gives 57, which is above 31 and so
// becomes 57 - 64 = -7.
int16_t DecodeTransposition(int16_t word) {
    if (word & kWideTransposition)
        return static_cast<int8_t>(word & 0xFF);
    const int bits = (word >> 6) & 0x3F;
    return static_cast<int16_t>(bits > 31 ? bits - 64 : bits);
}

// Tries the identifier, then the name, then clef and transposition, each step running only while
// the family code is still 0. The result may still be 0; BuildInstrumentTable settles that from
// the groups and neighbouring staves.
UniversalInstrumentProperty IdentifyInstrument(const StaffFacts& facts, const DynStringArray& dictionary,
                                               int16_t regionSlots) {
    UniversalInstrumentProperty r;
    r.clef = facts.clef;
    r.transposition = facts.transposition;
    DynString match(facts.name);
    match.NormalizeInstrumentName();
    const bool percussion =
        facts.clef == kPercussionClef || facts.clef == kOtherPercussionClef || (facts.flag & kPercussionStaff);
    // The instrument the staff was made from tells first; its name only when the identifier is not known.
    if (!facts.uuid.empty())
        r.SetUid(facts.uuid);
    if (r.familyWord == 0 && !match.IsEmpty()) {
        uint32_t key = dictionary.LookupCode(match, KeyCode("iNam"));
        if (key != 0) {
            // The name alone can mislead, so the staff corrects it, and the first match wins. An
            // "Alto" that transposes becomes a saxophone even in the alto clef; one that does not
            // transpose becomes a viola there. A "Bass" with the guitar sign becomes a guitar
            // before the bass clef and octave are looked at.
            if (percussion)
                key = KeyCode("Perc");
            else if ((key == KeyCode("Sopr") || key == KeyCode("Alto")) && facts.transposition != 0)
                key = KeyCode("Saxo");
            else if (key == KeyCode("Alto") && facts.clef == kAltoClef)
                key = KeyCode("Vla_");
            else if (key == KeyCode("Bass") && (facts.flag & kGuitarSign))
                key = KeyCode("Guit");
            else if (key == KeyCode("Bass") && facts.clef == kBassClef && facts.transposition == kOctaveSteps)
                key = KeyCode("Cbas");
            r.SetFromKey(key);
        }
    }
    // With no usable name, clef and transposition decide. In the treble clef -7 or -14 gives
    // pitched percussion, 7 gives a guitar and 2 a transposing wind. A bass clef staff with 7 and
    // no guitar or percussion sign stays at 0.
    if (r.familyWord == 0) {
        if (facts.clef == kAltoClef)
            r.familyWord = kViola;
        else if (percussion)
            r.familyWord = kPercussion;
        else if ((facts.transposition == -kOctaveSteps || facts.transposition == -2 * kOctaveSteps) &&
                 (facts.clef == kTrebleClef || facts.clef == kBassClef))
            r.familyWord = kPitchedPercussion;
        else if (facts.transposition != -kOctaveSteps && facts.transposition != kOctaveSteps &&
                 facts.transposition != 0)
            r.familyWord = kTransposingWind;
        else if ((facts.flag & kGuitarSign) ||
                 (facts.transposition == kOctaveSteps && facts.clef != kBassClef && facts.clef != kLowBassClef))
            r.familyWord = kGuitar;
    }
    // A staff not identified by now gets no solo flag, even if a later pass gives it a family.
    if (r.familyWord != 0 && dictionary.LookupCode(match, KeyCode("sNam")) != 0)
        r.staffFlags |= StaffRole::kSolo;
    r.staffName = match.Text();
    // Starts again from the original name, because normalizing has already changed the other copy.
    DynString shown(facts.name);
    shown.NormalizeFlatSigns();
    r.staffDisplayName = shown.Text();
    // With seven slots or fewer, index 80 becomes 100. IsPiano accepts both, so later keyboard
    // tests still hold.
    if (r.IsPiano() && regionSlots < kFewSlots)
        r.familyWord = kPianoInSmallScore;
    return r;
}

void BuildInstrumentTable(PerformanceScore& score, const DynStringArray& dictionary) {
    const RunRegion& region = score.region;
    const int16_t first = region.startSlot, n = static_cast<int16_t>(region.endSlot - region.startSlot + 1);
    // Returns a reference into the score, so the passes below change the stored records directly.
    const auto at = [&](int16_t slot) -> UniversalInstrumentProperty& {
        return score.CellAt(slot, score.firstMeasure).instrument;
    };
    for (int16_t slot = first; slot <= region.endSlot; ++slot) {
        const int16_t staff = pdk::SX_SlotToInst(slot, region.list, kVersion);
        StaffFacts facts = ReadStaffFacts(staff);
        if (facts.name.empty())
            facts.name = GroupNameOfSlot(slot, region.list);
        UniversalInstrumentProperty r = IdentifyInstrument(facts, dictionary, n);
        r.staff = staff;
        // Makes the slot a keyboard group of its own; slots that no keyboard group claims keep
        // this range for the numbering at the end.
        r.SetSlot(Slot(slot));
        r.measureClef = FrameHolderClef(score.firstMeasure, staff);
        DetectSlotOutput(slot, r);
        at(slot) = r;
    }
    // Goes from group to group: after a group on slots 3 to 5 it continues at slot 6, so smaller
    // groups nested inside are not applied separately.
    for (int16_t k = first; k <= region.endSlot;) {
        Group g = LargestGroupOfSlot(k, region.list);
        if (g.first == 0) {
            ++k;
            continue;
        }
        // An organ's pedal staff often stands outside the bracket of the two manuals. With an
        // organ on slots 4 and 5 and an ungrouped bass clef staff on slot 6, the group grows to 4
        // to 6. This precedes the marking loop so that the pedal gets the same range and flags.
        if (g.last - g.first == 1 && g.last < region.endSlot && at(g.first).IsOrgan() &&
            at(static_cast<int16_t>(g.last + 1)).clef == kBassClef &&
            LargestGroupOfSlot(static_cast<int16_t>(g.last + 1), region.list).first == 0) {
            ++g.last;
            at(g.last).familyWord = kOrganPedal;
        }
        for (int16_t m = g.first; m <= g.last && g.bracket != 0; ++m) {
            UniversalInstrumentProperty& r = at(m);
            if (g.bracket == kKeyboardBracket) {
                // A staff with another known instrument ends the marking of this group. One with
                // index 0 becomes a piano, even if clef and transposition had given it a family,
                // such as 0xD00.
                if (HasKeyboardSound(r))
                    r.staffFlags |= StaffRole::kKeyboardMember;
                else if ((r.familyWord & Family::kIndex) != 0)
                    break;
                else
                    r.SetFromKey(KeyCode("Pian"));
                r.SetKeyboardGroupRange(g.first, g.last);
                r.groupStart = g.first;
                r.groupEnd = g.last;
                // Added after SetFromKey, which resets the flags for a piano. Middle staves get
                // neither mark, and a group of one staff gets the first mark alone.
                r.staffFlags |= m == g.first ? StaffRole::kKeyboardFirst : m == g.last ? StaffRole::kKeyboardLast : 0;
            } else {
                r.staffFlags |= StaffRole::kBracketGroup;
            }
            // The mark lets the next pass take the family from the staff below. The last staff is
            // left out, since the one below it is outside the group, unless the group began before
            // k. With groups 1 to 4 and 3 to 6, the second is met at slot 5, and slot 6 is marked
            // too.
            if (m < g.last || g.first < k)
                r.staffFlags |= StaffRole::kGroupMember;
            r.slot.bracketFirst = g.first;
            r.slot.bracketLast = g.last;
        }
        k = static_cast<int16_t>(std::max<int>(g.last + 1, k + 1));
    }
    // Runs downwards, so a staff sees the one below before this pass has touched it. If slots 3
    // and 4 are open members above a flute on slot 5, slot 4 gets the woodwind section but slot 3
    // sees 0 and becomes plain sustaining.
    for (int16_t slot = first; slot <= region.endSlot; ++slot) {
        UniversalInstrumentProperty& r = at(slot);
        if (r.familyWord == 0 && (r.staffFlags & StaffRole::kGroupMember) && slot < region.endSlot) {
            const uint32_t next = at(static_cast<int16_t>(slot + 1)).familyWord;
            r.familyWord = (next & Family::kWoodwind)       ? kWoodwindSection
                           : (next & Family::kBrass)        ? kBrassSection
                           : (next & Family::kBowedStrings) ? kStringSection
                           : (next & Family::kVoice)        ? kVoiceSection
                                                            : 0;
        }
        // From here on no slot of the region has a family code of 0.
        if (r.familyWord == 0)
            r.familyWord = Family::kSustaining;
    }
    // The groups are numbered over the region's slots, counted from 1.
    InstrumentTable table;
    table.Reset(n);
    for (int16_t k = 1; k <= n; ++k) {
        UniversalInstrumentProperty& r = table.At(k);
        const UniversalInstrumentProperty& cell = at(static_cast<int16_t>(first + k - 1));
        // Ranges move to the table's own count: in a region starting at slot 5, a group on slots 7
        // and 8 becomes 3 and 4. NumberGroups needs all ranges set first.
        r.SetKeyboardGroupRange(static_cast<int16_t>(cell.KeyboardGroupFirst() - first + 1),
                                static_cast<int16_t>(cell.KeyboardGroupLast() - first + 1));
    }
    table.NumberGroups();
    for (int16_t k = 1; k <= n; ++k)
        at(static_cast<int16_t>(first + k - 1)).groupNumber = table.At(k).groupNumber;
}

} // namespace vzp
