/*
 * Keeps a single line of editable text and draws it as a box over the score view, without a window
 * of its own. The placer given to Open supplies position and pixel size each time Layout runs, so
 * the box follows the score. Layout turns the text into caret stops, which Bounds, Click and Paint
 * share so that drawing and hit testing agree. Keys, clipboard commands and clicks change the
 * text, caret or anchor and end in Refresh, which invalidates the view; the pixels come later from
 * Paint. Open comes first, and Close drops the text and the placer.
 */
#include "Scv/ChordsLyrics/InScoreTextBox.h"

#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kTextBoxDpi = 96;
// The box's frame keeps this many pixels around the text; an empty box is this wide.
constexpr int kTextBoxMargin = 3;
// It also sets how far beyond the box Refresh invalidates.
constexpr int kEmptyTextBoxWidth = 12;
constexpr COLORREF kTextBoxInk = 0x00000000;
constexpr COLORREF kTextBoxPaper = 0x00FFFFFF;
constexpr COLORREF kTextBoxFrame = 0x00C08040;
constexpr COLORREF kTextBoxHighlight = 0x00F0C890;

// The font is realized just to reach its face; the drawn size comes from the anchor's pixels, not
// from here. Null when the list has no entry or face for it, which the callers handle.
const GdiFace* TextBoxFace(const MENSORFONT& font) {
    WinFontList& list = GetWinFontList();
    const WINFONTHEAD* head = list.Get(list.Realize(font.font, font.efx, kTextBoxDpi, kTextBoxDpi));
    return head && head->face ? head->face.get() : nullptr;
}

HWND TextBoxView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// An empty rectangle is ignored, so a box that has no place yet can be passed as it is.
void InvalidateTextBoxArea(const RECT& area) {
    HWND view = TextBoxView();
    if (view && area.right > area.left && area.bottom > area.top)
        InvalidateRect(view, &area, FALSE);
}

HGLOBAL TextBoxGlobalCopy(const void* bytes, size_t size) {
    // The clipboard requires memory allocated as moveable; the block is null when the allocation
    // fails.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

} // namespace

// An open box is closed first, so its old area gets repainted. The limit counts UTF-16 units: with
// a limit of 10, a text of 14 units keeps the first 10. Everything starts out selected, so the
// first typed character replaces it.
void InScoreTextBox::Open(const std::u16string& text, const MENSORFONT& font, Placer placer, size_t limit) {
    if (open_)
        Close();
    open_ = true;
    limit_ = limit;
    text_ = text.substr(0, limit);
    font_ = font;
    placer_ = std::move(placer);
    SelectAll();
    Refresh();
}

void InScoreTextBox::Close() {
    if (!open_)
        return;
    // Must come before bounds_ is cleared, or the box would stay on screen until something else
    // repaints the view.
    InvalidateTextBoxArea(bounds_);
    open_ = false;
    text_.clear();
    caret_ = anchor_ = 0;
    placer_ = nullptr;
    bounds_ = RECT{};
}

void InScoreTextBox::SetText(const std::u16string& text) {
    text_ = text.substr(0, limit_);
    SelectAll();
    Refresh();
}

void InScoreTextBox::SetFont(const MENSORFONT& font) {
    font_ = font;
    Refresh();
}

// From becomes the anchor and to the caret, and they may run backwards: Select(5, 2) leaves the
// caret at 2. Both are held within the text.
void InScoreTextBox::Select(int from, int to) {
    const int size = static_cast<int>(text_.size());
    anchor_ = std::clamp(from, 0, size);
    caret_ = std::clamp(to, 0, size);
    Refresh();
}

// Replaces the selection, or inserts at the caret when there is none; an empty string simply
// deletes the selection. What exceeds the limit is cut off: with a limit of 10, 8 units of which 2
// are selected leave 6, so 5 new units keep 4.
void InScoreTextBox::Insert(const std::u16string& units) {
    const int start = SelectionStart();
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    const size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    const std::u16string kept = units.substr(0, room);
    text_.insert(static_cast<size_t>(start), kept);
    caret_ = anchor_ = start + static_cast<int>(kept.size());
    Refresh();
}

