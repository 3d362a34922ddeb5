#pragma once
// The playback list: the packets of a capture pass, kept in time order. Packets at one time keep the order they
// were appended and inserted in through a sequence number beside the time. One list for the program; a capture
// pass empties it at its start and hands it on at its end.

#include "Mensor/Play/PlayPacket.h"

#include <cstdint>
#include <map>
#include <utility>

struct MENSORFILE;

class ScvPlayback {
public:
    ScvPlayback();
    explicit ScvPlayback(const PLAYPACKET& p) : packet(p) {}
    virtual ~ScvPlayback() = default;

    PLAYPACKET packet;
};

class ScvPlayList {
public:
    using Key = std::pair<int32_t, int16_t>; // time, sequence
    using Iterator = std::map<Key, ScvPlayback>::const_iterator;

    virtual ~ScvPlayList() = default;

    // False when the packets at its time have used up the sequence range on that side.
    bool Add(const PLAYPACKET& packet, bool append);
    // The global form: the packet's late-delivery bit asks for an append.
    bool Add(const PLAYPACKET& packet) { return Add(packet, (packet.flags & PlayPacketFlag::kLateDelivery) != 0); }
    // Removes the first packet within one tick of the query's time that matches it; zero fields of the query
    // (kind, value mode, count, each data value) match anything; the route must be equal.
    bool RemoveMatching(const PLAYPACKET& query);
    bool GetFirst(Iterator& at, ScvPlayback& out) const;
    bool GetNext(Iterator& at, ScvPlayback& out) const;
    bool Clear();
    bool IsEmpty() const { return entries.empty(); }

private:
    std::map<Key, ScvPlayback> entries;
};

ScvPlayList& GlobalPlayList();

// The tables a playback-list file carries beside the packets: per channel record (Others 185/186, cmpers 1..n)
// the program value, and per MIDI channel the first channel record's pair of values.
void GetPlaybackValueTable(int16_t* table, int count);
void GetPlaybackPairTable(int16_t (*pairs)[2]);
inline constexpr int kPlaybackTableEntries = 128;

// Writes the global list with the document's tables as a playback-list file: the score-file header, then chunks
// 6 (values), 7 (pairs) and 8 (packets timed in milliseconds, ended by a packet at kPlayPacketEndTime). True on
// success; the file is written through a temporary, so a failure leaves no partial file.
bool WritePlayListFile(const MENSORFILE& file);
