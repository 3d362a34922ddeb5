// Lyrics typed into the score: the typing box on an entry, the syllable written into the current lyric's text and
// assigned to the entry, and the keys that move the box from entry to entry and from lyric to lyric.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricSyllableText.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/StyleRuns.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/InScoreTextBox.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/ChordsLyrics/ScoreTextPlace.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>

namespace {

// Passed to the box when it opens and applied again in EndTyping, which cuts the text to its first
// 128 units before looking for a syllable.
constexpr size_t kLyricBoxLimit = 128;
constexpr int16_t kHighestLyricTextNumber = 4095;
constexpr int32_t kLyricCtrlPlus = 187, kLyricCtrlMinus = 189;

// One instance serves the whole tool. BeginTypingAt fills it, the box is edited against it, and
// EndTyping turns it into changes of the lyric text and of the entry's assignments.
struct LyricTyping {
    InScoreTextBox box;
    // The assignment found on the entry, or a blank one holding just the lyric number.
    // PlaceLyricBox adds its offsets, so a syllable moved by hand is edited where it is drawn;
    // EndTyping stores it when the syllable is a new one.
    LyricAssign pending;
    // True when the entry has no assignment of the current lyric. The current syllable number may
    // still lie inside the text: that syllable then belongs elsewhere, and the typed one goes in
    // at its place instead of overwriting it.
    bool newSyllable = false;
    int16_t staff = 0, measure = 0;
    int32_t entry = 0;
    // The entry's assignment of the current lyric the box edits, -1 for a new syllable.
    int16_t existing = -1;
    // The style in force where the syllable stands, and the one the font, size and style commands gave it.
    TextStyle startStyle, style;
};
LyricTyping typing;
// The box is closed before the state is overwritten, so the fresh state starts with no box open.
const GlobalReset lyricTypingReset([] {
    typing.box.Close();
    typing = LyricTyping{};
});

bool SmartExtensions() {
    return GetDocOptions().smartWordExtensions;
}

// The box under the entry on the current lyric's baseline, centred on the note.
bool PlaceLyricBox(TextBoxAnchor& anchor) {
    // Everything is read from the typing state, so its staff, measure, entry and pending
    // assignment must be set before the box opens. A measure without a report, or an entry not
    // drawn in it, gives no place.
    const LyricTyping& t = typing;
    ScoreTextPlace place;
    const int32_t index = FindIMTReport(t.staff, t.measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    const ENTREPORT* entry = report ? report->FindEntry(t.entry) : nullptr;
    if (!entry || !FindScoreTextPlace(t.staff, t.measure, entry->elapsedPosition, place))
        return false;
    const RECT drawn = ReportRectToWindow(entry->GetHiResRect());
    const int16_t tag = CurrentLyricAssignTag(), number = CurrentLyricTextNumber();
    // Offsets count upwards from the top staff line while window y grows downwards, hence the
    // subtraction below. A baseline of -200 with a vertical offset of 20 gives -180, which puts
    // the box 180 units, scaled to pixels, under the top line.
    const int32_t baseline =
        GetLyricBaselineOffset(tag, place.system, t.staff, number) + t.pending.words[LyricAssign::kVerticalWord];
    anchor.x = (drawn.left + drawn.right) / 2 + place.Pixels(t.pending.words[LyricAssign::kHorizontalWord]);
    anchor.baseline = place.topLineY - place.Pixels(baseline);
    anchor.pixels = place.FontPixels(MENSORFONT::OfKind(LyricFontSlot(tag)));
    anchor.justification = 1;
    return true;
}

void PaintLyricBox(GdiDC& dc) {
    if (typing.box.IsOpen())
        typing.box.Paint(dc);
}

const OverlayPainterRegistration lyricBoxPainted(&PaintLyricBox);

// The syllable of the nearest entry along the chain carrying one of the current lyric: before the entry (its
// syllable + 1), else after it (its syllable); 0 when none.
int16_t NeighbourSyllable(int32_t entry) {
    // Looks backwards along the whole chain first and forwards only if that finds nothing. If the
    // nearest earlier entry carries syllable 4 the answer is 5; if only a later entry carries 4
    // the answer is 4, and the commit then moves that one up to 5.
    const int16_t tag = CurrentLyricAssignTag(), number = CurrentLyricTextNumber();
    for (const int direction : {-1, 1}) {
        // Made afresh for each direction, because StepLyricEntry moves the position along as it
        // steps.
        LyricPosition position{typing.staff, typing.measure, GetCurrentLayer()};
        int32_t at = entry;
        // The count bounds the walk, so a chain that never reaches 0 cannot hang the program.
        for (int guard = 0; guard < 100000; ++guard) {
            at = StepLyricEntry(position, direction, at);
            if (at == 0)
                break;
            LyricAssign found;
            if (FindLyricAssignment(tag, at, number, &found) >= 0)
                return static_cast<int16_t>(AssignmentSyllable(found) + (direction < 0 ? 1 : 0));
        }
    }
    // BeginTypingAt takes 0 as a request to go after the last syllable of the text.
    return 0;
}

void CommitAndMove(char16_t terminator, int direction) {
    LyricTyping& t = typing;
    const int16_t staff = t.staff;
    const int32_t from = t.entry;
    // The commit comes before the next box opens, because NeighbourSyllable reads the stored
    // assignments: once syllable 3 is stored here, a bare next entry gets number 4.
    EndTyping(terminator, direction < 0, true);
    LyricPosition position{staff, t.measure, GetCurrentLayer()};
    int32_t next = StepLyricEntry(position, direction, from);
    // At either end of the chain the box reopens on the entry it left. The measure is put back
    // too, as the step may have changed it; the syllable has been committed all the same.
    if (next == 0) {
        next = from;
        position.measure = t.measure;
    }
    LocateMeasureReport(staff, position.measure, LocateMode::Measure);
    LyricToolState& s = GetLyricToolState();
    s.staff = staff;
    s.measure = position.measure;
    const int32_t report = FindIMTReport(staff, position.measure, nullptr);
    if (report >= 0)
        ShowLyricBaselineWindow(report);
    BeginTypingAt(staff, position.measure, next);
}

void ChangeLyricNumber(bool down) {
    const int16_t current = CurrentLyricTextNumber();
    // Down raises the number and Up lowers it, from 1 to 4095. Up on lyric 1 clamps back to 1, and
    // the return below leaves the box open and uncommitted.
    const auto number = static_cast<int16_t>(std::clamp<int>(current + (down ? 1 : -1), 1, kHighestLyricTextNumber));
    if (number == current)
        return;
    const LyricTyping& t = typing;
    const int16_t staff = t.staff, measure = t.measure;
    const int32_t entry = t.entry;
    // Must come before the number changes: EndTyping reads the current lyric number, and would
    // otherwise write this syllable into the other lyric.
    EndTyping();
    SetCurrentLyricNumber(number);
    const int32_t report = FindIMTReport(staff, measure, nullptr);
    if (report >= 0)
        ShowLyricBaselineWindow(report);
    BeginTypingAt(staff, measure, entry);
}

// The style in force at an offset of the lyric's caret text: the kind's default font, changed by the commands
// before the offset.
TextStyle LyricStyleAt(const std::u16string& lyric, size_t offset, int16_t assignTag) {
    TextStyle style;
    style.font = TextFont(MENSORFONT::OfKind(LyricFontSlot(assignTag)));
    // Cut at the offset so that commands standing at or after it do not count. An offset past the
    // end takes the whole text.
    const std::u16string head = lyric.substr(0, std::min(offset, lyric.size()));
    for (const WCHAR* at = head.c_str(); *at;)
        at = ApplyNextCommand(at, &style);
    return style;
}

} // namespace

std::u16string DefaultLyricFontCommands(int16_t assignTag) {
    TextStyle style;
    style.font = TextFont(MENSORFONT::OfKind(LyricFontSlot(assignTag)));
    return LyricStyleCommands(style);
}

std::u16string LyricStyleCommands(const TextStyle& style) {
    TEXTSTYLE_LISTELEM element;
    element.style = style;
    SCVLIST<unsigned char> bytes;
    STYLED_TEXT_STREAM::WriteStyleCommands(element, bytes, 0, true, false);
    std::u16string out;
    // The command bytes end at the first zero or at the end of the list, and each becomes one unit
    // of the caret text.
    for (int i = 0; i < bytes.GetSize() && bytes[i] != 0; ++i)
        out += static_cast<char16_t>(bytes[i]);
    return out;
}

bool IsTypingLyrics() {
    return typing.box.IsOpen();
}

bool LyricTypingHasSelection() {
    return IsTypingLyrics() && typing.box.HasSelection();
}

bool BeginTypingAt(int16_t staff, int16_t measure, int32_t entry) {
    ENTRYREC record;
    // Checked before the open box is ended, so a call with a bad entry leaves the current typing
    // as it was.
    if (entry == 0 || !LoadEntry(entry, record))
        return false;
    // The old box is committed while the state still describes its entry; the lines below
    // overwrite that state.
    if (IsTypingLyrics())
        EndTyping();
    LyricTyping& t = typing;
    LyricToolState& s = GetLyricToolState();
    t.staff = s.staff = staff;
    t.measure = s.measure = measure;
    t.entry = s.entry = entry;
    const int16_t tag = CurrentLyricAssignTag(), number = CurrentLyricTextNumber();
    LyricAssign found;
    t.existing = FindLyricAssignment(tag, entry, number, &found);
    if (t.existing >= 0) {
        t.pending = found;
        t.newSyllable = false;
        SetCurrentSyllable(AssignmentSyllable(found));
    } else {
        t.newSyllable = true;
        t.pending = LyricAssign{};
        t.pending.words[0] = number;
        SetCurrentSyllable(NeighbourSyllable(entry));
    }
    // Reached when no entry along the chain carries this lyric. With 6 syllables in the text the
    // new one becomes number 7.
    if (CurrentSyllable() == 0)
        SetCurrentSyllable(static_cast<int16_t>(CountSyllables(LyricTextTagOf(tag), number) + 1));
    // The box holds the syllable it edits, over the syllable as it is drawn, in the style in force there; a new one
    // starts empty, in the style where it goes.
    std::u16string text;
    const std::u16string lyric = LoadLyricCaretText(LyricTextTagOf(tag), number, nullptr);
    const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(lyric, SmartExtensions());
    const int syllable = CurrentSyllable();
    const bool inText = syllable >= 1 && syllable <= static_cast<int>(spans.size());
    // Syllables count from 1 and spans from 0. A number past the text, such as 4 with 3 syllables,
    // stands at the end of the text.
    const size_t at = inText ? static_cast<size_t>(spans[static_cast<size_t>(syllable - 1)].start) : lyric.size();
    // For a new syllable the span at this number is the text of another one, so the box stays
    // empty rather than showing it.
    if (!t.newSyllable && inText) {
        const LyricSyllableSpan& span = spans[static_cast<size_t>(syllable - 1)];
        text = lyric.substr(at, static_cast<size_t>(span.end - span.start));
    }
    // The two styles start equal. EndTyping compares them, and writes style commands only if they
    // have come to differ.
    t.startStyle = t.style = LyricStyleAt(lyric, at, tag);
    t.box.Open(text, t.style.font, PlaceLyricBox, kLyricBoxLimit);
    return true;
}

void EndTyping(char16_t terminator, bool /*replaceShapes*/, bool stopAtBareEntry) {
    LyricTyping& t = typing;
    // With no box open nothing happens, so callers may end typing without asking first.
    if (!t.box.IsOpen())
        return;
    const bool smart = SmartExtensions();
    const std::u16string boxText = t.box.Text().substr(0, kLyricBoxLimit);
    t.box.Close();
    const int16_t tag = CurrentLyricAssignTag(), number = CurrentLyricTextNumber();
    const int16_t textTag = LyricTextTagOf(tag);
    bool exists = false;
    std::u16string lyric = LoadLyricCaretText(textTag, number, &exists);
    const std::u16string stored = lyric;
    int syllable = CurrentSyllable();
    const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(lyric, smart);
    std::u16string typed = FirstTypedSyllable(boxText, smart);
    // A syllable restyled while typed carries its style, and the style it interrupted follows it.
    if (!typed.empty() && !(t.style == t.startStyle))
        typed = LyricStyleCommands(t.style) + typed + LyricStyleCommands(t.startStyle);
    LyricSyllableSlot slot;
    // Three cases: the number lies inside the text, it lies past its end, or the lyric has no text
    // yet. In the first, slot.exists tells a syllable being rewritten from a new one put in before
    // the syllable that stands there.
    if (syllable >= 1 && syllable <= static_cast<int>(spans.size())) {
        slot.exists = !t.newSyllable;
        slot.span = spans[static_cast<size_t>(syllable - 1)];
        slot.offset = slot.span.start;
    } else if (exists) {
        // Keeps the new syllable from running into the last one: "Glo-ri" with "a" typed becomes
        // "Glo-ri a", and the new one is number 3. After a trailing separator, as in "Glo-", no
        // space is added.
        if (!lyric.empty() && !IsLyricSeparatorUnit(lyric.back(), smart) && !typed.empty())
            lyric += u' ';
        slot.offset = static_cast<int>(lyric.size());
        syllable = static_cast<int>(spans.size()) + 1;
    } else {
        // A lyric without text opens with its default font commands, and the syllable follows
        // them.
        lyric = DefaultLyricFontCommands(tag);
        slot.offset = static_cast<int>(lyric.size());
        syllable = 1;
    }
    WriteSyllableIntoLyric(lyric, slot, typed, terminator, smart);
    // The second condition matters for an empty box on a lyric that has no text: the font commands
    // added above already make the strings differ, and an empty lyric would be saved.
    const bool textChanged = lyric != stored && (!typed.empty() || slot.exists);
    // Rewording a syllable already assigned is neither added nor removed: its text and the shapes
    // around it change, and its assignment stays.
    const bool added = !typed.empty() && t.existing < 0;
    const bool removed = typed.empty() && t.existing >= 0;
    // A box closed as it opened changes nothing and leaves no undo step.
    if (!textChanged && !added && !removed)
        return;
    // Text, assignments, numbering and shapes all change inside this one transaction, so a single
    // undo takes the whole syllable back.
    StartEditTransaction(LibraryString::TypeLyricsCaption);
    if (textChanged) {
        const ScvUString saved(lyric.c_str(), static_cast<int>(lyric.size()));
        SaveTextW(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number), saved);
    }
    if (added) {
        // Later syllables are moved up before the new assignment is stored, so that it is not
        // moved itself. Putting in a new syllable 3 turns the old 3 into 4 and the old 4 into 5.
        if (!slot.exists)
            RenumberLyricSyllables(tag, number, static_cast<int16_t>(syllable), kRenumberUp, false);
        SetAssignmentSyllable(t.pending, static_cast<int16_t>(syllable));
        AddLyricAssignment(tag, t.entry, t.pending);
        SetCurrentSyllable(static_cast<int16_t>(syllable));
    } else if (removed) {
        RemoveLyricAssignment(tag, t.entry, t.existing);
        // With syllable 3 cut from the text, assignments from 4 on move down by one. If the number
        // lay past the text nothing was cut, and the numbering stays.
        if (slot.exists)
            RenumberLyricSyllables(tag, number, static_cast<int16_t>(syllable + 1), kRenumberDown, false);
        DeleteWordExtensionFrom(t.entry, tag, number);
    }
    // The hyphen or extension that reaches the entry, and the one that starts at it.
    ReplaceShapesAroundEntry(t.staff, t.measure, t.entry, tag, number);
    ReplaceShapesAfterEntry(t.staff, t.measure, t.entry, tag, number, stopAtBareEntry, false);
    EndEditTransaction(true, true);
    // The stored index may no longer fit the entry's assignments after an addition or removal;
    // BeginTypingAt looks it up again.
    t.existing = -1;
    UpdateScoreViews(ViewUpdateHint::Full);
}