// Keys carrying kVirtualKeyMark are editing keys, the others characters. False means the key was
// not used, as with control characters or an unknown editing key, and the caller may act on it.
bool InScoreTextBox::EditKey(int32_t key, bool shift) {
    if (!open_)
        return false;
    if (!(key & kVirtualKeyMark)) {
        if (key < 32 || key == 0x7F)
            return false;
        Insert(std::u16string(1, static_cast<char16_t>(key)));
        return true;
    }
    const int size = static_cast<int>(text_.size());
    // Shift leaves the anchor in place and so extends the selection; without it the anchor follows
    // and the selection collapses. Clamping makes a step past either end stay there.
    auto moveTo = [&](int to) {
        to = std::clamp(to, 0, size);
        caret_ = to;
        if (!shift)
            anchor_ = to;
        Refresh();
    };
    switch (key & 0xFFFF) {
    case VK_BACK:
        if (HasSelection())
            Insert(u"");
        else if (caret_ > 0) {
            text_.erase(static_cast<size_t>(caret_ - 1), 1);
            caret_ = anchor_ = caret_ - 1;
            Refresh();
        }
        return true;
    case VK_DELETE:
        if (HasSelection())
            Insert(u"");
        else if (caret_ < size) {
            text_.erase(static_cast<size_t>(caret_), 1);
            Refresh();
        }
        return true;
    case VK_LEFT:
        // A plain arrow with text selected goes to that edge of the selection instead of one step
        // from the caret.
        moveTo(HasSelection() && !shift ? SelectionStart() : caret_ - 1);
        return true;
    case VK_RIGHT:
        moveTo(HasSelection() && !shift ? SelectionEnd() : caret_ + 1);
        return true;
    case VK_HOME:
        moveTo(0);
        return true;
    case VK_END:
        moveTo(size);
        return true;
    default:
        return false;
    }
}

