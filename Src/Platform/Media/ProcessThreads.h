#pragma once
// The threads of this process as the system lists them, so that a host can let the threads a plug-in starts reach
// their first wait before it frees the plug-in (some plug-ins stop such a thread only once it has begun to run).
#include <vector>

namespace Lv2 {

// The ids of this process's threads, sorted.
std::vector<long> ProcessThreadIds();
// Waits, at most timeoutMs, until every thread not in before is waiting or gone.
void WaitForNewThreadsToSettle(const std::vector<long>& before, int timeoutMs);

} // namespace Lv2
