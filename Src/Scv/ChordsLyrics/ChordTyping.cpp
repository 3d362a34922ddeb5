// Chord symbols typed into the score: the text entry at a chord's place, its keys and moves from beat to beat and
// from measure to measure, and the commit that turns the text into a chord record.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/ChordMidiInput.h"
#include "Scv/ChordsLyrics/ChordTool.h"
#include "Scv/ChordsLyrics/ScoreTextPlace.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

// The longest chord text the formatter writes.
constexpr size_t kChordTextLimit = 63;
constexpr int kChordTextBuffer = 64;
constexpr int32_t kCtrlPlusKey = 187, kCtrlMinusKey = 189;

struct ChordTextEntry {
    InScoreTextBox box;
    int chordIndex = -1;
    std::string opening;
    int16_t staff = 0, measure = 0;
    int32_t position = 0;
    // The vertical offset of a new chord at its position.
    int16_t newLineadd = 0;
};
ChordTextEntry chordEntry;
const GlobalReset chordEntryReset([] {
    chordEntry.box.Close();
    chordEntry = ChordTextEntry{};
});

KeySigInfo ChordEntryKey(int16_t staff, int16_t measure, int32_t position) {
    KeySigInfo key;
    GetKeySigForChord(key, staff, measure, position);
    return key;
}

// Where the entry stands: the chord's place on its baseline, from the staff-measure as it was drawn last.
// The client baseline of the box moved up past the marks of the staff-measure as last drawn that the box (as wide
// as its text, at least two letters) would cover.
int32_t BaselineClearOfMarks(int16_t staff, int16_t measure, const TextBoxAnchor& anchor) {
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return anchor.baseline;
    const auto letters = static_cast<int32_t>(std::max<size_t>(chordEntry.box.Text().size(), 2) + 1);
    const int32_t left = anchor.x, right = anchor.x + static_cast<int32_t>(std::lround(anchor.pixels * 0.6 * letters));
    const auto height = static_cast<int32_t>(std::lround(anchor.pixels));
    const int32_t gap = std::max<int32_t>(2, height / 6);
    int32_t baseline = anchor.baseline;
    // Each mark met pushes the box past it; moving up only, the first clear place is the nearest.
    for (size_t pass = 0; pass <= report->attached.expressions.size(); ++pass) {
        bool moved = false;
        for (const Expression_Object& mark : report->attached.expressions) {
            const RECT r = ReportRectToWindow(mark.GetHiResRect());
            if (r.right <= r.left || r.right <= left || r.left >= right || r.bottom <= baseline - height ||
                r.top >= baseline + gap)
                continue;
            baseline = r.top - gap;
            moved = true;
        }
        if (!moved)
            break;
    }
    return baseline;
}

bool PlaceChordEntry(TextBoxAnchor& anchor) {
    const ChordTextEntry& e = chordEntry;
    ScoreTextPlace place;
    if (!FindScoreTextPlace(e.staff, e.measure, e.position, place))
        return false;
    ChordAssign chord;
    const bool existing = e.chordIndex >= 0 && chord.Load(e.staff, e.measure, e.chordIndex);
    const int32_t lineadd = existing ? chord.lineadd : e.newLineadd;
    const int32_t posadd = existing ? chord.posadd : ChordAssign::kDefaultPosadd;
    const int32_t baseline = GetChordBaselineOffset(BaselineType::Chord, place.system, e.staff) + lineadd;
    anchor.x = place.x + place.Pixels(posadd);
    anchor.baseline = place.topLineY - place.Pixels(baseline);
    anchor.pixels = place.FontPixels(MENSORFONT::OfKind(kChordFontKind));
    anchor.justification = 0;
    // The box of a symbol on its baseline stands where the symbol will: above the marks drawn there (a tempo mark),
    // which the symbol rises over, so that the typing covers none of them.
    if (!existing || chord.lineadd == 0)
        anchor.baseline = BaselineClearOfMarks(e.staff, e.measure, anchor);
    return true;
}

