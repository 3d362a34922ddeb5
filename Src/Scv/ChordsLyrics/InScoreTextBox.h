#pragma once
// A one-line text typed in the score: the chord tool's chord text and the lyric tool's syllable. The box keeps its
// text, caret and selection, takes the editing keys and the clipboard commands, and paints itself over the page
// (after the page and the handles, never into the page's display list) at the place its owner computes from the
// staff-measure reports at each paint, so that it follows redraws of the view.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GdiDC;

// Where the box stands in the score view's client area: the x its justification refers to, the baseline, and the
// font's size in pixels.
struct TextBoxAnchor {
    int32_t x = 0;
    int32_t baseline = 0;
    double pixels = 0;
    // 0 the text starts at x, 1 it is centred on x, 2 it ends at x.
    int justification = 0;
};

class InScoreTextBox {
public:
    using Placer = std::function<bool(TextBoxAnchor&)>;

    // Opens with the text, all of it selected; limit cuts longer texts.
    void Open(const std::u16string& text, const MENSORFONT& font, Placer placer, size_t limit);
    // Closes without a trace on the view (the area it covered is painted again).
    void Close();
    bool IsOpen() const { return open_; }

    const std::u16string& Text() const { return text_; }
    void SetText(const std::u16string& text);
    // The text shown in another font.
    void SetFont(const MENSORFONT& font);
    int Caret() const { return caret_; }
    int Anchor() const { return anchor_; }
    bool HasSelection() const { return anchor_ != caret_; }
    int SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    int SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    void Select(int from, int to);
    void SelectAll() { Select(0, static_cast<int>(text_.size())); }
    // The caret at the start (end) of the text with nothing selected.
    bool CaretAtStart() const { return !HasSelection() && caret_ == 0; }
    bool CaretAtEnd() const { return !HasSelection() && caret_ == static_cast<int>(text_.size()); }

    // An editing key as the tool key record gives it (a character, or a virtual key with kVirtualKeyMark): characters
    // from 32 up are typed over the selection; Backspace, Delete, Left, Right (Shift extends the selection), Home
    // and End edit and move. True when the key was taken.
    bool EditKey(int32_t key, bool shift);
    // The text typed over the selection, cut to the limit.
    void Insert(const std::u16string& units);
    bool Cut();
    bool Copy() const;
    bool Paste();
    static bool CanPaste();
    // The Edit menu's cut, copy, paste and select-all commands (and their second ids) on the box; false for another
    // command.
    bool EditCommand(int command);

    // Client rectangle of the box (empty while closed or when the owner cannot place it).
    RECT Bounds() const;
    bool Contains(POINT client) const { return PtInRect(&bounds_, client) != 0; }
    // A click in the box: the caret to the nearest character boundary (Shift extends), a double click selects all.
    bool Click(POINT client, bool shift, bool doubleClick);

    // Paints the box onto the view's offscreen picture (registered with the tools' overlays by the owner).
    void Paint(GdiDC& dc);
    // The view repaints the box's area (before and after a change).
    void Refresh();

private:
    // The x of each character boundary from the box's left, in pixels, and the anchor at this moment.
    bool Layout(TextBoxAnchor& anchor, std::vector<double>& stops) const;

    bool open_ = false;
    std::u16string text_;
    int caret_ = 0, anchor_ = 0;
    size_t limit_ = 128;
    MENSORFONT font_;
    Placer placer_;
    RECT bounds_{};
};
