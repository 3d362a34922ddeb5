#pragma once
// The playback lists of the layouts before 2006 (Others PlaySpec, 14 bytes: the routes of layers 1-4, chords and
// expressions, and one word of flag pairs) become play records of six entries.

void ConvertPlaybackLists();
// Every staff style takes the play record of the first staff (from 1) that has an assignment of it, when that
// staff has one.
void CopyStaffStylePlaySpecs();
