// The built-in self-check of the measure drag: in the default state (the drag-target insert switch on, a tool that
// allows inserting) a drop target may insert music.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Scv/Selection/MeasureSelection.h"

SCV_TEST(IsInsertAllowed, Scorvo) {
    CheckCondition(result_, IsInsertAllowed(kDragModeTarget, true), "IsInsertAllowed( DMODE_TARGET, true, false )",
                   name, __FILE__, __LINE__);
}
