/*
 * A scrolling text editor built on an EDIT_TEXT_BLOCK_SESSION. EditTextWindowProc turns window
 * messages into calls on the scroller, which edits the session inside a drawing bracket and then
 * refreshes scroll range, caret and style display through AfterEdit. Attach has to come before a
 * load, because the text is laid out at the width measured from the window. Session geometry is in
 * page units with y pointing up, while scrollOffset_ counts pixels downwards; Scale converts
 * between them. A record shared by all scrollers tells whether, and since which undo step, text
 * was modified.
 */
#include "Scv/Text/EditTextScroller.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/InterfaceFont.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Caret.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The text stands this far from the window's left edge; the layout width leaves twice as much.
constexpr int kTextInset = 8;
// MVPU an inch, and the screen's pixels an inch at zoom 100.
constexpr double kMvpuPerInch = 288, kScreenDpi = 96;

// A bracket of drawing on a bitmap of the window's size: the page's origin at (inset, -scroll), page y up from the
// window's top.
class ScrollerBracket {
public:
    // Editing and layout calls open a 1 by 1 bracket, because they need the GState set to the
    // control's zoom and show nothing of the bitmap; Paint opens one of the window's size. The
    // lower limit of 1 keeps an empty window from asking for an empty bitmap.
    ScrollerBracket(int width, int height, int zoom, int scroll)
        : bitmap(GdiDC::CreateBitmap(std::max(width, 1), std::max(height, 1))) {
        GState& g = GetGState();
        // Stays false when the bitmap could not be made or drawing did not begin; Paint tests it
        // before it draws.
        drawing = bitmap && g.BeginDrawingOn(bitmap.get(), static_cast<float>(zoom), OutputType::Screen, 0);
        if (drawing) {
            g.SetOrigin(kTextInset, -scroll);
            g.SetPageHeight(0);
        }
    }
    // Paint ends the drawing itself and clears the flag, so it is not ended a second time here.
    ~ScrollerBracket() {
        if (drawing)
            GetGState().EndDrawing();
    }
    ScrollerBracket(const ScrollerBracket&) = delete;
    ScrollerBracket& operator=(const ScrollerBracket&) = delete;
    std::unique_ptr<GdiDC> bitmap;
    bool drawing = false;
};

// Frame flags of a text laid out in the control's window: word wrap, character justification and a window frame.
constexpr bool kScrollerWordWrap = true;

// The time is a tick count in milliseconds cut to 32 bits, which wraps after about 49.7 days. An
// undoNumber of 0 means that no step is kept.
struct TextModifiedState {
    bool modified = false;
    uint32_t time = 0;
    uint32_t undoNumber = 0;
};
TextModifiedState& TextModified() {
    static TextModifiedState state;
    return state;
}

} // namespace

// The result is what Command passes to DoTextMenuCommand. For kind 6 the tag decides: chorus gives
// 10, section 11 and any other tag 9. Kinds without a case, such as 7, give 8.
int DisplayKindOfTextKind(int textKind, uint16_t textTag) {
    switch (textKind) {
    case 0:
    case 1:
    case 2:
        return 31;
    case 3:
        return 32;
    case 4:
        return 33;
    case 5:
        return 39;
    case 6:
        return textTag == EditTextTag::LyricChorus ? 10 : textTag == EditTextTag::LyricSection ? 11 : 9;
    case 8:
        return 15;
    case 10:
        return 16;
    default:
        return 8;
    }
}

void MarkTextModified() {
    TextModifiedState& state = TextModified();
    state.modified = true;
    state.time = static_cast<uint32_t>(GetTickCount());
    // The first change sets the number and later ones leave it, so it keeps marking the step at
    // which the modifications began.
    if (state.undoNumber == 0)
        state.undoNumber = GetLastUndoStepNumber();
}

void SetTextModified(bool modified, bool clearMark, uint32_t undoNumber) {
    TextModifiedState& state = TextModified();
    state.modified = modified;
    state.time = modified ? static_cast<uint32_t>(GetTickCount()) : 0;
    // With 12 kept, a call with 12 clears the mark and a call with 9 leaves it. When nothing is
    // kept, a modified call with a nonzero number takes the last undo step as the new mark.
    if (clearMark || undoNumber == state.undoNumber)
        state.undoNumber = 0;
    else if (modified && state.undoNumber == 0)
        state.undoNumber = GetLastUndoStepNumber();
}

