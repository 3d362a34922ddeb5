#pragma once
// Thread priorities in place of SetThreadPriority and GetThreadPriority: a thread is named by the system's number
// for it, and a level becomes the thread's nice value, five steps a level from the process's own (lowest +10,
// highest -10, kept within what the system knows). Lowering a thread's priority is always allowed; raising it needs
// the user's rights, and a refused change leaves the thread as it was.

#include <cstdint>

inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;

// The system's number of the calling thread.
int32_t CurrentThreadNumber();
// Applies the level (another value counts as normal) to the thread; false when the system refused it or there is
// no such thread.
bool SetThreadPriorityLevel(int32_t thread, int level);
// The thread's level as the system reports it (the nearest one); normal when there is no such thread.
int GetThreadPriorityLevel(int32_t thread);
