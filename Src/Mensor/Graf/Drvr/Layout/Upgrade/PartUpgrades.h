#pragma once
// Upgrades that work part by part: the staff order of the instrument-use lists (2011), the parts whose staff-style
// assignments are their own (2012), and the measure expressions of the layouts before 2009 made one assignment per
// staff with each part's version.

// Every instrument-use list of the score and of each linked part in the order of its staves' distances.
void VisitAllParts();
// Parts whose staff-style assignments differ from the score's keep them as their own.
void ConvertStaffStyleAssignments2012();
// The one-incident measure expressions, which named one staff or a category's show-staff list, become one
// assignment per staff they are shown on (the top and bottom staff entries as such); the linked parts' versions
// are stored as those parts' values of the same assignments. Their older per-staff positions go.
void ConvertExpressionAssignmentsToParts();
