/*
 * Makes hit list items own what they hold: copying clones the report and the entry report, and an
 * item without a report ignores an index or entry report given to it.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"

// Clone keeps the derived type behind the base pointer. With the copy operations declared the type
// has no implicit move, so moving an item clones too.
HitList_Item::HitList_Item(const HitList_Item& other)
    : report(other.report ? other.report->Clone() : nullptr), reportIndex(other.reportIndex),
      entryReport(other.entryReport ? std::make_unique<ENTREPORT>(*other.entryReport) : nullptr) {}

HitList_Item& HitList_Item::operator=(const HitList_Item& other) {
    if (this == &other)
        return *this;
    report = other.report ? other.report->Clone() : nullptr;
    reportIndex = other.reportIndex;
    entryReport = other.entryReport ? std::make_unique<ENTREPORT>(*other.entryReport) : nullptr;
    return *this;
}

int32_t HitList_Item::SetIndex(int32_t index) {
    if (report)
        reportIndex = index;
    return index;
}

void HitList_Item::SetEntryReport(const ENTREPORT& entry) {
    if (report)
        entryReport = std::make_unique<ENTREPORT>(entry);
}

const HitList_Item& GetHitListItem(const HitList& list, int32_t index) {
    if (index >= 0 && index < list.GetSize())
        return list[index];
    static HitList_Item empty;
    empty = HitList_Item();
    return empty;
}

int32_t AppendHitListItem(HitList& list, const HitList_Item& item) {
    return list.Append(item);
}
