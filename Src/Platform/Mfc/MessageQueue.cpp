// Our own message queue. Posted messages come first, then input that Qt delivered (each input event becomes a
// queued message before anything sees it, so that it can be peeked), then paint requests, then timers. Qt's
// own events are pumped only when no posted message is waiting. Any thread may post (the MIDI input posts to
// windows); everything else belongs to the thread that reads the queue, which a post wakes while it waits.

#include "Platform/Mfc/DoubleClick.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Win32/HandleRegistry.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_set>

namespace WindowCore {
namespace {

struct TimerEntry {
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    std::chrono::steady_clock::time_point due;
    bool queued = false;
};

using EventRegistry = HandleRegistry<std::unique_ptr<QEvent>>;
struct HookEntry {
    int kind;
    HOOKPROC proc;
};
using HookRegistry = HandleRegistry<HookEntry>;

// What any thread may touch, under the lock: the posted messages, the windows that take them, the thread that reads
// them and how that thread is woken while it waits (the condition without Qt, Qt's event dispatcher with it).
struct Posted {
    std::mutex lock;
    std::deque<MSG> messages;
    uint64_t count = 0; // posts so far, to tell whether any came since the reader last looked
    std::unordered_set<HWND> windows;
    DWORD reader = 0;
    std::condition_variable arrived;
    QAbstractEventDispatcher* sleeping = nullptr;
};

Posted& P() {
    static Posted posted;
    return posted;
}

// The reader's side.
// A point read and written whole from any thread: both coordinates in one word, which every compiler keeps lock-free.
class AtomicPoint {
public:
    POINT load() const {
        const uint64_t v = bits.load();
        return POINT{static_cast<LONG>(static_cast<uint32_t>(v)), static_cast<LONG>(static_cast<uint32_t>(v >> 32))};
    }
    operator POINT() const { return load(); }
    AtomicPoint& operator=(POINT p) {
        bits.store(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) | static_cast<uint64_t>(static_cast<uint32_t>(p.y))
                                                                           << 32);
        return *this;
    }

private:
    std::atomic<uint64_t> bits{0};
};

// An input message with the keys as they were when it was made.
struct InputMessage {
    MSG msg;
    KeyStates keys;
};

struct Queue {
    uint64_t postsSeen = 0;
    std::deque<InputMessage> input;
    // The Qt events of the input messages waiting, by the handle each message carries.
    EventRegistry events;
    // The event of the input message retrieved last: its default handling may need it at dispatch.
    DWORD currentEvent = 0;
    std::unique_ptr<QEvent> current;
    std::vector<TimerEntry> timers;
    // The message filter and mouse hooks; the newest of a kind is called first.
    HookRegistry hooks;
    bool quit = false;
    int quitCode = 0;
    DWORD lastTime = 0;
    AtomicPoint lastPos; // posts from any thread carry it
    std::map<std::u16string, UINT> registered;
    QWidget* passThrough = nullptr;
    DWORD dispatching = 0; // the input event of the message being dispatched
};

Queue& Q() {
    static Queue queue;
    return queue;
}

// The hooks of a kind, oldest first.
std::vector<HookRegistry::Handle> HookChain(int kind) {
    std::vector<HookRegistry::Handle> chain = Q().hooks.Handles();
    std::erase_if(chain, [kind](HookRegistry::Handle h) {
        const std::optional<HookEntry> entry = Q().hooks.Find(h);
        return !entry || entry->kind != kind;
    });
    return chain;
}

LRESULT CallNewestHook(int kind, int code, WPARAM wParam, LPARAM lParam) {
    const std::vector<HookRegistry::Handle> chain = HookChain(kind);
    const std::optional<HookEntry> newest = chain.empty() ? std::nullopt : Q().hooks.Find(chain.back());
    return newest ? newest->proc(code, wParam, lParam) : 0;
}

DWORD Now() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    if (window && m.hwnd != window && !IsChild(window, m.hwnd))
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

bool TakeFrom(std::deque<MSG>& queue, MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, window, first, last))
            continue;
        *msg = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

bool TakePosted(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    Posted& p = P();
    std::lock_guard hold(p.lock);
    Q().postsSeen = p.count;
    return TakeFrom(p.messages, msg, window, first, last, remove);
}

