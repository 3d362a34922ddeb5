/*
 * Keeps packets in a map ordered by time and then sequence, and writes the global list with two
 * tables drawn from the document's channel records to a file. Adding picks a free sequence number
 * at either end of the packets sharing a time, so walking the map from GetFirst through GetNext
 * yields playing order. The writer makes that same walk, converting times to milliseconds on
 * copies, so the list itself stays in ticks. Each chunk is written only if the one before it
 * succeeded, and the first nonzero status ends the work.
 */
#include "Mensor/Play/ScvPlayList.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint16_t kPlayListValueChunk = 6;
constexpr uint16_t kPlayListPairChunk = 7;
constexpr uint16_t kPlayListPacketChunk = 8;
constexpr int16_t kPlayListPairTail = 1;
constexpr int kChannelRecordBytes = 24;
// Index in 16-bit words, not bytes. The same word supplies the value table and the second half of
// each pair.
constexpr int kChannelValueWord = 2;     // byte 4
constexpr int kChannelPairFirstWord = 1; // bytes 2 and 4
constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr uint16_t kFlagClassMask = PlayPacketFlag::kValueModeMask;

// Existence is judged by the record's ChannelName entry, while its data is loaded under the
// Channel tag, so a record can exist and still load nothing.
bool ChannelRecordExists(uint16_t cmper) {
    return OtherInciExists(OtherTag::ChannelName, cmper, 0);
}

// The buffer is cleared first, so after a load that yields nothing the words read as 0 instead of
// stale stack data.
bool LoadChannelRecord(uint16_t cmper, int16_t (&words)[kChannelRecordBytes / 2]) {
    std::fill(std::begin(words), std::end(words), int16_t{0});
    return LoadOtherMultiInci(OtherTag::Channel, cmper, 0, words, kChannelRecordBytes) > 0;
}

// The loop runs over the entry's count, not the query's, so a query with count 0 still has its
// nonzero values compared. As zero is the wildcard, a query cannot ask specifically for a value of
// 0.
bool Matches(const PLAYPACKET& q, const PLAYPACKET& e) {
    if ((q.kind != 0 && q.kind != e.kind) || q.route != e.route || (q.count != 0 && q.count != e.count))
        return false;
    const uint16_t qClass = q.flags & kFlagClassMask;
    if (qClass != 0 && qClass != (e.flags & kFlagClassMask))
        return false;
    const int16_t qValues[] = {q.value1, q.value2, q.value3, q.value4};
    const int16_t eValues[] = {e.value1, e.value2, e.value3, e.value4};
    for (int i = 0; i < std::min<int>(e.count, kPlayPacketMaxCount); ++i)
        if (qValues[i] != 0 && qValues[i] != eValues[i])
            return false;
    return true;
}