bool IsTextModified() {
    return TextModified().modified;
}

uint32_t GetTextModifiedTime() {
    return TextModified().time;
}

uint32_t GetTextModifiedUndoNumber() {
    return TextModified().undoNumber;
}

EDIT_TEXT_SCROLLER::EDIT_TEXT_SCROLLER() = default;

EDIT_TEXT_SCROLLER::~EDIT_TEXT_SCROLLER() {
    // Comes while the session still exists, since hiding the caret calls into it.
    HideCaret();
    Close();
}

// Pixels for one page unit. At zoom 100 this is 96 / 288, a third, so 288 units take 96 pixels; at
// zoom 200 they take 192.
double EDIT_TEXT_SCROLLER::Scale() const {
    return kScreenDpi * zoom_ / 100.0 / kMvpuPerInch;
}

void EDIT_TEXT_SCROLLER::Attach(HWND dialog, int displayItemId, int styleItemId, HWND displayWindow, HWND scrollBar,
                                bool editable, int menuMode, int32_t value, EditTextStyleListener* ownerPage) {
    dialog_ = dialog;
    displayItemId_ = displayItemId;
    styleItemId_ = styleItemId;
    displayWindow_ = displayWindow;
    scrollBar_ = scrollBar;
    editable_ = editable;
    menuMode_ = menuMode;
    value_ = value;
    ownerPage_ = ownerPage;
    // Last, because it measures the window stored above and sets the layout width that the loads
    // use.
    OnSize();
}

void EDIT_TEXT_SCROLLER::OnSize() {
    if (displayWindow_)
        GetClientRect(displayWindow_, &client_);
    // A client width of 316 leaves 300 pixels between the insets, about 900 units at zoom 100. The
    // minimum of 1 pixel keeps a very narrow window from giving a zero or negative width.
    layoutWidth_ = static_cast<int32_t>(std::max<LONG>(client_.right - 2 * kTextInset, 1) / Scale());
    if (session_) {
        // The definition holds the width in 16 bits. At zoom 1 those 300 pixels would be about
        // 90000 units, which the clamp cuts to 32767.
        session_->definition.width = static_cast<int16_t>(std::clamp<int32_t>(layoutWidth_, 1, INT16_MAX));
        Layout();
    }
}

void EDIT_TEXT_SCROLLER::LoadEmpty() {
    session_ = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    const ScrollerBracket bracket(1, 1, zoom_, 0);
    session_->BindWideTextForWindow(u"", layoutWidth_, 0, MENSORFONT{InterfaceFontNumber(), 12, 0}, 0, false, true);
    // With number 0 a later SaveText asks for a new number and does not overwrite the text shown
    // before.
    textNumber_ = 0;
    displayKind_ = 8;
    scrollOffset_ = 0;
    UpdateView();
}

bool EDIT_TEXT_SCROLLER::LoadCaretText(const char16_t* text, uint16_t tag, uint16_t number, int textKind,
                                       const MENSORFONT& font, int16_t spacing, bool percentSpacing, bool wordWrap,
                                       bool saveFirst) {
    // Must come before the tag and number are replaced, as SaveText stores under the current ones.
    if (saveFirst && session_)
        SaveText();
    // The caret is hidden while the session still holds the old text and is shown again at the end
    // if it was visible before.
    const bool caretWasShown = caretShown_;
    HideCaret();
    textTag_ = tag;
    textNumber_ = number;
    textKind_ = textKind;
    displayKind_ = DisplayKindOfTextKind(textKind, tag);
    if (!session_)
        session_ = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    else
        session_->ResetEditing();
    bool loaded = false;
    {
        const ScrollerBracket bracket(1, 1, zoom_, 0);
        loaded = session_->BindWideTextForWindow(text, layoutWidth_, 0, font, spacing, percentSpacing, wordWrap);
        // A text that does not load leaves the control with an empty one.
        if (!loaded)
            session_->BindWideTextForWindow(u"", layoutWidth_, 0, font, spacing, percentSpacing, wordWrap);
    }
    scrollOffset_ = 0;
    // Follows the reset of scrollOffset_, which the view's origin is computed from.
    UpdateView();
    UpdateScrollRange();
    Redraw();
    if (caretWasShown)
        ShowCaret(false);
    return loaded;
}

