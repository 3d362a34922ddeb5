// Accidental placement and drawing of an entry: the call point of the entry drawing. Until accidental placement
// exists the noteheads stand without accidentals.
#include "Mensor/Graf/Drvr/LayerGrafs.h"

void LAYERGRAFS::DrawEntryAccidentals(int16_t i, int32_t noteheadLeft, int32_t noteheadWidth, RECT* accidentalRects,
                                      const KeySigInfo* key) {
    (void)i, (void)noteheadLeft, (void)noteheadWidth, (void)accidentalRects, (void)key;
}
