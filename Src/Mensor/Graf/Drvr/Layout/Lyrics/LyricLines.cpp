#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricLines.h"

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

namespace {

// The lyric kinds in the order their default lines stack below the staff, with their texts.
struct StackedKind {
    int16_t assignTag;
    int16_t textTag;
};
constexpr StackedKind kStack[] = {
    {DetailTag::VerseLyricAssign, TextTag::Verse},
    {DetailTag::ChorusLyricAssign, TextTag::Chorus},
    {DetailTag::SectionLyricAssign, TextTag::Section},
};
constexpr int kStackSize = static_cast<int>(std::size(kStack));
// Lyric numbers are the low twelve bits of an assignment's text word.
constexpr uint16_t kLastLyricNumber = 0x0FFF;

// The kind's place in the stack, -1 for a tag that is no lyric kind.
int StackIndex(int16_t assignTag) {
    for (int k = 0; k < kStackSize; ++k)
        if (kStack[k].assignTag == assignTag)
            return k;
    return -1;
}

// Calls visit with each lyric number of the kind whose text holds something.
template <typename Visit> void ForEachLyricLine(const StackedKind& kind, Visit visit) {
    const auto tag = static_cast<uint16_t>(kind.textTag);
    for (uint16_t n = GetAdjacentTextNumber(tag, 0, true); n != 0 && n <= kLastLyricNumber;
         n = GetAdjacentTextNumber(tag, n, true)) {
        const char* text = GetTextBytes(tag, n);
        if (text && *text)
            visit(static_cast<int16_t>(n));
    }
}

bool HasLyricLines(const StackedKind& kind) {
    bool any = false;
    ForEachLyricLine(kind, [&](int16_t) { any = true; });
    return any;
}

// The offsets of the key's incidents by lyric number (the first of a number, as a lookup finds it).
std::map<int16_t, int32_t> LyricBaselinesOf(int16_t assignTag, int16_t staff) {
    std::map<int16_t, int32_t> out;
    BaselineRecord record;
    for (int16_t inci = 0; inci >= 0 && LoadBaselineIncident(record, assignTag, 0, staff, inci); ++inci)
        out.emplace(record.lyricNumber, record.offset);
    return out;
}

// The default line of the number under the lowest line of the kinds above (the first default lines without).
int32_t StackedLine(const std::optional<int32_t>& above, int16_t number) {
    const int32_t steps = number > 1 ? number - 1 : 0;
    return above ? *above + kLyricLineStep * (steps + 1) : kDefaultLyricBaseline + kLyricLineStep * steps;
}

// The lowest line on the staff (before the system's records) of the kinds stacked before kind k; none when they
// have no lines.
std::optional<int32_t> LowestLineAbove(int k, int16_t staff) {
    std::optional<int32_t> lowest;
    for (int i = 0; i < k; ++i) {
        const std::map<int16_t, int32_t> score = LyricBaselinesOf(kStack[i].assignTag, 0);
        const std::map<int16_t, int32_t> own = LyricBaselinesOf(kStack[i].assignTag, staff);
        std::optional<int32_t> kindLowest;
        ForEachLyricLine(kStack[i], [&](int16_t number) {
            const auto s = score.find(number);
            int32_t line = s != score.end() ? s->second : StackedLine(lowest, number);
            if (const auto o = own.find(number); o != own.end())
                line += o->second;
            kindLowest = std::min(kindLowest.value_or(line), line);
        });
        if (kindLowest)
            lowest = std::min(lowest.value_or(*kindLowest), *kindLowest);
    }
    return lowest;
}

} // namespace

int32_t DefaultLyricLineOffset(int16_t assignTag, int16_t staff, int16_t number) {
    const int k = StackIndex(assignTag);
    return StackedLine(k > 0 ? LowestLineAbove(k, staff) : std::nullopt, number);
}

int16_t LyricKindStackedAbove(int16_t assignTag) {
    const int k = StackIndex(assignTag);
    BaselineRecord record;
    if (k <= 0 || FindLyricBaseline(record, assignTag, 0, 0, 1) >= 0)
        return 0;
    for (int i = k - 1; i >= 0; --i)
        if (HasLyricLines(kStack[i]))
            return kStack[i].assignTag;
    return 0;
}

int32_t LyricLineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number) {
    if (StackIndex(assignTag) < 0)
        return StackedLine(std::nullopt, number);
    // The lyric kinds' baseline type is their assignment tag.
    BaselineRecord record;
    int32_t offset = FindLyricBaseline(record, assignTag, 0, 0, number) >= 0
                         ? record.offset
                         : DefaultLyricLineOffset(assignTag, staff, number);
    if (FindLyricBaseline(record, assignTag, 0, staff, number) >= 0)
        offset += record.offset;
    if (system > 0 && FindLyricBaseline(record, assignTag, system, staff, number) >= 0)
        offset += record.offset;
    return offset;
}
