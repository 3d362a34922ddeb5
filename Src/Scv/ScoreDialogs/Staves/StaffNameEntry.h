#pragma once
// Staff and group names entered for the staff tool: the name text blocks made in the default font of their kind,
// the names read back as text, and the chooser of one of the document's staff styles.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace StaffStyleChooser {
inline constexpr WORD kTemplate = 291;
inline constexpr int kList = 5, kApplyCaption = 6, kChooseCaption = 7;
} // namespace StaffStyleChooser

// The default-font kinds of names: staff full and abbreviated, group full and abbreviated.
namespace NameFontKind {
inline constexpr int StaffFull = 31, StaffAbbreviated = 32, GroupFull = 33, GroupAbbreviated = 39;
} // namespace NameFontKind

// A new name text block; its id, 0 for an empty text.
int16_t CreateStaffNameText(const WCHAR* text, bool full);
int16_t CreateGroupNameText(const WCHAR* text, bool full);
// The name of the staff in the slot of an instrument-use list, into a buffer of capacity units; its length.
int GetStaffNameText(uint16_t list, int slot, WCHAR* buffer, int capacity, bool full, bool fallback);
// The full or abbreviated name of group of the score's list; 0 when the group does not load, else the length.
int GetGroupNameText(int16_t group, WCHAR* buffer, int capacity, bool full, bool fallback);
int GetGroupNameString(int16_t group, ScvUString& out, bool full, bool fallback);

// The staff-style chooser: the id chosen, 0 when cancelled or when the document has no staff style. The preselected
// style, else the style chosen last, else the first is selected; applyCaption picks the caption that applies.
int16_t ChooseStaffStyle(HWND parent, int16_t preselected, bool applyCaption);
// The staff styles by name (case ignored), with their ids.
struct STYLEINFO {
    int16_t id = 0;
    ScvUString name;
};
void CollectStaffStyles(SCVLIST<STYLEINFO>& styles);
// A query of the staff tool that answers false.
bool StaffToolQuery();
