#pragma once
// A playback route's stored record as the Score Manager reads it: its port and the sound of the instrument database
// that its sound identity names.

#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

class RouteRecord {
public:
    // The record of an existing route below 128; otherwise an unassigned record (channel -1) without a sound.
    void Load(int16_t route);
    // The port (channel / 16) of the route; -1 while it has no channel.
    int16_t GetPort() const;
    void GetSoundUUID(uint8_t (&uuid)[16]) const;
    // The name of the database's sound with the record's identity; empty when the database has none.
    ScvUString GetSoundName() const;

    PlaybackRoute record;
};
