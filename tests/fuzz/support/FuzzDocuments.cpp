#include "FuzzDocuments.h"

#include "FuzzSupport.h"

#include "Mensor/File/DatabaseGlobals.h"
#include "Mensor/File/DocumentRecords.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "support/Mensor/File/SubsystemStandIns.h"

// The first input starts from the state of a fresh program; every input resets the database layer, the only
// one that the harnesses of the stores change, before and after (a reset of every layer costs more than most
// inputs).
FreshDocuments::FreshDocuments(int count) {
    static const bool started = (ResetRegisteredGlobals(), SetCheckFailureHandler(FuzzCheckFailed), true);
    (void)started;
    // The reset forgets the subsystems: they answer neutrally, as the inputs need nothing of them.
    ResetDatabaseGlobals();
    RegisterSubsystemStandIns();
    FUZZ_CHECK(count >= 1 && count <= kMaxDocuments);
    for (int i = 0; i < count; ++i) {
        numbers[i] = CreateDocumentSlot();
        FUZZ_CHECK(numbers[i] > 0);
    }
}

FreshDocuments::~FreshDocuments() {
    ResetDatabaseGlobals();
}