// Playback ticks to milliseconds, halves away from zero; negative times start the performance.
int32_t PlayListFileTime(int32_t time, int32_t resolution) {
    // The end marker must pass unscaled to stay recognisable. A resolution of 0 returns the ticks
    // as they are, which avoids a division by zero.
    if (time == kPlayPacketEndTime || resolution == 0)
        return time;
    // At a resolution of 480, time 240 becomes 500 and time 1 becomes 2 (from 2.08). The product
    // is formed in double because time * 1000 can overflow 32 bits, and the clamp keeps the cast
    // in range when the resolution is below 1000.
    const double ms = std::round(static_cast<double>(std::max(time, 0)) * kMillisecondsPerSecond / resolution);
    return static_cast<int32_t>(std::clamp(ms, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// Writes one chunk: a head written first and rewritten with the length when the records are in.
template <typename Records> int WritePlayListChunk(MENSORFILE& file, uint16_t id, Records&& records) {
    int32_t start = 0;
    int status = file.Tell(start);
    if (status == 0)
        status = file.WriteChunkHeaderAt(start, id, 0, false);
    if (status == 0)
        status = records();
    int32_t end = 0;
    if (status == 0)
        status = file.Tell(end);
    // The length excludes the head itself: the value chunk's 128 records of two words give 512. If
    // the records fail, the head keeps its provisional length of 0 and the status goes back to the
    // caller.
    if (status == 0)
        status = file.WriteChunkHeaderAt(start, id, end - start - static_cast<int32_t>(sizeof(CHUNKHEADER)), true);
    return status;
}

int WriteWords(MENSORFILE& file, std::initializer_list<int16_t> words) {
    for (int16_t w : words)
        if (const int status = file.Write(&w, sizeof w); status != 0)
            return status;
    return 0;
}

int WritePlayListTo(MENSORFILE& file, const ScvPlayList& list) {
    const int32_t resolution = ScvResoMIDI();
    SCOREFILEHEADER header;
    int status = header.WriteFresh(file, kCurrentLayoutVersion);
    if (status != 0)
        return status;
    status = WritePlayListChunk(file, kPlayListValueChunk, [&] {
        int16_t values[kPlaybackTableEntries];
        GetPlaybackValueTable(values, kPlaybackTableEntries);
        for (int i = 0; i < kPlaybackTableEntries; ++i)
            if (const int s = WriteWords(file, {static_cast<int16_t>(i), values[i]}); s != 0)
                return s;
        return 0;
    });
    if (status == 0)
        status = WritePlayListChunk(file, kPlayListPairChunk, [&] {
            int16_t pairs[kPlaybackTableEntries][2];
            GetPlaybackPairTable(pairs);
            for (int i = 0; i < kPlaybackTableEntries; ++i)
                if (const int s =
                        WriteWords(file, {static_cast<int16_t>(i), pairs[i][0], pairs[i][1], kPlayListPairTail});
                    s != 0)
                    return s;
            return 0;
        });
    if (status == 0)
        status = WritePlayListChunk(file, kPlayListPacketChunk, [&] {
            // An empty list leaves a chunk of length 0, without even the end packet.
            if (list.IsEmpty())
                return 0;
            ScvPlayList::Iterator at;
            ScvPlayback entry;
            for (bool more = list.GetFirst(at, entry); more; more = list.GetNext(at, entry)) {
                PLAYPACKET p = entry.packet;
                p.time = PlayListFileTime(p.time, resolution);
                if (const int s = file.Write(&p, sizeof p); s != 0)
                    return s;
            }
            ScvPlayback end;
            end.packet.time = kPlayPacketEndTime;
            return file.Write(&end.packet, sizeof end.packet);
        });
    return status;
}

} // namespace

ScvPlayback::ScvPlayback() = default;

// The first packet at a time gets sequence 0. Appending two more at that time gives 1 and 2, and a
// following insert gets -1 and so comes before all three.
bool ScvPlayList::Add(const PLAYPACKET& packet, bool append) {
    int16_t sequence = 0;
    const auto first = entries.lower_bound({packet.time, std::numeric_limits<int16_t>::min()});
    if (first != entries.end() && first->first.first == packet.time) {
        if (append) {
            // The step back from the upper bound is valid because a packet at this time was just
            // found. It lands on the highest sequence in use.
            const int16_t last =
                std::prev(entries.upper_bound({packet.time, std::numeric_limits<int16_t>::max()}))->first.second;
            if (last == std::numeric_limits<int16_t>::max())
                return false;
            sequence = static_cast<int16_t>(last + 1);
        } else {
            if (first->first.second == std::numeric_limits<int16_t>::min())
                return false;
            sequence = static_cast<int16_t>(first->first.second - 1);
        }
    }
    entries.emplace(Key{packet.time, sequence}, ScvPlayback(packet));
    return true;
}

bool ScvPlayList::RemoveMatching(const PLAYPACKET& query) {
    // A query at 480 searches 479 to 481, and one at 0 searches 0 to 1. Both limits are adjusted
    // before the arithmetic could leave the range, so the largest time does not wrap round. The
    // earliest match in map order is removed, even when a later one has exactly the queried time.
    const int32_t from = std::max(query.time, int32_t{1}) - 1;
    const int32_t to = query.time == std::numeric_limits<int32_t>::max() ? query.time : query.time + 1;
    const auto end = entries.upper_bound({to, std::numeric_limits<int16_t>::max()});
    for (auto it = entries.lower_bound({from, std::numeric_limits<int16_t>::min()}); it != end; ++it)
        if (Matches(query, it->second.packet)) {
            entries.erase(it);
            return true;
        }
    return false;
}

// The iterator points into the map itself: adding packets leaves it valid, but removing its packet
// or clearing the list does not. When there is no packet, out is left unchanged.
bool ScvPlayList::GetFirst(Iterator& at, ScvPlayback& out) const {
    at = entries.begin();
    if (at == entries.end())
        return false;
    out = at->second;
    return true;
}

bool ScvPlayList::GetNext(Iterator& at, ScvPlayback& out) const {
    // Testing for the end before advancing lets a caller ask again after the last packet and
    // simply get false.
    if (at == entries.end() || ++at == entries.end())
        return false;
    out = at->second;
    return true;
}

bool ScvPlayList::Clear() {
    entries.clear();
    return true;
}

ScvPlayList& GlobalPlayList() {
    static ScvPlayList list;
    return list;
}

void GetPlaybackValueTable(int16_t* table, int count) {
    for (int i = 0; i < count; ++i) {
        const auto cmper = static_cast<uint16_t>(i + 1);
        int16_t words[kChannelRecordBytes / 2];
        // Slot 0 belongs to record 1. A missing record gives -1, while one that exists but loads
        // no data gives 0.
        table[i] = !ChannelRecordExists(cmper)       ? int16_t{-1}
                   : LoadChannelRecord(cmper, words) ? words[kChannelValueWord]
                                                     : int16_t{0};
    }
}

void GetPlaybackPairTable(int16_t (*pairs)[2]) {
    // Claimed slots are tracked separately because a record may itself hold -1, so the table's
    // values cannot tell whether a slot was filled.
    bool taken[kPlaybackTableEntries] = {};
    for (int i = 0; i < kPlaybackTableEntries; ++i)
        pairs[i][0] = pairs[i][1] = -1;
    for (int i = 1; i <= kPlaybackTableEntries; ++i) {
        const auto cmper = static_cast<uint16_t>(i);
        int16_t words[kChannelRecordBytes / 2];
        if (!ChannelRecordExists(cmper) || !LoadChannelRecord(cmper, words))
            continue;
        const int16_t b = words[0];
        // The record's first word picks the slot, and the range check protects both arrays. If
        // records 3 and 9 both hold 5 there, slot 5 keeps the pair of record 3, as the lower
        // number is visited first.
        if (b < 0 || b >= kPlaybackTableEntries || taken[b])
            continue;
        taken[b] = true;
        pairs[b][0] = words[kChannelPairFirstWord];
        pairs[b][1] = words[kChannelValueWord];
    }
}

// The global list is read during this call, so it must still hold the capture when the file is
// written.
bool WritePlayListFile(const MENSORFILE& file) {
    return WriteThroughTemporary(file, [](MENSORFILE& out) { return WritePlayListTo(out, GlobalPlayList()); }) == 0;
}
