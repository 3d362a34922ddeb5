#include "Scv/Text/EditTextBlock.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Platform/Mfc/Caret.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalMemory.h"

#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Text from outside as a text record may hold it: line feeds as returns (a CR LF pair as one), no control character
// but tab and return, every lone surrogate replaced. Caret commands pass untouched.
std::u16string CleanUnits(std::u16string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c == u'\n') {
            if (out.empty() || out.back() != u'\r' || i == 0 || in[i - 1] != u'\r')
                out += u'\r';
        } else if (c < 0x20 && c != u'\t' && c != u'\r') {
            continue;
        } else if (IsHigh(c) && i + 1 < in.size() && IsLow(in[i + 1])) {
            out += c;
            out += in[++i];
        } else {
            out += IsHigh(c) || IsLow(c) ? kReplacement : c;
        }
    }
    return out;
}

std::string CleanBytes(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == '\n') {
            if (i == 0 || in[i - 1] != '\r')
                out += '\r';
        } else if (c >= 0x20 || c == '\t' || c == '\r') {
            out += static_cast<char>(c);
        }
    }
    return out;
}

HGLOBAL GlobalCopy(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// The clipboard's data of a system format up to its first NUL, or nothing.
template <class Char> bool ReadClipboard(UINT format, std::basic_string<Char>& out) {
    HANDLE block = GetClipboardData(format);
    const void* p = block ? GlobalLock(block) : nullptr;
    if (!p)
        return false;
    const size_t units = GlobalSize(block) / sizeof(Char);
    const auto* text = static_cast<const Char*>(p);
    out.assign(text, std::find(text, text + units, Char{0}));
    GlobalUnlock(block);
    return true;
}

// Opens the clipboard for the length of a scope.
class OpenedClipboard {
public:
    OpenedClipboard() : open_(OpenClipboard(nullptr)) {}
    ~OpenedClipboard() {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

constexpr int kPasteOrder[] = {TextClipboardFormat::StyledUnicode, TextClipboardFormat::Styled8,
                               TextClipboardFormat::PlainUnicode, TextClipboardFormat::Plain8};

} // namespace

UINT TextClipboardSystemFormat(int format) {
    switch (format) {
    case TextClipboardFormat::Plain8:
        return CF_TEXT;
    case TextClipboardFormat::Styled8:
        return RegisterClipboardFormatW(u"Scorvo Text");
    case TextClipboardFormat::StyledUnicode:
        return RegisterClipboardFormatW(u"Scorvo Unicode Text");
    case TextClipboardFormat::PlainUnicode:
        return CF_UNICODETEXT;
    default:
        return 0;
    }
}

EDIT_TEXT_BLOCK::EDIT_TEXT_BLOCK() = default;

EDIT_TEXT_BLOCK::EDIT_TEXT_BLOCK(const EDIT_TEXT_BLOCK& other)
    : ALIGNED_TEXT_BLOCK(other), editState(other.editState), frameMode(other.frameMode),
      drawingScale(other.drawingScale), frameMoved(other.frameMoved), anchor_(other.anchor_), caret_(other.caret_),
      caretBeforeBreak_(other.caretBeforeBreak_), insertionStyle_(other.insertionStyle_) {}

EDIT_TEXT_BLOCK& EDIT_TEXT_BLOCK::operator=(const EDIT_TEXT_BLOCK& other) {
    if (this == &other)
        return *this;
    ALIGNED_TEXT_BLOCK::operator=(other);
    editState = other.editState;
    frameMode = other.frameMode;
    anchor_ = other.anchor_;
    caret_ = other.caret_;
    caretBeforeBreak_ = other.caretBeforeBreak_;
    insertionStyle_ = other.insertionStyle_;
    drawingScale = other.drawingScale;
    frameMoved = other.frameMoved;
    return *this;
}

EDIT_TEXT_BLOCK::~EDIT_TEXT_BLOCK() {
    SetEditState(0);
}

bool EDIT_TEXT_BLOCK::SetTextKeepFormat(const WCHAR* text) {
    const bool set = FORMATTED_TEXT_BLOCK::SetTextKeepFormat(text);
    Place();
    return set;
}

bool EDIT_TEXT_BLOCK::LoadTextBlock(uint16_t id, uint32_t version) {
    const uint8_t inserts = frameInserts;
    const bool loaded = ALIGNED_TEXT_BLOCK::LoadTextBlock(id, version);
    frameInserts = inserts;
    outlineState = frameMode;
    anchor_ = caret_ = 0;
    return loaded;
}

bool EDIT_TEXT_BLOCK::LoadTextBlockCurrent(uint16_t id) {
    return LoadTextBlock(id, 0x11000292);
}

bool EDIT_TEXT_BLOCK::LoadAndPlace(int32_t x, int32_t y, int32_t horizontal, int32_t vertical) {
    const uint8_t inserts = frameInserts;
    const bool loaded = ALIGNED_TEXT_BLOCK::LoadAndPlace(x, y, horizontal, vertical);
    frameInserts = inserts;
    outlineState = frameMode;
    return loaded;
}

bool EDIT_TEXT_BLOCK::BindWideTextForWindow(const WCHAR* text, int32_t width, int32_t height, const MENSORFONT& font,
                                            int16_t lineSpacing, bool percentSpacing, bool wordWrap) {
    if (!SetFromCaretText(text ? text : u"", font, TextColor{}, 0, true))
        return false;
    SetAnchor(0, 0, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
    frameInserts = 1;
    definition.width = static_cast<int16_t>(std::clamp<int32_t>(width, 0, INT16_MAX));
    definition.height = static_cast<int16_t>(std::clamp<int32_t>(height, 0, INT16_MAX));
    definition.textID = 0;
    frameMode = kFrameWindow;
    outlineState = kFrameWindow;
    SetLineSpacing(percentSpacing, lineSpacing);
    SetWordWrap(wordWrap);
    Layout();
    Place();
    anchor_ = caret_ = 0;
    UpdateInsertionStyle();
    return true;
}

int EDIT_TEXT_BLOCK::SetEditState(int state) {
    const int old = editState;
    if (state == old)
        return old;
    editState = state;
    if (old == 1) {
        if (view_.window)
            WindowCore::SetOutlineRect(view_.window, nullptr);
        outlineState = 0;
        HideSelection();
        frameInserts = 0;
    } else if (state == 1) {
        frameInserts = 1;
        outlineState = frameMode;
        if (view_.window && frameMode == kFramePage) {
            const RECT outline = FrameOutlineRect();
            WindowCore::SetOutlineRect(view_.window, &outline);
        }
        ShowSelection();
    }
    // The boxes of inserts show only while the block is edited: its window draws it again.
    if (view_.window && HasInsertStyles())
        InvalidateRect(view_.window, nullptr, TRUE);
    return old;
}

void EDIT_TEXT_BLOCK::UpdateInsertionStyle() {
    int i = SelectionStart();
    if (i > 0 && (caretBeforeBreak_ || anchor_ == caret_))
        --i;
    if (!GetStyleAt(i, &insertionStyle_))
        insertionStyle_ = defaultStyle;
}

void EDIT_TEXT_BLOCK::SetSelection(int anchor, int caret, bool repaint, bool caretBeforeBreak) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
    caretBeforeBreak_ = caretBeforeBreak;
    // The caret and highlight lie over the window's image: only their rectangles are painted again.
    if (repaint)
        ShowSelectionIfActive();
    UpdateInsertionStyle();
}

int EDIT_TEXT_BLOCK::CaretStopBefore(int index) const {
    return SnapPosition(Clamp(index), -1, nullptr);
}

int EDIT_TEXT_BLOCK::CaretStopAfter(int index) const {
    return SnapPosition(Clamp(index), 1, nullptr);
}

void EDIT_TEXT_BLOCK::WordBounds(int index, int& start, int& end) const {
    int next = 0;
    bool explicitBreak = false;
    WordAt(Clamp(index), start, end, next, explicitBreak);
    start = CaretStopBefore(start);
    end = CaretStopAfter(end);
}

bool EDIT_TEXT_BLOCK::OnMouseDown(POINT page, bool shift, bool ctrl, int clicks) {
    bool pastEnd = false;
    const int index = CharIndexFromPoint(page, false, &pastEnd);
    wordStart_ = wordEnd_ = -1;
    if (shift) {
        SetSelection(anchor_, index, true, pastEnd);
    } else if (clicks == 2 || ctrl) {
        WordBounds(index, wordStart_, wordEnd_);
        SetSelection(wordStart_, wordEnd_, true, false);
    } else {
        SetSelection(index, index, true, pastEnd);
    }
    return true;
}

void EDIT_TEXT_BLOCK::DragTo(POINT page) {
    bool pastEnd = false;
    const int index = CharIndexFromPoint(page, false, &pastEnd);
    if (wordStart_ < 0) {
        SetSelection(anchor_, index, true, pastEnd);
        return;
    }
    int start = 0, end = 0;
    WordBounds(index, start, end);
    if (index < wordStart_)
        SetSelection(wordEnd_, start, true, false);
    else
        SetSelection(wordStart_, end, true, false);
}

std::u16string EDIT_TEXT_BLOCK::Units(int from, int to) const {
    from = Clamp(from), to = std::max(from, Clamp(to));
    return std::u16string(reinterpret_cast<const char16_t*>(GetPointer(0)) + from,
                          reinterpret_cast<const char16_t*>(GetPointer(0)) + to);
}

void EDIT_TEXT_BLOCK::GetEncodedTextU(ScvUString& out, bool selectionOnly) {
    const int from = selectionOnly ? SelectionStart() : 0;
    const int to = selectionOnly ? SelectionEnd() : GetSize();
    GetRangeU(from, to - from, out, true);
}

void EDIT_TEXT_BLOCK::GetPlainTextU(ScvUString& out, bool selectionOnly) const {
    const std::u16string units = selectionOnly ? Units(SelectionStart(), SelectionEnd()) : Units(0, GetSize());
    out = ScvUString(units.c_str());
}

bool EDIT_TEXT_BLOCK::CopySelection(bool addToClipboard) {
    OpenedClipboard clipboard;
    if (!clipboard)
        return false;
    if (!addToClipboard)
        EmptyClipboard();
    ScvUString styled, plain;
    GetEncodedTextU(styled, true);
    GetPlainTextU(plain, true);
    const std::u16string styledUnits = styled.GetText() ? styled.GetText() : u"";
    const std::u16string plainUnits = plain.GetText() ? plain.GetText() : u"";
    const std::string styled8 = WideToAnsi(styledUnits), plain8 = WideToAnsi(plainUnits);
    SetClipboardData(TextClipboardSystemFormat(TextClipboardFormat::StyledUnicode),
                     GlobalCopy(styledUnits.c_str(), (styledUnits.size() + 1) * sizeof(char16_t)));
    SetClipboardData(TextClipboardSystemFormat(TextClipboardFormat::Styled8),
                     GlobalCopy(styled8.c_str(), styled8.size() + 1));
    SetClipboardData(TextClipboardSystemFormat(TextClipboardFormat::PlainUnicode),
                     GlobalCopy(plainUnits.c_str(), (plainUnits.size() + 1) * sizeof(char16_t)));
    SetClipboardData(TextClipboardSystemFormat(TextClipboardFormat::Plain8),
                     GlobalCopy(plain8.c_str(), plain8.size() + 1));
    return true;
}

bool EDIT_TEXT_BLOCK::CutSelection() {
    if (anchor_ == caret_ || !CopySelection(false))
        return false;
    const int start = SelectionStart();
    InsertText(start, SelectionEnd(), nullptr, nullptr, nullptr, 1, 0);
    SetSelection(start, start, true, false);
    return true;
}

bool CanPasteText() {
    for (int format : {TextClipboardFormat::Plain8, TextClipboardFormat::PlainUnicode, TextClipboardFormat::Styled8,
                       TextClipboardFormat::StyledUnicode})
        if (IsClipboardFormatAvailable(TextClipboardSystemFormat(format)))
            return true;
    return false;
}

bool EDIT_TEXT_BLOCK::CanPaste() const {
    return CanPasteText();
}

bool UndoTextEdit(EDIT_TEXT_BLOCK_SESSION& session) {
    const uint32_t step = session.UndoStepOfCurrent();
    return step != 0 && session.UndoTo(step);
}

bool RedoTextEdit(EDIT_TEXT_BLOCK_SESSION& session) {
    const uint32_t step = session.RedoStepOfCurrent();
    return step != 0 && session.RedoTo(step);
}

bool EDIT_TEXT_BLOCK::ReplaceSelection(const char* text8, const WCHAR* textW, bool parse) {
    const int start = SelectionStart();
    TEXTSTYLE_LISTELEM element;
    element.style = insertionStyle_;
    int inserted = 0;
    if (textW) {
        const std::u16string clean = CleanUnits(textW);
        if (static_cast<int>(clean.size()) > kMaxPastedUnits)
            return false;
        inserted = InsertText(start, SelectionEnd(), &element, nullptr, clean.c_str(), 1, parse ? 1 : 0);
    } else {
        const std::string clean = CleanBytes(text8 ? text8 : "");
        if (static_cast<int>(clean.size()) > kMaxPastedUnits)
            return false;
        inserted = InsertText(start, SelectionEnd(), &element, clean.c_str(), nullptr, 0, parse ? 1 : 0);
    }
    SetSelection(start + inserted, start + inserted, true, false);
    return true;
}

bool EDIT_TEXT_BLOCK::InsertCaretCommand(const CaretInsert& insert) {
    TEXTSTYLE_LISTELEM element;
    element.style = insertionStyle_;
    element.insert = insert;
    SCVLIST<unsigned char> command;
    if (WriteCaretCommand(static_cast<CaretToken>(insert.token), element, command, 0, false) <= 0 ||
        command.GetSize() == 0)
        return false;
    const std::string text(reinterpret_cast<const char*>(command.GetPointer(0)),
                           static_cast<size_t>(command.GetSize()));
    return ReplaceSelection(text.c_str(), nullptr, true);
}

bool EDIT_TEXT_BLOCK::PasteClipboard() {
    OpenedClipboard clipboard;
    if (!clipboard)
        return false;
    for (int format : kPasteOrder) {
        const UINT system = TextClipboardSystemFormat(format);
        if (!IsClipboardFormatAvailable(system))
            continue;
        const bool parse = format == TextClipboardFormat::StyledUnicode || format == TextClipboardFormat::Styled8;
        if (format == TextClipboardFormat::StyledUnicode || format == TextClipboardFormat::PlainUnicode) {
            std::u16string text;
            if (ReadClipboard(system, text))
                return ReplaceSelection(nullptr, text.c_str(), parse);
        } else {
            std::string text;
            if (ReadClipboard(system, text))
                return ReplaceSelection(text.c_str(), nullptr, parse);
        }
    }
    return false;
}

void EDIT_TEXT_BLOCK::GetSelectionStyle(TextStyle& style, TEXT_STYLE_MASK& mask) const {
    mask = TEXT_STYLE_MASK();
    if (anchor_ == caret_) {
        style = insertionStyle_;
        mask.SetAll(true);
        return;
    }
    if (!GetCommonStyle(SelectionStart(), SelectionEnd(), &style, mask))
        style = defaultStyle;
}

void EDIT_TEXT_BLOCK::ApplyStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask, int mode) {
    if (anchor_ == caret_) {
        mask.CopyMaskedStyle(insertionStyle_, style, mode);
        return;
    }
    RestyleRange(SelectionStart(), SelectionEnd(), style, mask, mode);
    Place();
}

void EDIT_TEXT_BLOCK::SetInsertionStyle(const TextStyle& style, const TEXT_STYLE_MASK& mask) {
    mask.CopyMasked(insertionStyle_, style);
}

std::unique_ptr<EDUNDOINFO> EDIT_TEXT_BLOCK_SESSION::Snapshot(uint32_t step) const {
    auto snapshot = std::make_unique<EDUNDOINFO>();
    EDIT_TEXT_BLOCK& b = snapshot->block;
    b.ALIGNED_TEXT_BLOCK::operator=(*this);
    b.anchor_ = anchor_;
    b.caret_ = caret_;
    b.caretBeforeBreak_ = caretBeforeBreak_;
    b.insertionStyle_ = insertionStyle_;
    b.drawingScale = drawingScale;
    snapshot->step = step;
    return snapshot;
}

void EDIT_TEXT_BLOCK_SESSION::RestoreFrom(const EDUNDOINFO& snapshot) {
    const EDIT_TEXT_BLOCK& b = snapshot.block;
    ALIGNED_TEXT_BLOCK::operator=(b);
    anchor_ = b.anchor_;
    caret_ = b.caret_;
    caretBeforeBreak_ = b.caretBeforeBreak_;
    insertionStyle_ = b.insertionStyle_;
    drawingScale = b.drawingScale;
}

void EDIT_TEXT_BLOCK_SESSION::BeginCommand(int32_t caption) {
    pendingCaption_ = caption;
    if (caption == TextEditCaption::Typing && lastCaption_ == TextEditCaption::Typing)
        return;
    const uint32_t step = StartEditTransaction(caption, EditRecording::Forced);
    current_ = std::max<int16_t>(current_, 0);
    snapshots_.resize(std::min<size_t>(snapshots_.size(), static_cast<size_t>(current_)));
    snapshots_.push_back(Snapshot(step));
}

void EDIT_TEXT_BLOCK_SESSION::EndCommand(bool failed) {
    const bool continuedTyping = pendingCaption_ == TextEditCaption::Typing && lastCaption_ == TextEditCaption::Typing;
    if (!continuedTyping) {
        EndEditTransaction(!failed, true);
        ++current_;
    }
    if (!failed) {
        snapshots_.resize(std::min<size_t>(snapshots_.size(), static_cast<size_t>(current_)));
        snapshots_.push_back(Snapshot(GetLastUndoStepNumber() + 1));
        lastCaption_ = pendingCaption_;
    }
    pendingCaption_ = 0;
    ShowSelectionIfActive();
}

bool EDIT_TEXT_BLOCK_SESSION::UndoTo(uint32_t step) {
    bool moved = false;
    while (current_ > 0 && snapshots_[static_cast<size_t>(current_ - 1)]->step >= step) {
        --current_;
        RestoreFrom(*snapshots_[static_cast<size_t>(current_)]);
        moved = true;
    }
    if (moved)
        UndoToStep(step);
    ShowSelectionIfActive();
    lastCaption_ = 0;
    return moved;
}

bool EDIT_TEXT_BLOCK_SESSION::RedoTo(uint32_t step) {
    bool moved = false;
    // The snapshot the index stands on carries the step that leads out of it.
    while (current_ >= 0 && current_ < static_cast<int>(snapshots_.size()) - 1 &&
           snapshots_[static_cast<size_t>(current_)]->step <= step) {
        ++current_;
        RestoreFrom(*snapshots_[static_cast<size_t>(current_)]);
        moved = true;
    }
    if (moved)
        RedoToStep(step);
    ShowSelectionIfActive();
    lastCaption_ = 0;
    return moved;
}

void EDIT_TEXT_BLOCK_SESSION::ResetEditing() {
    Clear();
    SetAnchor(0, 0, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
    SetEditState(0);
    editState = frameMode = 0;
    anchor_ = caret_ = 0;
    caretBeforeBreak_ = false;
    drawingScale = 0;
    frameMoved = 0;
    insertionStyle_ = TextStyle();
    snapshots_.clear();
    current_ = -1;
    pendingCaption_ = lastCaption_ = 0;
}

void EDIT_TEXT_BLOCK_SESSION::ReplaceRange(int32_t caption, int from, int to, const WCHAR* units) {
    BeginCommand(caption);
    TEXTSTYLE_LISTELEM element;
    element.style = insertionStyle_;
    const int inserted = InsertText(from, to, units ? &element : nullptr, nullptr, units, 1, 0);
    Place();
    SetSelection(from + inserted, from + inserted, true, false);
    EndCommand(false);
}

bool EDIT_TEXT_BLOCK_SESSION::HandleKey(uint32_t key, bool shift, bool ctrl) {
    if (!(key & TextEditKey::Virtual)) {
        if (key != 0x09 && key != 0x0D && key < 0x20)
            return false;
        const WCHAR unit[2] = {static_cast<WCHAR>(key), 0};
        ReplaceRange(TextEditCaption::Typing, SelectionStart(), SelectionEnd(), unit);
        return true;
    }
    const bool empty = anchor_ == caret_;
    switch (key) {
    case TextEditKey::Backspace:
        if (empty && caret_ == 0)
            return true;
        ReplaceRange(TextEditCaption::Typing, empty ? CaretStopBefore(caret_ - 1) : SelectionStart(),
                     empty ? caret_ : SelectionEnd(), nullptr);
        return true;
    case TextEditKey::Delete:
        if (empty && caret_ == GetSize())
            return true;
        ReplaceRange(TextEditCaption::DeleteForward, empty ? caret_ : SelectionStart(),
                     empty ? CaretStopAfter(caret_ + 1) : SelectionEnd(), nullptr);
        return true;
    case TextEditKey::Left: {
        int target = CaretStopBefore(caret_ - 1);
        if (ctrl) {
            int start = 0, end = 0;
            WordBounds(caret_, start, end);
            target = start;
            if (caret_ == start) {
                int i = CaretStopBefore(caret_ - 1);
                while (i > 0 && (*this)[i] <= 0x20)
                    i = CaretStopBefore(i - 1);
                WordBounds(i, target, end);
            }
        }
        if (shift)
            SetSelection(anchor_, target, true, false);
        else if (!empty)
            SetSelection(SelectionStart(), SelectionStart(), true, false);
        else
            SetSelection(target, target, true, false);
        return true;
    }
    case TextEditKey::Right: {
        int target = CaretStopAfter(caret_ + 1);
        if (ctrl) {
            int start = 0, end = 0;
            WordBounds(caret_, start, end);
            target = end;
            if (caret_ == end)
                WordBounds(CaretStopAfter(caret_ + 1), start, target);
        }
        if (shift)
            SetSelection(anchor_, target, true, false);
        else if (!empty)
            SetSelection(SelectionEnd(), SelectionEnd(), true, false);
        else
            SetSelection(target, target, true, false);
        return true;
    }
    case TextEditKey::Up:
    case TextEditKey::Down: {
        const Position at = PositionOfIndex(caret_, caretBeforeBreak_);
        const POINT point{at.point.x, key == TextEditKey::Up ? at.lineTop + 1 : at.lineBottom - 1};
        bool pastEnd = false;
        const int target = CharIndexFromPoint(point, false, &pastEnd);
        SetSelection(shift ? anchor_ : target, target, true, pastEnd);
        return true;
    }
    case TextEditKey::Home: {
        const int target = ctrl ? 0 : SegmentStartOf(SelectionStart(), caretBeforeBreak_);
        SetSelection(shift ? anchor_ : target, target, true, false);
        return true;
    }
    case TextEditKey::End: {
        const int target = ctrl ? GetSize() : SegmentEndOf(SelectionEnd(), caretBeforeBreak_);
        SetSelection(shift ? anchor_ : target, target, true, true);
        return true;
    }
    default:
        return false;
    }
}

bool EDIT_TEXT_BLOCK_SESSION::Cut() {
    BeginCommand(TextEditCaption::Cut);
    const bool cut = CutSelection();
    Place();
    EndCommand(!cut);
    return cut;
}

bool EDIT_TEXT_BLOCK_SESSION::Paste() {
    BeginCommand(TextEditCaption::Paste);
    const bool pasted = PasteClipboard();
    Place();
    EndCommand(!pasted);
    return pasted;
}

bool EDIT_TEXT_BLOCK_SESSION::InsertTextCommand(const char* text8, const WCHAR* textW, bool parse) {
    BeginCommand(TextEditCaption::Paste);
    const bool inserted = ReplaceSelection(text8, textW, parse);
    Place();
    EndCommand(!inserted);
    return inserted;
}

void EDIT_TEXT_BLOCK_SESSION::ApplyStyleCommand(int32_t caption, const TextStyle& style, const TEXT_STYLE_MASK& mask,
                                                int mode) {
    BeginCommand(caption);
    ApplyStyle(style, mask, mode);
    EndCommand(false);
}
