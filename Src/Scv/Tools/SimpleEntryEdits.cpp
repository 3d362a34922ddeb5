/*
 * Reports every selection and dialog command as unhandled, and keeps one articulation number, 0 at
 * first, that callers read and change through a reference.
 */
#include "Scv/Tools/SimpleEntryEdits.h"

bool EditSimpleSelection(int32_t, int32_t) {
    return false;
}

bool RunSimpleDialogCommand(int32_t) {
    return false;
}

int16_t& CurrentSimpleArticulation() {
    static int16_t articulation = 0;
    return articulation;
}

void ArticulateSimpleSelection(int16_t) {}

void ExpressSimpleSelection(int16_t, bool) {}
