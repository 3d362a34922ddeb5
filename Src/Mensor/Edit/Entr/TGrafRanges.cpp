// Walking a graph by voice and position group, and layout values over a range of positions.
#include "Mensor/Edit/Entr/TGraf.h"

void TGRAF::SetLayoutModeInRange(int32_t mode, int32_t from, int32_t to) {
    ForEachEntryIn(from, to, [mode](TENTRY& entry) { entry.layout.mode = mode; });
}

int16_t NextVoice2Entry(int index, int count, const TENTRY* entries) {
    for (int i = index + 1; entries && i < count && entries[i].IsValid(); ++i)
        if (entries[i].IsVoice2())
            return static_cast<int16_t>(i);
    return -1;
}

int GroupIndexTracker::Next(const TENTRY& entry) {
    for (Group& group : groups)
        if (group.position == entry.elldur && group.voice2 == entry.IsVoice2() && group.grace == entry.IsGrace())
            return ++group.count;
    groups.push_back({entry.elldur, entry.IsVoice2(), entry.IsGrace(), 0});
    return 0;
}