void PaintChordEntry(GdiDC& dc) {
    if (chordEntry.box.IsOpen())
        chordEntry.box.Paint(dc);
}

const OverlayPainterRegistration chordEntryPainted(&PaintChordEntry);

// The positions at which entries of the staff-measure start, in order; position 0 when none is drawn.
std::vector<int32_t> ChordBeatPositions(int16_t staff, int16_t measure) {
    std::set<int32_t> positions;
    const int32_t index = FindIMTReport(staff, measure, nullptr);
    if (const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr)
        for (const ENTREPORT& entry : report->entries)
            if (!entry.IsGrace())
                positions.insert(entry.elapsedPosition);
    if (positions.empty())
        positions.insert(0);
    return {positions.begin(), positions.end()};
}

// A step to the next (previous) measure of the document; false at its first or last measure.
bool StepChordMeasure(int16_t& measure, int direction) {
    const int next = measure + direction;
    if (next < 1 || next > MSPEC::CountMeasures())
        return false;
    measure = static_cast<int16_t>(next);
    return true;
}

enum class ChordMove { None, MeasureForward, MeasureBack, BeatForward, BeatBack, StackUp, StackDown };

// The entry moved as the key asks; false when it stays (the start or the end of the document).
bool MoveChordEntry(ChordMove move, int16_t& measure, int32_t& position, int& index) {
    const int16_t staff = chordEntry.staff;
    switch (move) {
    case ChordMove::MeasureForward:
    case ChordMove::MeasureBack:
        if (!StepChordMeasure(measure, move == ChordMove::MeasureForward ? 1 : -1))
            return false;
        position = 0;
        break;
    case ChordMove::BeatForward: {
        const std::vector<int32_t> beats = ChordBeatPositions(staff, measure);
        const auto next = std::upper_bound(beats.begin(), beats.end(), position);
        if (next != beats.end()) {
            position = *next;
        } else {
            if (!StepChordMeasure(measure, 1))
                return false;
            position = ChordBeatPositions(staff, measure).front();
        }
        break;
    }
    case ChordMove::BeatBack: {
        const std::vector<int32_t> beats = ChordBeatPositions(staff, measure);
        const auto at = std::lower_bound(beats.begin(), beats.end(), position);
        if (at != beats.begin() && position > 0) {
            position = *(at - 1);
        } else {
            if (!StepChordMeasure(measure, -1))
                return false;
            position = ChordBeatPositions(staff, measure).back();
        }
        break;
    }
    case ChordMove::StackUp:
    case ChordMove::StackDown: {
        // The chord with the nearest offset above (below) the current one at the same position.
        const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, measure);
        const bool fromNew = index < 0 || index >= static_cast<int>(chords.size());
        const int32_t current = fromNew ? 0 : chords[static_cast<size_t>(index)].lineadd;
        int found = -1;
        for (int n = 0; n < static_cast<int>(chords.size()); ++n) {
            const ChordAssign& c = chords[static_cast<size_t>(n)];
            if (c.horzEdu != position || n == index)
                continue;
            const bool up = move == ChordMove::StackUp;
            if (!fromNew && (up ? c.lineadd <= current : c.lineadd >= current))
                continue;
            const ChordAssign* best = found >= 0 ? &chords[static_cast<size_t>(found)] : nullptr;
            // From an existing chord the nearest; from a new entry Up the lowest and Down the highest.
            const bool better = !best || (up ? c.lineadd < best->lineadd : c.lineadd > best->lineadd);
            if (better)
                found = n;
        }
        index = found;
        return true;
    }
    case ChordMove::None:
        return false;
    }
    index = FindChordAtPosition(staff, measure, position);
    return true;
}

