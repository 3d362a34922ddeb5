// The Qt side of the window core: one widget per window, kept in step with the window's state, and an input
// filter that turns every mouse and key event into a queued message before any widget sees it.

#include "Platform/Mfc/WindowInternals.h"

#include "Platform/Mfc/QtText.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/InstanceChannel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace WindowCore {
namespace {

// The dynamic property under which CreateWidget stores a window's handle on its widget. HandleOf
// reads it back and ReleaseWidget removes it.
const char kHandleProperty[] = "scvWindow";

// Walks up from the object to the nearest ancestor that carries a handle, so an event at an inner
// part, such as a list's viewport or a combo box's edit field, counts for the whole control. Null
// when nothing up the chain belongs to a window.
HWND HandleOf(QObject* object) {
    for (QObject* o = object; o; o = o->parent()) {
        QVariant v = o->property(kHandleProperty);
        if (v.isValid())
            return reinterpret_cast<HWND>(v.value<quintptr>());
    }
    return nullptr;
}

int VirtualKey(const QKeyEvent* e) {
    return VirtualKeyOfQtKey(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
}

// The buttons are those still held after the event, as Qt reports them: releasing the left button
// alone gives no MK_LBUTTON.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

// Whether a control's default handling wants the original Qt event (it lets the widget do the work).
bool WantsOriginal(Kind kind) {
    return kind == Kind::ComboBox || kind == Kind::ScrollBar || kind == Kind::Trackbar;
}

// One instance watches each widget that CreateWidget makes, together with its inner parts.
// Returning true ends Qt's handling of the event, returning false lets the widget have it. Mouse
// and key events leave here through PostInput, with a clone of the event where the control may
// still need it.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        case QEvent::ShortcutOverride:
            return KeepKeysInDialog(object, event);
        // The window system's request to close becomes a posted WM_CLOSE, and the Qt event is
        // ignored so that the widget stays open until the program decides. Objects that are not
        // top-level windows of the core keep Qt's own handling.
        case QEvent::Close: {
            HWND h = HandleOf(object);
            if (h && Find(h) && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) {
                PostMessageW(h, WM_CLOSE, 0, 0);
                event->ignore();
                return true;
            }
            return false;
        }
        default:
            return false;
        }
        if (PassesThrough(object) || ScrollsItself(object, event))
            return false;
        HWND h = HandleOf(object);
        if (!h || !Find(h))
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return Key(h, static_cast<QKeyEvent*>(event));
        return Mouse(h, object, event);
    }

