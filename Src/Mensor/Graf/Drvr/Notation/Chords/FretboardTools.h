#pragma once
// The fretboard editor's tools on a diagram: a point (device units relative to the diagram's top centre, as the
// diagram is drawn with the style and instrument) finds its string and fret; the tool erases, sets a finger or a
// mark, or adds and removes a barre. Each successful change flags the diagram as entered by the user.

#include "Platform/Win32/WinTypes.h"

class Fretboard;
class FretInst;
class FretStyle;

// The tools: 1 erase, 2-6 finger 1-5, 8 dot, 9 open, 10 muted, 11 custom mark (0 pan and 7 barre are the editor's).
namespace FretTool {
inline constexpr int Pan = 0, Erase = 1, FirstFinger = 2, LastFinger = 6, Barre = 7, Dot = 8, Open = 9, Muted = 10,
                     Custom = 11;
} // namespace FretTool

bool ApplyFretTool(Fretboard& diagram, POINT point, int tool, const FretStyle& style, const FretInst& instrument);
bool AddFretBarreByDrag(Fretboard& diagram, POINT first, POINT second, const FretStyle& style,
                        const FretInst& instrument);
bool DeleteFretBarreAt(Fretboard& diagram, POINT point, const FretStyle& style, const FretInst& instrument);
