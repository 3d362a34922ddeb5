/*
 * Turns percussion maps into library packets and back, and registers the two section functions
 * with the library-file code at start-up. Writing walks the document's map ids, packs each loaded
 * map and closes the section with a null packet. Reading unpacks drum-map packets in whichever
 * entry layouts they carry and saves each map that has entries under a free id. Duplicates are
 * merged once after the last packet, because merging also renumbers the maps.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapLib.h"

#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapUpkeep.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const GlobalReset percussionSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::PercussionMaps, LibPacketType::DrumMap, WritePercussionMapsSection,
                               ReadPercussionMapsSection);
    },
    ResetRound::StartUp);

} // namespace

DRUMMAPLIB MakeDrumMapPacket(const PercussionMap& map) {
    DRUMMAPLIB packet;
    packet.mapId = map.GetId();
    packet.name.assign(map.GetName().GetText(), static_cast<size_t>(map.GetName().GetStrLength()));
    PercussionNoteInfo entry;
    // GetEntry fails past the last entry, which ends the loop; a map without entries gives a
    // packet with only its id and name.
    for (int i = 0; map.GetEntry(i, entry); ++i) {
        DRUMMAPLIB::Entry& bytes = packet.entries.emplace_back();
        std::memcpy(bytes.data(), &entry, kDrumEntryBytes);
    }
    return packet;
}

PercussionMap MapOfDrumMapPacket(const DRUMMAPLIB& packet) {
    PercussionMap map;
    map.SetName(ScvUString(packet.name.c_str(), static_cast<int>(packet.name.size())));
    for (const DRUMMAPLIB::Entry& bytes : packet.entries) {
        PercussionNoteInfo entry;
        // The byte count matches the one MakeDrumMapPacket copies out, so both directions must
        // change together.
        std::memcpy(static_cast<void*>(&entry), bytes.data(), kDrumEntryBytes);
        map.AddEntry(entry);
    }
    // The older packets' 8-bit noteheads are characters of the music font.
    for (const DRUMMAPLIB::OlderEntry& older : packet.olderEntries) {
        OldPercussionEntry old;
        old.noteType = older.noteType;
        old.staffPosition = older.staffPosition;
        std::copy(std::begin(older.noteheads), std::end(older.noteheads), old.noteheads);
        map.AddEntry(ConvertOldPercussionEntry(old, kOlderLibraryNoteheadFontKind));
    }
    for (const DRUMMAPLIB::OldestEntry& oldest : packet.oldestEntries)
        map.AddOldEntry({oldest.midiKey, oldest.staffPosition, static_cast<uint16_t>(oldest.shortNotehead),
                         static_cast<uint16_t>(oldest.otherNotehead)});
    return map;
}

int WritePercussionMapsSection(LIBFILE& file) {
    // The search call moves id on by itself, so the loop has no step of its own.
    for (int16_t id = 0; GetNextPercussionMapId(id);) {
        PercussionMap map;
        map.Load(id);
        if (int error = MakeDrumMapPacket(map).Write(file))
            return error;
    }
    return NULLPACKET().Write(file);
}

int ReadPercussionMapsSection(LIBFILE& file) {
    bool added = false;
    while (CurrentPacketType(file) == LibPacketType::DrumMap) {
        const auto* packet = dynamic_cast<const DRUMMAPLIB*>(file.current.get());
        if (!packet)
            return MensorError::LibraryUnreadable;
        // A map without notes is not kept.
        if (const PercussionMap map = MapOfDrumMapPacket(*packet); map.GetEntryCount() > 0) {
            // The number is asked for anew for each map, after the one before was saved, so that
            // two maps of a section do not share it.
            const int16_t id = GetFreePercussionMapNumber();
            if (id <= 0)
                return MensorError::RecordRefused;
            map.Save(id);
            added = true;
        }
        if (int error = ReadNextPacket(file))
            return error;
    }
    // Every map equal to an older one is folded into it, its staves following, and the maps numbered again.
    if (added)
        MergeIdenticalPercussionMaps(1);
    // The loop ends at the first packet of another kind; only the null packet is a proper end of
    // the section. Maps saved before an error stay in the document.
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
