#pragma once
// One generation: the request checked and applied, the chords read and analysed, the three parts generated and the
// MIDI file written into the request's folder.

#include "rhythmsection/RhythmRequest.h"

#include <cstdint>
#include <string>

namespace rhythm {

// The whole run behind the library's entry; false when nothing was written (companion files missing, the folder or
// the output name refused, the file not written).
bool RunRequest(const TRhySectionRequest& request);
void RunGenerator(const TRhySectionRequest& request, const std::string& folder);
void ApplyRequest(const TRhySectionRequest& request);
void GenerateRhythmSection();
// A text of the request up to its first NUL, within its field.
std::string FieldText(const char* field, size_t size);

} // namespace rhythm