bool EDIT_TEXT_SCROLLER::LoadTextNumber(uint16_t number, int16_t spacing, bool percentSpacing, bool wordWrap,
                                        int textKind, const MENSORFONT& font, bool saveFirst) {
    // The tag chosen here is also the one SaveText stores under later, so load and save address
    // the same text.
    const uint16_t tag = textKind == 8    ? EditTextTag::KindEight
                         : textKind == 10 ? EditTextTag::KindTen
                                          : EditTextTag::TextBlock;
    ScvUString text;
    LoadTextUString(tag, number, text);
    return LoadCaretText(text.GetText(), tag, number, textKind, font, spacing, percentSpacing, wordWrap, saveFirst);
}

bool EDIT_TEXT_SCROLLER::LoadTaggedText(uint16_t number, uint16_t tag, int textKind, const MENSORFONT& font,
                                        bool saveFirst) {
    ScvUString text;
    LoadTextUString(tag, number, text);
    // Tagged texts have no block definition to take settings from, so they are shown with 100
    // percent line spacing and word wrap.
    return LoadCaretText(text.GetText(), tag, number, textKind, font, 100, true, kScrollerWordWrap, saveFirst);
}

bool EDIT_TEXT_SCROLLER::LoadString(const char16_t* text, uint16_t tag, int textKind, const MENSORFONT& font) {
    // The number 0 means the string has no stored text yet; the first SaveText gives it one.
    return LoadCaretText(text, tag, 0, textKind, font, 100, true, kScrollerWordWrap, false);
}

uint16_t EDIT_TEXT_SCROLLER::SaveText() {
    if (!session_)
        return textNumber_;
    // The new number is kept in the field, so a second save writes to the same text and does not
    // use up another number.
    if (textNumber_ == 0)
        textNumber_ = NewTextNumber(textTag_);
    ScvUString text;
    session_->GetEncodedTextU(text, false);
    // Each save is an edit transaction of its own. The dialogs join or drop these steps when they
    // close.
    StartEditTransaction(kEditTextSaveCaption, EditRecording::Forced);
    const bool saved = SaveTextW(textTag_, textNumber_, text);
    EndEditTransaction(saved, true);
    return textNumber_;
}

void EDIT_TEXT_SCROLLER::UpdateView() {
    if (!session_)
        return;
    TextEditView view;
    view.window = displayWindow_;
    view.originX = kTextInset;
    // Scrolling down by 40 pixels puts the origin at -40 and so moves the page up. The session
    // maps mouse points and the caret through this view, which is why ScrollTo and LoadCaretText
    // call this after setting scrollOffset_.
    view.originY = -scrollOffset_;
    view.pageHeight = 0;
    view.scale = Scale();
    view.dpi = static_cast<int32_t>(kScreenDpi);
    session_->SetEditView(view);
}

void EDIT_TEXT_SCROLLER::ApplySelectionStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask) {
    if (!session_)
        return;
    {
        const ScrollerBracket bracket(1, 1, zoom_, 0);
        // A style can change line heights, so layout and placing follow inside the same bracket,
        // and the scroll range is worked out after that.
        session_->ApplyStyleCommand(TextEditCaption::Style, style, mask, 0);
        session_->Layout();
        session_->Place();
    }
    UpdateScrollRange();
    Redraw();
}

void EDIT_TEXT_SCROLLER::EnsureVisible(int line) {
    if (!session_)
        return;
    int32_t top = 0, bottom = 0, baseline = 0;
    session_->LineCaretGeometry(line, top, bottom, baseline);
    const double scale = Scale();
    // The signs turn because page y points up. At zoom 100 a line from -300 to -345 lies at pixels
    // 100 to 115; with no scroll and a window 90 high it is scrolled to 25, which puts its bottom
    // at the window's edge.
    const int lineTop = static_cast<int>(-top * scale), lineBottom = static_cast<int>(-bottom * scale + 0.5);
    const int height = static_cast<int>(client_.bottom - client_.top);
    // A line taller than the window cannot fit, so its lower end is shown.
    if (lineBottom - lineTop > height)
        ScrollTo(lineBottom - height);
    else if (lineTop < scrollOffset_)
        ScrollTo(lineTop);
    else if (lineBottom > scrollOffset_ + height)
        ScrollTo(lineBottom - height);
}

