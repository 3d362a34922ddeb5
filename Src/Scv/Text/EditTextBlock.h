#pragma once
// A text block edited in place: a caret and a selection over its styled text, an insertion style for typed
// characters, keys, clicks and the clipboard turned into changes of the text with incremental re-layout, and the
// editing session's own undo: a snapshot of the block around every command, one document undo step a command, with
// consecutive typing in one step.

#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <memory>
#include <vector>

// Keys as the tool key record delivers them: a character as its UTF-16 unit, a virtual key with this bit.
namespace TextEditKey {
inline constexpr uint32_t Virtual = 0x10000;
inline constexpr uint32_t Backspace = Virtual | 0x08;
inline constexpr uint32_t End = Virtual | 0x23;
inline constexpr uint32_t Home = Virtual | 0x24;
inline constexpr uint32_t Left = Virtual | 0x25;
inline constexpr uint32_t Up = Virtual | 0x26;
inline constexpr uint32_t Right = Virtual | 0x27;
inline constexpr uint32_t Down = Virtual | 0x28;
inline constexpr uint32_t Delete = Virtual | 0x2E;
} // namespace TextEditKey

// The captions of the editing commands' undo steps.
namespace TextEditCaption {
inline constexpr int32_t WordWrap = 5601;
inline constexpr int32_t Font = 5602;
inline constexpr int32_t Size = 5603;
inline constexpr int32_t Style = 5604;
inline constexpr int32_t DeleteForward = 5608;
inline constexpr int32_t Typing = 5609;
inline constexpr int32_t Insert = 5611;
inline constexpr int32_t Justification = 5612;
inline constexpr int32_t Alignment = 5615;
inline constexpr int32_t Cut = 5620;
inline constexpr int32_t Paste = 5621;
} // namespace TextEditCaption

// The clipboard formats of text, by the index the clipboard service maps to a system format.
namespace TextClipboardFormat {
inline constexpr int Plain8 = 1;
inline constexpr int Styled8 = 2;
inline constexpr int StyledUnicode = 3;
inline constexpr int PlainUnicode = 4;
} // namespace TextClipboardFormat
// The system format of an index (registering the styled ones by name), 0 for any other index.
UINT TextClipboardSystemFormat(int format);

// How the page positions of an active block land on the client area of its window, as the drawing state places a
// page: device x = originX + x * scale, device y = originY + pageHeight - y * scale (page y grows upwards).
struct TextEditView {
    HWND window = nullptr;
    int32_t originX = 0, originY = 0, pageHeight = 0;
    double scale = 96.0 / 288; // device units a MVPU
    int32_t dpi = 96;          // device units an inch, unzoomed
    POINT ToDevice(int32_t x, int32_t y) const;
    POINT ToPage(POINT device) const;
    int32_t ToDeviceSize(int32_t mvpu) const;
};

// The modal loop of a mouse drag, which the tools register: moved gets each point (client coordinates) the pointer
// reaches until the button goes up.
using TextDragMoved = void (*)(POINT point, void* data);
using TextDragLoop = void (*)(HWND window, POINT start, TextDragMoved moved, void* data);
void SetTextDragLoop(TextDragLoop loop);

// Frame hit codes: inside the text, or the edges grabbed.
namespace FrameHit {
inline constexpr int Outside = 0;
inline constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8;
inline constexpr int Inside = 10;
} // namespace FrameHit

// The most units a paste brings into a text.
inline constexpr int kMaxPastedUnits = 32767;

class EDIT_TEXT_BLOCK : public ALIGNED_TEXT_BLOCK {
public:
    // How an active block shows itself.
    static constexpr int32_t kFrameNone = 0, kFrameWindow = 1, kFramePage = 2;

    EDIT_TEXT_BLOCK();
    EDIT_TEXT_BLOCK(const EDIT_TEXT_BLOCK& other);
    EDIT_TEXT_BLOCK& operator=(const EDIT_TEXT_BLOCK& other);
    ~EDIT_TEXT_BLOCK() override;

    bool SetTextKeepFormat(const WCHAR* text) override;
    bool LoadTextBlock(uint16_t id, uint32_t version) override;
    bool LoadTextBlockCurrent(uint16_t id) override;
    bool LoadAndPlace(int32_t x, int32_t y, int32_t horizontal, int32_t vertical) override;

