#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include "Scv/PlugIns/Host/Records/RecordCodes.h"

namespace {

// Codes refused on every operation.
constexpr uint32_t kRefusedCodes[] = {
    MakeCountedCode('O', 2, 'D', 'S'),
    MakeCountedCode('O', 2, 'F', 'Y'),
    MakeRecordCode('d', 't', 'D', 'F'),
    MakeRecordCode('d', 's', 'D', 'N'),
};
constexpr RecordHandler kRefused{};

} // namespace

const RecordHandler* FindCodeHandler(uint32_t code) {
    for (uint32_t refused : kRefusedCodes)
        if (code == refused)
            return &kRefused;
    if (const RecordHandler* handler = FindStructuralHandler(code))
        return handler;
    if (const RecordHandler* handler = FindExpressionHandler(code))
        return handler;
    if (const RecordHandler* handler = FindNotationHandler(code))
        return handler;
    return FindSubsystemHandler(code);
}