void EDIT_TEXT_SCROLLER::AfterEdit(bool towardsEnd) {
    if (!session_)
        return;
    // An edit may have shortened the text; this pulls the offset back into range before the line
    // is looked up.
    UpdateScrollRange();
    // Picks the end of the selection that should stay in view. KeyDown passes true when Shift is
    // held with Right or Down, which extend a selection towards its end.
    const int index = towardsEnd ? session_->Caret() : session_->SelectionStart();
    const auto at = session_->PositionOfIndex(index, session_->CaretBeforeBreak());
    // The middle of the line's height is used because a point on its edge could belong to the
    // neighbouring line.
    EnsureVisible(session_->LineAtPoint(POINT{at.point.x, (at.lineTop + at.lineBottom) / 2}));
    Redraw();
    if (caretShown_)
        session_->ShowSelection();
    UpdateStyleDisplay();
}

void EDIT_TEXT_SCROLLER::UpdateStyleDisplay() {
    if (styleItemId_ != 0 && dialog_ && session_) {
        TextStyle style;
        TEXT_STYLE_MASK mask;
        session_->GetSelectionStyle(style, mask);
        char description[96];
        // A size of 12 with efx 3 gives "12 pt, bold, italic": bit 1 is bold, bit 2 italic and bit
        // 4 underline.
        std::snprintf(description, sizeof(description), "%d pt%s%s%s", style.font.size,
                      (style.font.efx & 0x01) ? ", bold" : "", (style.font.efx & 0x02) ? ", italic" : "",
                      (style.font.efx & 0x04) ? ", underline" : "");
        SetDlgItemTextW(dialog_, styleItemId_, ScvUString(ScvString(description)).GetText());
    }
    if (ownerPage_)
        ownerPage_->RefreshStyleControls(false);
}

bool EDIT_TEXT_SCROLLER::KeyDown(uint32_t key, bool shift, bool ctrl) {
    if (!session_)
        return false;
    // The range test needs the arrow constants to be consecutive. A control that is not editable
    // still takes arrows, so its caret can be moved.
    const bool arrow = key >= TextEditKey::Left && key <= TextEditKey::Down;
    if (!editable_ && !arrow)
        return false;
    bool handled = false;
    {
        const ScrollerBracket bracket(1, 1, zoom_, 0);
        // Runs in an inner scope so that the bracket has ended before AfterEdit scrolls and
        // redraws the window.
        handled = session_->HandleKey(key, shift, ctrl);
    }
    if (handled)
        AfterEdit(shift && (key == TextEditKey::Right || key == TextEditKey::Down));
    return handled;
}

bool EDIT_TEXT_SCROLLER::MouseDown(POINT point, bool shift, bool ctrl, int clicks) {
    if (!session_)
        return false;
    // ToPage below converts through the session's view, so the view has to match the present
    // scroll offset and zoom.
    UpdateView();
    {
        const ScrollerBracket bracket(1, 1, zoom_, 0);
        session_->OnMouseDown(session_->EditView().ToPage(point), shift, ctrl, clicks);
    }
    if (caretShown_)
        session_->ShowSelection();
    UpdateStyleDisplay();
    return true;
}

bool EDIT_TEXT_SCROLLER::Command(UINT id) {
    if (!session_)
        return false;
    bool handled = true;
    {
        const ScrollerBracket bracket(1, 1, zoom_, 0);
        switch (id) {
        case kCmdEditUndo:
            // Undo and redo work on the session's own editing steps, not on the document's undo
            // history.
            handled = session_->CanUndoEditing() && session_->UndoTo(session_->UndoStepOfCurrent());
            break;
        case kCmdEditRedo:
            handled = session_->CanRedoEditing() && session_->RedoTo(session_->RedoStepOfCurrent());
            break;
        case kCmdEditCut:
        case kCmdEditCutAlso:
            // Testing editable_ first means that a read-only control never reaches the cut;
            // copying below needs no such test.
            handled = editable_ && session_->Cut();
            if (handled)
                MarkTextModified();
            break;
        case kCmdEditPaste:
        case kCmdEditPasteAlso:
            handled = editable_ && session_->Paste();
            if (handled)
                MarkTextModified();
            break;
        case kCmdEditCopy:
        case kCmdEditCopyAlso:
            handled = session_->CopySelection(false);
            break;
        case kCmdEditSelectAll:
        case kCmdTextSelectAll:
            session_->SetSelection(0, session_->GetSize(), false, false);
            break;
        default:
            // Ids without a case go to the text menu code. If it reports that it did something,
            // the text counts as modified and is laid out again, since the command may have
            // changed its size.
            handled = editable_ && DoTextMenuCommand(id, session_.get(), displayKind_, dialog_);
            if (handled) {
                MarkTextModified();
                session_->Layout();
                session_->Place();
            }
            break;
        }
    }
    if (handled)
        AfterEdit(false);
    return handled;
}

