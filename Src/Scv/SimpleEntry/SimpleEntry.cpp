/*
 * Keeps the caret, the palette and the options of simple entry as three shared objects, changed
 * through references and restored together by one registered reset. A caret move stores its target
 * first and then lets ValidateCaret force measure, staff, position and line, in that order, onto
 * values that exist. Command numbers are mapped by ranges to the tool numbers that Pick takes;
 * Pick updates the palette's flags, duration and mode, and asks IsChecked between its steps, so
 * their order matters. Measure edits reach the caret through the follower registered last.
 */
#include "Scv/SimpleEntry/SimpleEntry.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Selection/EditSelectCommands.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

SimpleEntryState entryState;
SimpleEntryPalette palette = SimpleEntryPalette::Initial();
SimpleEntryOptions options;

void ResetSimpleEntry() {
    entryState = SimpleEntryState();
    // Initial() and not a plain default, because it selects a note value with its duration.
    palette = SimpleEntryPalette::Initial();
    options = SimpleEntryOptions();
}
const GlobalReset simpleEntryReset(ResetSimpleEntry);

// The palette button of a toggle sub-tool, 0 for the others.
uint32_t ToggleFlag(int32_t subTool) {
    switch (subTool) {
    case kCmdSimpleDotTool:
        return SimpleEntryPalette::kDot;
    case kCmdSimpleSharpTool:
        return SimpleEntryPalette::kSharp;
    case kCmdSimpleFlatTool:
        return SimpleEntryPalette::kFlat;
    case kCmdSimpleNaturalTool:
        return SimpleEntryPalette::kNatural;
    case kCmdSimpleHalfStepUpTool:
        return SimpleEntryPalette::kHalfStepUp;
    case kCmdSimpleHalfStepDownTool:
        return SimpleEntryPalette::kHalfStepDown;
    case kCmdSimpleTieTool:
        return SimpleEntryPalette::kTie;
    case kCmdSimpleTupletTool:
        return SimpleEntryPalette::kTuplet;
    case kCmdSimpleGraceNoteTool:
        return SimpleEntryPalette::kGrace;
    default:
        return 0;
    }
}

int StringCountOf(const StaffSpec& spec) {
    // At least one string, so that the upper bound 2 * count - 2 is never below 0: std::clamp is
    // undefined when its bounds are reversed.
    return std::max(FretInst(spec.fretInstID).GetStringCount(), 1);
}

} // namespace

SimpleEntryState& GetSimpleEntryState() {
    return entryState;
}

SimpleEntryPalette& GetSimpleEntryPalette() {
    return palette;
}

SimpleEntryOptions& GetSimpleEntryOptions() {
    return options;
}

void SimpleEntryState::AdjustCaretForRemovedMeasures(int16_t first, int16_t count, bool deleted) {
    int m = caretMeasure;
    int last = static_cast<int>(first) + count - 1;
    if (m < first)
        return;
    if (m <= last) {
        // With 3 to 5 deleted, a caret in 4 falls back to 2 and one in 8 becomes 5, still on the
        // same music; with them only emptied, 4 goes to 3 and 8 stays. A deletion from measure 1
        // has no measure before it, so the caret takes 1.
        caretMeasure = deleted && first > 1 ? static_cast<int16_t>(first - 1) : first;
        caretPosition = 0;
    } else if (deleted) {
        caretMeasure = static_cast<int16_t>(m - count);
    }
}

int32_t PercussionTypeSteps(const KeySigInfo& key, const StaffSpec& spec, const PercussionNoteInfo& info) {
    // Negated because caret lines grow downwards, as the strings do in SetCaretLine.
    return -StepToStaffPosition(0, key, spec, info.staffPosition);
}

