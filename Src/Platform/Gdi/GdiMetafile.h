#pragma once
// Windows metafiles (the 16-bit record format, with or without the placeable header in front) played into a
// picture: lines, polylines, polygons, rectangles, round rectangles, ellipses and text, with the solid pens, brushes
// and fonts the file makes and selects, in its window's coordinates mapped onto the picture. Every record's length
// and every count in it is checked against the bytes before use; a record past the end ends the play.

#include <cstddef>
#include <cstdint>
#include <memory>

class GdiImage;

// The resolution a metafile is played at, and the size of one without the placeable header (two inches square).
inline constexpr double kMetafileDpi = 200;
inline constexpr double kPlainMetafileInches = 2;

// Whether the bytes begin as a metafile: the placeable key, or a header of a memory or disk metafile.
bool LooksLikeMetafile(const uint8_t* bytes, size_t size);
// The metafile as a picture at kMetafileDpi, transparent where nothing is drawn; null when the bytes are no
// metafile or its size cannot be a picture.
std::unique_ptr<GdiImage> PlayMetafile(const uint8_t* bytes, size_t size);
