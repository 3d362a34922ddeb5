#pragma once
// The percussion notes of a frame made to stand where the current percussion map puts their note types.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

// Every note of the frame's note entries in [from, to] whose note code names a type of the current percussion map
// takes the tone code the map gives that type; other notes keep theirs. True when a tone code changed.
bool EvaluatePercussionFrame(TGRAF& frame, int32_t from, int32_t to);