bool LyricTypingKeyDown(const TM_KEYDOWN_DATA& key) {
    LyricTyping& t = typing;
    if (!t.box.IsOpen())
        return false;
    const int32_t code = key.key;
    // The mark tells keys from characters, whose numbers overlap: 46 is the Delete key with the
    // mark and a full stop without it, 37 the left arrow or a percent sign.
    const bool isVirtual = (code & kVirtualKeyMark) != 0;
    const int32_t vk = code & 0xFFFF;
    // Left to the caller before any other handling, with the box still open.
    if (key.ctrl && isVirtual && (vk == kLyricCtrlPlus || vk == kLyricCtrlMinus))
        return false;
    const int backward = key.shift ? -1 : 1;
    if (isVirtual) {
        switch (vk) {
        case VK_DELETE:
        case VK_BACK:
            // Only an empty box moves back; otherwise the key edits the text. Moving commits the
            // emptiness, so an entry whose syllable was erased loses its assignment.
            if (t.box.Text().empty()) {
                CommitAndMove(0, -1);
                return true;
            }
            break;
        case VK_LEFT:
            // The arrows leave the entry only from the edge of the text. Elsewhere they fall
            // through to the box and move its caret.
            if (t.box.CaretAtStart()) {
                CommitAndMove(0, -1);
                return true;
            }
            break;
        case VK_RIGHT:
            if (t.box.CaretAtEnd()) {
                CommitAndMove(0, 1);
                return true;
            }
            break;
        case VK_UP:
        case VK_DOWN:
            ChangeLyricNumber(vk == VK_DOWN);
            return true;
        case VK_SPACE:
            // Shift turns the direction round but the space is still written after the syllable.
            CommitAndMove(u' ', backward);
            return true;
        case VK_RETURN:
        case VK_TAB:
        case VK_ESCAPE:
            // Escape commits like Return and Tab and does not discard the text. No separator is
            // written, and Shift goes back.
            CommitAndMove(0, backward);
            return true;
        default:
            break;
        }
        // Keys the box does not take are still claimed if they will produce a character: A (65) is
        // claimed, F5 (116) is not, nor is a key held with Ctrl or Alt.
        if (t.box.EditKey(code, key.shift))
            return true;
        // The key of a typed character: its character follows.
        return !key.ctrl && !key.alt && ((vk >= ' ' && vk < VK_F1) || vk >= 0xBA);
    }
    // Characters of keys acted on as keys.
    if (code < ' ' || code == ' ')
        return true;
    if (code == '-') {
        CommitAndMove(u'-', 1);
        return true;
    }
    // Without smart word extensions the underscore goes to the box as an ordinary character.
    if (code == '_' && SmartExtensions()) {
        CommitAndMove(u'_', 1);
        return true;
    }
    return t.box.EditKey(code, key.shift);
}

