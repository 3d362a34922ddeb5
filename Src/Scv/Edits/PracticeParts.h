#pragma once
// The parts of a document that the practice-product export takes, as its practice-file settings choose them.

#include <cstdint>
#include <vector>

// With the settings' multiple parts on, every linked part (the score left out) whose definition carries the
// practice flag, in part-id order; otherwise the settings' solo part alone.
std::vector<int16_t> GetPracticePartIds();
