#pragma once

#include <cstdint>

// The virtual-instrument set-up of a document: what the upgrade of older files hands it of their records.
class OlderPresetServices {
public:
    virtual ~OlderPresetServices() = default;
    // The plug-in state that an older file keeps at the cmper of its preset records becomes the document's preset
    // of the number; the records go either way. False when there was no whole state.
    virtual bool MoveOldState(uint16_t /*cmper*/, uint16_t /*preset*/) { return false; }
    // The identity that an older file keeps for its main effect becomes the first auxiliary effect's; false when
    // there is none.
    virtual bool MoveOldIdentity() { return false; }
};
