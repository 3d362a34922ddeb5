/*
 * Turns the order values stored in the part definitions into places counted from 1, with 0 for the
 * score, and works out which place a navigation command leads to. The two lookups rebuild the
 * sorted list on each call, so a changed part order shows at once. TargetPlace reads no document
 * data and works only on the numbers its caller passes.
 */
#include "Scv/Win/Shell/PartNavigation.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Util/CommandIds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace PartNavigation {

namespace {

// The linked parts in the order the Manage Parts dialog gives them.
std::vector<uint16_t> PartsInOrder() {
    std::vector<std::pair<int32_t, uint16_t>> parts;
    // The score's own id seeds the walk. A part whose definition does not load is left out and
    // gets no place.
    int32_t part = SCORE_PART_ID;
    while (GetNextPartID(part)) {
        SVPartDefinition definition;
        if (definition.LoadPartDefinition(static_cast<uint16_t>(part)))
            parts.emplace_back(definition.record.order, static_cast<uint16_t>(part));
    }
    // Pairs compare by order and then by id, so parts with equal order values still come in a
    // fixed sequence.
    std::sort(parts.begin(), parts.end());
    std::vector<uint16_t> ids;
    for (const auto& [order, id] : parts)
        ids.push_back(id);
    return ids;
}

} // namespace

int PlaceOfPart(uint16_t partId) {
    const std::vector<uint16_t> parts = PartsInOrder();
    const auto found = std::find(parts.begin(), parts.end(), partId);
    return partId == SCORE_PART_ID || found == parts.end() ? 0 : static_cast<int>(found - parts.begin()) + 1;
}

uint16_t PartAtPlace(int place) {
    const std::vector<uint16_t> parts = PartsInOrder();
    return place >= 1 && place <= static_cast<int>(parts.size()) ? parts[static_cast<size_t>(place - 1)]
                                                                 : SCORE_PART_ID;
}

int TargetPlace(unsigned command, int current, int count) {
    // Answered before the count is tested, so the score can be reached even without linked parts.
    if (command == kCmdViewLinkedPartsScore)
        return 0;
    if (count <= 0)
        return -1;
    switch (command) {
    case kCmdViewLinkedPartsNextPart:
        // Both steps wrap through the score: with 3 parts, next goes 2, 3, 0 and previous goes 0,
        // 3, 2.
        return current >= count ? 0 : current + 1;
    case kCmdViewLinkedPartsPreviousPart:
        return current <= 0 ? count : current - 1;
    case kCmdViewLinkedPartsEditLinkedPart:
        return current == 0 ? 1 : 0;
    case kCmdViewLinkedPartsPart1:
    case kCmdViewLinkedPartsPart2: {
        // This gives 1 and 2 only while the ids of the two part commands directly follow the edit
        // command's id.
        const int place = static_cast<int>(command - kCmdViewLinkedPartsEditLinkedPart);
        return place <= count ? place : -1;
    }
    default:
        return -1;
    }
}

} // namespace PartNavigation
