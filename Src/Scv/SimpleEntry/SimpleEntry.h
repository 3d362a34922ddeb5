#pragma once
// The Simple Entry tool's state: the palette (which sub-tool buttons are pressed), its options and the caret (where the
// next note goes and at which staff line).

#include <cstdint>

class KeySigInfo;
class StaffSpec;
struct PercussionNoteInfo;

// Half spaces from the top line to the middle line of a five-line staff, where caret line 0 stands.
inline constexpr int32_t kMiddleLineSteps = 4;

struct SimpleEntryState {
    // The caret's lines on a standard staff, in half spaces from the staff's middle line.
    static constexpr int32_t kLowestCaretLine = -20, kHighestCaretLine = 30;

    int16_t caretStaff = 1;
    int16_t caretMeasure = 1;
    // MDUR from the start of the caret measure.
    int32_t caretPosition = 0;
    // Half spaces from the middle line, downward (a tablature staff: twice the string index).
    int32_t caretLine = 0;
    int32_t pendingFret = -1;
    // The percussion note type a note entered on a percussion staff takes (0: none): the map's type nearest the
    // mouse; a caret moved to another staff drops it.
    uint16_t percussionNoteType = 0;
    // The alteration a note entered at the caret takes (chromatic steps), and on a tablature staff the fret it takes
    // (0-24), chosen by the fret commands and kept until the next one.
    int32_t caretAlteration = 0;
    int32_t fretToEnter = 0;
    bool caretEnabled = true;
    bool caretHidden = false;
    bool active = false;
    int16_t hideCount = 0;

    // Keeps the caret in a measure that exists after measures first .. first + count - 1 were deleted (or only
    // emptied, deleted false).
    void AdjustCaretForRemovedMeasures(int16_t first, int16_t count, bool deleted);
    // The caret line moved by delta half spaces and kept on the caret staff: -20 … 30 on a standard staff, an even
    // line naming a string (moved on in the direction of the move) on a tablature staff. On a percussion staff the
    // move walks the map's note types in the order of their lines (each type on a line of several in turn), the
    // type becoming the current one; past the map's highest or lowest type the line moves as on a standard staff.
    void StepCaretLine(int32_t delta);
    // A tablature staff's string n (1 … strings) as the caret line.
    void SetCaretLine(int32_t string);
    // A measure past the score's end puts the caret at measure 1, a staff the score lacks at its first staff
    // (position 0 in both), the position no later than the end of the frame's last entry, the line kept on the staff.
    void ValidateCaret();
    // The caret at the staff and measure; a position 0 in a pickup measure stands where the pickup starts.
    void MoveCaret(int16_t staff, int16_t measure, int32_t position);
    // The caret's pitch: the displacement of its line in the clef and key at the caret; set, the line follows (kept
    // within the caret's lines).
    int32_t CaretDisplacement() const;
    void SetCaretDisplacement(int32_t displacement);
    // The caret's string on a tablature staff (1 …), -1 on the other staves.
    int32_t CaretString() const;

private:
    // The percussion step of StepCaretLine; false when the map has no type that far in the move's direction.
    bool StepPercussionType(const StaffSpec& spec, int32_t delta);
};
SimpleEntryState& GetSimpleEntryState();

struct SimpleEntryPalette {
    static constexpr uint32_t kNoteValue = 0x0001;
    static constexpr uint32_t kRestValue = 0x0002;
    static constexpr uint32_t kDot = 0x0004;
    static constexpr uint32_t kSharp = 0x0008;
    static constexpr uint32_t kFlat = 0x0010;
    static constexpr uint32_t kNatural = 0x0020;
    static constexpr uint32_t kHalfStepUp = 0x0100;
    static constexpr uint32_t kHalfStepDown = 0x0200;
    // Of these at most one is pressed.
    static constexpr uint32_t kAccidentals = 0x03F8;
    static constexpr uint32_t kTie = 0x0400;
    static constexpr uint32_t kGrace = 0x0800;
    static constexpr uint32_t kTuplet = 0x1000;
    // Excludes every other button.
    static constexpr uint32_t kEraser = 0x2000;
    static constexpr uint32_t kDurations = kNoteValue | kRestValue;
    static constexpr int32_t kNoteCaretMode = 2;

