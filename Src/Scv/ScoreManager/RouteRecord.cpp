/*
 * Copies one stored playback route into a record and answers questions about its port and sound
 * from that copy, so Load has to run before the getters mean anything.
 */
#include "Scv/ScoreManager/RouteRecord.h"

#include "Mensor/Util/Uuid.h"
#include "Scv/Instruments/InstrumentDatabase.h"

#include <cstring>

void RouteRecord::Load(int16_t route) {
    record = route >= 0 && route < kRouteCount && RouteExists(route) ? LoadRoute(route) : PlaybackRoute{};
}

int16_t RouteRecord::GetPort() const {
    // Without the sign test, -1 / 16 would truncate to 0 and pass for port 0.
    return record.channel < 0 ? int16_t{-1} : static_cast<int16_t>(record.channel / kChannelsPerSlot);
}

void RouteRecord::GetSoundUUID(uint8_t (&uuid)[16]) const {
    std::memcpy(uuid, record.soundId, sizeof uuid);
}

ScvUString RouteRecord::GetSoundName() const {
    UuidBytes uuid{};
    std::memcpy(uuid.data(), record.soundId, uuid.size());
    const SVSound* sound = GetInstrumentDatabase()->FindSoundByUuid(uuid);
    return sound ? ScvUString(sound->name) : ScvUString();
}
