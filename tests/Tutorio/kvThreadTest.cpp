/*
 * Checks the locks and threads of kvLib from several threads at once. The tests avoid fixed
 * sleeps: they wait on a counter that the other side raises, or join it, before they look at a
 * result. Thread bodies get a pointer to a small struct with the kvThread they run on and atomic
 * counters, through which the test sees how far they are. Most bodies end only on a certain signal
 * or a stop, so a test has to send it before the struct goes out of scope.
 */
#include "Tutorio/kvThread.h"
#include "Tutorio/kvMutex.h"

#include "Platform/Win32/ThreadPriority.h"

#include "support/CleanState.h"

#include <atomic>
#include <thread>

namespace {

using namespace kvLib;

class kvThreadTest : public CleanStateTest {};

// Whether another thread gets the mutex now.
bool OtherThreadGets(kvMutex& m) {
    // The question needs a thread of its own, because TryLock succeeds for the owner. The same
    // thread gives the mutex back at once, and the join comes before the result is read.
    bool got = false;
    std::thread other([&] {
        got = m.TryLock();
        if (got)
            m.Unlock();
    });
    other.join();
    return got;
}

TEST_F(kvThreadTest, MutexNeedsAsManyUnlocksAsLocks) {
    kvMutex m;
    m.Lock();
    EXPECT_TRUE(m.TryLock()) << "the owner gets it again at once";
    m.Lock();
    EXPECT_EQ(m.LockCount(), 3);
    // Three locks are held, so another thread is refused at 3, 2 and 1 and gets the mutex only
    // after the third unlock.
    for (int left = 3; left > 0; --left) {
        EXPECT_FALSE(OtherThreadGets(m)) << left << " locks held";
        m.Unlock();
    }
    EXPECT_TRUE(OtherThreadGets(m));
    m.Unlock(); // nothing held: nothing happens
    EXPECT_EQ(m.LockCount(), 0);
    // This unlock may run before or after the lock below. Either way it must do nothing, since the
    // calling thread owns nothing.
    std::thread stranger([&] { m.Unlock(); });
    m.Lock();
    stranger.join();
    EXPECT_EQ(m.LockCount(), 1) << "a thread that does not own it cannot release it";
    EXPECT_FALSE(OtherThreadGets(m));
    m.Unlock();
}

TEST_F(kvThreadTest, ReadersShareAndAWaitingWriterGoesFirst) {
    kvRWLock lock;
    // This read lock keeps the writer below waiting until the test lets it go.
    ASSERT_TRUE(lock.LockRead());
    EXPECT_TRUE(lock.TryLockRead(0)) << "readers share";
    lock.UnlockRead();
    std::atomic<bool> written{false};
    std::thread writer([&] {
        lock.LockWrite();
        written = true;
        lock.UnlockWrite();
    });
    // Goes on only when the writer is counted as waiting; before that a new reader would still be
    // let in.
    while (lock.WaitingWriters() == 0)
        std::this_thread::yield();
    // Has to come back even with -1: the writer waits for the read lock that this same thread
    // holds, so waiting here would never end.
    EXPECT_FALSE(lock.TryLockRead(-1)) << "a waiting writer holds off new readers";
    EXPECT_FALSE(lock.LockRead(0)) << "even with a reader inside";
    EXPECT_EQ(lock.WaitingReaders(), 0) << "a reader that gave up is no longer counted";
    EXPECT_EQ(lock.ActiveReaders(), 1);
    EXPECT_FALSE(written);
    lock.UnlockRead();
    writer.join();
    EXPECT_TRUE(written);
    ASSERT_TRUE(lock.LockWrite());
    // Asked by the thread that holds the write lock: unlike kvMutex, this lock does not let its
    // owner in a second time, neither to read nor to write.
    EXPECT_FALSE(lock.LockRead(0)) << "a writer inside";
    EXPECT_EQ(lock.WaitingReaders(), 0);
    EXPECT_FALSE(lock.LockWrite(0));
    lock.UnlockWrite();
    EXPECT_TRUE(lock.LockRead(0));
    lock.UnlockRead();
}

// Shared by the test and a thread body. The pointer is set before the start, since the body calls
// through it; the counters are atomic because both sides use them at once.
struct ThreadRun {
    kvThread* thread = nullptr;
    std::atomic<int> ended{0};
    std::atomic<int> started{0};
};

// Ends only on a stop request. The 7 is what Result must return after the run.
int32_t WaitsForStop(void* argument) {
    ThreadRun& run = *static_cast<ThreadRun*>(argument);
    ++run.started;
    run.thread->WaitStop(-1);
    ++run.ended;
    return 7;
}

int32_t WaitsForSignalOne(void* argument) {
    ThreadRun& run = *static_cast<ThreadRun*>(argument);
    run.thread->WaitSignal(-1, 1);
    ++run.ended;
    return 1;
}

TEST_F(kvThreadTest, ThreadSignalsStopsAndRestarts) {
    kvThread never;
    EXPECT_FALSE(never.Signal(1)) << "never started";
    EXPECT_FALSE(never.WaitSignal(0, 1));
    // A body that asks is told to stop when there is no run, so a thread that was never started
    // also answers true.
    EXPECT_TRUE(never.StopRequested());
    EXPECT_FALSE(never.IsRunning());

    kvThread t;
    ThreadRun run;
    run.thread = &t;
    ASSERT_TRUE(t.StartWithPriority(&WaitsForStop, kvThread::kAboveNormal, &run));
    EXPECT_EQ(t.GetPriority(), kvThread::kAboveNormal);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.StopRequested());
    // A start while the first run goes on waits for that run's end.
    ASSERT_TRUE(t.Start(&WaitsForStop, &run));
    EXPECT_EQ(run.ended, 1) << "the first run ended before the second started";
    EXPECT_FALSE(t.StopRequested()) << "a new run starts without the stop request";
    EXPECT_TRUE(t.StopAndWait(-1));
    EXPECT_EQ(run.ended, 2);
    EXPECT_EQ(t.Result(), 7);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.WaitSignal(-1, 2)) << "a thread that does not run: at once";
    EXPECT_TRUE(t.Signal(2)) << "true also when it does not run";

    // A body that waits for another signal does not end on the stop request.
    ASSERT_TRUE(t.Start(&WaitsForSignalOne, &run));
    // With no time to wait the call returns false, but the request it made stays.
    EXPECT_FALSE(t.StopAndWait(0));
    EXPECT_TRUE(t.StopRequested());
    EXPECT_TRUE(t.Signal(1));
    EXPECT_TRUE(t.StopAndWait(-1));
    EXPECT_EQ(run.ended, 3);
    EXPECT_TRUE(t.SetPriority(9));
    EXPECT_EQ(t.GetPriority(), kvThread::kNormal) << "other levels mean normal";
}