private:
    // A field of several lines scrolls its text itself, by its bars and by the wheel.
    static bool ScrollsItself(QObject* object, QEvent* event) {
        // Keys are not left to the field: they go on as messages, like those of the other
        // controls.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return false;
        bool bar = false;
        // The climb meets a scroll bar before the field that owns it. A press on the bar therefore
        // gives true, a press on the text gives false, and a wheel turn over either gives true. A
        // bar outside such a field ends at false.
        for (QObject* o = object; o; o = o->parent()) {
            bar = bar || qobject_cast<QScrollBar*>(o) != nullptr;
            if (qobject_cast<QPlainTextEdit*>(o))
                return bar || event->type() == QEvent::Wheel;
        }
        return false;
    }
    // Inside a dialog every key goes to the dialog manager, mnemonics included: no Qt shortcut of a button, a
    // group box or another window takes it first.
    static bool KeepKeysInDialog(QObject* object, QEvent* event) {
        // Qt offers a key as a shortcut override before it delivers it. Accepting the override
        // makes Qt send the key as an ordinary press, which comes back through eventFilter and
        // reaches Key. Nothing is posted for the override itself.
        HWND h = HandleOf(object);
        if (!h || !Find(h) || PassesThrough(object) || KindOf(GetAncestor(h, GA_ROOT)) != Kind::Dialog)
            return false;
        event->accept();
        return true;
    }

    // Updates the key state first, then chooses the target and queues the message. A key without a
    // virtual key code changes no state of its own but is still posted, with code 0.
    static bool Key(HWND h, QKeyEvent* e) {
        int vk = VirtualKey(e);
        bool down = e->type() == QEvent::KeyPress;
        if (vk)
            SetKeyDown(vk, down);
        // The modifiers are taken from the event's flags as well, so that a Shift, Ctrl or Alt
        // pressed or released while no key event came through here is brought up to date by the
        // next key.
        SetKeyDown(VK_SHIFT, e->modifiers() & Qt::ShiftModifier);
        SetKeyDown(VK_CONTROL, e->modifiers() & Qt::ControlModifier);
        SetKeyDown(VK_MENU, e->modifiers() & Qt::AltModifier);
        // An open popup menu takes the keys without taking the focus. A dialog the desktop made active while the
        // focus stayed in a window it disables (a modal dialog shown as the main window came up) takes them itself.
        HWND focus = GetFocus();
        // The focus is dropped only when it lies under a different top-level window and that
        // window is disabled. Focus in another enabled window still receives the key.
        if (focus && GetAncestor(focus, GA_ROOT) != GetAncestor(h, GA_ROOT) &&
            !IsWindowEnabled(GetAncestor(focus, GA_ROOT)))
            focus = nullptr;
        // The order matters: an open popup menu first, then the focus window, and the window that
        // got the event when there is no usable focus.
        HWND target = KindOf(h) == Kind::MenuPopup ? h : focus ? focus : h;
        bool alt = e->modifiers() & Qt::AltModifier;
        UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // The low word is the repeat count of 1; bit 30 says the key was down before and bit 31
        // that it is being released. A first press gives 1, an auto-repeated press 0x40000001 and
        // a release 0xC0000001.
        LPARAM lParam = 1 | (down ? 0 : (static_cast<LPARAM>(3) << 30)) | (e->isAutoRepeat() ? (1 << 30) : 0);
        // Qt's event ends with its delivery while the message waits in the queue, so a clone
        // travels with it.
        PostInput(target, message, static_cast<WPARAM>(vk), lParam, e->clone());
        return true;
    }

    // Translates one mouse or wheel event. The key states and the cursor position are recorded
    // before the hook is asked, so they are current even when the hook swallows the message.
    static bool Mouse(HWND h, QObject* object, QEvent* event) {
        QPointF global;
        WPARAM keys = 0;
        UINT message = 0;
        if (event->type() == QEvent::Wheel) {
            auto* e = static_cast<QWheelEvent*>(event);
            global = e->globalPosition();
            // The wheel's turn goes into the high word. The cast to WORD keeps a negative turn
            // within sixteen bits: -120 becomes 0xFF88, so the value holds 0xFF880000 plus the key
            // flags.
            keys = MouseKeys(e->buttons(), e->modifiers()) |
                   (static_cast<WPARAM>(static_cast<WORD>(e->angleDelta().y())) << 16);
            message = WM_MOUSEWHEEL;
        } else {
            auto* e = static_cast<QMouseEvent*>(event);
            global = e->globalPosition();
            keys = MouseKeys(e->buttons(), e->modifiers());
            bool left = e->button() == Qt::LeftButton, right = e->button() == Qt::RightButton;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
                break;
            case QEvent::MouseButtonRelease:
                message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
                break;
            case QEvent::MouseButtonDblClick:
                message = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
                break;
            default:
                message = WM_MOUSEMOVE;
            }
            SetKeyDown(VK_LBUTTON, e->buttons() & Qt::LeftButton);
            SetKeyDown(VK_RBUTTON, e->buttons() & Qt::RightButton);
            SetKeyDown(VK_SHIFT, e->modifiers() & Qt::ShiftModifier);
            SetKeyDown(VK_CONTROL, e->modifiers() & Qt::ControlModifier);
            // Alt too, as a key event sets it: a click with Alt held reads it held.
            SetKeyDown(VK_MENU, e->modifiers() & Qt::AltModifier);
            // A window class without double clicks gets a second press instead.
            if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK) {
                Window* w = Find(h);
                // Each double-click message lies two above the press of the same button: 0x203 for
                // the left button becomes 0x201, and 0x206 for the right one becomes 0x204.
                if (w && !(w->cls->style & CS_DBLCLKS))
                    message -= 2;
            }
        }
        (void)object;
        POINT screen{static_cast<LONG>(global.x()), static_cast<LONG>(global.y())};
        SetLastCursor(screen);
        // A window that captured the mouse gets its messages even when the pointer is over another
        // window.
        HWND target = GetCapture() ? GetCapture() : h;
        POINT client = screen;
        if (message == WM_MOUSEWHEEL) {
            // The wheel follows the focus and not the pointer or the capture, and its point stays
            // in screen coordinates. The other messages carry a point in the target's client area.
            target = GetFocus() ? GetFocus() : h;
        } else {
            ScreenToClient(target, &client);
        }
        // Both coordinates are packed as sixteen-bit words. Under capture a point may lie left of
        // or above the target, and -5 is then stored as 0xFFFB, so the receiver has to read the
        // words as signed.
        LPARAM lParam = message == WM_MOUSEWHEEL ? MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))
                                                 : MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
        if (MouseHookTakes(message, screen))
            return true;
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        // Sent at once and not queued, so the target can react to the coming press before the
        // press message arrives. While the mouse is captured it is not sent, and its answer is not
        // used.
        if (press && !GetCapture())
            SendMessageW(target, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
        // The handlers called above may have destroyed the target. The event is then consumed
        // without posting anything.
        if (!Find(target))
            return true;
        // The original event goes along only for controls that let their widget do the work, and
        // only when the message stays with the window the event hit. After a redirection by
        // capture or focus the event's own position would belong to another widget.
        QEvent* original = WantsOriginal(KindOf(target)) && target == h ? event->clone() : nullptr;
        PostInput(target, message, keys, lParam, original);
        return true;
    }
};

// Made at the first use and never deleted, so a widget can keep it installed for as long as it
// lives.
InputFilter& Filter() {
    static InputFilter* filter = new InputFilter;
    return *filter;
}

