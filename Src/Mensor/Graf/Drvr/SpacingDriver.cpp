/*
 * Gathers the staves of the score's instrument-use list, special staves left out, and hands them
 * with the measure range to the note spacing, which gets RunCollisionPass as its collision step.
 */
#include "Mensor/Graf/Drvr/SpacingDriver.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Graf/Drvr/ColumnPass.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"

int16_t RespaceMeasures(int16_t first, int16_t last) {
    IULIST list(kScoreIUList);
    SCVLIST<short> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list[i].IsSpecialStaff())
            staves.Append(list[i].inst);
    return ApplyNoteSpacing(GetMusicSpacingOptions(), first, last, staves, RunCollisionPass);
}

int16_t RespaceDocument() {
    return RespaceMeasures(1, static_cast<int16_t>(MSPEC::CountMeasures()));
}