// The body stores level before it raises reports, so whoever sees a higher count also sees the
// level that belongs to it.
struct LevelRun {
    kvThread* thread = nullptr;
    std::atomic<int> level{99};
    std::atomic<int> reports{0};
};

// Tells the level the system gives the thread, again at each signal 1, until a stop.
int32_t ReportsItsLevel(void* argument) {
    LevelRun& run = *static_cast<LevelRun*>(argument);
    for (;;) {
        run.level = GetThreadPriorityLevel(CurrentThreadNumber());
        ++run.reports;
        run.thread->WaitSignal(-1, 1);
        // Looked at only after signal 1 has arrived, so a stop request alone does not wake this
        // body.
        if (run.thread->StopRequested())
            return 0;
    }
}

// The level the running thread reports after the next signal.
int ReportedLevel(LevelRun& run) {
    // Read before the signal is sent; taken afterwards it could already include the new report,
    // and the loop would never end.
    const int before = run.reports;
    run.thread->Signal(1);
    while (run.reports == before)
        std::this_thread::yield();
    return run.level;
}

void StopReporting(kvThread& t) {
    // The request has to come before the signal. The other way round the body could wake, find no
    // request, and wait for another signal 1 that does not come.
    t.RequestStop();
    t.Signal(1);
    ASSERT_TRUE(t.StopAndWait(-1));
}

TEST_F(kvThreadTest, ThePriorityIsTheThreadsOwnAtTheStartAndWhenChangedWhileItRuns) {
    kvThread t;
    LevelRun run;
    run.thread = &t;
    ASSERT_TRUE(t.StartWithPriority(&ReportsItsLevel, kvThread::kLowest, &run));
    while (run.reports == 0)
        std::this_thread::yield();
    EXPECT_EQ(run.level, kvThread::kLowest) << "set before the body runs";
    // Raising a priority needs the user's rights: refused, the thread runs on at its level, and the level is kept
    // for the next start all the same.
    const bool raised = t.SetPriority(kvThread::kBelowNormal);
    EXPECT_EQ(ReportedLevel(run), raised ? kvThread::kBelowNormal : kvThread::kLowest);
    EXPECT_EQ(t.GetPriority(), kvThread::kBelowNormal);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_TRUE(t.SetPriority(kvThread::kLowest)) << "lowering is always allowed";
    EXPECT_EQ(ReportedLevel(run), kvThread::kLowest);
    StopReporting(t);

    // Stored while the thread does not run, and the next run starts at it.
    EXPECT_TRUE(t.SetPriority(kvThread::kBelowNormal));
    // Reset while no thread runs, so that the loop below waits for a report of the new run and not
    // for an old one.
    run.reports = 0;
    ASSERT_TRUE(t.Start(&ReportsItsLevel, &run));
    while (run.reports == 0)
        std::this_thread::yield();
    EXPECT_EQ(run.level, kvThread::kBelowNormal);
    StopReporting(t);
    EXPECT_EQ(GetThreadPriorityLevel(0), kvThread::kNormal) << "no such thread";
    EXPECT_FALSE(SetThreadPriorityLevel(0, kvThread::kLowest));
}

// Kept outside the test because the thread let go by Kill goes on using them after its kvThread
// has forgotten it.
std::atomic<bool> released{false};
std::atomic<int> releasedEnded{0};

int32_t WaitsForRelease(void*) {
    while (!released)
        std::this_thread::yield();
    ++releasedEnded;
    return 0;
}

TEST_F(kvThreadTest, KillLetsTheThreadGoAndAStartAfterItRunsAfresh) {
    kvThread t;
    ASSERT_TRUE(t.Start(&WaitsForRelease, nullptr));
    // Kill does not end the body: the kvThread only lets go of it, and the loop runs on until
    // released is set.
    t.Kill();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.StopAndWait(0)) << "nothing left to wait for";
    ThreadRun second;
    second.thread = &t;
    ASSERT_TRUE(t.Start(&WaitsForStop, &second));
    // Waits until the second body has really begun, so the checks that follow are about a thread
    // at work.
    while (second.started == 0)
        std::this_thread::yield();
    EXPECT_TRUE(t.IsRunning());
    EXPECT_TRUE(t.StopAndWait(-1));
    EXPECT_EQ(second.ended, 1);
    EXPECT_EQ(releasedEnded, 0) << "the thread let go was not disturbed";
    // Lets the abandoned thread finish and waits for it, so that it does not go on spinning beside
    // later tests.
    released = true;
    while (releasedEnded == 0)
        std::this_thread::yield();
}

} // namespace
