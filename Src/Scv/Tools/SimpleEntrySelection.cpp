/*
 * Keeps no state of its own: the staff kind is 1 whatever is selected, and navigation, reported
 * entries and restores are answered with false.
 */
#include "Scv/Tools/SimpleEntrySelection.h"

void SelectSimpleEntry(int32_t, int16_t, int32_t, int16_t, bool, bool) {}

void ResetSimpleSelection() {}

int32_t SimpleSelectionStaffKind() {
    return 1;
}

bool RunSimpleNavigation(int32_t) {
    return false;
}

bool SelectReportedSimpleEntry(const IMTRACKER&, int32_t) {
    return false;
}

void ResyncSimpleSelectionAfterLayerChange() {}

void DrawSimpleSelectionPitchLabel() {}

void SaveSimpleEntryState(uint16_t) {}

bool RestoreSimpleEntryState(bool) {
    return false;
}
