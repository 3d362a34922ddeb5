#include "Mensor/File/DatabaseGlobals.h"

#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/EditTransactions.h"
#include "Mensor/File/OtherBlocks.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/SelectionRegion.h"
#include "Mensor/File/SubsystemRegistry.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Platform/Win32/GlobalResets.h"

void ResetDatabaseGlobals() {
    ResetUndoGlobals();
    ResetEditTransactionGlobals();
    eDocList::Global().SetSize(0, false);
    ResetDocumentRecordGlobals();
    ResetDetailSwapMemory();
    ResetUpgradeDriverState();
    ResetOtherSwapMemory();
    ClearStoredCurrentRegion();
}

namespace {
const GlobalReset databaseReset(ResetDatabaseGlobals);
// The subsystems register again in the start-up round; a reset of the database alone keeps them.
const GlobalReset registrationsReset(ResetSubsystemRegistrations);
} // namespace
