#pragma once
// Upgrades that move older per-measure and per-system staff settings into staff styles assigned over measure
// ranges: the alternate-notation codes that the oldest layouts kept in the frame holders.

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdint>

// Every measure of a staff marked with an alternate-notation code gets the staff style of that code over the
// measure; the styles are written in the staff-style layout of 2001.
void ConvertMeasureAttributesToStaffStyles();

// 2011: the staff lists of systems that hide staves by leaving them out become hide-staff styles over the systems'
// measures (or lists of their own), lists of systems without one go; the staff groups of system lists move into
// the score's list over their systems' measures; the notation flags of staff records and styles take their 2011
// form and staves left out of systems are hidden by styles.
void ConvertSystemStaffLists2011();
void ConvertGroups2011();
// The staff-group pass after a file was read, when ConvertGroups2011 asked for it.
void RunStaffGroupPassAfterRead();
void MoveSystemGroupsToScoreList();
void ConvertStaffSpecs2011();
void ConvertHiddenStaves();
// The 2011 form of the notation flags (bits 14-15 of the flag word at byte 44): set from the older hidden bit
// 0x0004 of the word at byte 22, which goes; cleared without it. Whether anything changed.
bool FixNotationFlags2011(StaffSpecData& spec);
// Whether no staff style assigned over the measures (or the staff record without any) hides the staff already.
bool StaffStylesAllowRange(int16_t staff, int16_t first, int16_t last);
// Whether no layer of the staff holds a frame in the measures.
bool StaffIsEmptyInRange(int16_t staff, int16_t first, int16_t last);

// 2012: the default-font table's kind 13 takes the older percussion kind 28, which takes the percussion companion of
// the music font; then the staff styles are finished for the current layout and take the play records of their
// first staves.
void UpgradeStaffFonts2012();
