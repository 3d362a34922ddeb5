#pragma once
// The kinds of picture files that can be placed in a score: recognised from a file's first bytes (EPS, TIFF, PDF)
// or its extension, with the names the program shows for them.

#include <cstdint>
#include <string>

struct MENSORFILE;

// The kind of a picture file from its first 32 bytes and its name; GraphicKind::Unknown when it is none. The
// file-kind detection of the engine asks it when the score files' magics do not match.
int32_t RecognizeGraphicKind(const MENSORFILE& file, const uint8_t* bytes, int32_t count);
// The name of a kind (the unknown kind's name for kinds that have none).
std::u16string GetGraphicKindName(int32_t kind);
