#pragma once
// Entries drawn at a size of their own, and noteheads of a resized staff kept centred on their positions.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

class TGRAF;

// The default-font kind of noteheads.
inline constexpr int32_t kNoteheadFontKind = 24;

// Over one walk of a layer's entries: an entry's own size makes the font scale the staff's scale times that size;
// the scale and font are put back for the next entry and at the end.
class EntryResizeScope {
public:
    EntryResizeScope(const TGRAF& graph, float staffScale) : graph(graph), staffScale(staffScale) {}
    ~EntryResizeScope() { Restore(); }
    EntryResizeScope(const EntryResizeScope&) = delete;
    EntryResizeScope& operator=(const EntryResizeScope&) = delete;

    // Takes the entry's size when the walk moved forward to it.
    void Apply(int index);
    void Restore();
    bool IsActive() const { return active; }

private:
    const TGRAF& graph;
    float staffScale;
    int last = -1;
    bool active = false;
    float savedScale = 100;
    MENSORFONT savedFont{};
};

// The size percentage an entry's size record gives it (100 without one).
int16_t GetEntrySizePercent(int32_t entry, uint32_t entryFlags);
// The size at which the frame's entry is drawn, in percent: the size record of the first entry of the beamed group
// that holds it (100 without one), times the document's grace note size when the entry is a grace note.
float GetEntrySizePercent(const TGRAF& frame, int index);
// The first entry of the beamed group that holds the frame's entry (the entry itself when it is in none).
int BeamGroupStartOf(const TGRAF& frame, int index);

// Moves every valid entry by half the difference of the notehead's width at the two font scales, so that the
// noteheads of a resized staff stay centred on their positions.
void CentreEntriesForStaffSize(TGRAF& frame, float scaleA, float scaleB);
