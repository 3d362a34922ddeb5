#pragma once

#include <cstdint>

// The program's score views.
class ScoreViewServices {
public:
    virtual ~ScoreViewServices() = default;
    // Redraws every score view of the current document; hint 0 asks for everything.
    virtual void UpdateScoreViews(uint32_t /*hint*/) {}
};
