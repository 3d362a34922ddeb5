// The window core against bare Qt: posted messages through our queue to a window procedure against posted Qt
// events to a QObject, and repainting a large self-drawn window from its backing image against a QWidget that
// paints a QImage of the same size.

#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Runs two pairs of benchmarks, each side doing the same amount of work. The message pair zeroes
// one shared counter at the start of an iteration, posts and drains in batches, and reports an
// error unless the count ends at exactly kMessages. The repaint pair prepares its window before
// the timing loop, so that just the repaint is timed. A window has to be made before the baselines
// run, because that brings up the application object they rely on.
constexpr int kMessages = 1000000;
// Must divide kMessages evenly: 1,000 batches of 1,000 give the expected 1,000,000, while batches
// of 300 would deliver 1,000,200 and fail the check.
constexpr int kBatch = 1000;
constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

long delivered = 0;

// Counts WM_USER alone, so messages from creating, showing or destroying the window reach the
// default handling without disturbing the total.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++delivered;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class Counter : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++delivered;
            return true;
        }
        return QObject::event(e);
    }
};

HWND MakeWindow(const WCHAR* className, int width, int height, DWORD style) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, u"bench", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

void PostedMessagesOurs(benchmark::State& state) {
    HWND window = MakeWindow(u"ScvBenchQueue", 10, 10, WS_POPUP);
    MSG msg;
    // Empties the queue of whatever creating the window left there, before timing starts.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    for (auto _ : state) {
        delivered = 0;
        for (int sent = 0; sent < kMessages; sent += kBatch) {
            for (int i = 0; i < kBatch; ++i)
                PostMessageW(window, WM_USER, static_cast<WPARAM>(i), 0);
            // PeekMessageW returns false on an empty queue instead of waiting, which ends the
            // drain.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        if (delivered != kMessages)
            state.SkipWithError("messages lost");
    }
    DestroyWindow(window);
}

void PostedMessagesBaseline(benchmark::State& state) {
    Counter counter;
    for (auto _ : state) {
        delivered = 0;
        for (int sent = 0; sent < kMessages; sent += kBatch) {
            // Qt takes ownership of a posted event and deletes it after delivery, so it must come
            // from the heap.
            for (int i = 0; i < kBatch; ++i)
                QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
        }
        if (delivered != kMessages)
            state.SkipWithError("events lost");
    }
}

void RepaintOurs(benchmark::State& state) {
    HWND window = MakeWindow(u"ScvBenchPaint", kWidth, kHeight, WS_POPUP | WS_VISIBLE);
    HDC dc = GetDC(window);
    // As a COLORREF (0x00bbggrr) this is red 0x99, green 0x66, blue 0x33, the colour ImageWidget
    // fills with.
    WindowCore::FillSolid(dc, RECT{0, 0, kWidth, kHeight}, 0x336699);
    ReleaseDC(window, dc);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    for (auto _ : state)
        WindowCore::FlushWindow(window);
    DestroyWindow(window);
}

class ImageWidget : public QWidget {
public:
    ImageWidget() : image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        image.fill(QColor(0x99, 0x66, 0x33));
        // Tells Qt that paintEvent covers the whole widget, so no background is erased first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kWidth, kHeight);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }
    QImage image;
};

void RepaintBaseline(benchmark::State& state) {
    ImageWidget widget;
    widget.show();
    QCoreApplication::processEvents();
    // repaint() paints at once, whereas update() would merge requests until the event loop runs.
    for (auto _ : state)
        widget.repaint();
}

} // namespace

int main(int argc, char** argv) {
    // The window core makes the application; the baselines use the same one.
    DestroyWindow(MakeWindow(u"ScvBenchStart", 1, 1, WS_POPUP));
    benchmark::RegisterBenchmark("PostPeekDispatch 1M/ours", PostedMessagesOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PostPeekDispatch 1M/baseline", PostedMessagesBaseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Repaint 2000x1500/ours", RepaintOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Repaint 2000x1500/baseline", RepaintBaseline)->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv);
}