// The widget of a window that the program draws: its paint event only copies the backing image.
class SelfDrawnWidget : public QWidget {
public:
    // Qt does not erase the background before painting, because the image covers the client area.
    // Mouse tracking brings move events with no button held, which plain widgets do not get by
    // default.
    explicit SelfDrawnWidget(QWidget* parent, HWND handle) : QWidget(parent), handle_(handle) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // Without a backing image the background colour is painted; without a window, after its
    // release, that is all that happens. The edit feedback is drawn last so that it lies over the
    // picture.
    void paintEvent(QPaintEvent*) override {
        Window* w = Find(handle_);
        QPainter painter(this);
        if (!w || !w->backing) {
            painter.fillRect(rect(), palette().window());
            if (w)
                PaintEditFeedback(handle_, painter, MenuBarHeight(*w));
            return;
        }
        // Cairo may hold drawing back. The flush completes it in memory before the pixels are read
        // directly.
        cairo_surface_flush(reinterpret_cast<cairo_surface_t*>(w->backing));
        auto* s = reinterpret_cast<cairo_surface_t*>(w->backing);
        // The image wraps the surface's memory without copying it, which is enough because it is
        // used before this method returns. The stride has to come from Cairo, whose rows may be
        // longer than four bytes for each pixel.
        QImage image(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                     cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
                     QImage::Format_ARGB32_Premultiplied);
        // The backing holds the client area, which begins below the menu bar, so it is drawn that
        // far down.
        painter.drawImage(0, MenuBarHeight(*w), image);
        PaintEditFeedback(handle_, painter, MenuBarHeight(*w));
    }
    // Input methods show their candidates at the caret and commit composed text as characters.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImCursorRectangle)
            return CaretRectFor(handle_);
        // Composing text is offered only while the window has a caret.
        if (query == Qt::ImEnabled)
            return !CaretRectFor(handle_).isNull();
        return QWidget::inputMethodQuery(query);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        const QString text = event->commitString();
        // Each UTF-16 unit becomes its own WM_CHAR, so a character beyond the basic plane arrives
        // as two messages, the high surrogate first. Text still being composed is not reported.
        for (const QChar unit : text)
            PostMessageW(handle_, WM_CHAR, unit.unicode(), 1);
        event->accept();
    }
    // The window manager may place a window elsewhere than asked (a title bar kept on the screen): the rectangle
    // follows it, so that screen points still map onto the window's client area.
    void moveEvent(QMoveEvent*) override {
        Window* w = Find(handle_);
        // While the core itself moves the widget, the rectangle is already the source of the
        // change and must not be written back. A child is skipped because its rectangle is
        // relative to the parent's client area and its widget is shifted by the menu bar.
        if (!w || w->syncing || !isWindow())
            return;
        const QRect g = geometry();
        w->rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    void resizeEvent(QResizeEvent*) override {
        Window* w = Find(handle_);
        // The same guard as in moveEvent: only a resize of a top-level window that came from
        // outside the core is taken over.
        if (!w || w->syncing || !isWindow())
            return;
        QRect g = geometry();
        w->rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
        if (w->menuBar)
            w->menuBar->setGeometry(0, 0, g.width(), MenuBarHeight(*w));
        // Read after the rectangle was updated, since the client size follows from it. The program
        // then hears the new size through the queue, and the whole client area is marked for
        // drawing.
        const RECT client = ClientRect(*w);
        PostMessageW(handle_, WM_SIZE, 0,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        InvalidateRect(handle_, nullptr, TRUE);
    }

private:
    // The handle is kept instead of a pointer to the window: Qt deletes the widget later than the
    // window goes, and Find then answers null.
    HWND handle_;
};

// A dialog whose template gives no sizing border keeps its size, with no minimise or maximise button.
bool FixedSize(const Window& w) {
    return w.cls->kind == Kind::Dialog && !(w.style & WS_CHILD) && !(w.style & WS_THICKFRAME);
}

QFont QtFont(const LOGFONTW& d) {
    QFont font(QString::fromUtf16(d.lfFaceName));
    // No height is the default font object's.
    const LONG height = d.lfHeight ? d.lfHeight : FontDescriptionOf(GetDefaultFontObject())->lfHeight;
    // A negative height is the character height and is used as it stands: -12 gives 12 pixels. A
    // positive one is first tried as the pixel size and then scaled by the cell it produces: 16
    // with a measured cell of 20 gives 16 * 16 / 20 = 12.8, so 13.
    font.setPixelSize(static_cast<int>(std::abs(height)));
    // A positive height is the cell height, ascent plus descent.
    if (height > 0)
        if (const int cell = QFontMetrics(font).height(); cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    // A weight of 0 asks for no particular one and leaves the font's default. Others are held to
    // the 1 to 1000 that Qt accepts.
    if (d.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(d.lfWeight, 1, 1000)));
    font.setItalic(d.lfItalic != 0);
    // A fixed pitch asked for keeps columns of text lined up, in the face named or the system's fixed face.
    if ((d.lfPitchAndFamily & 3) == FIXED_PITCH) {
        font.setFixedPitch(true);
        // The hint guides Qt's choice of a substitute when the named face is not installed.
        font.setStyleHint(QFont::TypeWriter);
        if (d.lfFaceName[0] == 0)
            font.setFamily(QStringLiteral("monospace"));
    }
    font.setUnderline(d.lfUnderline != 0);
    font.setStrikeOut(d.lfStrikeOut != 0);
    return font;
}

// A static text with a mnemonic ('&' before a character; "&&" is '&' itself) as rich text with the character
// underlined, as buttons show theirs; null for a text without one.
QString MnemonicRichText(const std::u16string& text, DWORD style) {
    if ((style & SS_NOPREFIX) || text.find(u'&') == std::u16string::npos)
        return {};
    QString rich;
    for (size_t i = 0; i < text.size(); ++i) {
        // "&File" gives "<u>F</u>ile". In "A && B" the first '&' is skipped and the second shown
        // without a line under it. An '&' at the very end has nothing to mark and stays as itself.
        const bool marked = text[i] == u'&' && i + 1 < text.size() && text[i + 1] != u'&';
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        // Escaping keeps characters such as '<' from being read as markup once the label shows
        // rich text.
        const QString c = ToQ(text.substr(i, 1)).toHtmlEscaped();
        rich += marked                      ? QStringLiteral("<u>") + c + QStringLiteral("</u>")
                : c == QStringLiteral("\n") ? QStringLiteral("<br>")
                                            : c;
    }
    return rich;
}

// Makes the Qt widget that stands for a control, or returns null for a window that is drawn by the
// program; CreateWidget then makes a SelfDrawnWidget. The new widget has no handle property, event
// filter or content yet.
QWidget* MakeControlWidget(Window& w, QWidget* parent) {
    DWORD type = w.style & BS_TYPEMASK;
    switch (w.cls->kind) {
    case Kind::Button:
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
            auto* box = new QCheckBox(parent);
            box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            return box;
        }
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            auto* radio = new QRadioButton(parent);
            radio->setAutoExclusive(false); // the dialog's group rules decide
            return radio;
        }
        if (type == BS_GROUPBOX)
            return new QGroupBox(parent);
        // An owner-drawn button is a self-drawn window: its parent draws it.
        if (type == BS_OWNERDRAW)
            return nullptr;
        return new QPushButton(parent);
    case Kind::Edit: {
        // A field of several lines shows its lines, wrapped at its width; its text comes from the control.
        if (w.style & ES_MULTILINE) {
            auto* lines = new QPlainTextEdit(parent);
            // Read-only towards Qt whatever the style says: SyncText is what puts text into it.
            lines->setReadOnly(true);
            lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            lines->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            return lines;
        }
        // A field of a read-only style shows as one.
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(w.style & ES_READONLY);
        return edit;
    }
    case Kind::Static: {
        auto* label = new QLabel(parent);
        // Text statics wrap at word ends within their width, as the dialog's layout expects.
        const DWORD type = w.style & SS_TYPEMASK;
        label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
        return label;
    }
    case Kind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // The low two bits hold the combo box type. A drop-down and a simple box can be typed
        // into; CBS_DROPDOWNLIST, with both bits set, cannot.
        combo->setEditable((w.style & 0x3) == CBS_DROPDOWN || (w.style & 0x3) == CBS_SIMPLE);
        HWND h = w.handle;
        // Qt emits this signal for a choice made by the user, not for an index set by the program.
        // The handle is captured instead of the window, which may be gone when the signal comes.
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [h](int index) {
            Window* cw = Find(h);
            if (!cw || cw->syncing)
                return;
            // The core's selection is set before the parent is told, so a parent that asks for it
            // during the notification gets the new row.
            SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            NotifyParent(h, CBN_SELCHANGE);
        });
        return combo;
    }
    case Kind::ListBox:
        return new QListWidget(parent);
    case Kind::ListView: {
        // An owner-drawn list is a self-drawn window: its parent draws the rows.
        if (w.style & LVS_OWNERDRAWFIXED)
            return nullptr;
        auto* table = new QTableWidget(parent);
        table->verticalHeader()->hide();
        // Lowered before the row height is set, so that the style's own minimum does not stand in
        // the way of a low row.
        table->verticalHeader()->setMinimumSectionSize(1);
        table->verticalHeader()->setDefaultSectionSize(ListViewState::kRowHeight);
        table->horizontalHeader()->setFixedHeight(ListViewState::kHeaderHeight);
        table->horizontalHeader()->setStretchLastSection(false);
        // The table only displays the core's rows: it offers no editing, and a click marks a whole
        // row.
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        return table;
    }
    case Kind::TreeView: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        tree->setIndentation(TreeViewIndent());
        tree->setUniformRowHeights(true);
        tree->setRootIsDecorated(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        return tree;
    }
    case Kind::ScrollBar:
    case Kind::Trackbar: {
        bool vertical = w.cls->kind == Kind::ScrollBar ? (w.style & SBS_VERT) : (w.style & TBS_VERT);
        QAbstractSlider* slider = nullptr;
        if (w.cls->kind == Kind::ScrollBar)
            slider = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
        else
            slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
        HWND h = w.handle;
        const bool scrollBar = w.cls->kind == Kind::ScrollBar;
        // Qt emits this signal once the slider position has moved but before the value follows,
        // which leaves room to correct the position here. User actions become scroll messages to
        // the parent; changes made by the core are held off by the syncing flag.
        QObject::connect(
            slider, &QAbstractSlider::actionTriggered, slider, [h, slider, vertical, scrollBar](int action) {
                Window* sw = Find(h);
                if (!sw || sw->syncing)
                    return;
                // An action without a code of its own is reported as a finished move to a
                // position.
                WORD code = SB_THUMBPOSITION;
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    code = SB_LINEDOWN;
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    code = SB_LINEUP;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    code = SB_PAGEDOWN;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    code = SB_PAGEUP;
                    break;
                case QAbstractSlider::SliderMove:
                    code = SB_THUMBTRACK;
                    break;
                case QAbstractSlider::SliderToMinimum:
                    // A trackbar has no top or bottom codes here, so a jump to either end is
                    // reported as a position.
                    code = scrollBar ? SB_TOP : SB_THUMBPOSITION;
                    break;
                case QAbstractSlider::SliderToMaximum:
                    code = scrollBar ? SB_BOTTOM : SB_THUMBPOSITION;
                    break;
                default:
                    break;
                }
                int position = slider->sliderPosition();
                if (scrollBar) {
                    // A scroll bar moves only when its owner sets the position; a dragged thumb shows where it is.
                    sw->control.trackPosition = position;
                    // A step or page is undone on the widget. With the bar at 10, a click on the
                    // arrow proposes 11; the widget goes back to 10 and the parent gets
                    // SB_LINEDOWN with 10, and it is the parent that then sets 11.
                    if (code != SB_THUMBTRACK) {
                        position = sw->control.position;
                        sw->syncing = true;
                        slider->setSliderPosition(position);
                        sw->syncing = false;
                    }
                } else {
                    // A trackbar moves by itself, so its new position is stored before the parent
                    // hears of it.
                    sw->control.position = position;
                }
                if (sw->parent)
                    SendMessageW(sw->parent, vertical ? WM_VSCROLL : WM_HSCROLL,
                                 MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(h));
            });
        // Letting go of a dragged thumb ends the scroll: first the final position, then
        // SB_ENDSCROLL. Trackbars do not get this handler.
        if (scrollBar)
            QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [h, vertical]() {
                Window* sw = Find(h);
                if (!sw || sw->syncing || !sw->parent)
                    return;
                // The parent and the position are copied first because the first message may
                // destroy the scroll bar, and the window record with it.
                const HWND parent = sw->parent;
                const int position = sw->control.trackPosition;
                const LPARAM bar = reinterpret_cast<LPARAM>(h);
                const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
                SendMessageW(parent, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)), bar);
                // The closing message is sent only if the bar survived the first one.
                if (Find(h))
                    SendMessageW(parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), bar);
            });
        return slider;
    }
    case Kind::Progress:
        return new QProgressBar(parent);
    default:
        return nullptr;
    }
}

} // namespace

