#pragma once
// The special tools: one staff-measure at a time, its notes' single details adjusted by dragging or nudging handles
// (entry positions, noteheads, accidentals, stem ends, beam ends and thickness, dots), or per-entry stem options
// switched by the HI and LO handles above and below the staff (freeze, double and reverse stems). The current
// sub-tool is the one the tool manager remembers; every drag, nudge or switch is one undo step.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/SpecialTools/SpecialToolHandles.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// Entry flags the toggle handles show and switch, by the names the entry's flags have.
namespace SpecialEntryFlag {
inline constexpr uint32_t Frozen = EntryFlag::StemFixed, FrozenUp = EntryFlag::StemUp;
inline constexpr uint32_t ReverseUpper = EntryDrawBits::FirstStemReversed,
                          ReverseLower = EntryDrawBits::SecondStemReversed;
inline constexpr uint32_t DoubleUpper = EntryDrawBits::BothStems, DoubleLower = EntryDrawBits::SplitStem;
inline constexpr uint32_t SecondaryBreak = EntryFlag::Details1061;
inline constexpr uint32_t DotsOrTies = EntryFlag::DotsOrTies;
inline constexpr uint32_t NoteDetails = EntryFlag::NoteDetails;
// A second voice's toggle handles stand further from the staff.
inline constexpr uint32_t TogglesFurther = EntryFlag::Voice2;
inline constexpr uint32_t Alterations = EntryFlag::StemAlterations;
} // namespace SpecialEntryFlag

struct SpecialToolState {
    int subTool = kCmdSpecialEntryPositionTool;
    int32_t reportIndex = -1;
    int16_t staff = -1, measure = -1;
    int32_t width = 0; // the staff-measure's reference width (MVPU)
    int32_t left = 0;  // its left page x (MVPU)
    int32_t topLine = 0, bottomLine = 0;
    int redrawNesting = 0;
    bool redrawSuspended = false;
};

SpecialToolState& GetSpecialToolState();

// The current sub-tool (33300-33317) the tool works with.
void SetSpecialSubTool(int subTool);
// The collection switches of the drawing cleared and, when asked, set for the current sub-tool; whether a
// staff-measure is current.
bool PrepareSpecialHandles(bool forSubTool);
// Whether the current staff-measure still has a report (looked up again by staff and measure when the stored
// index no longer names it); none any more: the staff-measure is forgotten.
bool GetSpecialToolMeasure();
// The staff-measure becomes current: its frames loaded, its reference width and place kept, its handles made.
bool SetSpecialToolMeasure(int16_t staff, int16_t measure);
// The current staff-measure drawn again with the handles of the sub-tool.
void RedrawSpecialToolMeasure();
// The HI and LO handles of the current layer's entries for the toggle sub-tools (and the entry-position tool).
void AddMeasureToggleHandles();
// False for the toggle sub-tools (a drag moves the grabbed handle only) and ids outside the range.
bool SpecialToolAppliesToSelection(int subTool);
// The entry's option of a HI or LO handle switched as one undo step; false when nothing changed.
bool ToggleSpecialHandle(const SELECTIONS& handle);

// The insets of a tie's contour points are fractions of its span in these units.
inline constexpr int32_t kTieInsetScale = 2048;

// One drag or nudge of the selected handles.
class SpecialHandleMover {
public:
    // Device offsets, page offsets (1/64 MVPU, y up); the records of every handle moved (the grabbed one, then the
    // other selected ones when the sub-tool applies to the selection). Whether anything changed.
    bool ApplyOffset(int32_t dx, int32_t dy, int32_t dx64, int32_t dy64);
    // A drag of a tie's contour point begins at the given device point (else the grabbed handle's): the tie's span
    // and its contour at the start are kept for the insets the drag computes.
    void BeginTieContourDrag(bool useGivenPoint, POINT point);

    SELECTIONS* grabbed = nullptr;
    // Needed by the right ends of beams and by the middle and contour points of ties; without it they change nothing.
    bool extendedEdit = true;
    // 1: a tie's end moves alone, without carrying the other end's height.
    int16_t tieMode = 0;

    // The tie-contour drag.
    POINT running{};   // device point
    POINT startPage{}; // MVPU, y up
    int32_t insetScale = kTieInsetScale;
    int32_t span = 0; // MVPU, the tie's start to its end
    int16_t startLeftInset = 0, startLeftHeight = 0, startRightInset = 0, startRightHeight = 0;
    bool contourDragBegun = false;

private:
    bool ApplyToHandle(SELECTIONS& handle, int32_t dx, int32_t dy, int32_t h, int32_t v, int32_t dy64);
    bool MoveTie(SELECTIONS& handle, int32_t dx, int32_t dy, int32_t h, int32_t v);