bool EDIT_TEXT_SCROLLER::IsCommandEnabled(UINT id, bool undoAllowed, bool enableOptional) {
    // Start and end are equal when there is just a caret, which turns off cut and copy.
    const bool selection = session_ && session_->SelectionStart() != session_->SelectionEnd();
    switch (id) {
    case kCmdEditCut:
        return selection && editable_;
    case kCmdEditCopy:
        return selection;
    case kCmdEditPaste:
        return session_ && editable_ && session_->CanPaste();
    case kCmdEditSelectAll:
        return true;
    case kCmdClearGradingColoursOrOptionalText:
        return enableOptional;
    case kCmdEditUndo:
        return undoAllowed && session_ && session_->CanUndoEditing();
    case kCmdEditRedo:
        return undoAllowed && session_ && session_->CanRedoEditing();
    default:
        return session_ != nullptr;
    }
}

void EDIT_TEXT_SCROLLER::SetZoom(int percent) {
    // A zoom of at least 1 keeps Scale above zero, which OnSize divides by.
    zoom_ = std::clamp(percent, 1, 3200);
    // The width in page units depends on the zoom: from 100 to 200 the same 300 pixels shrink from
    // about 900 to 450 units, so the lines break anew.
    OnSize();
    if (session_)
        AfterEdit(false);
}

void EDIT_TEXT_SCROLLER::ShowCaret(bool focus) {
    if (!caretAllowed_ || !session_ || !displayWindow_)
        return;
    // Set before SetFocus, which sends WM_SETFOCUS at once and so comes back into this method with
    // focus false.
    caretShown_ = true;
    UpdateView();
    if (focus)
        SetFocus(displayWindow_);
    session_->ShowSelection();
}

void EDIT_TEXT_SCROLLER::HideCaret() {
    if (!caretShown_)
        return;
    caretShown_ = false;
    if (session_)
        session_->HideSelection();
}

// Positions outside the text are brought in and never cross: in a text of size 10, start 12 and
// end 3 both become 10, an insertion at the end. This method itself calls neither Layout nor
// Redraw.
bool EDIT_TEXT_SCROLLER::ReplaceText8(int start, int end, const char* text) {
    if (!session_ || !text)
        return false;
    const int size = session_->GetSize();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    return session_->InsertText(start, end, nullptr, text, nullptr, 0, 0) >= 0;
}

// Restyles the clamped range whatever the selection is, while ApplySelectionStyle works on the
// selection and also refreshes the window.
void EDIT_TEXT_SCROLLER::ApplyStyle(int start, int end, const TextStyle& style, const TEXT_STYLE_MASK& mask) {
    if (!session_)
        return;
    const int size = session_->GetSize();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    const ScrollerBracket bracket(1, 1, zoom_, 0);
    session_->RestyleRange(start, end, style, mask, 0);
}

void EDIT_TEXT_SCROLLER::Layout() {
    if (!session_)
        return;
    const ScrollerBracket bracket(1, 1, zoom_, 0);
    session_->Layout();
    session_->Place();
    UpdateScrollRange();
}

int EDIT_TEXT_SCROLLER::ContentHeight() {
    if (!session_)
        return 0;
    const RECT bounds = session_->GetBoundsOnPage();
    // Top minus bottom is positive because y points up: bounds from 0 to -900 give 300 pixels at
    // zoom 100.
    return static_cast<int>(std::max<LONG>(bounds.top - bounds.bottom, 0) * Scale() + 0.5);
}

