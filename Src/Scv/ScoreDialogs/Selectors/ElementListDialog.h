#pragma once
// The element list editor: a list of drawn elements (the brackets of a bracket list, Details Brackets), each a kind
// and three distances, edited one element at a time: the element chosen by its number, added and deleted.

#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace ElementListDialog {
inline constexpr WORD kTemplate = 110;
inline constexpr int kSizeField = 11, kHorizontalField = 13, kVerticalField = 15, kNumberField = 18, kNumberSpin = 19,
                     kAdd = 20, kDelete = 21;
// The kind buttons and the kinds they choose.
struct KindButton {
    int button;
    int16_t kind;
};
inline constexpr KindButton kKindButtons[] = {{5, BracketKind::Plain},
                                              {6, BracketKind::Beaked},
                                              {7, BracketKind::Piano},
                                              {8, BracketKind::CurveChorus},
                                              {9, BracketKind::Desk}};
// The kind of an element the editor creates.
inline constexpr int16_t kNewElementKind = BracketKind::Piano;
} // namespace ElementListDialog

// The chooser of one of nine numbered options: option n is button kFirstOption - 1 + n.
namespace OptionChooser {
inline constexpr WORD kTemplate = 111;
inline constexpr int kFirstOption = 5;
inline constexpr int kOptions = 9;
} // namespace OptionChooser

// One element, the layout of one incident of a bracket list; a kind 0 ends the list. The fifth word is kept as it
// is.
#pragma pack(push, 1)
struct ElementItem {
    int16_t kind = 0;
    int16_t size = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int16_t reserved = 0;

    bool operator==(const ElementItem&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ElementItem) == 10, "one incident of a bracket list");

// Edits the list of up to capacity items in place; true for OK (the list then ends with a kind 0 unless full).
bool RunElementListDialog(HWND owner, ElementItem* items, int capacity);
// The same on a bracket list of its full 16 entries.
inline constexpr int kEntryListCapacity = 16;
inline bool RunEntryListDialog(HWND owner, ElementItem* items) {
    return RunElementListDialog(owner, items, kEntryListCapacity);
}
// The option chosen (1..9) with the current choice shown first (brought into 1..9), or 0 when cancelled.
int RunOptionChooser(HWND owner, int current);
