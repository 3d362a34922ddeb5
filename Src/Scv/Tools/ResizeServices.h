#pragma once
// What the page layout tool asks of the resize tool (Scv/Resize), which registers its answers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h): the Resize Page and Resize System dialogs and their changes, each one
// undo step. Without them nothing changes (false).

#include <cstdint>

class ResizeServices {
public:
    virtual ~ResizeServices() = default;
    // The pages from the page on (the dialog's range) reduced or enlarged; whether something changed.
    virtual bool ResizePage(int16_t /*page*/) { return false; }
    // The systems first..last (the dialog may carry them to the end) given a staff height and percentage; whether
    // something changed.
    virtual bool ResizeSystem(int16_t /*first*/, int16_t /*last*/) { return false; }
};
