/*
 * Holds one shared set of option values, handed out by reference so that callers change the same
 * object.
 */
#include "Mensor/File/DocumentOptions.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
DOCOPTIONBLOCK options;
const GlobalReset optionsReset([] { options = DOCOPTIONBLOCK{}; });
} // namespace

DOCOPTIONBLOCK& GetDocOptions() {
    return options;
}

void SaveDocumentOptions() {}
void LoadDocumentOptions() {}
void LoadPartViewSettings() {}
