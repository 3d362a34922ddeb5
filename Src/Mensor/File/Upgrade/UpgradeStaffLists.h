#pragma once
// Upgrade of the layouts before 3.5b6: every staff that a staff list other than the score's, or an ossia, shows
// becomes a staff of the score's list, hidden there.

// Staves with a staff record join list 0 below its last staff; items of staves without one leave their lists, and
// the ossias of such staves lose their page and measure assignments.
void MoveStaffListsToIULists();