bool InScoreTextBox::Copy() const {
    if (!open_ || !HasSelection() || !OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const std::u16string selected =
        text_.substr(static_cast<size_t>(SelectionStart()), static_cast<size_t>(SelectionEnd() - SelectionStart()));
    // One unit more than the selection carries the terminating zero that the format needs: 3 units
    // take 8 bytes. The clipboard owns the block once it has accepted it.
    SetClipboardData(CF_UNICODETEXT, TextBoxGlobalCopy(selected.c_str(), (selected.size() + 1) * sizeof(char16_t)));
    CloseClipboard();
    return true;
}

bool InScoreTextBox::Cut() {
    // The text is deleted only after Copy has reported true, so a clipboard that cannot be opened
    // costs nothing.
    if (!Copy())
        return false;
    Insert(u"");
    return true;
}

bool InScoreTextBox::CanPaste() {
    return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
}

// True means the command belongs to the box, not that it had an effect: pasting with nothing to
// paste is still taken.
bool InScoreTextBox::EditCommand(int command) {
    switch (command) {
    case kCmdEditCut:
    case kCmdEditCutAlso:
        Cut();
        return true;
    case kCmdEditCopy:
    case kCmdEditCopyAlso:
        Copy();
        return true;
    case kCmdEditPaste:
    case kCmdEditPasteAlso:
        Paste();
        return true;
    case kCmdEditSelectAll:
        SelectAll();
        return true;
    default:
        return false;
    }
}

bool InScoreTextBox::Paste() {
    if (!open_ || !OpenClipboard(nullptr))
        return false;
    std::u16string pasted;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
            // The block can be larger than its text, so the search ends at the first zero or at
            // the end of the block. The block still belongs to the clipboard and is unlocked, not
            // freed.
            const size_t units = GlobalSize(block) / sizeof(char16_t);
            pasted.assign(p, std::find(p, p + units, char16_t{0}));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    // One line: the text up to its first line break.
    pasted = pasted.substr(0, pasted.find_first_of(u"\r\n"));
    // Text that begins with a line break is empty by now; returning here keeps it from deleting
    // the selection.
    if (pasted.empty())
        return false;
    Insert(pasted);
    return true;
}

bool InScoreTextBox::Layout(TextBoxAnchor& anchor, std::vector<double>& stops) const {
    if (!open_ || !placer_ || !placer_(anchor) || anchor.pixels <= 0)
        return false;
    const GdiFace* face = TextBoxFace(font_);
    // There is one stop more than there are characters, the first at 0 and the last the text's
    // width. Without a face each character takes half the pixel size: three characters at 20
    // pixels give 0, 10, 20 and 30.
    stops.assign(1, 0.0);
    const double scale = face && face->UnitsPerEm() > 0 ? anchor.pixels / face->UnitsPerEm() : 0;
    for (const char16_t c : text_)
        stops.push_back(stops.back() + (face ? face->Advance(c) * scale : anchor.pixels / 2));
    return true;
}

RECT InScoreTextBox::Bounds() const {
    TextBoxAnchor anchor;
    std::vector<double> stops;
    if (!Layout(anchor, stops))
        return RECT{};
    const double width = std::max(stops.back(), static_cast<double>(kEmptyTextBoxWidth));
    // Justification 1 centres the box on x, 2 ends it there and other values start it there.
    // Starting at x 200 with width 50, baseline 100 and 20 pixels, the box is 197, 79, 253, 109
    // with the margin.
    const double left = anchor.justification == 1   ? anchor.x - width / 2
                        : anchor.justification == 2 ? anchor.x - width
                                                    : anchor.x;
    const auto ascent = static_cast<LONG>(std::lround(anchor.pixels * 0.9));
    const auto descent = static_cast<LONG>(std::lround(anchor.pixels * 0.3));
    return RECT{static_cast<LONG>(std::floor(left)) - kTextBoxMargin, anchor.baseline - ascent - kTextBoxMargin,
                static_cast<LONG>(std::ceil(left + width)) + kTextBoxMargin,
                anchor.baseline + descent + kTextBoxMargin};
}

// False means the point lies outside the box. A click inside is taken even when the layout fails,
// so it does not reach the score beneath.
bool InScoreTextBox::Click(POINT client, bool shift, bool doubleClick) {
    if (!Contains(client))
        return false;
    if (doubleClick) {
        SelectAll();
        return true;
    }
    TextBoxAnchor anchor;
    std::vector<double> stops;
    if (!Layout(anchor, stops))
        return true;
    const double x = client.x - (bounds_.left + kTextBoxMargin);
    int nearest = 0;
    // The strict comparison gives a tie to the left stop: with stops 0, 10 and 20, both 14 and 15
    // choose the one at 10.
    for (int i = 1; i < static_cast<int>(stops.size()); ++i)
        if (std::abs(stops[i] - x) < std::abs(stops[nearest] - x))
            nearest = i;
    caret_ = nearest;
    if (!shift)
        anchor_ = nearest;
    Refresh();
    return true;
}

void InScoreTextBox::Paint(GdiDC& dc) {
    TextBoxAnchor anchor;
    std::vector<double> stops;
    if (!Layout(anchor, stops)) {
        bounds_ = RECT{};
        return;
    }
    // Worked out afresh at each painting, because the placer's answer may have changed since the
    // last Refresh, and Click measures from these bounds.
    bounds_ = Bounds();
    const RECT& r = bounds_;
    // The frame is the one-pixel edge left visible when the paper is filled inside it. The
    // highlight comes next and the glyphs last, so that neither covers the text.
    dc.FillRect(r.left, r.top, r.right, r.bottom, kTextBoxFrame);
    dc.FillRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, kTextBoxPaper);
    const double left = r.left + kTextBoxMargin;
    const int top = r.top + kTextBoxMargin, bottom = r.bottom - kTextBoxMargin;
    if (HasSelection())
        dc.FillRect(static_cast<int>(std::lround(left + stops[static_cast<size_t>(SelectionStart())])), top,
                    static_cast<int>(std::lround(left + stops[static_cast<size_t>(SelectionEnd())])), bottom,
                    kTextBoxHighlight);
    if (const GdiFace* face = TextBoxFace(font_); face && !text_.empty()) {
        std::vector<uint32_t> glyphs;
        std::vector<double> xs;
        for (size_t i = 0; i < text_.size(); ++i) {
            glyphs.push_back(face->GlyphIndex(text_[i]));
            xs.push_back(left + stops[i]);
        }
        dc.DrawGlyphs(*face, anchor.pixels, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), anchor.baseline,
                      kTextBoxInk);
    }
    // The caret is a one-pixel bar shown just without a selection; with one, the highlight takes
    // its place.
    if (!HasSelection()) {
        const auto x = static_cast<int>(std::lround(left + stops[static_cast<size_t>(caret_)]));
        dc.FillRect(x, top, x + 1, bottom, kTextBoxInk);
    }
}

void InScoreTextBox::Refresh() {
    // The old area is invalidated before bounds_ is replaced, so that a box that shrinks or moves
    // leaves no remains.
    InvalidateTextBoxArea(bounds_);
    bounds_ = Bounds();
    // A typed character may widen the box beyond the area it covered.
    RECT wider = bounds_;
    // Adds 48 pixels on each side. For a box without a place the rectangle still has no height, so
    // InvalidateTextBoxArea ignores it.
    wider.right += kEmptyTextBoxWidth * 4;
    wider.left -= kEmptyTextBoxWidth * 4;
    InvalidateTextBoxArea(wider);
}
