#pragma once
// Upgrade steps of the layouts of 3.0 to 3.5 that read notes by their pitch and staff records with their defaults.

// Files of the 3.x layouts before 3.3: an entry's note count is the number of its leading notes in use, and those
// notes stand in pitch order.
void FixEntryNoteCounts();
// Files before 3.5b2: each staff record of one incident and the staff's attribute record (OldStaffAttributes) make
// one staff record of the 36-byte layout over the defaults; the attribute records go.
void UpgradeStaffSpecsFromIA();
