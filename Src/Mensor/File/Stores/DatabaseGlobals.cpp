#include "Mensor/File/Stores/DatabaseGlobals.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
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
