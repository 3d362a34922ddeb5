/*
 * Finds an entry by brute force, loading one layer of one staff in one measure at a time until the
 * number matches. The cost grows with measures times staves times layers, and an unknown number
 * walks the whole score.
 */
#include "Scv/PlugIns/Host/Records/RecordEntries.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

constexpr uint16_t kScoreList = 0;
constexpr int kLayers = 4;

} // namespace

int16_t ScoreStaffAtSlot(int slot) {
    return SlotToInst(kScoreList, slot, 0);
}

EntryPlace FindEntryInScore(int32_t entryNumber) {
    EntryPlace place;
    // Zero is treated as no entry and answered as not found without a scan.
    if (entryNumber == 0)
        return place;
    const int measures = MSPEC::CountMeasures();
    const int staves = CountInstruments(kScoreList, 0);
    for (int measure = 1; measure <= measures; ++measure)
        for (int slot = 1; slot <= staves; ++slot) {
            const int16_t staff = ScoreStaffAtSlot(slot);
            // An empty slot gives staff 0, which ends this loop before anything is loaded. Layers
            // run from 0 to 3, and the result keeps that zero-based number.
            for (int layer = 0; staff > 0 && layer < kLayers; ++layer) {
                TGRAF graf;
                // Loaded with its elapsed positions, which a raw load leaves out.
                if (!graf.LoadLayer(staff, static_cast<int16_t>(measure), layer))
                    continue;
                for (int i = 0; i < graf.GetEntryCount(); ++i)
                    if (graf.GetEntry(i)->entnum == entryNumber) {
                        place = {true, staff, static_cast<int16_t>(measure), static_cast<int16_t>(layer),
                                 graf.GetEntry(i)->elldur};
                        return place;
                    }
            }
        }
    return place;
}
