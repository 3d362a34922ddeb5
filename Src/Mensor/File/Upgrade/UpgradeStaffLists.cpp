#include "Mensor/File/Upgrade/UpgradeStaffLists.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kScoreStaffList = 0;
// An item: the staff in word 0, its 32-bit position (high word first) in words 4-5.
constexpr int kListItemStaffWord = 0;
constexpr int kListItemPositionWord = 4;
// How far below the staff before each added staff stands.
constexpr int32_t kAddedStaffDistance = 320;
// Word 5 of the old staff record: the flag that the staff is shown only outside the score's list.
constexpr int kOldStaffFlagWord = 5;
constexpr int16_t kStaffOnlyInOtherLists = 0x0004;
// Word 3 of an ossia record: the staff whose music it shows.
constexpr int kOssiaStaffWord = 3;
// The flag that a page (word 5 of its record) or a measure (word 5 of its record) has ossias.
constexpr int kPageOssiaFlagWord = 5;
constexpr uint16_t kPageHasOssias = 0x0200;
constexpr int kMeasureOssiaFlagWord = 5;
constexpr uint16_t kMeasureHasOssias = 0x0200;
// Word 0 of an ossia assignment: the ossia number.
constexpr int kOssiaAssignNumberWord = 0;

bool HasStaffRecord(int16_t staff) {
    return OtherInciExists(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0);
}

// The items of list 0: where the next added staff goes and which staves it holds.
class ScoreStaffList {
public:
    ScoreStaffList() {
        const int n = CountOtherIncis(OtherTag::OldInstrumentUseList, kScoreStaffList);
        for (int16_t i = 0; i < n; ++i) {
            IncidentWords item;
            LoadOtherInci(OtherTag::OldInstrumentUseList, kScoreStaffList, i, item.w);
            staves.push_back(item.w[kListItemStaffWord]);
        }
        while (leading < staves.size() && staves[leading] != 0)
            ++leading;
        IncidentWords last;
        if (leading > 0 &&
            LoadOtherInci(OtherTag::OldInstrumentUseList, kScoreStaffList, static_cast<int16_t>(leading - 1), last.w))
            next = OptionLong(last.w + kListItemPositionWord) - kAddedStaffDistance;
    }

    // A staff that list 0 lacks is added after its leading staves (over a free item, else at the end) and its
    // record marked.
    void Add(int16_t staff) {
        if (std::find(staves.begin(), staves.end(), staff) != staves.end())
            return;
        IncidentWords spec;
        if (LoadOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, spec.w)) {
            spec.w[kOldStaffFlagWord] = static_cast<int16_t>(spec.w[kOldStaffFlagWord] | kStaffOnlyInOtherLists);
            SaveOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, spec.w);
        }
        IncidentWords item;
        item.w[kListItemStaffWord] = staff;
        SetOptionLong(item.w + kListItemPositionWord, next);
        if (leading < staves.size()) {
            SaveOtherInci(OtherTag::OldInstrumentUseList, kScoreStaffList, static_cast<int16_t>(leading), item.w);
            staves[leading] = staff;
        } else {
            AppendOtherInci(OtherTag::OldInstrumentUseList, kScoreStaffList, item.w);
            staves.push_back(staff);
        }
        while (leading < staves.size() && staves[leading] != 0)
            ++leading;
        next -= kAddedStaffDistance;
    }

private:
    std::vector<int16_t> staves;
    size_t leading = 0;
    int32_t next = 0;
};

// Deletes the ossia's assignments to pages; a page left without any loses its ossia flag.
void DeletePageOssiaAssignments(int16_t ossia) {
    for (uint16_t page : OtherCmpersOf(OtherTag::PageOssiaAssign)) {
        bool deleted = false;
        for (int16_t i = static_cast<int16_t>(CountOtherIncis(OtherTag::PageOssiaAssign, page) - 1); i >= 0; --i) {
            IncidentWords assign;
            if (LoadOtherInci(OtherTag::PageOssiaAssign, page, i, assign.w) &&
                assign.w[kOssiaAssignNumberWord] == ossia) {
                DeleteOtherInci(OtherTag::PageOssiaAssign, page, i);
                deleted = true;
            }
        }
        IncidentWords spec;
        if (deleted && CountOtherIncis(OtherTag::PageOssiaAssign, page) == 0 &&
            LoadOtherInci(OtherTag::PageSpec, page, 0, spec.w)) {
            spec.w[kPageOssiaFlagWord] = static_cast<int16_t>(spec.w[kPageOssiaFlagWord] & ~kPageHasOssias);
            SaveOtherInci(OtherTag::PageSpec, page, 0, spec.w);
        }
    }
}

bool MeasureHasOssiaAssignments(uint16_t measure) {
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::MeasOssiaAssign))
        if (static_cast<uint16_t>(key.cmper2) == measure)
            return true;
    return false;
}

// Deletes the ossia's assignments to measures; a measure left without any loses its ossia flag.
void DeleteMeasureOssiaAssignments(int16_t ossia) {
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::MeasOssiaAssign))
        if (key.inci == 0)
            keys.emplace_back(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
    std::set<uint16_t> measures;
    for (const auto& [staff, measure] : keys)
        for (int16_t i = static_cast<int16_t>(CountDetailIncis(DetailTag::MeasOssiaAssign, staff, measure) - 1); i >= 0;
             --i) {
            int16_t assign[kDetailInciWords] = {};
            if (LoadDetailInci(DetailTag::MeasOssiaAssign, staff, measure, i, assign) &&
                assign[kOssiaAssignNumberWord] == ossia) {
                DeleteDetailInci(DetailTag::MeasOssiaAssign, staff, measure, i);
                measures.insert(measure);
            }
        }
    for (uint16_t measure : measures) {
        int16_t spec[kUpgradeMeasureSpecWords];
        if (!MeasureHasOssiaAssignments(measure) && LoadMeasureSpecForUpgrade(measure, spec)) {
            spec[kMeasureOssiaFlagWord] = static_cast<int16_t>(spec[kMeasureOssiaFlagWord] & ~kMeasureHasOssias);
            SaveMeasureSpecForUpgrade(measure, spec);
        }
    }
}

} // namespace

void MoveStaffListsToIULists() {
    AdvanceUpgradeProgress();
    ScoreStaffList score;
    for (uint16_t list : OtherCmpersOf(OtherTag::OldInstrumentUseList)) {
        if (list == kScoreStaffList)
            continue;
        for (int16_t i = 0; i < CountOtherIncis(OtherTag::OldInstrumentUseList, list);) {
            IncidentWords item;
            LoadOtherInci(OtherTag::OldInstrumentUseList, list, i, item.w);
            const int16_t staff = item.w[kListItemStaffWord];
            if (!HasStaffRecord(staff)) {
                DeleteOtherInci(OtherTag::OldInstrumentUseList, list, i);
                continue;
            }
            score.Add(staff);
            ++i;
        }
    }
    for (uint16_t ossia : OtherCmpersOf(OtherTag::Ossia)) {
        IncidentWords music;
        LoadOtherInci(OtherTag::Ossia, ossia, 0, music.w);
        const int16_t staff = music.w[kOssiaStaffWord];
        if (HasStaffRecord(staff)) {
            score.Add(staff);
            continue;
        }
        DeletePageOssiaAssignments(static_cast<int16_t>(ossia));
        DeleteMeasureOssiaAssignments(static_cast<int16_t>(ossia));
    }
}