// The cast is there because ContentHeight is not const. A content of 300 pixels in a window of 200
// gives 100; content that fits gives 0.
int EDIT_TEXT_SCROLLER::ScrollMaximum() const {
    auto* self = const_cast<EDIT_TEXT_SCROLLER*>(this);
    return std::max(0, self->ContentHeight() - static_cast<int>(client_.bottom - client_.top));
}

void EDIT_TEXT_SCROLLER::UpdateScrollRange() {
    const int maximum = ScrollMaximum();
    scrollOffset_ = std::min(scrollOffset_, maximum);
    if (!scrollBar_)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    // A scroll bar with a page size stops at nMax - nPage + 1. For a maximum of 100 and a window
    // 200 high, nMax is 299 and the page 200, so the thumb ends at exactly 100.
    info.nMax = maximum > 0 ? maximum + static_cast<int>(client_.bottom) - 1 : 0;
    info.nPage = maximum > 0 ? static_cast<UINT>(client_.bottom) : 0;
    info.nPos = scrollOffset_;
    SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    EnableWindow(scrollBar_, maximum > 0);
}

void EDIT_TEXT_SCROLLER::BeginShowing() {
    scrollOffset_ = 0;
    UpdateScrollRange();
    Redraw();
}

void EDIT_TEXT_SCROLLER::Redraw() {
    if (displayWindow_)
        InvalidateRect(displayWindow_, nullptr, TRUE);
}

void EDIT_TEXT_SCROLLER::FinishEditing() {
    if (session_)
        session_->Deactivate();
}

void EDIT_TEXT_SCROLLER::ScrollTo(int position) {
    const int clamped = std::clamp(position, 0, ScrollMaximum());
    // A request that changes nothing, such as one beyond either end, causes no repaint.
    if (clamped == scrollOffset_)
        return;
    scrollOffset_ = clamped;
    UpdateView();
    UpdateScrollRange();
    Redraw();
    // Shown again after the view update, so that the selection appears at its new place.
    if (caretShown_ && session_)
        session_->ShowSelection();
}

void EDIT_TEXT_SCROLLER::VScroll(int code, int position) {
    const int height = static_cast<int>(client_.bottom - client_.top);
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN: {
        if (!session_)
            return;
        // The line at the top (bottom) edge; the one before (after) it comes fully into view.
        const double scale = Scale();
        // The bottom edge is the last visible pixel: offset 40 and height 200 give 239.
        const int edge = code == SB_LINEUP ? scrollOffset_ : scrollOffset_ + height - 1;
        int line = session_->LineAtPoint(POINT{0, static_cast<LONG>(-edge / scale)});
        int32_t top = 0, bottom = 0, baseline = 0;
        session_->LineCaretGeometry(line, top, bottom, baseline);
        const int lineTop = static_cast<int>(-top * scale), lineBottom = static_cast<int>(-bottom * scale + 0.5);
        if (code == SB_LINEUP) {
            // If the top line is already fully visible, the one before it is taken; a line cut off
            // by the edge is itself brought into view.
            if (lineTop >= scrollOffset_ && line > 0)
                session_->LineCaretGeometry(line - 1, top, bottom, baseline);
            ScrollTo(static_cast<int>(-top * scale));
        } else {
            // The same at the bottom: a fully visible last line gives way to the next, whose lower
            // end is then set on the window's bottom edge.
            if (lineBottom <= scrollOffset_ + height)
                session_->LineCaretGeometry(line + 1, top, bottom, baseline);
            ScrollTo(static_cast<int>(-bottom * scale + 0.5) - height);
        }
        return;
    }
    case SB_PAGEUP:
        // A page step moves half the window, so 200 pixels of height move by 100 and half of the
        // text stays in sight.
        ScrollTo(scrollOffset_ - height / 2);
        return;
    case SB_PAGEDOWN:
        ScrollTo(scrollOffset_ + height / 2);
        return;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(position);
        return;
    default:
        return;
    }
}

void EDIT_TEXT_SCROLLER::Paint(HDC dc) {
    const int width = static_cast<int>(client_.right), height = static_cast<int>(client_.bottom);
    // The whole window is drawn on a bitmap and copied in one go. Together with the answer to
    // WM_ERASEBKGND this avoids flicker.
    ScrollerBracket bracket(width, height, zoom_, scrollOffset_);
    if (!bracket.drawing)
        return;
    bracket.bitmap->FillRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
    if (session_)
        session_->DrawUnclipped();
    // The drawing has to end before the bitmap is copied to the window, so it is not left to the
    // destructor.
    GetGState().EndDrawing();
    bracket.drawing = false;
    bracket.bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
}

