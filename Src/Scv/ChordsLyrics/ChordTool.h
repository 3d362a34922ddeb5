#pragma once
// The chord tool: chord symbols and their fretboard diagrams placed, typed, moved, nudged, deleted and reset in the
// score view. Its state, its selection handles (one per drawn chord and one per drawn diagram), the typed chord text
// and its menu; the procedure the tool framework calls is registered at start-up.

#include "Scv/ChordsLyrics/InScoreTextBox.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <string>

struct ChordAssign;
struct HitList_Item;
struct SELECTIONS;
class TM_KEYDOWN_DATA;
class TM_MOUSECLICK_DATA;

// The commands of the chord tool's menu.
namespace ChordCommand {
// The context menu of a chord: delete, reset, edit the fretboard, choose another of its group's, edit the suffix.
inline constexpr int ContextMenu = 47;
} // namespace ChordCommand

// The handles: kind = the chord record's tag; sub-kinds 1 a chord without a shown diagram, 2 a chord with one, 3 the
// diagram. keyHigh is the measure, keyLow the staff, subKey the chord's index in the staff-measure.
inline constexpr int16_t kChordHandleKind = 1104;
namespace ChordHandleField {
inline constexpr int SubKind = 0, HorzOffset = 1, VertOffset = 2;
} // namespace ChordHandleField
inline constexpr int16_t kChordWithoutDiagram = 1, kChordWithDiagram = 2, kChordDiagram = 3;

struct ChordToolState {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t position = 0;
    // 0 typing; 2, 3 and 4 only stored and checked (commands 23003-23005).
    int inputMode = 0;
    int savedMode = 0;
    bool baselineDrag = false;
    bool midiInput = false;
    bool listening = false;
    bool temporary = false;
    bool scrolled = false;
    // The baseline the baseline window shows: 1010 chords, 1013 fretboards.
    int16_t baselineKind = 1010;
};
ChordToolState& GetChordToolState();

// The tool's procedure (registered with the framework) and its menu states and edit commands.
bool ChordToolMessage(int message, ToolParam param);
bool ChordMenuState(int commandId, bool& enabled, int& checked);
bool ChordToolEditCommandEnabled(int commandId);
bool DoChordMenuCommand(int command);

// Within the caller's edit the show-fretboards option flips; the chord baseline of the score and of every part that
// keeps one is raised over the diagrams (and the diagrams' baseline written under it), or lowered again.
void ToggleChordFretboards();
// The baseline window over the current staff-measure (the first report when none), for the shown kind; nothing while
// temporarily activated. hide closes it.
void ShowChordBaselineWindow();
void HideChordBaselineWindow();
// The baseline window's adjustment: its value for this staff in this system, 0 when it is not open.
int32_t ChordBaselineAdjustment();

// Handles (ChordHandles.cpp).
bool IsChordHandle(const SELECTIONS& handle);
int16_t ChordHandleSubKind(const SELECTIONS& handle);
void RebuildChordHandles();
void ClearChordHandles();
SELECTIONS* FindChordHandle(int16_t staff, int16_t measure, int16_t index, bool diagram);
// The partners (chord and diagram) of the selected handles selected too.
void SelectChordPartners();
int CountSelectedChordHandles();
// The handle of the reported chord or diagram selected alone; false when none.
bool SelectReportedChord(const HitList_Item& item);
// A press on a handle: selection, then a drag of the selected handles moving the chords.
void ClickOnChordHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
// The selected chords moved by device pixels: one undoable step with the caption. With snap the first selected chord
// lands on the grid or a guide and the others keep their distance from it; with reattach (and beat-attached dragging
// allowed) each moved chord takes the beat under it, in its measure or a neighbour of its staff and system.
void MoveSelectedChords(int32_t dx, int32_t dy, int32_t caption, bool snap, bool reattach);
// Dragging re-attaches chords to beats: in the score only, while the beat-attached drag option is on.
bool IsBeatAttachDragAllowed();
// The chord's point on the page (its beat's place plus posadd; the staff's top line plus the chord baseline plus
// lineadd) goes to the grid and the guides; the snap's move is added to posadd and lineadd.
void SnapChordToGrid(ChordAssign& chord, int16_t staff, int16_t measure);
void NudgeSelectedChords(int32_t key);
void DeleteSelectedChords();
void ResetSelectedChordPositions();
// The chord's context menu at a client point; its command carried out (true), nothing chosen (false).
bool ShowChordContextMenu(HWND window, POINT point);
bool DoChordContextCommand(int command);
// The context menu for the first selected chord: the command chosen, kNoMenuCommand when none.
int32_t ChooseChordContextCommand(HWND window, POINT point);

// The offsets a new chord takes at a position where chords stand: raised by 48 (diagrams 120) past each taken one.
void ChordStackOffset(int16_t staff, int16_t measure, int32_t position, int16_t& lineadd, int16_t& fbLineadd);
// A new chord at the staff-measure and position with the default offsets, appended in an edit of its own with the
// caption; its index, -1 when it could not be stored.
int CreateChordAt(ChordAssign& chord, int16_t staff, int16_t measure, int32_t position, int32_t caption);

// Typing (ChordTyping.cpp).
bool IsTypingChord();
// Opens the typed chord text at the position of the staff-measure, on the chord of the index (-1: a new chord).
void OpenChordTextEntry(int16_t staff, int16_t measure, int32_t position, int chordIndex);
// Commits (or, without commit, drops) the typed text; with reportErrors an unknown suffix keeps the entry open.
// True when the entry closed.
bool EndChordTextEntry(bool commit, bool reportErrors);
bool ChordEntryKeyDown(const TM_KEYDOWN_DATA& key);
bool DoChordTextEditCommand(int command);
bool ChordEntryHasSelection();
// A press in the typed text goes to it; true when it lay there.
bool ClickInChordEntry(const TM_MOUSECLICK_DATA& click);
// The position of the entry of the staff-measure nearest a client x (a position of its drawn entries), 0 without
// entries.
int32_t ChordPositionAtX(int16_t staff, int16_t measure, int32_t clientX);
// The chord standing exactly at the position (-1 when none).
int FindChordAtPosition(int16_t staff, int16_t measure, int32_t position);