bool LyricTypingMouseDown(const TM_MOUSECLICK_DATA& click) {
    LyricTyping& t = typing;
    const POINT point{click.x, click.y};
    // A click the box accepts keeps the typing going; any other click commits the syllable, even
    // one that hits no measure.
    if (t.box.IsOpen() && t.box.Click(point, click.shift, click.doubleClick))
        return true;
    EndTyping();
    IMTRACKER frame;
    int direction = 0;
    const int32_t report = FindIMTReportAtPoint(point, &direction, &frame);
    if (report < 0)
        return true;
    LyricToolState& s = GetLyricToolState();
    const auto staff = static_cast<int16_t>(frame.staff);
    // Compared before the tool state is overwritten below, so the baseline window is shown anew
    // only when the staff or measure changes.
    if (s.staff != staff || s.measure != frame.measure)
        ShowLyricBaselineWindow(report);
    s.staff = staff;
    s.measure = frame.measure;
    // With 0 no box opens, but the clicked staff and measure stay as the tool's place.
    const int32_t entry = LyricEntryAtX(staff, frame.measure, click.x);
    if (entry != 0)
        BeginTypingAt(staff, frame.measure, entry);
    return true;
}

bool DoLyricTextEditCommand(int command) {
    InScoreTextBox& box = typing.box;
    if (!box.IsOpen())
        return false;
    if (box.EditCommand(command))
        return true;
    switch (command) {
    // Inserted straight into the box, so it does not run the hyphen branch of LyricTypingKeyDown,
    // which would commit and move on.
    case kCmdTextHardHyphen:
        box.Insert(u"\u2011");
        return true;
    case kCmdTextHardSpace:
        box.Insert(u"\u00A0");
        return true;
    default:
        return IsTextStyleCommand(static_cast<UINT>(command)) && RestyleTypedSyllable(command);
    }
}

bool RestyleTypedSyllable(int command) {
    LyricTyping& t = typing;
    if (!t.box.IsOpen())
        return false;
    ToolHost* host = GetToolHost();
    bool changed = false;
    int32_t caption = 0;
    // Only the typed syllable's style is changed here, and nothing is written to the document
    // until EndTyping. A style command that changes nothing still counts as handled.
    if (!TextStyleCommand(host ? host->MainWindow() : nullptr, static_cast<UINT>(command), t.style, changed, caption))
        return false;
    if (changed)
        t.box.SetFont(t.style.font);
    return true;
}

bool TypedSyllableStyleItemState(int command, bool& enabled, int& checked) {
    TextMenuItemState state;
    // On false the caller's enabled and checked are left untouched.
    if (!typing.box.IsOpen() || !GetTextStyleMenuItemState(static_cast<UINT>(command), typing.style, state))
        return false;
    enabled = true;
    checked = state.checked;
    return true;
}

int32_t LyricEntryAtX(int16_t staff, int16_t measure, int32_t clientX) {
    const ENTREPORT* entry = NearestDrawnEntry(staff, measure, clientX, GetCurrentLayer());
    return entry ? entry->entryNumber : 0;
}
