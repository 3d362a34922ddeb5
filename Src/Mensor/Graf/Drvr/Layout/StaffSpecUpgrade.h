#pragma once
// Staff records of the oldest stored layout (36 bytes) brought to the 72-byte layout of 2001: the tablature number
// offset and fret instrument that bytes 2 and 3 held move to their own fields, and the fields the short record
// lacks get the values the older program used.

#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"

constexpr int kOldestStaffSpecBytes = 36;

// The record holds the 36 stored bytes in its first bytes; the fields after them are set here.
void WidenOldestStaffRecord(StaffSpecData& record);
