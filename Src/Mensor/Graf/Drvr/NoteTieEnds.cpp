// The tie ends of drawn notes: the call point of note drawing. Until the tie list exists no tie end is kept.
#include "Mensor/Graf/Drvr/LayerGrafs.h"

void RegisterNoteTies(const TGRAF& frame, int16_t entryIndex, int note, const EntryGraphics& g,
                      const StaffMeasureContext& ctx) {
    (void)frame, (void)entryIndex, (void)note, (void)g, (void)ctx;
}
