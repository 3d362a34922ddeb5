#pragma once
// Percussion layouts as the user chooses and designs them: the selection dialog of the document's layouts, the
// choice of a staff's (or staff style's) layout as one undo step, and the designer of one layout (its name and its
// notes: note type, staff position and the noteheads by duration), which checks the notes on OK and takes out of
// the music the note types the layout no longer holds.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include <cstdint>
#include <vector>

namespace PercussionLayoutDesigner {
inline constexpr WORD kTemplate = 57160;
inline constexpr int kAdd = 8, kDelete = 9, kName = 10, kNoteType = 13, kNotes = 14, kPreview = 15, kPosition = 17,
                     kClosed = 21, kHalf = 23, kWhole = 28, kDoubleWhole = 31, kUp = 25, kDown = 26;
// The buttons that choose each notehead from the music font's characters.
inline constexpr int kChooseClosed = 20, kChooseHalf = 22, kChooseWhole = 29, kChooseDoubleWhole = 32;
// The longest layout name kept.
inline constexpr int kNameLength = 48;
} // namespace PercussionLayoutDesigner

// The document's layouts, one name a row; Create and Edit open the designer.
class DrumLibSelectDialog : public SelectDialog {
public:
    DrumLibSelectDialog(HWND owner, const SelectionDialogItem* item, int16_t staff);
    void InitZoomRange() override;
    uint16_t GetItemKind() override;
    bool EditItem(SelectionDialogItem& item, bool isNew) override;
    bool DrawItem(int index, const SelectionDialogItem& item, const RECT& cell) override;
    void GetGridSize(int& rows, int& columns) override;

private:
    int16_t staff_;
};

// True for OK, the chosen layout then in number; staff (or -1) names the custom note types in the designer.
bool RunDrumLibSelectDialog(HWND owner, uint16_t& number, bool* edited, int16_t staff);
// The layout of the staff (or staff style) chosen in the selection dialog and stored as one undo step; the layout
// in effect afterwards (the old one when cancelled).
uint16_t ChooseStaffPercussionLayout(HWND parent, int16_t number, bool staffStyle);
// The designer on a layout (0: a new one, whose id comes back); true when it was saved.
bool RunPercussionLayoutDesigner(HWND owner, int16_t& layoutId, int16_t staff);

// What OK finds wrong with the notes: nothing, no notes, a note without a type (its index in at), a type used twice
// (the later note's index).
enum class PercussionLayoutFault { kNone, kNoNotes, kUntyped, kDuplicate };
PercussionLayoutFault CheckPercussionLayoutNotes(const std::vector<PercussionNoteInfo>& notes, int& at);
// The note types of the music drawn with the layout (on every staff and staff style range that names it, in the
// score and every part) that the notes do not hold, each once; with remove their note codes are deleted.
std::vector<uint16_t> PercussionNoteTypesOutside(int16_t layoutId, const std::vector<PercussionNoteInfo>& notes,
                                                 bool remove);
// The name (cut to its length) and the notes in order stored as the layout; the drawing reloads it.
void SavePercussionLayout(int16_t layoutId, const ScvUString& name, const std::vector<PercussionNoteInfo>& notes);
