#pragma once
// The mirror tool's dialogs: the segments of a mirror chosen in a preview of the music (155), the mirror's options
// (153), its marked positions (154), and a frame's offset (156) with where it applies (157).

#include "Mensor/Graf/Drvr/Layout/Entries/Mirrors.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace MirrorSegmentsDialog {
inline constexpr WORD kTemplate = 155;
inline constexpr int kNumber = 10, kPreview = 20, kPrevious = 30, kNext = 40, kInsert = 50, kDelete = 60,
                     kPreviousStaff = 80, kNextMeasure = 90, kNextStaff = 100, kPreviousMeasure = 110, kLayer = 120;
inline constexpr UINT kLayerList = 1034;
} // namespace MirrorSegmentsDialog

namespace MirrorOptionsDialog {
inline constexpr WORD kTemplate = 153;
inline constexpr int kNumber = 10, kTranspose = 20, kFixStems = 160, kStemsUp = 170, kStemsDown = 180, kKeepNotes = 190,
                     kKeepValue = 200, kBeams = 210, kBeamsFromTimeSig = 220, kBeamsFromMarks = 230, kPlainRests = 240,
                     kLinkedRests = 250, kRestsAsAre = 255, kRestsChoice = 256, kOneNote = 260, kOneNoteValue = 270,
                     kNotesAsAre = 280, kMaskInUse = 290;
} // namespace MirrorOptionsDialog

namespace MirrorMarksDialog {
inline constexpr WORD kTemplate = 154;
inline constexpr int kNumber = 10, kPreview = 20;
} // namespace MirrorMarksDialog

namespace FrameOffsetDialog {
inline constexpr WORD kTemplate = 156, kScopeTemplate = 157;
inline constexpr int kFrame = 5, kCount = 7, kNoOffset = 10, kFirstUnit = 20, kLastUnit = 110;
inline constexpr int kThisFrame = 10, kWholeMeasure = 20;
} // namespace FrameOffsetDialog

// Dialog 155 over the segments, from the staff and measure first shown, in the current layer; true on OK.
bool RunMirrorSegmentsDialog(HWND owner, MirrorSegments& segments, int16_t staff, int16_t measure);
// Dialog 153 over the options of the mirror; dragging disables the keep-list and beam choices.
bool RunMirrorOptionsDialog(HWND owner, int16_t mirror, FrameFilterRec& options, int16_t staff, int16_t measure,
                            bool dragging);
// Dialog 154: the entries the mirror shows in the staff-measure, the marked ones selected; true on OK with at least
// one marked (the marks then replaced).
bool RunMirrorMarksDialog(HWND owner, int16_t mirror, int16_t staff, int16_t measure);
// Dialog 156 over an offset in MDUR; true on OK (the offset may be 0).
bool RunFrameOffsetDialog(HWND owner, int16_t frame, int32_t& offset);
// Dialog 157: 10 (this frame), 20 (the measure's staves on the page) or 0 when cancelled.
int RunFrameOffsetScopeDialog(HWND owner);

// The unit and count dialog 156 shows for an offset: the first unit of 2048, 1536, ... 64 dividing it, else 1024 and
// 1.
void SplitFrameOffset(int32_t offset, int32_t& unit, int32_t& count);
// The controls of dialog 153 brought in line with the options record: the flags the dialog's rules drop.
void NormalizeMirrorOptions(FrameFilterRec& options, bool dragging);
