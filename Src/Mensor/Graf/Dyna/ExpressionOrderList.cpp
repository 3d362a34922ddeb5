/*
 * Keeps the display order of text and shape expression definitions as one mixed list and stores it
 * in the document. Load reads the stored order and reconciles it with the definitions that exist,
 * so callers get each of them once. The editing methods set modified, and Save writes only when
 * that is set or when forced.
 */
#include "Mensor/Graf/Dyna/ExpressionOrderList.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"

#include <vector>

namespace {

// The count has a record of its own because Read needs it to size the buffer before asking for the
// items.
constexpr uint16_t kOrderCountCmper = 1;
constexpr uint16_t kOrderItemsCmper = 2;

// Load takes the ids from 1 up to just below this one as the existing definitions.
uint16_t FirstFreeDefinition(int16_t tag) {
    return GetFreeOtherCmper(tag, 1, kLastExpressionId, true);
}

} // namespace

bool IsExpressionDefTag(int16_t tag) {
    return tag == OtherTag::TextExprDef || tag == OtherTag::ShapeExprDef;
}

// The list is filled only when both records come back at full length; otherwise it ends up empty
// and the result is false. A stored count of 0 is a valid empty order and gives true. Items go in
// through the base class Append, which leaves modified alone.
bool ExpressionOrderList::Read() {
    int16_t count = 0;
    const int read = LoadOtherMultiInci(OtherTag::ExpressionOrder, kOrderCountCmper, 0, &count, sizeof count);
    if (read == static_cast<int>(sizeof count) && count >= 0) {
        std::vector<SelectionDialogItem> items(static_cast<size_t>(count));
        const int bytes = count * static_cast<int>(sizeof(SelectionDialogItem));
        if (count == 0 ||
            LoadOtherMultiInci(OtherTag::ExpressionOrder, kOrderItemsCmper, 0, items.data(), bytes) == bytes) {
            SetSize(0);
            for (const SelectionDialogItem& item : items)
                SCVLIST<SelectionDialogItem>::Append(item);
            return true;
        }
    }
    SetSize(0);
    return false;
}

bool ExpressionOrderList::Load() {
    if (!Read())
        SetSize(0);
    modified = false;
    const uint16_t freeText = FirstFreeDefinition(OtherTag::TextExprDef);
    const uint16_t freeShape = FirstFreeDefinition(OtherTag::ShapeExprDef);
    std::vector<bool> metText(freeText + 1u, false), metShape(freeShape + 1u, false);
    // With 4 as the first free text id, stored texts 2, 7, 2 shrink to a single 2, and the loops
    // below add 1 and 3, giving 2, 1, 3. Items of other kinds stay where they are.
    for (int i = 0; i < GetSize();) {
        const SelectionDialogItem item = (*this)[i];
        const bool text = item.kind == static_cast<uint16_t>(OtherTag::TextExprDef);
        const bool shape = item.kind == static_cast<uint16_t>(OtherTag::ShapeExprDef);
        if (!text && !shape) {
            ++i;
            continue;
        }
        std::vector<bool>& met = text ? metText : metShape;
        const uint16_t limit = text ? freeText : freeShape;
        // The range test must come before the lookup in met, which has no entry for larger
        // numbers.
        if (item.number == 0 || item.number >= limit || met[item.number]) {
            RemoveAt(i);
            continue;
        }
        met[item.number] = true;
        ++i;
    }
    for (uint16_t id = 1; id < freeText; ++id)
        if (!metText[id])
            Append({id, static_cast<uint16_t>(OtherTag::TextExprDef)});
    for (uint16_t id = 1; id < freeShape; ++id)
        if (!metShape[id])
            Append({id, static_cast<uint16_t>(OtherTag::ShapeExprDef)});
    // Append has set the flag for each added definition; clearing it means this reconciling alone
    // does not make Save write.
    modified = false;
    return true;
}

bool ExpressionOrderList::Save(bool force) {
    if (!force && !modified)
        return true;
    const int16_t count = static_cast<int16_t>(GetSize());
    // An empty order drops the items record but still stores a count of 0, which Read accepts.
    if (count == 0) {
        DeleteOtherRecords(OtherTag::ExpressionOrder, kOrderItemsCmper);
    } else {
        std::vector<SelectionDialogItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back((*this)[i]);
        const int bytes = count * static_cast<int>(sizeof(SelectionDialogItem));
        DeleteOtherRecords(OtherTag::ExpressionOrder, kOrderItemsCmper);
        // On failure modified is not cleared, so a later Save tries again.
        if (SaveOtherMultiInci(OtherTag::ExpressionOrder, kOrderItemsCmper, 0, items.data(), bytes) < 1)
            return false;
    }
    DeleteOtherRecords(OtherTag::ExpressionOrder, kOrderCountCmper);
    if (SaveOtherMultiInci(OtherTag::ExpressionOrder, kOrderCountCmper, 0, &count, sizeof count) < 1)
        return false;
    modified = false;
    return true;
}

int ExpressionOrderList::Find(const SelectionDialogItem& item) const {
    for (int i = 0; i < GetSize(); ++i)
        if ((*this)[i] == item)
            return i;
    return -1;
}

// Returns the index of the new item, or -1 when the list did not grow.
int ExpressionOrderList::Append(const SelectionDialogItem& item) {
    modified = true;
    const int before = GetSize();
    SCVLIST<SelectionDialogItem>::Append(item);
    return GetSize() > before ? before : -1;
}

bool ExpressionOrderList::InsertAt(int index, const SelectionDialogItem& item) {
    modified = true;
    if (index < 0 || index == GetSize())
        return Append(item) >= 0;
    // Fills the gap with empty items: index 5 in a list of 3 adds two of them, and the item then
    // goes to the end as number 5.
    while (index > GetSize())
        SCVLIST<SelectionDialogItem>::Append(SelectionDialogItem{0, 0});
    if (index == GetSize())
        return Append(item) >= 0;
    SCVLIST<SelectionDialogItem>::InsertAt(index, 1, &item);
    return true;
}

bool ExpressionOrderList::Remove(const SelectionDialogItem& item, bool renumber) {
    const int at = Find(item);
    if (at >= 0) {
        RemoveAt(at);
        modified = true;
    }
    // Closes the gap in the numbering: removing text 3 turns texts 4 and 5 into 3 and 4, while
    // shape 4 keeps its number. This also happens when the item itself was not in the list.
    if (renumber)
        for (int i = 0; i < GetSize(); ++i) {
            SelectionDialogItem& other = (*this)[i];
            if (other.kind == item.kind && other.number > item.number && other.number != 0xFFFF) {
                --other.number;
                modified = true;
            }
        }
    return at >= 0;
}

bool ExpressionOrderList::Swap(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    // Both places are looked up before either is written, since afterwards one item would be in
    // the list twice. If either is absent, nothing changes.
    const int i = Find(a), j = Find(b);
    if (i < 0 || j < 0)
        return false;
    (*this)[i] = b;
    (*this)[j] = a;
    modified = true;
    return true;
}

void ExpressionOrderList::Clear() {
    // Clearing an empty list does not count as a change, so it causes no save.
    if (GetSize() == 0)
        return;
    SetSize(0);
    modified = true;
}
