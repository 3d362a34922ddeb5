#pragma once
// Which measures a staff system holds and how far their music is stretched: the widths the system drawing adds
// around the measures, summed the way the drawing places them.

#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"

#include <cstdint>

// The uniform zoom and the fixed-size font scaling at which the fitting measures widths: fine enough that the
// widths the drawing rounds at the screen's zoom do not add up.
inline constexpr float kMeasuringZoom = 400;
// The most stretch (percent) the piece's last system keeps from the system before it when it ends short.
inline constexpr double kLastSystemStretchLimit = 150;
// The piece's last system reaches the right edge while that stretches it at most this much beyond the system before:
// while its music fills more than three fifths of the line at that stretch, as engravers fill a last line.
inline constexpr double kLastSystemFurtherStretch = 5.0 / 3.0;

// The space the drawing leaves before a measure's music: after a time signature drawn just before it, else after
// a key signature, else after the clefs when the measure opens a system that starts with them.
int32_t GetMeasureLeadingSpace(const SystemOptions& options, bool timeBefore, bool keyBefore, bool clefBefore);
