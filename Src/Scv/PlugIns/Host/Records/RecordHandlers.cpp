/*
 * Chooses the dedicated handler for a full record code and steps through records stored as pairs
 * of incidences. Refused codes are matched first, then the handler groups are asked in a fixed
 * order and the first answer is used.
 */
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include <algorithm>

namespace {

// Codes refused on every operation.
constexpr uint32_t kRefusedCodes[] = {
    RecordCode::O2DS,
    RecordCode::O2FY,
    RecordCode::dtDF,
    RecordCode::dsDN,
};
// It has no operations, so every call on it fails. Returning its address instead of null matters,
// because null would let the code fall through to the tag handlers or a typed record.
constexpr RecordHandler kRefused{};

} // namespace

const RecordHandler* FindCodeHandler(uint32_t code) {
    for (uint32_t refused : kRefusedCodes)
        if (code == refused)
            return &kRefused;
    if (const RecordHandler* handler = FindStructuralHandler(code))
        return handler;
    if (const RecordHandler* handler = FindStaffHandler(code))
        return handler;
    if (const RecordHandler* handler = FindOtherRecordHandler(code))
        return handler;
    if (const RecordHandler* handler = FindAttachedHandler(code))
        return handler;
    if (const RecordHandler* handler = FindLyricChordHandler(code))
        return handler;
    if (const RecordHandler* handler = FindExpressionHandler(code))
        return handler;
    if (const RecordHandler* handler = FindNotationHandler(code))
        return handler;
    if (const RecordHandler* handler = FindStyleClefHandler(code))
        return handler;
    if (const RecordHandler* handler = FindPreferenceHandler(code))
        return handler;
    return FindSubsystemHandler(code);
}

// Element e occupies incidences 2e and 2e+1. Stepping starts from the pair's outer edge so that it
// leaves the pair: for element 3, forward starts at 7, finds 8 and gives 4, while backward starts
// at 6, finds 5 and gives 2.
bool StepPairedOthers(RecordCall& call, int16_t tag, bool forward) {
    // A negative element in the key is taken as 0.
    const auto element = static_cast<int16_t>(std::max<int16_t>(call.K(1), 0));
    eOtherKey key(tag, static_cast<uint16_t>(call.K(0)), PlugInData::CurrentPart(),
                  static_cast<int16_t>(forward ? 2 * element + 1 : 2 * element));
    if (!(forward ? NextOtherInci(key, tag) : PreviousOtherInci(key, tag)))
        return false;
    // The caller's key is rewritten only after a successful step, so at the end of the records it
    // keeps its old value.
    call.SetK(0, static_cast<int16_t>(key.cmper));
    call.SetK(1, static_cast<int16_t>(key.inci / 2));
    return true;
}
