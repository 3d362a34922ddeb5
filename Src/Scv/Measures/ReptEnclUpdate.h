#pragma once
// The repeat tool's sample for the enclosure dialog: a text repeat definition's text in its font, centred at the
// preview's point, with the definition's enclosure as it is stored.

#include "Scv/Measures/EnclosureDialog.h"

#include <cstdint>

class ReptEnclUpdate : public ENCLCALLBACK {
public:
    explicit ReptEnclUpdate(int16_t definition) : definition_(definition) {}
    bool DrawSample(int32_t x, int32_t y, RECT& drawn) override;

private:
    int16_t definition_;
};
