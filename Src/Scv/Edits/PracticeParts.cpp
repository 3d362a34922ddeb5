#include "Scv/Edits/PracticeParts.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Scv/Edits/PracticeFileSettings.h"

std::vector<int16_t> GetPracticePartIds() {
    TKPFileSettings settings;
    settings.Load();
    if (!settings.header.multipleParts)
        return {settings.header.soloPartId};
    std::vector<int16_t> ids;
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        SVPartDefinition definition;
        if (definition.LoadPartDefinition(static_cast<uint16_t>(part)) && (definition.record.flags & PartFlag::Assess))
            ids.push_back(static_cast<int16_t>(part));
    }
    return ids;
}