    // Binds caret text in the font for editing in a window of its own, laid out in a frame of width and height.
    bool BindWideTextForWindow(const WCHAR* text, int32_t width, int32_t height, const MENSORFONT& font,
                               int16_t lineSpacing, bool percentSpacing, bool wordWrap);

    // The old state; 1 active, 0 inactive.
    int SetEditState(int state);
    void Activate() { SetEditState(1); }
    void Deactivate() { SetEditState(0); }

    // Indexes in 16-bit units, kept to the text.
    void SetSelection(int anchor, int caret, bool repaint, bool caretBeforeBreak);
    void SelectAll() { SetSelection(0, 0x7FFFFFFF, true, false); }
    using ALIGNED_TEXT_BLOCK::SetAnchor;
    void SetAnchor(int index) { anchor_ = Clamp(index); }
    void SetCaret(int index) { caret_ = Clamp(index); }
    int SelectionStart() const { return std::min(anchor_, caret_); }
    int SelectionEnd() const { return std::max(anchor_, caret_); }
    int Anchor() const { return anchor_; }
    int Caret() const { return caret_; }
    bool CaretBeforeBreak() const { return caretBeforeBreak_; }
    // The word around an index, both ends on caret stops.
    void WordBounds(int index, int& start, int& end) const;
    int CaretStopBefore(int index) const;
    int CaretStopAfter(int index) const;

    // The window the block shows itself on and how it is placed there; an active block shows its caret or highlighted
    // selection there and, in page mode, its dotted frame outline.
    void SetEditView(const TextEditView& view) { view_ = view; }
    const TextEditView& EditView() const { return view_; }
    void ShowSelection();
    void HideSelection();
    void ShowSelectionIfActive();
    void HideSelectionIfActive();
    void PlaceCaret(int index, bool caretBeforeBreak);
    void RefreshCaret() { PlaceCaret(SelectionStart(), caretBeforeBreak_); }
    // Client rectangles of a range: its lines, the first from the start's x, the last up to the end's x.
    std::vector<RECT> RangeRects(int from, int to, bool startBeforeBreak, bool endBeforeBreak);

    // The frame outline (client coordinates) with its handle margin, and what a client point grabs of it.
    RECT FrameOutlineRect();
    int HandleMargin() const;
    int FrameHitTest(POINT device);
    static void SetCursorForHit(int hit);
    // The pointer of a hit: the sizing arrows of the grabbed edges or corner, else the text's I-beam.
    static LPCWSTR CursorForHit(int hit);
    // Hit test, then cursor; false outside the block.
    bool UpdateCursor(POINT device);
    // Moves or resizes the frame with the mouse from a client point that grabbed it (hit), until the button goes up.
    void DragFrame(POINT start, int hit);
    // The outline rectangle a drag reached for a grab at start, the pointer now at point.
    RECT DraggedOutline(const RECT& startRect, POINT start, POINT point, int hit) const;
    // Resizes and moves the block to a dragged outline; false when the outline left the block as it was.
    bool ApplyFrameRect(const RECT& rect, bool allowHeight);

    // A click at a page point (MVPU): extends the selection with Shift, selects the word on a double click or with
    // Ctrl, else puts the caret there. False outside the block.
    bool OnMouseDown(POINT page, bool shift, bool ctrl, int clicks);
    // The pointer dragged on to a page point after OnMouseDown.
    void DragTo(POINT page);
    // A click at a client point of the block's window: a grabbed frame edge or corner is dragged, a click on the text
    // selects as OnMouseDown and extends the selection while the mouse is dragged. False outside the block.
    bool OnViewMouseDown(POINT device, bool shift, bool ctrl, int clicks);

    // Selection as caret text in formats 3 and 2, plain in 4 and 1; false when the clipboard does not open.
    bool CopySelection(bool addToClipboard);
    bool CutSelection();
    // The first of formats 3, 2, 4, 1 that the clipboard holds replaces the selection.
    bool PasteClipboard();
    bool CanPaste() const;
    // Replaces the selection with the text (8-bit or UTF-16, caret commands parsed or not) in the insertion style;
    // the caret after it. False when the text was refused.
    bool ReplaceSelection(const char* text8, const WCHAR* textW, bool parse);
    // Replaces the selection with one insert in the insertion style; the caret after it.
    bool InsertCaretCommand(const CaretInsert& insert);

