#pragma once
// The performance-file commands: the score's performance (the current playback settings: repeats, tempo changes,
// MIDI data, the notes' recorded times and velocities) captured to a file, and such a file played back as it was
// recorded through the current document's routes, from measure 1.

// File > Export > Export Performance...: false when cancelled or nothing was written.
bool ExportPerformanceFile();
// MIDI > Play Performance File...: false when cancelled.
bool PlayPerformanceFile();