    uint32_t flags = 0;
    int32_t duration = 0;
    int32_t lastTool = 0;
    int32_t lastDurationTool = 0;
    // The tick count of the last pick, for double-click detection.
    uint32_t lastPickTime = 0;
    // kNoteCaretMode while the repitch sub-tool is chosen.
    int32_t mode = 0;

    // The palette as the program starts: an eighth note chosen.
    static SimpleEntryPalette Initial();
    // With the eraser pressed only the eraser's mask; otherwise whether any button of the mask is pressed.
    bool Has(uint32_t mask) const { return (flags & kEraser) ? mask == kEraser : (flags & mask) != 0; }
    // A note or rest waits to be entered (a duration is chosen, or the palette is in its note-caret mode).
    bool HasPendingNote() const { return Has(kDurations) || mode == kNoteCaretMode; }
    // A pressed note value becomes the rest of that value and back (not while the eraser is pressed).
    void ToggleNoteRest();
    // The duration, times 3/2 when asked and the dot is pressed.
    int32_t GetDuration(bool withDot) const;
    // The pick of a sub-tool at the tick count now: reset empties the palette first (a pick of the last sub-tool
    // within the double-click time does too when detectDoubleClick is set); skipIfChosen leaves a chosen sub-tool
    // alone; without force nothing happens for a chosen sub-tool. Whether the pick went through.
    bool Pick(int32_t subTool, bool reset, bool skipIfChosen, bool detectDoubleClick, bool force, uint32_t now,
              uint32_t doubleClickTime);
    // Whether the palette shows the sub-tool as chosen.
    bool IsChecked(int32_t subTool) const;
};
SimpleEntryPalette& GetSimpleEntryPalette();

// The line of a percussion map's note type on the staff, in half spaces below its top line.
int32_t PercussionTypeSteps(const KeySigInfo& key, const StaffSpec& spec, const PercussionNoteInfo& info);

// Whether the caret stands for a note (a note value is selected, or the palette is in its note-caret mode).
bool IsSimpleEntryNoteCaret();

// The duration of a note or rest sub-tool (MDUR), 0 for the others.
int32_t SimpleToolDuration(int32_t subTool);
// The sub-tool a Simple Entry keyboard command chooses, 0 for the others.
int32_t SimpleCommandToTool(int32_t command);
// The caret line steps of the commands that move it: 1 … 8 up, -1 … -8 down; 0 for the others.
int SimpleCommandSteps(int32_t command);
// The commands the Simple Entry command handler offers to its first handler when its option asks for it.
bool IsSimpleEntryFirstCommand(int32_t command);

// The staff number of an edit on no staff of the score: its frames are never checked against the measure.
inline constexpr int16_t kScratchStaff = 0x7FFF;

// The Simple Entry options, program-wide.
struct SimpleEntryOptions {
    // An edit that would make a frame longer than its measure is refused.
    bool checkOverflow = true;
    // The caret is used: notes go in where it stands, typed from the keys. Off, Simple Entry works by clicks and
    // the selection only, and no caret is shown.
    bool caret = true;
    // Entered and changed notes are played.
    bool playEnteredNotes = true;
    // A measure the caret or a click leaves (or a layer change) is filled up with rests.
    bool fillWithRests = true;
    // A plain click does not clear the selection first (standard and percussion staves; tablature's own byte).
    bool clickKeepsSelection = true;
    bool tabClickKeepsSelection = true;
    // Chords played on the MIDI input are entered. Off until asked for: whatever reaches the MIDI input while Simple
    // Entry is current would otherwise become notes.
    bool midiInput = false;
    // Consulted by the caret when it moves.
    bool caretFollow = true;
    // A note placed beyond the end of a measure's music is preceded by a rest filling the gap (else it moves back).
    bool fillGaps = true;
    // The tuplet a Simple Entry click makes: count units in the time of the reference count of reference units
    // (MDUR; 0: the clicked entry's duration). The tuplet dialog starts from them and may keep its values here.
    int16_t tupletCount = 3, tupletUnit = 0, tupletReferenceCount = 2, tupletReferenceUnit = 0;
};
SimpleEntryOptions& GetSimpleEntryOptions();
// Whether a plain click keeps the selection on a standard or percussion staff (on a tablature staff): raw, the option
// as stored; otherwise the option while the caret is used, and always while it is not.
bool GetClickKeepsSelectionOption(bool raw);
bool GetTabClickKeepsSelectionOption(bool raw);
