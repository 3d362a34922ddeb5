#include "support/CleanState.h"
#include "support/Mensor/File/SubsystemStandIns.h"

namespace {
const AfterEveryReset standIns(RegisterSubsystemStandIns);
} // namespace
