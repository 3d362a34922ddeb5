/*
 * Asks the kind's callbacks for an equal definition, trying the source number before a scan in the
 * order of next, and erases the new copy only once one is found.
 */
#include "Mensor/File/ScoreFiles/DefinitionFolds.h"

#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

bool FoldDuplicateDefinition(const DefinitionFoldKind& kind, uint16_t source, uint16_t& number) {
    if (number == 0)
        return false;
    // Source 3 is compared first for new number 9. Source 9 for number 3 needs anySource, and the
    // scan skips it too.
    const bool sourceFirst = source != 0 && source != number && (kind.anySource || source < number);
    uint16_t kept = sourceFirst && kind.equal(source, number) ? source : 0;
    // A new number may fill a gap: equal definitions above it count too.
    for (uint16_t other = 0; kept == 0 && kind.next(other);)
        if (other != source && other != number && kind.equal(other, number))
            kept = other;
    if (kept == 0)
        return false;
    kind.erase(number);
    number = kept;
    return true;
}

bool NextOtherDefinitionNumber(int16_t tag, uint16_t& number) {
    for (uint16_t cmper : OtherCmpersOf(tag))
        if (cmper > number) {
            number = cmper;
            return true;
        }
    return false;
}