void ShowChordEntryMeasure(int16_t staff, int16_t measure) {
    const int32_t index = LocateMeasureReport(staff, measure, LocateMode::Measure);
    ChordToolState& s = GetChordToolState();
    s.staff = staff;
    s.measure = measure;
    if (index >= 0)
        ShowChordBaselineWindow();
}

void CloseChordEntryBox() {
    chordEntry.box.Close();
    SetHandleGuideLinesShown(false);
}

} // namespace

bool IsTypingChord() {
    return chordEntry.box.IsOpen();
}

bool ChordEntryHasSelection() {
    return IsTypingChord() && chordEntry.box.HasSelection();
}

void OpenChordTextEntry(int16_t staff, int16_t measure, int32_t position, int chordIndex) {
    EndChordTextEntry(true, false);
    ChordTextEntry& e = chordEntry;
    ChordToolState& s = GetChordToolState();
    if (s.staff == 0) {
        s.staff = staff;
        s.measure = measure;
    }
    e.staff = staff;
    e.measure = measure;
    e.position = position;
    s.position = position;
    ChordAssign chord;
    e.chordIndex = chordIndex >= 0 && chord.Load(staff, measure, chordIndex) ? chordIndex : -1;
    e.opening.clear();
    if (e.chordIndex >= 0) {
        char buffer[kChordTextBuffer] = {};
        if (chord.ToText(buffer, kChordTextBuffer, true, ChordEntryKey(staff, measure, position)))
            e.opening = buffer;
    } else {
        int16_t lineadd = static_cast<int16_t>(ChordBaselineAdjustment()), fbLineadd = lineadd;
        if (FindChordAtPosition(staff, measure, position) >= 0)
            ChordStackOffset(staff, measure, position, lineadd, fbLineadd);
        e.newLineadd = lineadd;
    }
    e.box.Open(AnsiToWide(e.opening), MENSORFONT::OfKind(kChordFontKind), PlaceChordEntry, kChordTextLimit);
    StartMidiChordListening(staff, measure, position);
}

bool EndChordTextEntry(bool commit, bool reportErrors) {
    ChordTextEntry& e = chordEntry;
    if (!e.box.IsOpen())
        return true;
    StopMidiChordListening();
    const int16_t staff = e.staff, measure = e.measure;
    if (!commit) {
        CloseChordEntryBox();
        RepaintActiveScoreView();
        return true;
    }
    const std::string text = WideToAnsi(e.box.Text());
    if (text == e.opening) {
        CloseChordEntryBox();
        RepaintActiveScoreView();
        return true;
    }
    bool changed = false;
    const uint32_t stepBefore = GetLastUndoStepNumber();
    if (e.chordIndex >= 0 && text.find_first_not_of(" \t") == std::string::npos) {
        StartEditTransaction(LibraryString::DeleteChordCaption);
        changed = DeleteChordAndUpdateMeasure(staff, measure, e.chordIndex);
        EndEditTransaction(changed, true);
        e.chordIndex = -1;
    } else {
        ChordAssign chord;
        if (e.chordIndex >= 0)
            chord.Load(staff, measure, e.chordIndex);
        int suffixStart = -1, suffixEnd = -1;
        ToolHost* host = GetToolHost();
        const int result = chord.ParseText(host ? host->MainWindow() : nullptr, text.c_str(),
                                           ChordEntryKey(staff, measure, e.position), &suffixStart, &suffixEnd, false);
        if (result == 2 && reportErrors) {
            // The suffix text matched no suffix of the library: the entry stays open with it selected.
            if (suffixStart < 0)
                e.box.SelectAll();
            else
                e.box.Select(suffixStart, suffixEnd);
            return false;
        }
        if (result == 1 || result == 2) {
            if (e.chordIndex >= 0) {
                StartEditTransaction(LibraryString::EditChordCaption);
                changed = chord.Save(staff, measure, e.chordIndex);
                EndEditTransaction(changed, true);
            } else {
                const int index = CreateChordAt(chord, staff, measure, e.position, LibraryString::NewChordCaption);
                changed = index >= 0;
                e.chordIndex = index;
            }
        }
    }
    CloseChordEntryBox();
    if (changed) {
        // What the chord symbols draw keeps clear of the page's heading and of the systems next to it, as an update
        // of the layout leaves them: the page is laid out again, in the chord's undo step.
        if (const int16_t page = PageSpec::FindPageOfMeasure(measure); page > 0) {
            StartEditTransaction(LibraryString::ChangeCaption);
            UpdateLayout(false, page, page, false, false);
            EndEditTransaction(true, true);
            JoinStepsSince(stepBefore, 0);
        }
        UpdateScoreViews(ViewUpdateHint::Full);
        Notify<PlaybackServices>().MarkMusicChanged(true);
    }
    RebuildChordHandles();
    RepaintActiveScoreView();
    return true;
}