// Makes the one QApplication when it is first needed and returns at once afterwards. The
// environment variables have to be set before the object is built, since Qt reads them while
// starting.
void EnsureApplication() {
    if (qApp)
        return;
    // Headless runs without a display get the offscreen platform instead of failing.
    if (!EnvironmentNamesDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps its runtime files in the user's runtime folder; a session without one gets ours.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(UserRuntimeFolder()));
    // QApplication keeps references to the count and the argument array, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "scorvo";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Closing the last widget must not end Qt's event loop: whether the program ends is decided by
    // its own messages.
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's windows hear when it becomes the active application or stops being it.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        // Hidden and suspended states are passed over, so the windows hear only of gaining or
        // losing activity.
        if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive)
            SendToTopLevelWindows(WM_ACTIVATEAPP, state == Qt::ApplicationActive, 0);
    });
}

// Gives the primary screen without panels and docks. False when there is no application, no real
// display or no screen, and also for an empty area, where the rectangle has been written all the
// same.
bool PlatformWorkArea(RECT& area) {
    if (!qApp || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect g = screen->availableGeometry();
    // Right and bottom lie one past the last pixel, which is why they are summed from the size: an
    // area at 0, 27 of 1920 by 1053 gives 0, 27, 1920, 1080.
    area = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    return g.width() > 0 && g.height() > 0;
}

// Builds the widget, ties it to the window and copies the window's whole state into it. The widget
// starts hidden; SyncVisible shows it.
void CreateWidget(Window& w) {
    EnsureApplication();
    QWidget* parent = nullptr;
    // Only a child window is placed inside another widget. An owned popup stays a top-level window
    // and is tied to its owner in SyncVisible.
    if ((w.style & WS_CHILD) && w.parent)
        if (Window* p = Find(w.parent))
            parent = p->widget;
    QWidget* widget = MakeControlWidget(w, parent);
    if (!widget) {
        widget = new SelfDrawnWidget(parent, w.handle);
        // A dialog lets Qt fill its background first, so transparent parts of its image show that
        // background.
        if (w.cls->kind == Kind::Dialog)
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (!parent) {
        // A popup menu grabs the mouse and the keys while it is open and closes at a click outside it.
        if (w.cls->kind == Kind::MenuPopup)
            widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        else if (FixedSize(w))
            widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        else
            widget->setWindowFlags(w.cls->kind == Kind::Dialog ? Qt::Dialog : Qt::Window);
        if (!w.text.empty())
            widget->setWindowTitle(ToQ(w.text));
    }
    // The handle goes on before the filter is installed, so that the filter can match any event it
    // sees to the window.
    widget->setProperty(kHandleProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(w.handle)));
    widget->installEventFilter(&Filter());
    // Viewports, scroll bars and edit fields receive events in their own right, so a filter on the
    // outer widget alone would miss them. Parts that Qt creates after this point are not covered
    // by the loop.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(&Filter());
    // Replaces the control's own policy: Tab does not move Qt's focus onto it, a click does.
    widget->setFocusPolicy(Qt::ClickFocus);
    // Must come before the calls below, since the Sync functions return at once while the window
    // has no widget.
    w.widget = widget;
    SyncGeometry(w);
    SyncEnabled(w);
    SyncText(w);
    SyncToolTip(w);
    SyncFont(w);
    SyncControl(w);
    SyncMenuBar(w);
    // Hiding it explicitly matters for a child: Qt would otherwise show it along with its parent,
    // whatever its style says.
    widget->setVisible(false);
}

// Moves the widget under the parent the window now has. A window without a widget gets one first,
// already in the right place.
void ReparentWidget(Window& w) {
    QWidget* widget = w.widget;
    if (!widget) {
        CreateWidget(w);
        SyncVisible(w);
        return;
    }
    QWidget* parent = nullptr;
    if ((w.style & WS_CHILD) && w.parent)
        if (Window* p = Find(w.parent))
            parent = p->widget;
    w.syncing = true;
    // Changing the parent hides the widget and drops its top-level flag. The flag is therefore set
    // again for a window without a parent, and SyncVisible at the end brings the widget back.
    widget->setParent(parent);
    if (!parent)
        widget->setWindowFlag(w.cls->kind == Kind::Dialog ? Qt::Dialog : Qt::Window, true);
    w.syncing = false;
    SyncGeometry(w);
    SyncVisible(w);
}

// Puts the window's rectangle onto the widget. The syncing flag keeps the move and resize events
// this causes from writing the rectangle back.
void SyncGeometry(Window& w) {
    if (!w.widget)
        return;
    w.syncing = true;
    int height = w.rect.bottom - w.rect.top;
    // A combo box's height in a template counts its drop-down list; the box itself is one line high.
    if (auto* combo = qobject_cast<QComboBox*>(w.widget.data()))
        height = std::min(height, combo->sizeHint().height());
    if (FixedSize(w))
        w.widget->setFixedSize(w.rect.right - w.rect.left, height);
    // A child's place is in its parent's client area, which starts below the parent's menu bar.
    const Window* parent = (w.style & WS_CHILD) ? Find(w.parent) : nullptr;
    // With a menu bar 24 high in the parent, a child at top 10 is placed at 34.
    const int top = parent ? MenuBarHeight(*parent) : 0;
    w.widget->setGeometry(w.rect.left, w.rect.top + top, w.rect.right - w.rect.left, height);
    if (w.menuBar)
        w.menuBar->setGeometry(0, 0, w.rect.right - w.rect.left, MenuBarHeight(w));
    w.syncing = false;
}

// Raises the widget when its window stands first among its parent's children, which is the front.
// Other changes of the order leave Qt's stacking as it is.
void SyncStacking(Window& w) {
    const Window* parent = w.parent ? Find(w.parent) : nullptr;
    if (w.widget && parent && !parent->children.empty() && parent->children.front() == w.handle)
        w.widget->raise();
}

void SyncVisible(Window& w) {
    if (!w.widget)
        return;
    w.syncing = true;
    // A menu bar that does not exist yet is tried for again before the window comes up.
    if ((w.style & WS_VISIBLE) && !w.menuBar)
        SyncMenuBar(w);
    // An owned window stays in front of its owner, as the window system keeps it.
    if ((w.style & WS_VISIBLE) && w.owner && w.widget->isWindow())
        if (Window* owner = Find(w.owner); owner && owner->widget) {
            // Asking for the id makes Qt create the native window. Without it windowHandle could
            // still be null and the owner could not be set.
            w.widget->winId();
            owner->widget->winId();
            if (QWindow* own = w.widget->windowHandle())
                own->setTransientParent(owner->widget->windowHandle());
        }
    // A window that can be resized keeps the minimum size it answers.
    if ((w.style & WS_VISIBLE) && w.widget->isWindow() && !FixedSize(w)) {
        // Starts at zero, so a window that does not answer gets no minimum. An answer of 400 by 0
        // limits the width alone.
        MINMAXINFO limits{};
        SendMessageW(w.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
            w.widget->setMinimumSize(std::max<int>(0, limits.ptMinTrackSize.x),
                                     std::max<int>(0, limits.ptMinTrackSize.y));
    }
    // Only a top-level window that is being shown without activation needs the keyboard handed
    // back.
    const bool keepActive = w.showInactive && w.widget->isWindow() && (w.style & WS_VISIBLE);
    // Qt's focus window may be a dialog just closed: then the core's active window, the focus's window or the owner.
    QWindow* active = keepActive ? QGuiApplication::focusWindow() : nullptr;
    if (active && !active->isVisible())
        active = nullptr;
    // The first candidate with a usable window wins: once active is set, the rest are not looked
    // up. A candidate whose native window does not exist yet leaves it null, and the next one is
    // tried.
    for (HWND candidate : {GetActiveWindow(), GetFocus(), w.owner})
        if (Window* core = keepActive && !active ? Find(candidate) : nullptr; core && core->widget)
            active = core->widget->window()->windowHandle();
    // Qt reads the attribute while showing the window, so it is set before setVisible.
    if (w.widget->isWindow())
        w.widget->setAttribute(Qt::WA_ShowWithoutActivating, w.showInactive);
    w.widget->setVisible((w.style & WS_VISIBLE) != 0);
    // The offscreen platform activates every window it shows: the keyboard goes back to the window that had it. A
    // desktop's window manager honours the attribute itself, and activating the owner there would raise it over
    // the window just shown.
    if (active && active != w.widget->windowHandle() && active->isVisible() &&
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        active->requestActivate();
    w.syncing = false;
}

void SyncEnabled(Window& w) {
    if (w.widget)
        w.widget->setEnabled(!(w.style & WS_DISABLED));
}

// Shows the window's text in the way its widget allows. The order of the tests counts: a top-level
// window takes it as its title whatever its class, and a colour swatch is caught before ordinary
// labels.
void SyncText(Window& w) {
    QWidget* widget = w.widget;
    if (!widget)
        return;
    w.syncing = true;
    QString text = ToQ(w.text);
    if (widget->isWindow())
        widget->setWindowTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
        g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(widget); l && w.control.swatch) {
        // The colour is stored with red in the lowest byte: 0x00204080 has red 0x80, green 0x40
        // and blue 0x20, and is named "#804020".
        const COLORREF c = w.control.swatchColour;
        l->setText(QString());
        l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                             .arg(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name()));
    } else if (auto* l = qobject_cast<QLabel*>(widget)) {
        const QString rich = MnemonicRichText(w.text, w.style);
        // The format is set outright because a label left to guess would read plain text that
        // looks like markup as HTML.
        l->setTextFormat(rich.isNull() ? Qt::PlainText : Qt::RichText);
        l->setText(rich.isNull() ? text : rich);
    } else if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        // Setting the text moves the cursor and drops the undo steps, so an unchanged text is left
        // alone.
        if (e->text() != text)
            e->setText(text);
        // Qt takes a start and a length: a selection from 2 to 5 is passed as 2 and 3.
        e->setSelection(w.control.selStart, w.control.selEnd - w.control.selStart);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        QString plain = text;
        // The widget gives its lines back with a single "\n". Without this step a text with "\r\n"
        // would differ at each comparison, and the field would be refilled and scrolled to the top
        // every time.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (lines->toPlainText() != plain)
            lines->setPlainText(plain);
    } else if (auto* c = qobject_cast<QComboBox*>(widget); c && c->isEditable())
        c->setEditText(text);
    w.syncing = false;
}