// An input message taken keeps its Qt event as the current one, and its keys become what GetKeyState tells.
bool TakeInput(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    Queue& q = Q();
    const auto it = std::find_if(q.input.begin(), q.input.end(),
                                 [&](const InputMessage& m) { return Matches(m.msg, window, first, last); });
    if (it == q.input.end())
        return false;
    *msg = it->msg;
    if (!remove)
        return true;
    SetMessageKeyStates(it->keys);
    q.input.erase(it);
    if (msg->lPrivate) {
        q.current = q.events.Free(msg->lPrivate).value_or(nullptr);
        q.currentEvent = msg->lPrivate;
    }
    return true;
}

// Posts a message and wakes the reader when it waits; false for a window that takes no posts.
bool Post(const MSG& message) {
    Posted& p = P();
    QAbstractEventDispatcher* sleeping;
    {
        std::lock_guard hold(p.lock);
        if (message.hwnd && !p.windows.contains(message.hwnd))
            return false;
        p.messages.push_back(message);
        ++p.count;
        sleeping = p.sleeping;
    }
    p.arrived.notify_all();
    if (sleeping)
        sleeping->wakeUp();
    return true;
}

// The calling thread reads the queue from now on, unless another thread does.
void BecomeReader() {
    Posted& p = P();
    std::lock_guard hold(p.lock);
    if (p.reader == 0)
        p.reader = GetCurrentThreadId();
}

bool TakeTimer(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
    if (!(first == 0 && last == 0) && (WM_TIMER < first || WM_TIMER > last))
        return false;
    auto now = std::chrono::steady_clock::now();
    for (TimerEntry& t : Q().timers) {
        if (t.due > now || (window && t.window != window && !IsChild(window, t.window)))
            continue;
        *msg = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), Now(), Q().lastPos.load(), 0};
        if (remove)
            t.due = now + std::chrono::milliseconds(t.interval);
        return true;
    }
    return false;
}

// Paint requests are kept on the windows; the oldest waiting window comes first.
std::vector<HWND> paintWaiting;

bool TakePaint(MSG* msg, HWND window, UINT first, UINT last) {
    if (!(first == 0 && last == 0) && (WM_PAINT < first || WM_PAINT > last))
        return false;
    for (auto it = paintWaiting.begin(); it != paintWaiting.end();) {
        Window* w = Find(*it);
        if (!w || !w->invalid) {
            it = paintWaiting.erase(it);
            continue;
        }
        // A hidden window waits: it is painted when it is shown.
        if (IsWindowVisible(*it) && (!window || *it == window || IsChild(window, *it))) {
            *msg = MSG{*it, WM_PAINT, 0, 0, Now(), Q().lastPos.load(), 0};
            return true;
        }
        ++it;
    }
    return false;
}

bool Retrieve(MSG* msg, HWND window, UINT first, UINT last, UINT remove, bool pumped) {
    Queue& q = Q();
    bool take = (remove & PM_REMOVE) != 0;
    if (TakePosted(msg, window, first, last, take))
        return true;
    if (!pumped)
        ProcessPlatformEvents();
    if (TakeInput(msg, window, first, last, take))
        return true;
    if (TakePosted(msg, window, first, last, take))
        return true;
    if (q.quit && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, Now(), q.lastPos.load(), 0};
        if (take)
            q.quit = false;
        return true;
    }
    if (TakePaint(msg, window, first, last))
        return true;
    return TakeTimer(msg, window, first, last, take);
}

// Waits until a timer is due, a message is posted after the reader last looked, or (with Qt) Qt has events.
void WaitForInput() {
    Queue& q = Q();
    auto next = std::chrono::steady_clock::time_point::max();
    for (const TimerEntry& t : q.timers)
        next = std::min(next, t.due);
    auto now = std::chrono::steady_clock::now();
    if (next <= now)
        return;
    Posted& p = P();
    std::unique_lock hold(p.lock);
    auto posted = [&] { return p.count != q.postsSeen; };
    if (!qApp) {
        if (next == std::chrono::steady_clock::time_point::max())
            p.arrived.wait(hold, posted);
        else
            p.arrived.wait_until(hold, next, posted);
        return;
    }
    if (posted())
        return;
    p.sleeping = QAbstractEventDispatcher::instance();
    hold.unlock();
    static QTimer* wake = nullptr;
    if (!wake) {
        wake = new QTimer(qApp);
        wake->setSingleShot(true);
    }
    if (next != std::chrono::steady_clock::time_point::max()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        wake->start(static_cast<int>(std::min<long long>(ms, 1 << 30)));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    hold.lock();
    p.sleeping = nullptr;
}

} // namespace

