#pragma once

#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/Uuid.h"

#include <cstdint>

// What the database matches a staff by: its clef, its transposed clef, its notation and its transposition word.
struct StaffInstrumentTraits {
    int16_t clef = 0;
    int16_t transposedClef = 0;
    InstrumentNotation notation = InstrumentNotation::Standard;
    uint16_t transposition = 0;
};

// Instruments: the instrument database.
class InstrumentServices {
public:
    virtual ~InstrumentServices() = default;
    // The catalogue instrument that best fits a staff of these traits and name (severalClefs: one of an instrument
    // of several staves, staffIndex its place there); the placeholder when none does or there is no database.
    virtual UuidBytes FindBestInstrument(const StaffInstrumentTraits& /*traits*/, const ScvUString& /*name*/,
                                         bool /*severalClefs*/, int /*staffIndex*/) {
        return PlaceholderInstrumentUuid();
    }
    // The database's identifier of the instrument a staff name names ("Violin II" names the violin); -1 when none
    // does or there is no database.
    virtual int32_t FindInstrumentIdByName(const ScvUString& /*name*/) { return -1; }
    // The database's identifier of the instrument with this UUID; -1 when it holds none.
    virtual int32_t FindInstrumentId(const UuidBytes& /*uuid*/) { return -1; }
    // The instrument with the database's identifier; false when it holds none.
    virtual bool GetInstrumentById(int32_t /*id*/, InstrumentRecord& /*instrument*/) { return false; }
    // The catalogue instrument that a General MIDI program (0-127), or with percussion the kit of the percussion
    // channel, stands for; false when there is none or no database.
    virtual bool FindInstrumentByProgram(int /*program*/, bool /*percussion*/, InstrumentRecord& /*instrument*/) {
        return false;
    }
    // The sound that the database's sound map of a kind gives for a four-byte patch (16 bytes), with the map's name;
    // false without such a map.
    virtual bool LookUpSoundMapSound(int /*kind*/, const uint8_t* /*patch*/, uint8_t* /*sound*/,
                                     ScvUString& /*mapName*/) {
        return false;
    }
};
