// Accidental placement and drawing of an entry: the call point of the entry drawing.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/AccidentalDraw.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"

#include <memory>

void LAYERGRAFS::DrawEntryAccidentals(int16_t i, int32_t noteheadLeft, int32_t noteheadWidth, RECT* accidentalRects,
                                      const KeySigInfo* key) {
    TENTRY* entry = Current().GetEntry(i);
    if (!entry || i >= static_cast<int16_t>(graphics.size()))
        return;
    if (!key) {
        if (!shownKey) {
            shownKey = std::make_unique<KeySigInfo>();
            shownKey->LoadShownForMeasure(staff, measure);
        }
        key = shownKey.get();
    }
    // The note positions the notehead drawing found are the accidentals' heights.
    const EntryGraphics& g = Graphics(i);
    entry->layout.verticalBase = 0;
    for (int n = 0; n < kMaxEntryNotes; ++n)
        entry->layout.notePositions[n] = n < g.noteCount ? g.heads[n].y : 0;
    AccidentalPlacement where;
    where.measureOriginX = originX;
    where.noteheadLeftX = noteheadLeft;
    where.noteheadWidth = noteheadWidth;
    where.lineSpacing64 = StaffSpec(staff, MeasPoint{measure, 0}).lineSpace;
    // Accidentals placed across the layers leave room for those of the other layers' entries at the same time.
    if (GetDocOptions().crossLayerAccidentals && drawingContext)
        for (int16_t l = 0; l < kLayers; ++l)
            where.layers[l] = CrossLayer(l, *drawingContext);
    RECT rects[kMaxEntryNotes];
    ::DrawEntryAccidentals(*entry, where, accidentalRects ? accidentalRects : rects, *key);
}