// Moves by entries of the staff's percussion map instead of by lines. False means the move runs
// off either end of the map, or the map is empty; type and line are then unchanged and
// StepCaretLine moves freely.
bool SimpleEntryState::StepPercussionType(const StaffSpec& spec, int32_t delta) {
    // Read before the map is selected and put back once its entries are copied, so that the lookup
    // leaves the caller's map mode as it was.
    const bool mode = GetPercussionMapMode();
    SelectPercussionMap(spec);
    KeySigInfo key;
    key.LoadForMeasure(caretStaff, caretMeasure);
    // The map's types from the highest line down, with their caret lines.
    std::vector<std::pair<uint16_t, int32_t>> types;
    for (int i = 0; i < GetCurrentPercussionEntryCount(); ++i)
        if (PercussionNoteInfo info; GetCurrentPercEntry(i, info))
            types.emplace_back(info.noteType, PercussionTypeSteps(key, spec, info) - kMiddleLineSteps);
    SetPercussionMapMode(mode);
    const auto count = static_cast<int32_t>(types.size());
    int32_t at = 0;
    while (at < count && types[static_cast<size_t>(at)].first != percussionNoteType)
        ++at;
    // Also taken when the remembered type is not in this map. With lines -4, 0 and 4 and the caret
    // on 1, a step of 1 starts from index 1 and lands on 4; a step of -1 starts from index 2 and
    // lands on 0. The scans stop at the first line that fails, so they count on the map's order.
    if (percussionNoteType == 0 || at == count) {
        // No current type: the caret stands between the types whose lines it has passed in the move's direction.
        if (delta > 0)
            for (at = -1; at + 1 < count && types[static_cast<size_t>(at + 1)].second <= caretLine;)
                ++at;
        else
            for (at = count; at > 0 && types[static_cast<size_t>(at - 1)].second >= caretLine;)
                --at;
    }
    const int32_t to = at + delta;
    if (to < 0 || to >= count)
        return false;
    percussionNoteType = types[static_cast<size_t>(to)].first;
    // The type is taken even when its own line lies outside the caret's range; only the line is
    // limited.
    caretLine = std::clamp(types[static_cast<size_t>(to)].second, kLowestCaretLine, kHighestCaretLine);
    return true;
}

void SimpleEntryState::StepCaretLine(int32_t delta) {
    const StaffSpec spec(caretStaff, MeasPoint{caretMeasure, caretPosition});
    // A zero step comes from ValidateCaret and must not pick or clear a type, so it goes on to the
    // plain range check.
    if (spec.IsPercussion() && delta != 0) {
        if (StepPercussionType(spec, delta))
            return;
        // Past the ends of the map the caret stands for no type, and the next step searches by
        // line again.
        percussionNoteType = 0;
    }
    if (!spec.IsTablature()) {
        caretLine = std::clamp(caretLine + delta, kLowestCaretLine, kHighestCaretLine);
        return;
    }
    int32_t line = caretLine + delta;
    // An odd line lies between strings: on to the next string in the direction of the move.
    if (line % 2 != 0)
        line += delta < 0 ? -1 : 1;
    // Strings lie on even lines from 0. With six strings the range is 0 to 10: a step of 1 from 4
    // gives 5, then 6, and a step of -1 from 0 gives -1, then -2, and is held at 0.
    caretLine = std::clamp(line, 0, 2 * StringCountOf(spec) - 2);
}

void SimpleEntryState::SetCaretLine(int32_t string) {
    const StaffSpec spec(caretStaff, MeasPoint{caretMeasure, caretPosition});
    if (spec.IsTablature())
        caretLine = 2 * std::clamp(string, 1, StringCountOf(spec)) - 2;
}

void SimpleEntryState::ValidateCaret() {
    if (!MSPEC::MeasureExists(caretMeasure)) {
        caretMeasure = 1;
        caretPosition = 0;
    }
    // Staff and measure are settled before the frame is loaded and the staff's spec is built from
    // them below.
    if (!StaffSpec::Exists(caretStaff)) {
        int16_t first = 0;
        caretStaff = StaffSpec::GetNextStaff(first) ? first : 1;
        caretPosition = 0;
    }
    TGRAF frame;
    frame.LoadFrame(caretStaff, caretMeasure, GetCurrentLayer());
    // The frame's full duration is allowed, so the caret may stand right after the last entry. The
    // inner max keeps the bounds in order.
    caretPosition = std::clamp(caretPosition, 0, std::max(frame.GetDuration(), 0));
    // A step of nothing brings the line into the range of the staff, which may now be tablature.
    StepCaretLine(0);
}

void SimpleEntryState::MoveCaret(int16_t staff, int16_t measure, int32_t position) {
    // The note type belongs to the old staff's percussion map.
    if (staff != caretStaff)
        percussionNoteType = 0;
    caretStaff = staff;
    caretMeasure = measure;
    const int32_t pickup = GetPickupValue(measure);
    // In a pickup measure, position 0 means the place where its music starts.
    caretPosition = position == 0 && pickup > 0 ? GetMeasureStartPos(measure) : position;
    ValidateCaret();
}

