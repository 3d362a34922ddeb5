#include "Mensor/File/Upgrade/UpgradeGroupRecords.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kGroupWords = 20;
constexpr int kGroupIncis = kGroupWords / kDetailInciWords;

// A staff-group record as the older groups become: the staves in words 0 and 1, the bracket in words 5 to 8, the
// bracket flags in word 9, the measures of the whole piece in words 16 and 17.
constexpr int kGroupStartStaff = 0, kGroupEndStaff = 1, kGroupBracketWord = 5, kGroupBracketFlagWord = 9;
constexpr int kGroupStartMeasWord = 16, kGroupEndMeasWord = 17;
// The flag word that the bracket flags share their upgrades with, and a word an upgrade clears.
constexpr int kGroupFlagWord10 = 10, kGroupWord14 = 14;
constexpr int16_t kConvertedGroupBracketFlags = 19;
// An older group: one incident per bracket, of four words.
constexpr int kOldBracketWords = 4;
// A shape expression definition whose shape word names an older group has this flag.
constexpr uint16_t kShapeExprNamesGroup = 0x0200;
constexpr int kOssiaHeaderGroupWord = 4;
// An instrument-use list item: the staff, then the older group it belonged to.
constexpr int kItemStaffWord = 0, kItemGroupWord = 1;
constexpr uint16_t kFirstFreeNumber = 1;

// Every group record (of one instrument-use list, or of all with list -1), changed and saved whole.
template <typename Change> void ForEachGroup(int32_t list, Change&& change) {
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::StaffGroup)) {
        if (key.inci != 0 || (list >= 0 && key.cmper1 != list))
            continue;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kGroupWords] = {};
        const int n = LoadDetailIncis(DetailTag::StaffGroup, c1, c2, 0, kGroupIncis, w);
        if (n <= 0)
            continue;
        change(w);
        SaveDetailIncis(DetailTag::StaffGroup, c1, c2, 0, static_cast<int16_t>(n), w);
    }
}

// A three-bit field as two bits: 0, 1, and 2 for 2 or 3; larger values leave the bits as they are.
uint16_t WithTwoBitField(uint16_t word, int shift, int value) {
    if (value > 3)
        return word;
    const int two = value >= 2 ? 2 : value;
    return static_cast<uint16_t>((word & ~(3u << shift)) | (two << shift));
}

// The brackets of the older group as a new bracket detail: its number, 0 when the group has none or no number is
// free.
int16_t ConvertGroupToBracketDetail(int16_t group) {
    const auto g = static_cast<uint16_t>(group);
    const uint16_t number = GetFreeDetailCmp1(DetailTag::Brackets, kFirstFreeNumber, 0);
    if (number == 0 || !OtherInciExists(OtherTag::OldStaffGroup, g, 0))
        return 0;
    const int n = CountOtherIncis(OtherTag::OldStaffGroup, g);
    for (int16_t i = 0; i < n; ++i) {
        IncidentWords old;
        LoadOtherInci(OtherTag::OldStaffGroup, g, i, old.w);
        int16_t bracket[kDetailInciWords] = {};
        std::copy(old.w, old.w + kOldBracketWords, bracket);
        AppendDetailInci(DetailTag::Brackets, number, 0, bracket);
    }
    return static_cast<int16_t>(number);
}

// A run of consecutive items of one list that named the same older group.
struct GroupRun {
    int16_t group = 0;
    uint16_t list = 0;
    int16_t first = 0, last = 0;
};

// One staff-group record of the list per bracket of the older group (one with no bracket when it has none), each
// under the first free group number; nothing when the list has none free.
void CreateGroupSpecs(const GroupRun& run) {
    int16_t spec[kGroupWords] = {};
    spec[kGroupStartStaff] = run.first;
    spec[kGroupEndStaff] = run.last;
    spec[kGroupBracketFlagWord] = kConvertedGroupBracketFlags;
    spec[kGroupStartMeasWord] = kWholeScoreStart;
    spec[kGroupEndMeasWord] = kWholeScoreEnd;
    auto save = [&] {
        const uint16_t number = GetFreeDetailCmp2(DetailTag::StaffGroup, run.list, kFirstFreeNumber);
        if (number != 0)
            AppendDetailIncis(DetailTag::StaffGroup, run.list, number, kGroupIncis, spec);
    };
    const auto g = static_cast<uint16_t>(run.group);
    const int n = CountOtherIncis(OtherTag::OldStaffGroup, g);
    if (n == 0)
        save();
    for (int16_t i = 0; i < n; ++i) {
        IncidentWords old;
        LoadOtherInci(OtherTag::OldStaffGroup, g, i, old.w);
        std::copy(old.w, old.w + kOldBracketWords, spec + kGroupBracketWord);
        save();
    }
}

} // namespace