void SyncToolTip(Window& w) {
    if (w.widget)
        w.widget->setToolTip(ToQ(w.toolTip));
}

namespace {

// Fills the table again from the core's list state. While redrawing is turned off nothing is
// touched, and the next sync with it on catches up.
void SyncListView(QTableWidget& table, const Window& w) {
    const ListViewState& v = w.control.listView;
    if (!w.control.redraw)
        return;
    table.clearContents();
    table.setColumnCount(static_cast<int>(v.columns.size()));
    table.setRowCount(static_cast<int>(v.rows.size()));
    for (int c = 0; c < table.columnCount(); ++c) {
        const ListViewColumn& column = v.columns[static_cast<size_t>(c)];
        auto* title = new QTableWidgetItem(ToQ(column.title));
        const Qt::Alignment align = column.format == LVCFMT_RIGHT    ? Qt::AlignRight
                                    : column.format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
        title->setTextAlignment(align | Qt::AlignVCenter);
        table.setHorizontalHeaderItem(c, title);
        table.setColumnWidth(c, column.width);
        for (int r = 0; r < table.rowCount(); ++r) {
            const ListViewRow& row = v.rows[static_cast<size_t>(r)];
            // A row may have fewer cells than there are columns; the rest are shown empty.
            auto* cell = new QTableWidgetItem(
                static_cast<size_t>(c) < row.cells.size() ? ToQ(row.cells[static_cast<size_t>(c)]) : QString());
            cell->setTextAlignment(align | Qt::AlignVCenter);
            // The flag for checking by the user is left out, so a check mark changes only through
            // the core's state.
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The check mark is kept as a state image number in bits 12 to 15: 1 is the empty box
            // and 2 the checked one. A state of 0x2000 shifted by 12 gives 2, so the row is
            // checked.
            if (c == 0 && (v.exStyle & LVS_EX_CHECKBOXES))
                cell->setCheckState(((row.state & LVIS_STATEIMAGEMASK) >> 12) >= 2 ? Qt::Checked : Qt::Unchecked);
            table.setItem(r, c, cell);
        }
    }
    table.clearSelection();
    // The rows are added to the selection one by one, so several can be selected together.
    for (int r = 0; r < table.rowCount(); ++r)
        if (v.rows[static_cast<size_t>(r)].state & LVIS_SELECTED && table.columnCount() > 0)
            table.selectionModel()->select(table.model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (w.control.top >= 0 && w.control.top < table.rowCount() && table.columnCount() > 0)
        table.scrollToItem(table.item(w.control.top, 0), QAbstractItemView::PositionAtTop);
    // Comes last because bringing the top row into view may scroll sideways as well.
    table.horizontalScrollBar()->setValue(v.scrollX);
}

// An image of an image list as the widgets show it; an empty icon for none.
QIcon ImageListIcon(HIMAGELIST list, int index) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!ImageListPixels(list, index, width, height, pixels))
        return QIcon();
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, static_cast<qsizetype>(width) * 4,
                       QImage::Format_ARGB32_Premultiplied);
    // The image above only borrows the vector's memory, which is freed at the return, so the
    // picture is copied first.
    return QIcon(QPixmap::fromImage(image.copy()));
}