    // The ties (entry, note, record) whose height one of their ends already moved in this pass.
    std::vector<std::tuple<int32_t, int16_t, int16_t>> tiesRaised;
};

// The status line for the selected handles of the current sub-tool: the message with the values they share (in the
// current measurement unit); false (and nothing) when there is no handle, they differ, or the sub-tool has none.
bool GetSpecialToolStatusText(std::u16string& text);
// The status bar shows that text, or its idle text.
void ShowSpecialToolStatus();

// A drag of the selected handles from the grabbed one by device offsets: one undo step, then the staff-measure is
// respaced (entry positions) and drawn again. Whether it changed anything.
bool ApplySpecialDrag(SELECTIONS& grabbed, int32_t deviceDX, int32_t deviceDY);
// An arrow key on the selected handles: one device pixel, at least one MVPU; one undo step.
bool NudgeSpecialHandles(int32_t key);
// The notehead shape tool's click on a note's handle: a character of the music font chosen in the symbol selection
// becomes the notehead of that note and of every selected note, as one undo step (0 gives the default back).
// Whether a notehead changed.
bool ChooseNoteheadShape(const SELECTIONS& clicked);

// Delete (or Backspace) in the tie adjust tool: the selected ties lose their alterations and are drawn as the
// document's options draw them, as one undo step. Whether a tie changed.
bool ResetSelectedTies();
// F in the tie adjust tool: each selected tie bends the other way than it is drawn (an alteration left with nothing
// but defaults goes), as one undo step. Whether a tie changed.
inline constexpr int32_t kFlipTieKey = 'F';
bool FlipSelectedTies();

// --- The records a handle names -----------------------------------------------------------------------------------

struct ACCIALTER;
struct NOTEALTER;
struct DotOffset;
struct TieAlter;

// The entry of the number among the valid entries of the current layer's loaded frame; null when it is not there.
TENTRY* FindFrameEntry(int32_t entry);
// The notehead (accidental) change of the handle's note; false with the note's default record when it has none.
bool LoadNoteHeadAlter(const SELECTIONS& handle, NOTEALTER& out);
bool LoadAccidentalAlter(const SELECTIONS& handle, ACCIALTER& out);
// Writes the accidental change of the handle's note and marks its entry as having note details.
bool SaveAccidentalAlter(const SELECTIONS& handle, const ACCIALTER& record);

// An end offset of a tie (MVPU).
struct TieEndOffset {
    int16_t x = 0, y = 0;
};
// What a tie handle's data says of the drawn tie: its end offsets, its contour, whether each end's alteration exists.
void GetTieHandleOffsets(const SELECTIONS& handle, TieEndOffset& start, TieEndOffset& end);
void GetTieHandleContour(const SELECTIONS& handle, TieContourPoint& left, TieContourPoint& right);
void GetTieHandleAlterFlags(const SELECTIONS& handle, bool& start, bool& end);
// The tie's note ids: from the handle's data, else the low bytes of the alteration's two end words.
void GetTieNoteIds(const SELECTIONS& handle, const TieAlter& alter, int16_t& start, int16_t& end, bool useHandleData);
// An end's offset: the alteration's when that end's alteration exists and its end word has its offsets active,
// else the drawn one of the handle's data. True when it came from the alteration.
bool GetTieStartOffset(const SELECTIONS& handle, const TieAlter& alter, TieEndOffset& out);
bool GetTieEndOffset(const SELECTIONS& handle, const TieAlter& alter, TieEndOffset& out);
// The tie alteration of the handle's note (its start or end record by the handle's flags), cleared first; false when
// the entry has none.
bool LoadTieAlter(const SELECTIONS& handle, TieAlter& out);
// Writes it for the handle's note; the entry marked as having dot or tie details; the handle's background dropped.
bool SaveTieAlter(SELECTIONS& handle, const TieAlter& alter);
// Removes it; the entry's mark goes when no dot or tie detail is left. Whether one was removed.
bool DeleteTieAlter(SELECTIONS& handle);
// The tie's direction: 1 over, -1 under, 0 the default, kOppositeTieDirection the opposite of the drawn one. An
// alteration left with nothing but defaults is removed. Whether the records changed.
inline constexpr int kOppositeTieDirection = -2;
bool SetTieDirection(SELECTIONS& handle, int direction);
// The dot offsets of the handle's note: the incident (negative when there is none: then the record is zero with the
// document's spacing between dots).
int16_t LoadDotAlter(const SELECTIONS& handle, DotOffset& out);
// Writes them at the incident, or as a new incident when it has kNewDotIncident; marks the entry.
inline constexpr int16_t kNewDotIncident = static_cast<int16_t>(0x8000);
bool SaveDotAlter(SELECTIONS& handle, int16_t incident, const DotOffset& record);

// The special tools' clicks, drags and nudges of note-detail handles.
bool SpecialToolsToolProc(int message, ToolParam param);
