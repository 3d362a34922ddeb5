#pragma once
// The text tool (tool 33015, menu 29600): every text block shown in the score view is a handle (page texts kind
// 194, measure texts kind 1056); a click selects and drags, a double-click on the paper creates a block (its frame
// dragged out), a double-click or Enter edits a block in place with its caret, the arrows nudge, Delete removes, the
// context menu offers Edit, Select and Delete. The typing of one editing session is one undo step.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <vector>

class EDIT_TEXT_BLOCK_SESSION;
struct HACCEL__;
class GdiDC;
class ScvDragHelper;
class TM_KEYDOWN_DATA;
class TM_MOUSECLICK_DATA;

namespace TextHandleKind {
inline constexpr int16_t Page = 194;
inline constexpr int16_t Measure = 1056;
} // namespace TextHandleKind

// The undo captions and context-menu commands of the tool.
namespace TextToolCaption {
inline constexpr int32_t Create = 5580, Edit = 5581, Drag = 5582, Delete = 5583, Nudge = 5584;
} // namespace TextToolCaption
namespace TextToolCommand {
inline constexpr int kContextMenu = 59;
} // namespace TextToolCommand

// The bits of the assignments' flag words the tool reads, and the incidents of a page text.
namespace TextAssignBits {
inline constexpr int kIncisPerPageText = 2;
inline constexpr int kPageHAlignShift = 2, kPageHAlignOddShift = 4, kPageVAlignShift = 8;
inline constexpr int kMeasHAlignShift = 1, kMeasVAlignShift = 3;
} // namespace TextAssignBits

// Where a text handle's keys live: keyHigh the assignment's cmper (page texts: 0 for a range of pages, else the
// page) or the staff, keyLow the assignment's index (page texts) or incident (measure texts), keys[0] the page the
// handle is shown on or the measure, keys[1] the page in the numbering common to all parts.
inline int16_t TextHandleKey(const SELECTIONS& h) {
    return h.keyHigh;
}
inline int16_t TextHandleIndex(const SELECTIONS& h) {
    return h.keyLow;
}
inline int16_t TextHandleMeasure(const SELECTIONS& h) {
    return h.keys[0];
}
inline int16_t TextHandlePage(const SELECTIONS& h) {
    return h.keys[0];
}
inline int16_t TextHandleCommonPage(const SELECTIONS& h) {
    return h.keys[1];
}
inline bool IsTextHandle(const SELECTIONS& h) {
    return h.kind == TextHandleKind::Page || h.kind == TextHandleKind::Measure;
}

// What the tool keeps while it is current (null otherwise): the keys of an editing session and of the tool (tables of
// the resource library, kept loaded for the next activation), and the session of the block edited (null when none).
struct TextToolState {
    static constexpr int kSessionKeys = 1608, kToolKeys = 1602;
    HACCEL__* sessionKeys = nullptr;
    HACCEL__* toolKeys = nullptr;
    EDIT_TEXT_BLOCK_SESSION* session = nullptr;
};
TextToolState* GetTextToolState();

// The procedure of the tool (registered for 33015).
bool TextToolMessage(int message, ToolParam param);
// Whether the command is one of the tool's own dialog commands, and then whether it is enabled.
bool TextToolDialogCommandState(int32_t command, bool& enabled);

// Handles (the view's handle list).
void BuildTextHandles(bool draw);
SELECTIONS* FindPageTextHandle(int16_t cmper, int16_t commonPage, int16_t index);
SELECTIONS* FindMeasureTextHandle(int16_t staff, int16_t index, int16_t measure);
// The handle of a reported page or measure text, selected and edited when asked.
SELECTIONS* FindTextHandleForItem(const HitList_Item& item, bool select, bool startEditing);
// Every handle of a selected page text's assignment (on its other pages) selected too; with separate right-page
// positions only pages of the same parity unless allParities.
void SelectLinkedTextHandles(bool allParities);
SELECTIONS* FirstSelectedTextHandle();
// Whether a selected handle shows a block (the text menu then acts on the selected blocks).
bool AnyTextBlockSelected();
// Whether the block of the handle carries a link (a text of its own); with open the link is handed to the desktop.
bool OpenTextLink(const SELECTIONS& handle, bool allowed, bool open);