    // The style of the selection and which of its attributes are the same all over it.
    void GetSelectionStyle(TextStyle& style, TEXT_STYLE_MASK& mask) const;
    // Mode 0 copies the masked attributes, mode 1 adds the size.
    void ApplyStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask, int mode);
    const TextStyle& InsertionStyle() const { return insertionStyle_; }
    // The masked attributes into the style the next insertion takes (the selection keeps its own).
    void SetInsertionStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask);

    void GetEncodedTextU(ScvUString& out, bool selectionOnly);
    void GetPlainTextU(ScvUString& out, bool selectionOnly) const;

    int32_t editState = 0;
    int32_t frameMode = kFrameNone;
    float drawingScale = 0;
    uint8_t frameMoved = 0;

protected:
    int Clamp(int index) const { return std::clamp(index, 0, GetSize()); }
    void UpdateInsertionStyle();
    // The units of a range as they stand (inserts as their units).
    std::u16string Units(int from, int to) const;

    int32_t anchor_ = 0;
    int32_t caret_ = 0;
    bool caretBeforeBreak_ = false;
    TextStyle insertionStyle_;
    // The first clicked word while a word selection is dragged (-1: a plain drag).
    int wordStart_ = -1, wordEnd_ = -1;
    TextEditView view_;
    bool selectionShown_ = false;

    friend class EDIT_TEXT_BLOCK_SESSION;
};

// One state of the block and the document undo step it belongs to.
struct EDUNDOINFO {
    EDIT_TEXT_BLOCK block;
    uint32_t step = 0;
};

class EDIT_TEXT_BLOCK_SESSION : public EDIT_TEXT_BLOCK {
public:
    // True when the key was taken.
    bool HandleKey(uint32_t key, bool shift, bool ctrl);
    bool Cut();
    bool Paste();
    bool InsertTextCommand(const char* text8, const WCHAR* textW, bool parse);
    // Restyles the selection (or the insertion style) as one command.
    void ApplyStyleCommand(int32_t caption, const TextStyle& style, const TEXT_STYLE_MASK& mask, int mode);

    void BeginCommand(int32_t caption);
    void EndCommand(bool failed);
    bool UndoTo(uint32_t step);
    bool RedoTo(uint32_t step);
    bool CanUndoEditing() const { return current_ > 0; }
    bool CanRedoEditing() const { return current_ >= 0 && current_ < static_cast<int>(snapshots_.size()) - 1; }
    uint32_t FirstSnapshotStep() const { return snapshots_.empty() ? 0 : snapshots_.front()->step; }
    uint32_t LastUndoStep() const { return snapshots_.size() < 2 ? 0 : snapshots_[snapshots_.size() - 2]->step; }
    // The document undo step of the edit that undo (redo) takes back (makes again); 0 when none.
    uint32_t UndoStepOfCurrent() const {
        return CanUndoEditing() ? snapshots_[static_cast<size_t>(current_ - 1)]->step : 0;
    }
    uint32_t RedoStepOfCurrent() const {
        return CanRedoEditing() ? snapshots_[static_cast<size_t>(current_)]->step : 0;
    }
    void ResetEditing();
    int SnapshotCount() const { return static_cast<int>(snapshots_.size()); }

private:
    std::unique_ptr<EDUNDOINFO> Snapshot(uint32_t step) const;
    void RestoreFrom(const EDUNDOINFO& snapshot);
    // Replaces [from, to) by the units, the caret after them, as one command.
    void ReplaceRange(int32_t caption, int from, int to, const WCHAR* units);

    std::vector<std::unique_ptr<EDUNDOINFO>> snapshots_;
    int16_t current_ = -1;
    int32_t pendingCaption_ = 0;
    int32_t lastCaption_ = 0;
};

// Whether the clipboard holds text, plain or styled, that an edited text can take.
bool CanPasteText();
// The session's last edit taken back (made again) inside its text; false when there is none, so that the
// document's own step can run instead.
bool UndoTextEdit(EDIT_TEXT_BLOCK_SESSION& session);
bool RedoTextEdit(EDIT_TEXT_BLOCK_SESSION& session);
