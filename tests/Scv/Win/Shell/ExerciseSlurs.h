#pragma once
// The slurs of an exercise as the tests read them back.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// The slurs of staff 1 in its first measures as "measure.entry-measure.entry", entries counted from 1 in their
// measure ("?" for an entry not found there).
inline std::vector<std::string> SlursOfStaffOne(int16_t measures) {
    std::vector<std::string> out;
    auto where = [&](int32_t entry) {
        for (int16_t m = 1; m <= measures; ++m) {
            const TGRAF graph = LoadedLayer(1, m, 0);
            for (int i = 0; i < graph.GetEntryCount(); ++i)
                if (graph.GetEntry(i)->entnum == entry)
                    return std::to_string(m) + "." + std::to_string(i + 1);
        }
        return std::string("?");
    };
    for (int16_t id = 1; id < 100; ++id) {
        SmartShape shape;
        if (shape.Load(id) && shape.IsEntryBased())
            out.push_back(where(shape.startTerm.entryOrPos) + "-" + where(shape.endTerm.entryOrPos));
    }
    return out;
}