void SimpleEntryPalette::ToggleNoteRest() {
    if (flags & kEraser)
        return;
    // Only the value flag changes sides; the duration stays, and with neither flag set nothing
    // happens.
    if (flags & kNoteValue)
        flags = (flags & ~kNoteValue) | kRestValue;
    else if (flags & kRestValue)
        flags = (flags & ~kRestValue) | kNoteValue;
}

int32_t SimpleEntryPalette::GetDuration(bool withDot) const {
    // Multiplied before it is divided: 1024 becomes 1536 with the dot.
    return withDot && (flags & kDot) ? duration * 3 / 2 : duration;
}

SimpleEntryPalette SimpleEntryPalette::Initial() {
    SimpleEntryPalette initial;
    initial.flags = kNoteValue;
    // Four steps below the double whole: 8192 >> 4 = 512, an eighth.
    initial.duration = SimpleToolDuration(kCmdSimpleDoubleWholeNoteTool + 4);
    initial.lastDurationTool = kCmdSimpleDoubleWholeNoteTool + 4;
    return initial;
}

// False does not always mean an unchanged palette: the time and tool of the pick are recorded, and
// the eraser may be dropped, before some of the later returns.
bool SimpleEntryPalette::Pick(int32_t subTool, bool reset, bool skipIfChosen, bool detectDoubleClick, bool force,
                              uint32_t now, uint32_t doubleClickTime) {
    if (subTool == 0 || (!force && IsChecked(subTool)))
        return false;
    // A quick second pick of the same tool clears the palette first, so that this tool ends up
    // alone on it. It gets here only with force when the first pick left the tool checked.
    if (detectDoubleClick && subTool == lastTool && now - lastPickTime < doubleClickTime)
        reset = true;
    lastPickTime = now;
    lastTool = subTool;
    const int32_t value = SimpleToolDuration(subTool);
    if (value != 0)
        lastDurationTool = subTool;
    if (reset) {
        flags = 0;
        duration = 0;
    }
    if (subTool != kCmdSimpleEraserTool) {
        // While the eraser is on, IsChecked hides the other buttons, so it has to go before they
        // are asked about. If the tool was already on beneath it, the pick just ends erasing
        // instead of toggling the tool off.
        const bool erasing = (flags & kEraser) != 0;
        flags &= ~kEraser;
        if (erasing && IsChecked(subTool))
            return false;
    }
    mode = subTool == kCmdSimpleRepitchTool ? kNoteCaretMode : 0;
    if (subTool == kCmdSimpleRepitchTool) {
        flags = 0;
        duration = 0;
    }
    if (skipIfChosen && IsChecked(subTool))
        return false;
    const bool chosen = IsChecked(subTool);
    const uint32_t toggle = ToggleFlag(subTool);
    if (subTool == kCmdSimpleEraserTool) {
        // The other flags stay beneath the eraser and return when it goes; alone, it cannot be
        // switched off by its own button.
        flags = flags == kEraser ? kEraser : flags ^ kEraser;
    } else if (subTool >= kCmdSimpleDoubleWholeNoteTool && subTool <= kCmdSimple128thNoteTool) {
        // Chosen implies that kNoteValue is set, so a greater number means another button is on
        // too. Only then may the value be switched off, which keeps the palette from becoming
        // empty.
        if (chosen && flags > kNoteValue) {
            flags &= ~kNoteValue;
            duration = 0;
        } else {
            duration = value;
            flags = (flags | kNoteValue) & ~kRestValue;
        }
    } else if (subTool == kCmdSimpleDotTool || subTool == kCmdSimpleTupletTool || subTool == kCmdSimpleGraceNoteTool) {
        flags = flags == toggle ? toggle : flags ^ toggle;
    } else if (toggle != 0) {
        // The accidentals and half steps are one group; they and the tie belong to notes, not rests.
        flags ^= toggle;
        // With flat on, picking sharp sets both for a moment and then clears flat.
        if (toggle & kAccidentals)
            flags &= ~(kAccidentals & ~toggle);
        if (flags & kRestValue) {
            flags &= ~kRestValue;
            duration = 0;
        }
        if (flags == 0)
            flags = toggle;
    } else if (subTool >= kCmdSimpleDoubleWholeRestTool && subTool <= kCmdSimple128thRestTool) {
        if (chosen && (flags & ~kRestValue) != 0) {
            flags &= ~kRestValue;
            duration = 0;
        } else {
            duration = value;
            // Dot, tuplet and grace flags survive the change to a rest.
            flags = (flags | kRestValue) & ~(kNoteValue | kAccidentals | kTie);
        }
    }
    return true;
}