void ProcessPlatformEvents() {
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ResetQueue() {
    {
        Posted& p = P();
        std::lock_guard hold(p.lock);
        p.messages.clear();
        p.windows.clear();
        p.reader = 0;
        Q().postsSeen = p.count;
    }
    Queue& q = Q();
    q.input.clear();
    q.events.Clear();
    q.current.reset();
    q.currentEvent = 0;
    q.timers.clear();
    q.hooks.Clear();
    q.quit = false;
    paintWaiting.clear();
}

void AcceptPostsFor(HWND window) {
    Posted& p = P();
    std::lock_guard hold(p.lock);
    p.windows.insert(window);
}

void RemoveMessagesOf(HWND window) {
    {
        Posted& p = P();
        std::lock_guard hold(p.lock);
        p.windows.erase(window);
        std::erase_if(p.messages, [&](const MSG& m) { return m.hwnd == window; });
    }
    Queue& q = Q();
    std::erase_if(q.input, [&](const InputMessage& m) {
        if (m.msg.hwnd != window)
            return false;
        q.events.Free(m.msg.lPrivate);
        return true;
    });
    std::erase(paintWaiting, window);
}

void KillTimersOf(HWND window) {
    std::erase_if(Q().timers, [&](const TimerEntry& t) { return t.window == window; });
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, QEvent* event) {
    Queue& q = Q();
    MSG m{window, message, wParam, lParam, Now(), q.lastPos.load(), 0};
    if (event)
        m.lPrivate = q.events.Register(std::unique_ptr<QEvent>(event));
    q.input.push_back({m, CurrentKeyStates()});
}

bool MouseHookTakes(UINT message, POINT screen) {
    MSLLHOOKSTRUCT event{screen, 0, 0, Now(), 0};
    return CallNewestHook(WH_MOUSE_LL, HC_ACTION, message, reinterpret_cast<LPARAM>(&event)) != 0;
}

QEvent* CurrentInputEvent(const MSG* msg) {
    Queue& q = Q();
    DWORD id = msg ? msg->lPrivate : q.dispatching;
    return (id && id == q.currentEvent) ? q.current.get() : nullptr;
}

void DeliverToWidget(QWidget* widget, QEvent* event) {
    if (!widget || !event)
        return;
    Queue& q = Q();
    QWidget* before = q.passThrough;
    q.passThrough = widget;
    QCoreApplication::sendEvent(widget, event);
    q.passThrough = before;
}

bool PassesThrough(QObject* object) {
    return Q().passThrough && object == Q().passThrough;
}

void SetLastCursor(POINT p) {
    Q().lastPos = p;
}

void RequestPaint(HWND window) {
    if (std::find(paintWaiting.begin(), paintWaiting.end(), window) == paintWaiting.end())
        paintWaiting.push_back(window);
}

} // namespace WindowCore

using namespace WindowCore;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowPtr hold = Hold(window);
    if (!hold || hold->destroyed || !hold->proc)
        return 0;
    return hold->proc(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Post(MSG{window, message, wParam, lParam, Now(), Q().lastPos.load(), 0});
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        Posted& p = P();
        std::lock_guard hold(p.lock);
        if (threadId == 0 || threadId != p.reader)
            return FALSE;
    }
    return Post(MSG{nullptr, message, wParam, lParam, Now(), Q().lastPos.load(), 0});
}