bool ChordEntryKeyDown(const TM_KEYDOWN_DATA& key) {
    ChordTextEntry& e = chordEntry;
    if (!e.box.IsOpen())
        return false;
    const int32_t code = key.key;
    const bool isVirtual = (code & kVirtualKeyMark) != 0;
    const int32_t vk = code & 0xFFFF;
    if (key.ctrl && isVirtual && (vk == kCtrlPlusKey || vk == kCtrlMinusKey))
        return false;
    // Keys with a character arrive twice, as the key and as the character: each is acted on once.
    ChordMove move = ChordMove::None;
    bool consumed = false, commitOnly = false;
    if (isVirtual) {
        switch (vk) {
        case VK_TAB:
            consumed = true;
            move = key.shift ? ChordMove::MeasureBack : ChordMove::MeasureForward;
            break;
        case VK_SPACE:
            consumed = true;
            move = key.shift ? ChordMove::BeatBack : ChordMove::BeatForward;
            break;
        case VK_RETURN:
            consumed = commitOnly = true;
            break;
        case VK_ESCAPE:
            CloseChordEntryBox();
            RepaintActiveScoreView();
            return true;
        case VK_LEFT:
        case VK_RIGHT:
            if (key.shift) {
                consumed = true;
                move = vk == VK_RIGHT ? ChordMove::BeatForward : ChordMove::BeatBack;
            }
            break;
        case VK_UP:
            consumed = true;
            move = ChordMove::StackUp;
            break;
        case VK_DOWN:
            consumed = true;
            move = ChordMove::StackDown;
            break;
        case VK_DELETE:
            if (e.box.Text().empty()) {
                consumed = true;
                move = ChordMove::BeatBack;
            }
            break;
        default:
            break;
        }
    } else if (code == '\t' || code == ' ' || code == '\r' || code == 0x1B) {
        // The character of a key acted on as a key.
        return true;
    }
    if (!consumed) {
        if (e.box.EditKey(code, key.shift))
            return true;
        // The key of a typed character: its character follows.
        return isVirtual && !key.ctrl && !key.alt && vk >= ' ' && vk < VK_F1;
    }
    const int16_t staff = e.staff;
    int16_t measure = e.measure;
    int32_t position = e.position;
    int index = e.chordIndex;
    if (!EndChordTextEntry(true, true))
        return true;
    if (commitOnly)
        return true;
    // The committed chord may have been made just now.
    index = e.chordIndex;
    if (!MoveChordEntry(move, measure, position, index)) {
        measure = e.measure;
        position = e.position;
        index = -1;
    }
    ShowChordEntryMeasure(staff, measure);
    OpenChordTextEntry(staff, measure, position, index);
    return true;
}

bool DoChordTextEditCommand(int command) {
    InScoreTextBox& box = chordEntry.box;
    return box.IsOpen() && box.EditCommand(command);
}

bool ClickInChordEntry(const TM_MOUSECLICK_DATA& click) {
    return chordEntry.box.IsOpen() && chordEntry.box.Click(POINT{click.x, click.y}, click.shift, click.doubleClick);
}