bool SimpleEntryPalette::IsChecked(int32_t subTool) const {
    // The eraser outranks the re-pitch mode, and that mode outranks the flags.
    if (flags & kEraser)
        return subTool == kCmdSimpleEraserTool;
    if (mode == kNoteCaretMode)
        return subTool == kCmdSimpleRepitchTool;
    if (subTool >= kCmdSimpleDoubleWholeNoteTool && subTool <= kCmdSimple128thNoteTool)
        return (flags & kNoteValue) && duration == SimpleToolDuration(subTool);
    if (subTool >= kCmdSimpleDoubleWholeRestTool && subTool <= kCmdSimple128thRestTool)
        return (flags & kRestValue) && duration == SimpleToolDuration(subTool);
    const uint32_t toggle = ToggleFlag(subTool);
    return toggle != 0 && (flags & toggle) != 0;
}

bool IsSimpleEntryNoteCaret() {
    // Picking the re-pitch tool clears all flags, so the mode must be tested as well.
    return palette.Has(SimpleEntryPalette::kNoteValue) || palette.mode == SimpleEntryPalette::kNoteCaretMode;
}

int32_t SimpleToolDuration(int32_t subTool) {
    int index = -1;
    if (subTool >= kCmdSimpleDoubleWholeNoteTool && subTool <= kCmdSimple128thNoteTool)
        index = subTool - kCmdSimpleDoubleWholeNoteTool;
    else if (subTool >= kCmdSimpleDoubleWholeRestTool && subTool <= kCmdSimple128thRestTool)
        index = subTool - kCmdSimpleDoubleWholeRestTool;
    // From the double whole (8192) halving down to the 128th (32).
    return index < 0 ? 0 : 8192 >> index;
}

int32_t SimpleCommandToTool(int32_t command) {
    struct Range {
        int32_t first, last, tool;
    };
    static constexpr std::array<Range, 21> kRanges = {{
        {10001, 10002, 33102}, {10003, 10004, 33103}, {10005, 10006, 33104}, {10007, 10008, 33105},
        {10009, 10010, 33106}, {10011, 10012, 33107}, {10013, 10014, 33108}, {10015, 10016, 33109},
        {10017, 10018, 33110}, {10019, 10020, 33111}, {10021, 10021, 33115}, {13054, 13054, 33115},
        {10023, 10023, 33116}, {13055, 13055, 33116}, {10025, 10027, 33117}, {10028, 10028, 33118},
        {10030, 10030, 33118}, {10031, 10032, 33119}, {10033, 10034, 33100}, {10089, 10089, 33101},
        {13001, 13002, 33112},
    }};
    // Both ends count: 10003 and 10004 give 33103. Numbers in the gaps, such as 10022, end as 0,
    // which Pick refuses.
    for (const Range& r : kRanges)
        if (command >= r.first && command <= r.last)
            return r.tool;
    if (command >= 10069 && command <= 10077)
        return kCmdSimpleDoubleWholeRestTool + (command - 10069);
    if (command >= 13003 && command <= 13004)
        return kCmdSimpleFlatTool;
    if (command >= 13005 && command <= 13006)
        return kCmdSimpleNaturalTool;
    return 0;
}

int SimpleCommandSteps(int32_t command) {
    if (command >= 13061 && command <= 13068)
        return command - 13060;
    if (command >= 13069 && command <= 13076)
        return -(command - 13068);
    return 0;
}

bool IsSimpleEntryFirstCommand(int32_t command) {
    auto in = [command](int32_t first, int32_t last) { return command >= first && command <= last; };
    return in(10057, 10059) || in(10081, 10082) || in(13011, 13024) || in(13050, 13051) || in(14041, 14064) ||
           in(14070, 14094);
}

namespace {
// The region tools' measure edits keep the caret on a measure that exists.
const MeasureEditFollowerRegistration caretFollowsMeasureEdits([](int16_t first, int16_t count, bool deleted) {
    // The state is fetched at each call, and a caret before the edited measures stays untouched.
    GetSimpleEntryState().AdjustCaretForRemovedMeasures(first, count, deleted);
});
} // namespace