// The drawing scale of a page: its resize percentage of the view's zoom becomes the uniform scale (unless zero or
// unchanged) and the font scale; for no page the view's zoom is answered and nothing is set.
float SetPageDrawScale(int16_t page);

// Editing a block in place.
bool IsTextEditing();
EDIT_TEXT_BLOCK_SESSION* GetTextEditSession();
bool StartTextEdit(const SELECTIONS& handle, bool pageText, bool newBlock);
// Writes the edited text and its moved frame; with deleteIfEmpty an empty text deletes the block (false then).
bool CommitTextEdit(bool deleteIfEmpty);
// Ends the session: the text written, the session's undo steps joined into one.
void EndTextEdit(bool update);
// Whether the view still shows the page (page view) or the first measure (scroll and third view) it showed when the
// session began: a scroll within it keeps the edit.
bool TextEditViewShowsSession();
// The caret, selection and frame outline of the edited block follow where the last drawing placed the page.
void FollowTextEditView();
// The edited block as it stands, painted over the page (the stored drawing of the block covered).
void PaintTextEditOverlay(GdiDC& memory);

// Creating, moving and deleting blocks.
bool TextToolMouseDown(const TM_MOUSECLICK_DATA& click);
// A new block at the click: on a measure (scroll view, or the measure option in page view; Shift inverts it) or on
// the page; its frame follows the mouse until the button goes up; then it is edited.
bool CreateTextAtClick(const TM_MOUSECLICK_DATA& click);
// The selected blocks moved by device pixels, as one undo step with the caption; with snap each block's anchor
// lands on the grid or a guide.
bool MoveSelectedTexts(int32_t caption, int32_t dx, int32_t dy, bool snap = false);
// The drag of the selected blocks for the selection tool: an outline from the start rectangle, the blocks moved at
// the release (snapped) as one undo step.
ScvDragHelper* NewTextBlockDragHelper(const RECT& start);
bool NudgeTexts(int32_t key);
void DeleteSelectedTexts();
int32_t ShowTextContextMenu(SELECTIONS& handle, HWND owner, POINT point);
void DoTextContextCommand(SELECTIONS& handle, int32_t command);
// The block definition a handle's assignment shows (0 when it does not load).
uint16_t TextBlockOfHandle(const SELECTIONS& handle);
// The Edit Text dialog on the block of the handle, or the texts of text blocks from the handle's text on (the first
// text without a handle); the score redrawn after OK.
bool EditTextBlockOfHandle(const SELECTIONS& handle);
// The score drawn again and the handles rebuilt after blocks changed outside an editing session.
void RedrawAfterTextChange();
bool EditTextBlockTexts(const SELECTIONS* handle);
bool TextToolKeyDown(const TM_KEYDOWN_DATA& key);
// The pointer over the score view: the edited block's own over its text and frame; elsewhere the staff-measure
// pointer where new texts go into measures (scroll views, or the measure option in page view), else the arrow.
void TextToolMouseMove(POINT point);
// The edited block's pointer over its text and frame; false (nothing set) elsewhere or when no block is edited.
bool UpdateTextCursor(POINT point);
// The pointer over a reported block: the link pointer over one that carries a link; whether it was set.
bool SetItemHoverCursor(const HitList_Item& item);
// The context menu of the text handle under a right click (or of the first selected one from the keyboard) and its
// command carried out; false when there is no handle there or no command was chosen.
bool TextToolContextMenu(const TM_MOUSECLICK_DATA& click);
// Every text handle taken off the view (its saved background drawn back), the list kept.
void RedrawAllHandles();

// The text tool's messages.
bool TextToolProc(int message, ToolParam param);

// The text tool: its messages go to the procedure its subsystem registers; cut and copy while an edited block has a
// selection, paste while the clipboard holds text for it, Select All always.
class TextTool : public ScorvoTool {
public:
    bool IsEditCommandEnabled(int commandId) override;
};
