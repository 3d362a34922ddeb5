#pragma once
// The staves a take with one staff per input channel records: every staff of the score whose recording is armed,
// with the input channel set for it in the instrument list (the whole staff into the current layer, or each armed
// layer with its own channel).

#include "Scv/Midi/KeyflowTake.h"

#include <vector>

std::vector<INPUTMAP_INFO> BuildInputMap();