void UpgradeGroupFlagWords(int16_t& word9, int16_t& word10) {
    auto w9 = static_cast<uint16_t>(word9);
    uint16_t w10 = (w9 & 6) == 2 ? 0x100 : (w9 & 6) == 4 ? 0x200 : 0;
    w9 &= static_cast<uint16_t>(~6u);
    if (w9 & 0x8) {
        w10 |= 0x1000;
        w9 &= static_cast<uint16_t>(~0x8u);
    }
    w10 |= w9 & 0xF0;
    w9 &= static_cast<uint16_t>(~0xF0u);
    word9 = static_cast<int16_t>(w9);
    word10 = static_cast<int16_t>(w10);
}

void UpgradeGroupFieldWords(int16_t& word9, int16_t& word10) {
    const auto a = static_cast<uint16_t>(word10);
    const auto w10 = static_cast<uint16_t>(((a & 0x3F0) << 2) | (((a >> 2) & 3) << 1) | (a & 0xF000) | (a & 3));
    auto w9 = static_cast<uint16_t>(word9);
    w9 = WithTwoBitField(w9, 0, w10 & 7);
    w9 = WithTwoBitField(w9, 2, (w10 >> 3) & 7);
    word9 = static_cast<int16_t>(w9);
    word10 = static_cast<int16_t>(w10);
}

void UpgradeGroupSpecFlags() {
    AdvanceUpgradeProgress();
    ForEachGroup(0, [](int16_t* w) { UpgradeGroupFlagWords(w[kGroupBracketFlagWord], w[kGroupFlagWord10]); });
}

void UpgradeGroupSpecFields() {
    AdvanceUpgradeProgress();
    ForEachGroup(-1, [](int16_t* w) {
        w[kGroupWord14] = 0;
        UpgradeGroupFieldWords(w[kGroupBracketFlagWord], w[kGroupFlagWord10]);
    });
}

void ConvertOldGroupRecords() {
    AdvanceUpgradeProgress();
    DeleteAllOthersOfTag(OtherTag::TagGP);
    DeleteAllDetailsOfTag(DetailTag::Brackets);
    DeleteAllDetailsOfTag(DetailTag::StaffGroup);
    for (uint16_t cmper : OtherCmpersOf(OtherTag::ShapeExprDef)) {
        IncidentWords def;
        LoadOtherInci(OtherTag::ShapeExprDef, cmper, 0, def.w);
        int16_t& flags = def.w[OldWord::ShapeExprDef::Flags];
        if (!(static_cast<uint16_t>(flags) & kShapeExprNamesGroup))
            continue;
        int16_t& group = def.w[OldWord::ShapeExprDef::Shape];
        group = ConvertGroupToBracketDetail(group);
        if (group == 0)
            flags = static_cast<int16_t>(flags & ~kShapeExprNamesGroup);
        SaveOtherInci(OtherTag::ShapeExprDef, cmper, 0, def.w);
    }
    ForEachOtherIncident(OtherTag::OssiaHeader, [](const eOtherKey&, int16_t* w) {
        int16_t& group = w[kOssiaHeaderGroupWord];
        if (group == 0)
            return false;
        group = ConvertGroupToBracketDetail(group);
        return true;
    });
    // The items in list and staff order: each run of items naming the same group becomes its groups.
    GroupRun run;
    ForEachOtherIncident(OtherTag::OldInstrumentUseList, [&run](const eOtherKey& key, int16_t* w) {
        const auto list = static_cast<uint16_t>(key.cmper);
        if (w[kItemGroupWord] != run.group || list != run.list) {
            if (run.group != 0)
                CreateGroupSpecs(run);
            run = {w[kItemGroupWord], list, w[kItemStaffWord], w[kItemStaffWord]};
        }
        run.last = w[kItemStaffWord];
        w[kItemGroupWord] = 0;
        return true;
    });
    if (run.group != 0)
        CreateGroupSpecs(run);
    DeleteAllOthersOfTag(OtherTag::OldStaffGroup);
}