void PostQuitMessage(int exitCode) {
    Q().quit = true;
    Q().quitCode = exitCode;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (!msg)
        return FALSE;
    BecomeReader();
    if (Retrieve(msg, window, first, last, remove, false)) {
        Q().lastTime = msg->time;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
    if (!msg)
        return -1;
    BecomeReader();
    while (!Retrieve(msg, window, first, last, PM_REMOVE, false))
        WaitForInput();
    Q().lastTime = msg->time;
    return msg->message != WM_QUIT;
}

BOOL WaitMessage() {
    BecomeReader();
    WaitForInput();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::u16string chars;
    QEvent* e = CurrentInputEvent(msg);
    const bool typed = e && e->type() == QEvent::KeyPress;
    if (typed) {
        QString text = static_cast<QKeyEvent*>(e)->text();
        chars.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
    }
    // A key with Alt may come without text; its character is still the dialogs' mnemonic.
    if (!typed || (chars.empty() && charMessage == WM_SYSCHAR)) {
        int vk = static_cast<int>(msg->wParam);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (vk >= 'A' && vk <= 'Z')
            chars = ctrl ? std::u16string(1, static_cast<char16_t>(vk - 'A' + 1))
                         : std::u16string(1, static_cast<char16_t>(shift ? vk : vk - 'A' + 'a'));
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            chars = std::u16string(1, static_cast<char16_t>(vk));
        else if (vk == VK_RETURN)
            chars = u"\r";
        else if (vk == VK_TAB)
            chars = u"\t";
        else if (vk == VK_ESCAPE)
            chars = u"\x1b";
        else if (vk == VK_BACK)
            chars = u"\b";
    }
    if (chars.empty())
        return FALSE;
    Posted& p = P();
    std::lock_guard hold(p.lock);
    // The characters come before anything else posted, as the key that made them came first.
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        p.messages.push_front(MSG{msg->hwnd, charMessage, *it, msg->lParam, msg->time, msg->pt, 0});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    Queue& q = Q();
    DWORD outer = q.dispatching;
    q.dispatching = msg->lPrivate;
    LRESULT result = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    q.dispatching = outer;
    if (msg->message == WM_PAINT)
        if (Window* w = Find(msg->hwnd); w && w->invalid)
            ValidateRect(msg->hwnd, nullptr); // a procedure that did not paint must not be asked again and again
    return result;
}

DWORD GetMessageTime() {
    return Q().lastTime;
}

DWORD GetMessagePos() {
    const POINT p = Q().lastPos;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

DWORD GetTickCount() {
    return Now();
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name)
        return 0;
    auto& registered = Q().registered;
    auto [it, added] = registered.emplace(name, static_cast<UINT>(0xC000 + registered.size()));
    return it->second;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    if (window && !Find(window))
        return 0;
    Queue& q = Q();
    if (!window) {
        static UINT_PTR nextId = 1;
        id = nextId++;
    }
    milliseconds = std::max<UINT>(milliseconds, 10);
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (TimerEntry& t : q.timers)
        if (t.window == window && t.id == id) {
            t.interval = milliseconds;
            t.proc = proc;
            t.due = due;
            return window ? 1 : id;
        }
    q.timers.push_back(TimerEntry{window, id, milliseconds, proc, due});
    return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Queue& q = Q();
    auto before = q.timers.size();
    std::erase_if(q.timers, [&](const TimerEntry& t) { return t.window == window && t.id == id; });
    Posted& p = P();
    std::lock_guard hold(p.lock);
    std::erase_if(p.messages,
                  [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
    return q.timers.size() != before;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
    if ((kind != WH_MSGFILTER && kind != WH_MOUSE_LL) || !proc)
        return nullptr;
    return static_cast<HHOOK>(HookRegistry::AsPointer(Q().hooks.Register(HookEntry{kind, proc})));
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    return Q().hooks.Free(HookRegistry::FromPointer(hook)).has_value();
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    // The next hook in the chain is the one of the same kind set before this one.
    const std::optional<HookEntry> entry = Q().hooks.Find(HookRegistry::FromPointer(hook));
    if (!entry)
        return 0;
    const std::vector<HookRegistry::Handle> chain = HookChain(entry->kind);
    auto it = std::find(chain.begin(), chain.end(), HookRegistry::FromPointer(hook));
    if (it == chain.end() || it == chain.begin())
        return 0;
    const std::optional<HookEntry> next = Q().hooks.Find(*std::prev(it));
    return next ? next->proc(code, wParam, lParam) : 0;
}

BOOL CallMsgFilterW(MSG* msg, int code) {
    return CallNewestHook(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next++;
    return id;
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = Q().lastPos.load();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Q().lastPos = POINT{x, y};
    return TRUE;
}

UINT GetDoubleClickTime() {
    // Without an application the platform's setting cannot be asked: the usual default.
    constexpr UINT kDefaultDoubleClickTime = 500;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return kDefaultDoubleClickTime;
    return static_cast<UINT>(QApplication::doubleClickInterval());
}
