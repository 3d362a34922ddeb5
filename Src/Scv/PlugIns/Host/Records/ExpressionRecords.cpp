// The dedicated handlers of the records behind expressions, marking categories, repeats and texts, with the caller
// layouts of each layout version.

#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

const RecordHandler* FindExpressionHandler(uint32_t) {
    return nullptr;
}