// The session is kept, so the text can still be read or saved after this call.
void EDIT_TEXT_SCROLLER::Close() {
    // The display window keeps the arrow cursor its class gives it: nothing to restore.
    displayWindow_ = nullptr;
    scrollBar_ = nullptr;
}

int EditTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* scroller = static_cast<EDIT_TEXT_SCROLLER*>(data);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even without a scroller, because they validate the window;
        // otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &paint);
        if (scroller)
            scroller->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (scroller)
            scroller->OnSize();
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog would take Tab, Return, Escape and the arrows for itself.
        return static_cast<int>(DLGC_WANTALLKEYS);
    case WM_SETFOCUS:
        if (scroller)
            scroller->ShowCaret(false);
        return 0;
    case WM_KILLFOCUS:
        if (scroller)
            scroller->HideCaret();
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        // Stops the default handling, which would set the class cursor again.
        return 1;
    case WM_KEYDOWN: {
        if (!scroller)
            break;
        const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
        const int key = static_cast<int>(wParam);
        switch (key) {
        case VK_BACK:
        case VK_DELETE:
            // The Virtual flag keeps key codes apart from characters: VK_DELETE is 0x2E, which is
            // also the code of a full stop. Deleting marks the text as modified, while the
            // movement keys below do not.
            if (scroller->KeyDown(TextEditKey::Virtual | static_cast<uint32_t>(key), shift, ctrl))
                MarkTextModified();
            return 0;
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            scroller->KeyDown(TextEditKey::Virtual | static_cast<uint32_t>(key), shift, ctrl);
            return 0;
        case VK_ESCAPE:
            // The control takes all keys, so it has to pass Escape on as Cancel itself. Posting
            // lets this handler return before the dialog closes and takes the window with it.
            PostMessageW(GetParent(window), WM_COMMAND, IDCANCEL, 0);
            return 0;
        case VK_PRIOR:
            scroller->VScroll(SB_PAGEUP, 0);
            return 0;
        case VK_NEXT:
            scroller->VScroll(SB_PAGEDOWN, 0);
            return 0;
        default:
            break;
        }
        if (ctrl) {
            static constexpr struct {
                int key;
                UINT command;
            } kCtrlCommands[] = {{'A', kCmdEditSelectAll}, {'C', kCmdEditCopy}, {'V', kCmdEditPaste},
                                 {'X', kCmdEditCut},       {'Y', kCmdEditRedo}, {'Z', kCmdEditUndo}};
            // Letter keys arrive as their upper-case codes, whatever the state of Shift, so one
            // entry for each letter is enough.
            for (const auto& entry : kCtrlCommands)
                if (entry.key == key) {
                    scroller->Command(entry.command);
                    return 0;
                }
        }
        break;
    }
    case WM_CHAR: {
        if (!scroller)
            break;
        // Backspace also arrives here as 0x08 and Ctrl+C as 0x03. WM_KEYDOWN has dealt with both,
        // so dropping them keeps them from acting twice.
        const auto unit = static_cast<uint32_t>(wParam);
        // Control characters other than tab and return come as keys.
        if (unit < 0x20 && unit != 0x09 && unit != 0x0D)
            return 0;
        if (scroller->KeyDown(unit, GetKeyState(VK_SHIFT) < 0, false))
            MarkTextModified();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!scroller)
            break;
        // Comes before MouseDown: gaining the focus shows the caret, and MouseDown then draws the
        // selection because caretShown_ is set.
        SetFocus(window);
        scroller->MouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0,
                            (wParam & MK_CONTROL) != 0, message == WM_LBUTTONDBLCLK ? 2 : 1);
        return 0;
    case WM_MOUSEWHEEL:
        // Each full notch scrolls three lines: a delta of 240 gives 240 / 120 * 3 = 6 steps, while
        // one of 60 divides to 0 and does nothing.
        if (scroller)
            for (int steps = std::abs(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA * 3; steps > 0; --steps)
                scroller->VScroll(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    default:
        break;
    }
    return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
}
