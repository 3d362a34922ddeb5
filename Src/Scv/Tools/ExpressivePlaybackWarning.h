#pragma once
// The warning that the MIDI tool and the real-time entry tool give once a run when they are chosen while the score
// plays with expressive playback: the plug-in rewrites the notes' MIDI data as it plays, over what the tools edit
// and record.

// The tools that give the warning, each once a run.
enum class ExpressiveWarningTool { kMidiTool, kTranscription };

// Shows the warning (dialog 1600) when it is still pending for the tool, the expressive-playback plug-in is loaded,
// the score's playback style is not None and the user has not silenced it; the warning is then no longer pending
// for that tool.
void WarnOfExpressivePlayback(ExpressiveWarningTool tool);
// The warning dialog itself over the main window; its box, when checked, silences the warning from then on.
void VZPWarningMessage();

// The warning is pending again for every tool (the command that turns all warnings back on).
void RearmExpressivePlaybackWarnings();
