#pragma once
// What the wizards ask of the page layout (Scv/PageLayout), which registers its answers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h): pages and their systems given the page format's values again, and the
// systems of pages spread over the page height, each one undo step. Without them the pages stay as they are.

#include <cstdint>

// A last page that stands for the last page there is.
inline constexpr int16_t kThroughLastPage = 0x7fff;

class StaffSystemServices {
public:
    virtual ~StaffSystemServices() = default;
    // The pages of the choice (a Redefine Pages command) in first..last given the page format (their first systems
    // kept, or cleared with resetFirstSystems), and the systems of each the format's system values.
    virtual void RedefinePages(int /*choice*/, int16_t /*firstPage*/, int16_t /*lastPage*/,
                               bool /*resetFirstSystems*/) {}
    // The systems of pages first..last (0: the last) spread as the page layout's Space Systems Evenly does.
    virtual void SpaceSystemsEvenly(int16_t /*firstPage*/, int16_t /*lastPage*/, int16_t /*percent*/, bool /*reset*/,
                                    bool /*wholeLayout*/, bool /*redraw*/, bool /*skipFirstUpdate*/) {}
};
