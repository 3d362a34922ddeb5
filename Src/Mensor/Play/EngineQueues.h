#pragma once
// The engine's hooks for the application's start and exit: the play-packet queue is emptied and given its room
// before the engine is set up, and emptied and freed when the application exits.

// Always true: a queue the heap gave no room to grows as packets come.
bool StartEngineQueues();
bool StopEngineQueues();
