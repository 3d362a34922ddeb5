#pragma once
// The set-to-patch dialog (template 384): one MIDI patch (program, bank selects and the way the bank is sent) for
// a virtual channel, whose MIDI name document the patch button shows. Cancel leaves the patch as it was.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>

inline constexpr int kSetToPatchDialog = 384;

// From the two words (type << 8 | program, bank MSB << 8 | bank LSB): true on OK with the words rewritten.
bool RunSetToPatchDialog(int16_t& word0, int16_t& word1, int channel);
// The same for a patch held as one 4-byte value.
bool EditPatchWithDialog(ScvPatch& patch, int channel);
