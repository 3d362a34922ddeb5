#include "Mensor/Graf/Drvr/Layout/Upgrade/PartUpgrades.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasureExpressionPre2k9.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

void VisitAllParts() {
    AdvanceUpgradeProgress();
    ForEachPart([](uint16_t) {
        SortIUListsByDistance(0, -1);
        return true;
    });
}

void ConvertStaffStyleAssignments2012() {
    AdvanceUpgradeProgress();
    MarkPartsWithOwnStaffStyles();
}

namespace {

using OldExpression = std::array<int16_t, kOtherInciWords>;
// Word 5 of the older assignment: it names one staff (in word 4), not a show-staff list.
constexpr uint16_t kPre2k9OneStaff = 0x1000;
constexpr int kPre2k9StaffWord = 4, kPre2k9FlagWord = 5;

// One staff (or the top or bottom staff entry) an older assignment is made for, and where it shows.
struct MadeFor {
    int16_t staff;
    bool inScore, inParts;
};

bool ListHolds(const ShowStaffList& list, int16_t tag, int16_t staff) {
    const SCVLIST<int16_t>* entries = list.ListOfTag(tag);
    if (!entries)
        return false;
    for (int i = 0; i < entries->GetSize(); ++i)
        if ((*entries)[i] == staff)
            return true;
    return false;
}

// The staves of the score's list 0 that any linked part holds; whether there are linked parts.
bool StavesOfParts(std::vector<int16_t>& held) {
    bool any = false;
    ForEachPart(
        [&](uint16_t) {
            any = true;
            const IULIST list(kScoreIUList);
            for (int i = 0; i < list.GetSize(); ++i)
                held.push_back(list[i].inst);
            return true;
        },
        true);
    return any;
}

// With the score current: what the older assignment is made for, in order: its one staff; or, by its show-staff list,
// the top and the bottom staff entries and the staves of the score's list 0 (every one without a list).
std::vector<MadeFor> StavesOfOldExpression(const OldExpression& old, const std::vector<int16_t>& heldByParts,
                                           bool anyPart, ShowStaffList& list, bool& withList) {
    const auto flags = static_cast<uint16_t>(old[kPre2k9FlagWord]);
    const int16_t number = old[kPre2k9StaffWord];
    withList = false;
    if (flags & kPre2k9OneStaff)
        return {{number, true, true}};
    list.Clear();
    withList = number != 0 && list.Load(number, false);
    // The score reads the parts' lists when the document's view says so.
    const bool scoreTags = ShowStaffListsUseScoreTags();
    const int16_t scoreFirst = scoreTags ? OtherTag::RepeatStaffList1 : OtherTag::RepeatStaffList2;
    const int16_t scoreSecond = scoreTags ? OtherTag::RepeatStaffList3 : OtherTag::RepeatStaffList4;
    std::vector<MadeFor> made;
    if (withList)
        for (int16_t entry : {ShowStaffEntry::TopStaff, ShowStaffEntry::BottomStaff}) {
            const bool inScore = ListHolds(list, scoreFirst, entry) || ListHolds(list, scoreSecond, entry);
            const bool inParts = ListHolds(list, OtherTag::RepeatStaffList2, entry) ||
                                 ListHolds(list, OtherTag::RepeatStaffList4, entry);
            if (inScore || inParts)
                made.push_back({entry, inScore, inParts});
        }
    const IULIST staves(kScoreIUList);
    for (int i = 0; i < staves.GetSize(); ++i) {
        const int16_t staff = staves[i].inst;
        if (staff <= 0 || staff == kPlaceholderStaff || staves[i].IsSpecialStaff())
            continue;
        if (!withList) {
            made.push_back({staff, true, true});
            continue;
        }
        const bool inScore = list.Contains(staff, scoreFirst) || list.Contains(staff, scoreSecond);
        const bool inPartLists =
            list.Contains(staff, OtherTag::RepeatStaffList2) || list.Contains(staff, OtherTag::RepeatStaffList4);
        const bool held = !anyPart || std::find(heldByParts.begin(), heldByParts.end(), staff) != heldByParts.end();
        const bool inParts = inPartLists && held;
        if (inScore || inParts)
            made.push_back({staff, inScore, inParts});
    }
    return made;
}

} // namespace

void ConvertExpressionAssignmentsToParts() {
    AdvanceUpgradeProgress();
    LoadDocumentOptions();
    // Every part's version of every older assignment, read before any is deleted.
    using Key = std::pair<uint16_t, int16_t>;
    std::map<Key, std::map<uint16_t, OldExpression>> versions;
    std::vector<Key> order;
    ForEachPart([&](uint16_t part) {
        for (uint16_t measure : OtherCmpersOf(OtherTag::MeasureExpression)) {
            const int count = CountOtherIncis(OtherTag::MeasureExpression, measure);
            for (int16_t inci = 0; inci < count; ++inci) {
                OldExpression words{};
                if (!LoadOtherInci(OtherTag::MeasureExpression, measure, inci, words.data()))
                    continue;
                const Key key{measure, inci};
                auto& byPart = versions[key];
                if (byPart.empty())
                    order.push_back(key);
                byPart[part] = words;
            }
        }
        return true;
    });
    ForEachPart([](uint16_t) {
        DeleteAllOthersOfTag(OtherTag::MeasureExpression);
        return true;
    });
    std::vector<int16_t> heldByParts;
    const bool anyPart = StavesOfParts(heldByParts);
    ShowStaffList list(SL_TYPE_CATEGORY);
    for (const Key& key : order) {
        const auto measure = static_cast<int16_t>(key.first);
        const auto& byPart = versions[key];
        std::vector<int> made;
        ForEachPart([&](uint16_t part) {
            const auto found = byPart.find(part);
            if (found == byPart.end())
                return true;
            const OldExpression& old = found->second;
            // The staves come from the score's lists also in a part.
            const uint16_t current = GetCurrentPartId();
            SetCurrentPart(SCORE_PART_ID, false);
            bool withList = false;
            const std::vector<MadeFor> targets = StavesOfOldExpression(old, heldByParts, anyPart, list, withList);
            SetCurrentPart(current, false);
            for (size_t n = 0; n < targets.size(); ++n) {
                const MadeFor& t = targets[n];
                if (part == SCORE_PART_ID) {
                    made.push_back(ConvertMeasureExpressionPre2k9(old.data(), t.staff, measure, kAppendPre2k9Expression,
                                                                  t.inScore, t.inParts, withList ? &list : nullptr));
                    continue;
                }
                if (n >= made.size())
                    made.push_back(-1);
                const int at = ConvertMeasureExpressionPre2k9(old.data(), t.staff, measure, made[n], t.inScore,
                                                              t.inParts, withList ? &list : nullptr);
                if (made[n] < 0)
                    made[n] = at;
            }
            return true;
        });
    }
    ForEachPart([](uint16_t) {
        DeleteAllOthersOfTag(OtherTag::SeparatesDynamic);
        return true;
    });
}