// The tree is made again from the control's items; the rows keep the control's height.
void SyncTreeView(QTreeWidget& tree, const Window& w) {
    const TreeViewState& t = w.control.treeView;
    if (!w.control.redraw)
        return;
    // CLR_INVALID means that no colour was set; the palette then stays as it is.
    if (t.background != CLR_INVALID) {
        QPalette palette = tree.palette();
        const COLORREF c = t.background;
        palette.setColor(QPalette::Base, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        tree.setPalette(palette);
    }
    // Deletes the old nodes, so pointers to them from an earlier sync are no longer valid.
    tree.clear();
    QTreeWidgetItem* selected = nullptr;
    QTreeWidgetItem* topItem = nullptr;
    std::vector<QTreeWidgetItem*> marked;
    std::map<TreeItemHandle, QTreeWidgetItem*> made;
    const auto rows = TreeViewRows(w);
    // A std::function because the lambda calls itself for the children. Each call makes one level
    // in order, and a null parent puts the nodes at the top of the tree.
    std::function<void(QTreeWidgetItem*, const std::vector<TreeItemHandle>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<TreeItemHandle>& level) {
            for (TreeItemHandle h : level) {
                const TreeViewItem& item = *t.items.Get(h);
                auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
                node->setText(0, ToQ(item.text));
                node->setSizeHint(0, QSize(0, t.itemHeight));
                if (t.images)
                    node->setIcon(0, ImageListIcon(t.images, h == t.caret ? item.selectedImage : item.image));
                made[h] = node;
                if (h == t.caret)
                    selected = node;
                if (item.state & TVIS_SELECTED)
                    marked.push_back(node);
                // The target of a drag stands out from the selection.
                if (h == t.dropTarget)
                    node->setBackground(0, tree.palette().brush(QPalette::Mid));
                add(node, item.children);
                node->setExpanded(item.state & TVIS_EXPANDED);
            }
        };
    add(nullptr, t.roots);
    // The caret item becomes current first and the other selected items follow, since making an
    // item current replaces the selection.
    if (selected) {
        tree.setCurrentItem(selected);
        selected->setSelected(true);
    }
    for (QTreeWidgetItem* node : marked)
        node->setSelected(true);
    // The top position counts rows in the order TreeViewRows lists them, and the handle in that
    // row leads to its node. If no node was made for it the lookup gives null and the tree is not
    // scrolled.
    if (w.control.top >= 0 && w.control.top < static_cast<int>(rows.size()))
        topItem = made[rows[static_cast<size_t>(w.control.top)].first];
    if (topItem)
        tree.scrollToItem(topItem, QAbstractItemView::PositionAtTop);
}

} // namespace

