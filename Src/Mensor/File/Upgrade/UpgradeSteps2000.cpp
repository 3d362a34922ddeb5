/*
 * Carries out separate upgrades on the Others, Details and option records, each a function that
 * reports progress and then works directly on the stores. Where a record changes its kind, the old
 * data is read in full before it is deleted; where only words change, the record is written back
 * under its own key with its size kept. The steps pass nothing to each other in memory. The last
 * one walks the entries' smart-shape marks and asks IsTypedSlurShape about each shape until one
 * matches.
 */
#include "Mensor/File/Upgrade/UpgradeSteps2000.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The marker record of the older layouts; its flags move to OldOption::FlagT15W1.
constexpr uint16_t kFlags2000MarkerCmper = 1;
constexpr int kFlags2000MarkerWord = 5;
constexpr uint16_t kFlags2000DroppedBits = 0x3000;
// The staff record's flag word (bytes 10-11, word 5 of incident 0): the upper repeat dot's bit is copied into the
// lower one's.
constexpr int kStaff2000FlagWord = 5;
constexpr uint16_t kStaff2000UpperDotBit = 0x0040;
constexpr uint16_t kStaff2000LowerDotBit = 0x8000;

// A chord of the entry's chord records: ten words over two incidents; the older chord held the first five.
constexpr int kEntryChord2000Incis = 2;
constexpr int kEntryChord2000Words = kEntryChord2000Incis * kDetailInciWords;

// A staff group: 40 bytes over four incidents, the last 32-bit word unused.
constexpr int kStaffGroup2000Incis = 4;
constexpr int kStaffGroup2000Words = kStaffGroup2000Incis * kDetailInciWords;
// Counted in 16-bit words: 18 and 19 are the last two of the group's twenty.
constexpr int kStaffGroup2000UnusedWord = 18;

// The clef metatools of the default keys: '1' to '9', then 'A' to 'G'.
constexpr int kClefMetatoolDigits = 9;
constexpr int kClefMetatoolLetters = 7;

// A smart shape's type and flags (low half first) lead its record; slur types are valid only with the type bit.
constexpr uint32_t kSmartShape2000TypeValid = 0x8000;
constexpr int16_t kSmartShape2000SlurTypes[] = {0, 1, 8, 9, 15, 16};

} // namespace

void MoveOldFlagWords2000() {
    AdvanceUpgradeProgress();
    IncidentWords marker;
    // Read before the delete below, since the flag word exists nowhere else.
    LoadOtherInci(OtherTag::TagCS, kFlags2000MarkerCmper, 0, marker.w);
    DeleteOtherCmper(OtherTag::TagCS, kFlags2000MarkerCmper);
    const auto flags = static_cast<uint16_t>(marker.w[kFlags2000MarkerWord] & ~kFlags2000DroppedBits);
    ForceOptionField(OldOption::FlagT15W1, static_cast<int16_t>(flags));
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec)) {
        if (staff == 0)
            continue;
        IncidentWords spec;
        if (!LoadOtherInci(OtherTag::StaffSpec, staff, 0, spec.w))
            continue;
        auto word = static_cast<uint16_t>(spec.w[kStaff2000FlagWord]);
        // The lower dot's bit is cleared before it is set from the upper one's, so an old value
        // cannot survive: 0x0040 becomes 0x8040, and 0x8000 becomes 0.
        word = static_cast<uint16_t>((word & ~kStaff2000LowerDotBit) |
                                     ((word & kStaff2000UpperDotBit) ? kStaff2000LowerDotBit : 0));
        spec.w[kStaff2000FlagWord] = static_cast<int16_t>(word);
        SaveOtherInci(OtherTag::StaffSpec, staff, 0, spec.w);
    }
}

