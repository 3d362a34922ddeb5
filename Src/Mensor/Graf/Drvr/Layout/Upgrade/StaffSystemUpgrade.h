#pragma once
// Upgrade of the staff systems of the layouts before 3.8b2: the older system record (Others StaffSystemSpec, one
// incident) with its staff percentage (Others OldStaffSystemPercent) and resize record (Others SystemResize)
// becomes the current 28-byte system record.

void ConvertStaffSystemSpecs();
