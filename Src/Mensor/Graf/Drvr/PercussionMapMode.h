#pragma once
// The program-wide switch that makes note pitches be read through the current percussion map.

// Sets the mode; the previous value.
bool SetPercussionMapMode(bool on);
bool GetPercussionMapMode();