void ConvertOldChordsToAssignments() {
    AdvanceUpgradeProgress();
    struct OldChord {
        uint16_t c1, c2;
        int16_t words[kDetailInciWords];
    };
    std::vector<OldChord> chords;
    // The chords are gathered first so that nothing is appended while the walk is under way. The
    // incident number is not kept: chords under one key are appended in the order in which the
    // walk met them.
    ForEachDetailIncident(DetailTag::OldChord, [&chords](const eDetailKey& key, int16_t* w) {
        OldChord chord{static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), {}};
        std::copy(w, w + kDetailInciWords, chord.words);
        chords.push_back(chord);
        return false;
    });
    for (const OldChord& chord : chords) {
        // The array starts as zeros, and the copy fills just the first five of its ten words.
        int16_t words[kEntryChord2000Words] = {};
        std::copy(chord.words, chord.words + kDetailInciWords, words);
        AppendDetailIncis(DetailTag::EntryChord, chord.c1, chord.c2, kEntryChord2000Incis, words);
    }
    DeleteAllDetailsOfTag(DetailTag::OldChord);
}

void ResaveStaffGroups() {
    AdvanceUpgradeProgress();
    eDetailKey key;
    key.tag = kNoTag;
    // The walk meets every incident, so a group is handled at its incident 0 and the others are
    // passed over. Saving the same number of incidents under the same key leaves the set of keys
    // as it was.
    while (NextDetailInci(key, DetailTag::StaffGroup)) {
        if (key.inci != 0)
            continue;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kStaffGroup2000Words] = {};
        // A group with fewer than four incidents is left as it is.
        if (LoadDetailIncis(DetailTag::StaffGroup, c1, c2, 0, kStaffGroup2000Incis, w) != kStaffGroup2000Incis)
            continue;
        w[kStaffGroup2000UnusedWord] = w[kStaffGroup2000UnusedWord + 1] = 0;
        SaveDetailIncis(DetailTag::StaffGroup, c1, c2, 0, kStaffGroup2000Incis, w);
    }
}

// The record number is the character code of the key: '1' is record 49 with clef 0, 'A' is record
// 65 with clef 9, and 'G' is record 71 with clef 15.
void WriteDefaultClefMetatools() {
    AdvanceUpgradeProgress();
    auto save = [](char key, int clef) {
        const int16_t w[kOtherInciWords] = {static_cast<int16_t>(clef)};
        SaveOtherInci(OtherTag::MetaClef, static_cast<uint16_t>(key), 0, w);
    };
    for (int i = 0; i < kClefMetatoolDigits; ++i)
        save(static_cast<char>('1' + i), i);
    for (int i = 0; i < kClefMetatoolLetters; ++i)
        save(static_cast<char>('A' + i), kClefMetatoolDigits + i);
}

bool IsTypedSlurShape(int16_t shapeId) {
    IncidentWords head;
    // The sign is tested before the cast, which would otherwise turn a negative id into a large
    // record number.
    if (shapeId <= 0 || !LoadOtherInci(OtherTag::SmartShape, static_cast<uint16_t>(shapeId), 0, head.w))
        return false;
    uint32_t flags = 0;
    // The flags lie across words 1 and 2, so they are copied bytewise rather than read through a
    // cast pointer. With the low half first, a word 1 of 0x8000 is enough to set the type bit.
    std::memcpy(&flags, &head.w[1], sizeof flags);
    const int16_t type = head.w[0];
    // Type 0 is itself in the list of slurs, so a record of zeros would pass as a slur without the
    // test of the type bit.
    return (flags & kSmartShape2000TypeValid) != 0 &&
           std::find(std::begin(kSmartShape2000SlurTypes), std::end(kSmartShape2000SlurTypes), type) !=
               std::end(kSmartShape2000SlurTypes);
}

void SetSmartShapeOption() {
    AdvanceUpgradeProgress();
    bool slurOnEntry = false;
    eDetailKey key;
    key.tag = kNoTag;
    // One typed slur settles the answer, and the walk stops there.
    while (!slurOnEntry && NextDetailInci(key, DetailTag::SmartShapeEntryMark)) {
        int16_t mark[kDetailInciWords] = {};
        slurOnEntry = LoadDetailInciByKey(key, mark) && IsTypedSlurShape(mark[0]);
    }
    // With no marks at all the result is 1, the same as when none of the marked shapes is a slur.
    const int16_t f = slurOnEntry ? 0 : 1;
    EditOptionField(OldOption::SlurAvoidCollisionsDefault, f);
    EditOptionField(OldOption::SlurAvoidStaffLines, f);
}
