#pragma once

#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>

// Instruments: the instrument database.
class InstrumentServices {
public:
    virtual ~InstrumentServices() = default;
    // The database's identifier of the instrument with this UUID; -1 when it holds none.
    virtual int32_t FindInstrumentId(const UuidBytes& /*uuid*/) { return -1; }
    // The instrument with the database's identifier; false when it holds none.
    virtual bool GetInstrumentById(int32_t /*id*/, InstrumentRecord& /*instrument*/) { return false; }
    // The sound that the database's sound map of a kind gives for a four-byte patch (16 bytes), with the map's name;
    // false without such a map.
    virtual bool LookUpSoundMapSound(int /*kind*/, const uint8_t* /*patch*/, uint8_t* /*sound*/,
                                     ScvUString& /*mapName*/) {
        return false;
    }
};
