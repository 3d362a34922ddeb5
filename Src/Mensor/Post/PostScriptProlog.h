#pragma once
// The procedure set of every PostScript and EPS document (dictionary ScorvoDict), and the re-encoding resource
// that gives a text face the glyph order of the ANSI code page (ANSIEncodedFont). Both have LF line ends.

#include <cstdint>
#include <string>

class EGraphicsContextPostScript;

// Document kinds of the prolog: 0 EPS (line widths as they are), 3 plain PostScript (line widths rounded to
// device pixels); 1 and 2 as 3; above 3 no line-width procedure.
namespace PrologKind {
inline constexpr int16_t Eps = 0;
inline constexpr int16_t PostScript = 3;
} // namespace PrologKind

// The bit of the EPS flags that makes a document encapsulated.
inline constexpr int16_t kEpsEncapsulated = 1;
inline constexpr int16_t kEpsTiffPreview = 2;

std::string BuildProlog(int16_t kind);
// The re-encoding resource: the pairs of EncodingMods, then the procedure ANSIEncodedFont.
const std::string& ReencodingResource();
// The prolog of the EPS flags (EPS kind with the encapsulated bit), then the resource.
void WriteProlog(EGraphicsContextPostScript& context, int16_t epsFlags);
// Streams a resource in pieces of at most 79 bytes; every byte is written.
void WriteResource(EGraphicsContextPostScript& context, const std::string& resource);