// Copies the control's state into its widget. The two owner-drawn kinds have no such widget and
// are only marked for drawing again.
void SyncControl(Window& w) {
    QWidget* widget = w.widget;
    if (!widget)
        return;
    if (w.cls->kind == Kind::ListView && (w.style & LVS_OWNERDRAWFIXED)) {
        if (w.control.redraw)
            InvalidateRect(w.handle, nullptr, FALSE);
        return;
    }
    if (w.cls->kind == Kind::Button && (w.style & BS_TYPEMASK) == BS_OWNERDRAW) {
        InvalidateRect(w.handle, nullptr, FALSE);
        return;
    }
    // Qt signals changes made here just as it does the user's. The flag makes the handlers set up
    // in MakeControlWidget ignore them, so the parent is not told of its own changes.
    w.syncing = true;
    const ControlState& c = w.control;
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setCheckState(c.check == BST_CHECKED         ? Qt::Checked
                           : c.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
    else if (auto* radio = qobject_cast<QRadioButton*>(widget))
        radio->setChecked(c.check == BST_CHECKED);
    else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        push->setDown(c.pushed);
        push->setDefault(w.cls->kind == Kind::Button && (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (c.redraw) {
            combo->clear();
            for (const ListEntry& e : c.entries)
                combo->addItem(ToQ(e.text));
            // An index of -1 shows no entry as chosen.
            combo->setCurrentIndex(c.current);
            // Clearing the list and setting the index overwrite the edit field, so the window's
            // text is put back.
            if (combo->isEditable())
                combo->setEditText(ToQ(w.text));
        }
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        SyncListView(*table, w);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        SyncTreeView(*tree, w);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // The rows selected are the list box's own: the widget only shows them.
        list->setSelectionMode((w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? QAbstractItemView::MultiSelection
                                                                               : QAbstractItemView::SingleSelection);
        if (c.redraw) {
            list->clear();
            for (const ListEntry& e : c.entries) {
                list->addItem(ToQ(e.text));
                list->item(list->count() - 1)->setSizeHint(QSize(0, c.itemHeight));
            }
            // Makes the row current without selecting it. Which rows are selected is taken from
            // the entries just below.
            if (c.current >= 0 && c.current < list->count())
                list->setCurrentRow(c.current, QItemSelectionModel::NoUpdate);
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(c.entries[static_cast<size_t>(i)].selected);
            if (c.top >= 0 && c.top < list->count())
                list->scrollToItem(list->item(c.top), QAbstractItemView::PositionAtTop);
        }
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        const int page = static_cast<int>(c.page);
        // The maximum counts the page, while Qt's is the last position the thumb can reach: 0 to
        // 99 with a page of 10 gives 99 - 10 + 1 = 90. A page longer than the range would fall
        // below the minimum and is held there, so the bar cannot move.
        slider->setRange(c.minimum, page > 0 ? std::max(c.minimum, c.maximum - page + 1) : c.maximum);
        if (page > 0)
            slider->setPageStep(page);
        // Set after the range, because Qt forces a value into the range in force at that moment.
        slider->setValue(c.position);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(c.minimum, c.maximum);
        bar->setValue(c.position);
    }
    w.syncing = false;
}

// Finds the row under a client point, by the widget if it is a list, otherwise by counting. The
// counted row can lie past the last entry, so the caller has to compare it with the number of
// rows.
int ListRowAt(const Window& w, int x, int y) {
    const ControlState& c = w.control;
    // With top 3 and rows 16 high, y = 45 gives 3 + 45 / 16 = 5. A point above the area gives -1,
    // and a height of 0 is counted as 1 to avoid dividing by it.
    const int counted = y < 0 ? -1 : c.top + y / std::max(1, c.itemHeight);
    auto* list = qobject_cast<QListWidget*>(w.widget.data());
    if (!list)
        return counted;
    POINT screen{x, y};
    ClientToScreen(w.handle, &screen);
    // The rows lie in the viewport, which the frame sets off from the widget's corner, so the
    // point goes through screen coordinates.
    const QModelIndex index = list->indexAt(list->viewport()->mapFromGlobal(QPoint(screen.x, screen.y)));
    return index.isValid() ? index.row() : counted;
}

void ReleaseWidget(Window& w) {
    if (w.backing) {
        cairo_surface_destroy(reinterpret_cast<cairo_surface_t*>(w.backing));
        // Cleared at once, so that a paint still to come finds no image and does not read freed
        // memory.
        w.backing = nullptr;
    }
    if (QWidget* widget = w.widget) {
        // An invalid value removes the property. Events that still reach the widget no longer lead
        // to the released handle.
        widget->setProperty(kHandleProperty, QVariant());
        widget->hide();
        // Deleted later: the widget may be the one whose event is being handled right now.
        widget->deleteLater();
    }
    w.widget = nullptr;
}

void FocusWidget(Window& w) {
    if (w.widget)
        w.widget->setFocus(Qt::OtherFocusReason);
}

void ShowKeyboardFocus(Window& w) {
    if (!w.widget)
        return;
    // The styles draw a focus mark only in a window whose focus was moved by the keyboard.
    w.widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w.widget->update();
}

void SyncFont(Window& w) {
    if (!w.widget)
        return;
    const LOGFONTW* description = w.font ? FontDescriptionOf(w.font) : nullptr;
    // A window without a font, or with one that has no description, gets the application's default
    // font.
    w.widget->setFont(description ? QtFont(*description) : QFont());
}

// Measures the average letter width and the height of a font, the units in which dialog templates
// give their sizes. A null font means the default one.
SIZE FontBaseUnits(HFONT font) {
    EnsureApplication();
    const LOGFONTW* description = FontDescriptionOf(font ? font : GetDefaultFontObject());
    const QFontMetrics metrics(description ? QtFont(*description) : QFont());
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 and then halving with 1 added rounds the average of the 52 letters: a total
    // of 390 gives 15, then 16 / 2 = 8, where 390 / 52 is 7.5.
    return SIZE{(letters / 26 + 1) / 2, metrics.height()};
}

// The paint is only scheduled, so several calls before the event loop runs again end in one paint.
void RepaintWidget(Window& w) {
    if (w.widget)
        w.widget->update();
}

} // namespace WindowCore

// Compares whole family names without regard to case: "arial" finds "Arial", while "Arial Narrow"
// does not count as it. A null or empty name is not installed.
BOOL IsFontFamilyInstalled(LPCWSTR face) {
    if (!face || !face[0])
        return FALSE;
    const QString name = QString::fromUtf16(face);
    for (const QString& family : QFontDatabase::families())
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}
