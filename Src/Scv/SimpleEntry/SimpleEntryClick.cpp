/*
 * Turns one mouse click on a staff-measure into an edit, a selection or a query. RunSimpleClick
 * installs a SimpleEntryClickEngine and has the staff-measure edited again; Track then receives
 * the laid-out frame and hands it to a short-lived Click. Its Locate resolves the point to an
 * entry, note and pitch before Apply picks an action from the palette. Results that must outlive
 * the Click pass through the file-level variables, which RunSimpleClick resets before the pass and
 * reads after it. Percussion and string details are written last, because they need the numbers of
 * the saved entry and note.
 */
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/SimpleEntry/SimpleEntryFeedback.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryPendingNote.h"
#include "Scv/SimpleEntry/SimpleEntryPitch.h"
#include "Scv/SimpleEntry/SimpleEntryRebeam.h"
#include "Scv/SimpleEntry/SimpleTuplet.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Set by Apply inside the edit pass and read by RunSimpleClick after it, since the engine's return
// value does not come back to RunSimpleClick directly.
bool frameChanged = false;
// The last click selected something.
bool clickSelected = false;
// The elapsed position of an entry the last click inserted: it has its number only once the frame is saved.
int32_t insertedAt = -1;
// A note the last click added on a percussion or tablature staff, by its tone code, and its percussion note type or
// string: stored once the frame is saved and the note has its id.
struct AddedNoteDetails {
    // Also the search key: SaveAddedNoteDetails finds the stored note by comparing this code, so
    // it must equal the code put into the entry.
    int16_t tone = 0;
    uint16_t percussionType = 0;
    int16_t string = 0;
    bool Any() const { return percussionType != 0 || string != 0; }
} addedNote;
const GlobalReset clickReset([] {
    frameChanged = false;
    clickSelected = false;
    insertedAt = -1;
    addedNote = AddedNoteDetails();
});

// The notes a click entered, changed or Ctrl-selected go to the entry feedback of the playback side (the clicked
// note, or all notes of the entry for -1), which plays them while the option asks for it. The feedback comes with
// the MIDI input's entry feedback; until then nothing sounds.
void PlayClickedNotes(const TENTRY& entry, int note, int16_t staff, int16_t measure, const KeySigInfo& key) {
    PlaySimpleEntryNotes(entry, note, staff, measure, &key);
}

// The shift acts on the sign-extended value, so steps below zero stay negative and the alteration
// bits below the shift drop out.
int StepOf(int16_t toneCode) {
    return toneCode >> ToneCodeBits::DisplacementShift;
}

// The alteration is stored as a size and a separate sign bit, not in two's complement, so masking
// alone would lose the direction of a flat.
int AlterationOf(int16_t toneCode) {
    const int size = toneCode & ToneCodeBits::AlterationSize;
    return (toneCode & ToneCodeBits::AlterationNegative) ? -size : size;
}

int16_t ToneCode(int step, int alteration) {
    return NoteRec::PackToneCode(step, alteration);
}

// The largest power of two not above the duration (a longer one gives the double whole).
int16_t Undotted(int32_t duration) {
    // The cap also keeps the doubling below within int16_t: past this test the last value reached
    // is at most 0x4000. For 1536 the loop stops at 1024, because 2048 is too long; zero or less
    // gives 1.
    if (duration >= 0x4000)
        return 0x4000;
    int16_t plain = 1;
    while (plain * 2 <= duration)
        plain = static_cast<int16_t>(plain * 2);
    return plain;
}

// The duration with one more dot: the first clear bit below the highest set bit set (1024, 1536, 1792).
int32_t WithOneMoreDot(int32_t duration) {
    // For 1536 the highest bit is 1024, 512 is already set and 256 is clear, so the result is
    // 1792. When no lower bit is clear the duration comes back unchanged, which AddDot takes as a
    // refusal.
    for (int32_t bit = Undotted(duration) >> 1; bit > 0; bit >>= 1)
        if (!(duration & bit))
            return duration | bit;
    return duration;
}

// One click on one laid-out frame.
class Click {
public:
    // The frame, click, place, key, time signature and holder are kept by reference, so they must
    // outlive the object; ApplySimpleEntryClick uses it as a temporary within one call.
    Click(int16_t staff, int16_t measure, TGRAF& frame, const SimpleEntryClick& click, const MeasureDrawOptions& place,
          const KeySigInfo& key, const TimeSig& timeSig, const GFHOLD& holder)
        : staff(staff), measure(measure), frame(frame), click(click), place(place), palette(GetSimpleEntryPalette()),
          key(key), timeSig(timeSig), holder(holder) {}

    // Returns whether the frame was changed; a selection or a query alone gives false.
    bool Apply();

private:
    void Locate();
    int FindNoteAtStep(const TENTRY& entry, int step) const;
    int FindNoteUnderPoint(const TENTRY& entry) const;
    // The displacement of the entry's note n as the key reads it (a respelled note on its shown step).
    int KeyStepOf(const TENTRY& entry, int n) const {
        return GetToneCodeStep(entry.notes[n], NotePitchContext(&key, entry.ef, entry.entnum), nullptr);
    }
    bool Fits(int32_t added) const;
    bool FitsChange(const TENTRY& entry, int32_t newDuration) const;
    // Positions moved: the beams are grouped again by the beats, as the caret and the selection edits do.
    void Retime() {
        // Elapsed positions come first, because the beams are grouped from them.
        frame.CalcElapsedDurations(GetMeasureStartPos(measure));
        RebeamStaffStyleRanges(frame, staff, measure);
    }
    NoteRec NewNote() const;
    void SetFirstNote(TENTRY& entry) const;
    bool SelectOnly();
    bool Query();
    bool Repitch(TENTRY& entry);
    bool ApplyDuration(TENTRY& entry);
    bool Insert();
    bool AddDot(TENTRY& entry);
    bool Alter(TENTRY& entry);
    const NOTEREPORT* DrawnHead(const TENTRY& entry, int note) const;
    bool EraseAccidental();
    int IndexOfEntry(int32_t number) const;
    // The first tuplet or tie under the point that belongs to this frame: erased, or kept when erasing the tuplet
    // would overflow the measure. Whether one was handled; changed tells whether it went.
    bool EraseTupletOrTie(bool& changed);
    bool EraseTuplet(const Tuplet_Object& tuplet, bool& changed);
    bool EraseTie(const Tie_Object& tie, bool& changed);
    // The note-aligned expressions of the staff at the erased entry's position that belong to its layer.
    void DeleteExpressionsAt(int32_t position) const;
    bool Erase(TENTRY& entry);
    bool ToggleTie(TENTRY& entry);
    bool ToggleGrace(TENTRY& entry);
    bool AddTuplet(TENTRY& entry);
    void SelectClicked(TENTRY& entry);

    int16_t staff, measure;
    TGRAF& frame;
    const SimpleEntryClick& click;
    const MeasureDrawOptions& place;
    const SimpleEntryPalette& palette;
    const KeySigInfo& key;
    const TimeSig& timeSig;
    const GFHOLD& holder;
    // Stays null when the staff-measure has no drawn report; the lookups of drawn entries and
    // noteheads then find nothing.
    const IMTREPORT* report = nullptr;
    // The point on the page (1/64 MVPU, y up).
    int64_t x64 = 0, y64 = 0;
    // With onEntry set this is the clicked entry; otherwise it is where a new entry would go,
    // which may be one past the last.
    int index = -1;
    bool onEntry = false;
    bool tablature = false;
    int16_t clef = 0;
    // The percussion note type a new note takes (0: none); on tablature the clicked string (from 1).
    uint16_t percussionType = 0;
    int tabString = 0;
    // The clicked line: half spaces above the staff's top line, and the displacement it gives in the key.
    int position = 0;
    // The pitch a new note would take. NewNote packs both into a tone code, and the erasers and
    // the tie use the step to find the note on the clicked line.
    int step = 0, alteration = 0;
    // -1 stands for the entry as a whole. Edits that add, sort or remove notes must set it again,
    // because Apply selects and plays by it at the end.
    int clickedNote = -1;
    // The palette asked for what the entry already is: it is only selected, without the alert.
    bool alreadyThere = false;
    // The tuplet dialog was cancelled: no alert, and no selection.
    bool cancelled = false;
    // Something was selected (the click processing then counts as handled).
    bool selected = false;
};

// Fills in the members that the actions rely on, so it has to run before them. It changes no
// entry, but it can use up the pending fret.
void Click::Locate() {
    if (const int32_t at = FindIMTReport(staff, measure, nullptr); at >= 0)
        report = GetIMTReportAt(at);
    const EPOINT units = WindowPointToReportUnits(click.point);
    // Dividing by the scale undoes the zoom of the drawn report: at 50 percent, 30 units on screen
    // become 60 before the conversion to the finer unit. A missing or zero scale counts as 100,
    // which also avoids a division by zero.
    const double hScale = report && report->hScale > 0 ? report->hScale : 100;
    const double vScale = report && report->vScale > 0 ? report->vScale : 100;
    x64 = std::llround(units.x * 100.0 / hScale * kHiResPerMVPU);
    y64 = std::llround(units.y * 100.0 / vScale * kHiResPerMVPU);

    const int64_t left64 = int64_t{place.musicLeft} * kHiResPerMVPU;
    // Starting from the entry count means that a point right of the last entry appends.
    int insertAt = frame.GetEntryCount();
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        // Entries not marked valid are neither hit nor used as an insertion point.
        if (!entry.IsValid())
            continue;
        const int64_t entryX64 = left64 + int64_t{entry.xpos} * kHiResPerMVPU;
        const ENTREPORT* drawn = report && entry.entnum != 0 ? report->FindEntry(entry.entnum) : nullptr;
        // Only the horizontal extent is tested, so a click far above or below the notes still hits
        // the entry in that column and can add a note to its chord.
        if (drawn && drawn->HasBounds() && x64 >= drawn->entryRect.left && x64 <= drawn->entryRect.right) {
            index = i;
            onEntry = true;
            break;
        }
        // The comparison with the entry count means that no place is chosen yet, so the first
        // entry to the right wins. The loop still goes on, because a later entry's drawn rectangle
        // may contain the point.
        if (entryX64 > x64 && insertAt == frame.GetEntryCount())
            insertAt = i;
    }
    if (!onEntry)
        index = insertAt;

    const TENTRY* at = frame.GetEntry(index);
    // The staff is looked up at the clicked entry's position, or at the end of the music for a
    // click beside the entries.
    const int32_t elapsed = onEntry ? at->elldur : frame.GetDuration();
    const StaffSpec spec(staff, MeasPoint{measure, elapsed});
    tablature = spec.IsTablature();
    // A clef can change within the measure, so it is taken from the clicked entry or the one
    // before the insertion point, and from the start of the measure when there is neither.
    const TENTRY* clefFrom = onEntry ? at : frame.GetEntry(index - 1);
    clef = clefFrom ? clefFrom->layout.clef : place.clef;
    // On tablature the note is the clicked string's open key and the fret asked for.
    SimpleEntryState& state = GetSimpleEntryState();
    // A negative pending fret means that none was asked for, and the open string is used.
    const int fret = tablature ? std::max(state.pendingFret, 0) : 0;
    if (tablature && IsSimpleEntryNoteCaret())
        state.pendingFret = -1;
    MousePitchPlace under;
    step = PitchFromMousePosition(under, report, spec, place.staffTop, click.point.y, clef, fret, key);
    position = under.staffPosition;
    if (tablature) {
        tabString = under.string;
        alteration = under.alteration;
    }
    // On a percussion staff the chosen note type stands where the map puts it.
    if (const uint16_t type = GetSimpleEntryState().percussionNoteType; spec.IsPercussion() && type != 0) {
        // The map mode is read before this staff's map is selected and put back after the lookup,
        // so that the lookup leaves the mode as it was.
        const bool mode = GetPercussionMapMode();
        SelectPercussionMap(spec);
        int16_t at = 0;
        if (GetPercussionNotePosition(type, at)) {
            percussionType = type;
            step = at;
            // The position must follow the replaced step, because SetFirstNote places the note by
            // position and NewNote by step.
            position = StepToStaffPosition(clef, key, spec, step);
        }
        SetPercussionMapMode(mode);
    }
    // Without an accidental tool a new note follows what already applies to its step: after a
    // sharpened note on the same line it is sharpened too. On tablature the string and fret have
    // already settled the alteration.
    if (!palette.Has(SimpleEntryPalette::kAccidentals) && !tablature)
        alteration = frame.FindEarlierAlteration(onEntry ? index : -1, step, nullptr);
    if (onEntry && at->IsNote()) {
        // An ordinary click picks the note on the clicked line. A Ctrl-click prefers the notehead
        // whose drawn rectangle holds the point, and uses the line when there is none.
        const int atLine = FindNoteAtStep(*at, step);
        const int under = FindNoteUnderPoint(*at);
        clickedNote = click.ctrl && under >= 0 ? under : atLine;
    }
}

// Compares the step alone, so a sharpened and a natural note on one line both match and the first
// in the entry is returned; -1 when the line is free.
int Click::FindNoteAtStep(const TENTRY& entry, int wanted) const {
    for (int n = 0; n < entry.numNotes; ++n)
        if (StepOf(entry.notes[n].tcd) == wanted)
            return n;
    return -1;
}

int Click::FindNoteUnderPoint(const TENTRY& entry) const {
    const ENTREPORT* drawn = report ? report->FindEntry(entry.entnum) : nullptr;
    if (!drawn)
        return -1;
    for (int n = 0; n < drawn->noteCount; ++n) {
        const RECT& r = drawn->notes[n].rect;
        // Page y grows upward, so top is the larger value here. The drawn notes are matched to the
        // entry by note id rather than by index, so the two lists need not be in the same order.
        if (x64 >= r.left && x64 <= r.right && y64 <= r.top && y64 >= r.bottom)
            return entry.FindNoteIndexById(drawn->notes[n].noteId);
    }
    return -1;
}

// Tells whether the measure can take that much more duration. With 4096 to fill and 3072 used,
// 1024 fits and 2048 does not; a negative amount stands for an entry that gets shorter.
bool Click::Fits(int32_t added) const {
    if (!GetSimpleEntryOptions().checkOverflow || staff == kScratchStaff)
        return true;
    const int32_t filled = frame.GetDuration() - GetMeasureStartPos(measure);
    const int32_t pickup = GetPickupValue(measure);
    // The pickup length limits only the first entry of an empty measure; once something is there,
    // the full time signature applies.
    if (pickup > 0 && filled == 0)
        return pickup >= added;
    return timeSig.GetDuration() >= filled + added;
}

bool Click::FitsChange(const TENTRY& entry, int32_t newDuration) const {
    const bool grace = palette.Has(SimpleEntryPalette::kGrace);
    if (grace && entry.IsGrace())
        return true;
    // Only the difference counts: going from 1024 to 2048 needs 1024 more. A grace entry has taken
    // no time so far, so its whole new duration is counted.
    return Fits(newDuration - (entry.IsGrace() ? 0 : entry.dura));
}

// Although const, this also writes the file-level addedNote for a percussion or tablature note, so
// call it just for a note that really goes into the entry.
NoteRec Click::NewNote() const {
    NoteRec note;
    note.flags = NoteFlag::Present;
    // A percussion note is identified by its note type, so its tone code carries no alteration.
    note.tcd = ToneCode(step, percussionType ? 0 : alteration);
    if (percussionType != 0 || tabString != 0)
        addedNote = AddedNoteDetails{note.tcd, percussionType, static_cast<int16_t>(tabString)};
    return note;
}

bool Click::SelectOnly() {
    // Ctrl alone starts a new selection, Shift extends it; a right-button click never clears it first.
    if (!click.shift && !click.selectOnly)
        ClearSimpleEntrySelection();
    TENTRY* entry = onEntry ? frame.GetEntry(index) : nullptr;
    // A click beside the entries drops the selection, even with Shift held or the right button
    // used.
    if (!entry) {
        ClearSimpleEntrySelection();
        return false;
    }
    // One note when the click hit one, else the whole chord; a rest has no notes to mark and is
    // selected as an entry.
    if (clickedNote >= 0)
        entry->SelectNote(clickedNote, true);
    else if (entry->IsNote())
        entry->SelectAllNotes(true);
    else
        entry->SelectEntry(true);
    selected = true;
    // Selecting with the right button stays silent.
    if (!click.selectOnly && entry->IsNote())
        PlayClickedNotes(*entry, clickedNote, staff, measure, key);
    return false;
}

// Returns false on every path, so the frame never counts as changed; the answer travels through
// click.query. The result is cleared first, so that its entry number stays 0 when nothing is
// found.
bool Click::Query() {
    SimpleEntryQueryResult& result = *click.query;
    result = SimpleEntryQueryResult();
    const TENTRY* entry = nullptr;
    // A given entry number takes precedence over the point; number 0 asks for the entry under the
    // point.
    for (int i = 0; click.queryEntry != 0 && i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->entnum == click.queryEntry)
            entry = frame.GetEntry(i);
    if (click.queryEntry == 0 && onEntry)
        entry = frame.GetEntry(index);
    const ENTREPORT* drawn = entry && report ? report->FindEntry(entry->entnum) : nullptr;
    // An entry in the frame that is not drawn has no coordinates to report, so it counts as not
    // found.
    if (!entry || !drawn)
        return false;
    result.entry = entry->entnum;
    // The clicked note only of the entry under the point.
    const bool under = onEntry && frame.GetEntry(index) == entry;
    if (under && clickedNote >= 0 && clickedNote < entry->numNotes) {
        result.toneCode = entry->notes[clickedNote].tcd;
        result.noteFlags = entry->notes[clickedNote].flags;
    }
    const RECT area = ReportRectToWindow(drawn->GetHiResRect());
    result.x = area.left;
    // Only the left edge matters here, so a rectangle of no width and height is converted to get
    // its window x.
    result.offsetX = ReportRectToWindow(EHRECT{drawn->entryRect.left, 0, drawn->entryRect.left, 0}).left;
    // An entry without drawn notes keeps its vertical middle for both ends; otherwise the tops of
    // the first and last drawn notes replace it.
    result.firstNoteY = result.lastNoteY = (area.top + area.bottom) / 2;
    if (drawn->noteCount > 0) {
        result.firstNoteY = ReportRectToWindow(drawn->notes[0].GetHiResRect()).top;
        result.lastNoteY = ReportRectToWindow(drawn->notes[drawn->noteCount - 1].GetHiResRect()).top;
    }
    // These two stay in the report's page coordinates, while the fields above are in window
    // coordinates.
    result.pageX = drawn->entryRect.left;
    result.pageY = drawn->entryRect.top;
    result.duration = entry->dura;
    result.scale = report->vScale;
    return false;
}

void Click::SelectClicked(TENTRY& entry) {
    // The upper bound matters because an edit may leave the entry with fewer notes than when
    // clickedNote was found; the whole entry is selected then.
    if (clickedNote >= 0 && clickedNote < entry.numNotes)
        entry.SelectNote(clickedNote, true);
    else if (entry.IsNote())
        entry.SelectAllNotes(true);
    else
        entry.SelectEntry(true);
}

// Replaces the whole chord or a rest with one note on the clicked line. The duration is kept, so
// nothing needs retiming.
bool Click::Repitch(TENTRY& entry) {
    entry.ReserveNotes(0);
    SetFirstNote(entry);
    clickedNote = 0;
    return true;
}

void Click::SetFirstNote(TENTRY& entry) const {
    entry.ef |= EntryFlag::Note;
    // This call works from the staff position alone. The tone code is then overwritten, because
    // only NewNote knows the percussion step, the fret and the chosen alteration.
    SetFirstNoteFromStaffPosition(entry, clef, staff, measure, key, nullptr, position, false);
    entry.notes[0].tcd = NewNote().tcd;
}

// Applies the chosen duration to an existing entry. The tool and the entry decide whether it
// becomes a rest, turns from a rest into a note, gains a chord note or just changes its length.
bool Click::ApplyDuration(TENTRY& entry) {
    const int32_t duration = click.duration;
    const bool rest = palette.Has(SimpleEntryPalette::kRestValue);
    if (!entry.IsValid()) {
        entry.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        entry.dura = static_cast<int16_t>(duration);
        entry.ReserveNotes(0);
        Retime();
        return true;
    }
    // An unchanged duration skips the check, so a note can still be added to a chord in a measure
    // that is already too full.
    if (entry.dura != duration && !FitsChange(entry, duration))
        return false;
    if (rest) {
        if (entry.IsRest() && entry.dura == duration) {
            alreadyThere = true;
            return false;
        }
        entry.dura = static_cast<int16_t>(duration);
        entry.MakeRest();
        clickedNote = -1;
    } else if (entry.IsRest()) {
        entry.dura = static_cast<int16_t>(duration);
        SetFirstNote(entry);
        clickedNote = 0;
    } else if (entry.dura == duration) {
        // With the same duration, a click on an occupied line asks for what is there and only
        // selects it; a click on a free line adds a note to the chord.
        alreadyThere = clickedNote >= 0;
        if (clickedNote >= 0)
            return false;
        // A full chord refuses the note while alreadyThere is still false, so Apply sounds the
        // alert.
        if (entry.numNotes >= kMaxEntryNotes)
            return false;
        const int added = entry.numNotes;
        entry.ReserveNotes(added + 1);
        entry.notes[added] = NewNote();
        const int16_t code = entry.notes[added].tcd;
        entry.SortNotes();
        // Sorting may have moved the new note. It is told from an existing one with the same code
        // by having no note id yet.
        for (int n = 0; n < entry.numNotes; ++n)
            if (entry.notes[n].tcd == code && entry.notes[n].GetNoteID() == kNoNoteId)
                clickedNote = n;
    } else {
        // Chord notes share one duration, so the whole entry changes and is selected afterwards.
        entry.dura = static_cast<int16_t>(duration);
        clickedNote = -1;
    }
    Retime();
    return true;
}

bool Click::Insert() {
    const bool grace = palette.Has(SimpleEntryPalette::kGrace);
    const bool rest = palette.Has(SimpleEntryPalette::kRestValue);
    // A grace note takes no time in the measure, so it may go into a full one.
    if (!grace && !Fits(click.duration))
        return false;
    TENTRY* entry = frame.InsertEntry(index);
    if (!entry)
        return false;
    entry->dura = static_cast<int16_t>(click.duration);
    entry->ef = EntryFlag::Valid | (grace ? EntryFlag::Grace : 0);
    if (rest) {
        entry->ef |= EntryFlag::FloatingRest;
        entry->ReserveNotes(0);
        clickedNote = -1;
    } else {
        SetFirstNote(*entry);
        clickedNote = 0;
    }
    const TENTRY* previous = frame.GetEntry(index - 1);
    entry->layout.clef = previous ? previous->layout.clef : place.clef;
    Retime();
    onEntry = true;
    // The position is valid only after Retime. RunSimpleClick uses it to find the entry again in
    // the saved frame.
    insertedAt = entry->elldur;
    return true;
}

bool Click::AddDot(TENTRY& entry) {
    const int32_t dotted = WithOneMoreDot(entry.dura);
    // Going from 1024 to 1536 needs 512 more in the measure. Both an undottable duration and a
    // lack of room end in the alert.
    if (dotted == entry.dura || !FitsChange(entry, dotted))
        return false;
    entry.dura = static_cast<int16_t>(dotted);
    Retime();
    return true;
}

bool Click::Alter(TENTRY& entry) {
    // On tablature the string and fret fix the pitch, so there is no accidental to change.
    if (!entry.IsNote() || tablature)
        return false;
    // Sharp, flat and natural set a fixed alteration, while the half steps count from the present
    // one: on a sharpened note Sharp leaves 1 and the half step up gives 2. The first matching
    // palette item wins.
    auto alter = [this](NoteRec& note) {
        const int s = StepOf(note.tcd), a = AlterationOf(note.tcd);
        int next = a;
        if (palette.Has(SimpleEntryPalette::kSharp))
            next = 1;
        else if (palette.Has(SimpleEntryPalette::kFlat))
            next = -1;
        else if (palette.Has(SimpleEntryPalette::kNatural))
            next = 0;
        else if (palette.Has(SimpleEntryPalette::kHalfStepUp))
            next = a + 1;
        else if (palette.Has(SimpleEntryPalette::kHalfStepDown))
            next = a - 1;
        // The size field of the tone code holds no more than this, and a larger value would spill
        // into the neighbouring bits.
        next = std::clamp(next, -static_cast<int>(ToneCodeBits::AlterationSize),
                          static_cast<int>(ToneCodeBits::AlterationSize));
        note.tcd = ToneCode(s, next);
        // Marks the accidental as shown even when the alteration did not change, so applying
        // Natural to a natural note prints the sign.
        note.flags |= NoteFlag::AccidentalShown;
    };
    if (clickedNote >= 0)
        alter(entry.notes[clickedNote]);
    else
        for (int n = 0; n < entry.numNotes; ++n)
            alter(entry.notes[n]);
    // The new code is remembered because sorting can move the note, and clickedNote must still
    // name it for the selection and playback.
    const int16_t code = clickedNote >= 0 ? entry.notes[clickedNote].tcd : 0;
    entry.SortNotes();
    if (clickedNote >= 0)
        for (int n = 0; n < entry.numNotes; ++n)
            if (entry.notes[n].tcd == code)
                clickedNote = n;
    return true;
}

// Finds the drawn notehead by note id. A note index of -1 gives null, so callers can pass the
// result of FindNoteAtStep unchecked.
const NOTEREPORT* Click::DrawnHead(const TENTRY& entry, int note) const {
    const ENTREPORT* drawn = report && note >= 0 ? report->FindEntry(entry.entnum) : nullptr;
    if (drawn)
        for (int n = 0; n < drawn->noteCount; ++n)
            if (drawn->notes[n].noteId == entry.notes[note].GetNoteID())
                return &drawn->notes[n];
    return nullptr;
}

// Searches the whole frame instead of the located entry, because an accidental can stand outside
// its entry's drawn rectangle.
bool Click::EraseAccidental() {
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        const int note = entry.IsValid() && entry.IsNote() ? FindNoteAtStep(entry, step) : -1;
        const NOTEREPORT* head = DrawnHead(entry, note);
        if (!head ||
            (AlterationOf(entry.notes[note].tcd) == 0 && !(entry.notes[note].flags & NoteFlag::AccidentalShown)))
            continue;
        // The accidental stands left of the notehead, at most two notehead widths away.
        const int64_t width = head->rect.right - head->rect.left;
        // For a head from 1000 to 1200 the width is 200, so x from 600 up to but not including
        // 1000 hits the accidental.
        if (x64 >= head->rect.left || x64 < head->rect.left - 2 * width)
            continue;
        // Only it goes, and what the measure carries on that step applies again.
        NoteRec& n = entry.notes[note];
        const int s = StepOf(n.tcd);
        // If an earlier note made this step sharp, the note becomes sharp here rather than
        // natural, in agreement with the measure once its own sign is gone.
        n.tcd = ToneCode(s, frame.FindEarlierAlteration(i, s, nullptr));
        n.flags &= ~(NoteFlag::AccidentalShown | NoteFlag::AccidentalAlways | NoteFlag::AccidentalFrozen);
        index = i;
        onEntry = true;
        clickedNote = note;
        return true;
    }
    return false;
}

// Number 0 marks an entry that is not stored yet, so it matches nothing.
int Click::IndexOfEntry(int32_t number) const {
    for (int i = 0; number != 0 && i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->IsValid() && frame.GetEntry(i)->entnum == number)
            return i;
    return -1;
}

// False lets the eraser go on to the note or entry under the point.
bool Click::EraseTupletOrTie(bool& changed) {
    HitList hits;
    CollectHitsAtWindowPoint(click.point, HitKind::Tuplets | HitKind::Ties, 0, hits);
    for (int i = 0; i < hits.GetSize(); ++i) {
        const Report_Object* item = hits[i].report.get();
        // An item belonging to another staff or frame is passed over, and the search goes on with
        // the next hit.
        if (const auto* tuplet = dynamic_cast<const Tuplet_Object*>(item); tuplet && EraseTuplet(*tuplet, changed))
            return true;
        if (const auto* tie = dynamic_cast<const Tie_Object*>(item); tie && EraseTie(*tie, changed))
            return true;
    }
    return false;
}

bool Click::EraseTuplet(const Tuplet_Object& tuplet, bool& changed) {
    const int at = tuplet.startStaff == staff ? IndexOfEntry(tuplet.startEntry) : -1;
    TupletDef def;
    if (at < 0 || !def.Load(tuplet.startEntry, tuplet.tupletIndex))
        return false;
    // Without the tuplet its notes take their full values.
    const int32_t filled = frame.GetDuration() - GetMeasureStartPos(measure);
    // Three notes of 512 in the time of 1024 grow by 1536 - 1024 = 512. In a full measure of 4096
    // that would make 4608, so the tuplet stays; true with changed left false stops the eraser
    // from taking the note instead.
    if (GetSimpleEntryOptions().checkOverflow &&
        filled + def.SymbolicLength() - def.ReferenceLength() > timeSig.GetDuration())
        return true;
    if (!TupletDef::Delete(tuplet.startEntry, tuplet.tupletIndex))
        return false;
    TENTRY& entry = *frame.GetEntry(at);
    // Further tuplets may start at the same entry, so the mark goes only with the last of them.
    if (TupletDef::Count(entry.entnum) == 0)
        entry.ef &= ~EntryFlag::TupletStart;
    // The drawn item is taken out of the report table too, so that hit tests no longer find it.
    GetCurrentReportTable().multiPoint.RemoveReport(tuplet);
    Retime();
    index = at;
    onEntry = true;
    changed = true;
    return true;
}

bool Click::EraseTie(const Tie_Object& tie, bool& changed) {
    // The tie goes from its start note, or into its end note when the start lies in another measure.
    const bool fromStart = tie.startStaff == staff && IndexOfEntry(tie.startEntry) >= 0;
    const int at = fromStart ? IndexOfEntry(tie.startEntry) : tie.endStaff == staff ? IndexOfEntry(tie.endEntry) : -1;
    if (at < 0)
        return false;
    TENTRY& entry = *frame.GetEntry(at);
    const int note = entry.FindNoteIndexById(fromStart ? tie.startNoteId : tie.endNoteId);
    const uint32_t flag = fromStart ? NoteFlag::TiedNext : NoteFlag::TiedPrevious;
    // The helper below toggles, so without this test a tie that is already gone would be made
    // instead of erased.
    if (note < 0 || !(entry.notes[note].flags & flag))
        return false;
    // The global helper, not the member of the same name. The direction follows the end of the tie
    // that lies in this frame.
    changed = ::ToggleTie(frame, at, fromStart ? kTieForward : kTieBackward, KeyStepOf(entry, note), key, staff,
                          measure, GetCurrentLayer());
    if (changed)
        GetCurrentReportTable().multiPoint.RemoveReport(tie);
    index = at;
    onEntry = true;
    return true;
}

void Click::DeleteExpressionsAt(int32_t position) const {
    // Layers are numbered from 1 in the expression records, where 0 means no layer, but from 0 in
    // GetCurrentLayer.
    const int layer = GetCurrentLayer() + 1;
    // An expression of no layer belongs to the entry only when the staff-measure has a single layer of music.
    const bool anyLayer = holder.CountFrames() <= 1;
    // Counting down keeps the indices still to be visited valid after a deletion.
    for (int i = CountMeasureExpressions(measure) - 1; i >= 0; --i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, i, record) || GetExpressionStaff(record) != staff ||
            record.GetPosition() != position || !IsNoteAlignedExpression(record))
            continue;
        if (record.GetLayer() == layer || (record.GetLayer() == 0 && anyLayer))
            DeleteMeasureExpression(measure, i);
    }
}

// Tries the smallest removal first: the dots, then one note of a chord, and last the whole entry.
bool Click::Erase(TENTRY& entry) {
    const int note = entry.IsNote() ? FindNoteAtStep(entry, step) : -1;
    const NOTEREPORT* head = DrawnHead(entry, note);
    // A click right of the notehead on a dotted entry takes off the dots together: 1792 becomes
    // 1024.
    if (head && x64 > head->rect.right && Undotted(entry.dura) != entry.dura) {
        entry.dura = Undotted(entry.dura);
        Retime();
        clickedNote = note;
        return true;
    }
    if (note >= 0 && entry.numNotes > 1 && RemoveNoteAtStep(entry, KeyStepOf(entry, note), key)) {
        clickedNote = -1;
        return true;
    }
    // The position is taken while the entry still exists, and relative to the start of the
    // measure, as the expression records hold it.
    const int32_t position = entry.elldur - GetMeasureStartPos(measure);
    // The shapes are looked up by entry number, so they go before the entry itself.
    SmartShape::DeleteAttachedToEntry(entry.entnum, 0);
    frame.DeleteEntryAndRecord(index);
    DeleteExpressionsAt(position);
    Retime();
    // The index now names the following entry or none, so Apply must not fetch and treat it as the
    // clicked one.
    onEntry = false;
    return true;
}

bool Click::ToggleTie(TENTRY& entry) {
    if (!entry.IsNote())
        return false;
    // A Ctrl-click never gets here, so without a clicked note the line decides.
    const int note = clickedNote >= 0 ? clickedNote : FindNoteAtStep(entry, step);
    if (note < 0)
        return false;
    NoteRec& from = entry.notes[note];
    // The start note's flag sets the direction for both ends, so partner notes are set or cleared
    // to match it rather than toggled on their own.
    const bool tie = !(from.flags & NoteFlag::TiedNext);
    from.flags = tie ? from.flags | NoteFlag::TiedNext : from.flags & ~NoteFlag::TiedNext;
    const int16_t next = frame.NextInSameVoice(index);
    // Only a note with the same step and alteration takes the other end of the tie; without one,
    // just the start flag changes.
    if (TENTRY* partner = frame.GetEntry(next); partner && partner->IsNote()) {
        for (int n = 0; n < partner->numNotes; ++n)
            if (partner->notes[n].tcd == from.tcd) {
                NoteRec& to = partner->notes[n];
                to.flags = tie ? to.flags | NoteFlag::TiedPrevious : to.flags & ~NoteFlag::TiedPrevious;
            }
    } else if (next < 0) {
        // The last note of its voice ties into the next measure's first entry.
        ToggleTieAcrossBarline(measure, entry, staff, KeyStepOf(entry, note), kTieForward, GetCurrentLayer());
    }
    clickedNote = note;
    return true;
}

bool Click::ToggleGrace(TENTRY& entry) {
    // Toggling a copy shows the outcome before the frame is touched: a grace note turned into an
    // ordinary one takes up its full duration and may be refused.
    TENTRY toggled = entry;
    toggled.ToggleGrace();
    if (entry.IsGrace() && !toggled.IsGrace() && !Fits(entry.dura))
        return false;
    entry.ef = toggled.ef;
    entry.xef = toggled.xef;
    Retime();
    return true;
}

bool Click::AddTuplet(TENTRY& entry) {
    if (entry.IsGrace())
        return false;
    ToolHost* host = GetToolHost();
    const int result = ToggleSimpleTuplet(frame, index, staff, measure, click.shift, timeSig, true,
                                          host ? host->MainWindow() : nullptr);
    // Cancelling is kept apart from a failure, which returns false as well but should sound the
    // alert.
    cancelled = result == SimpleTupletResult::Cancelled;
    return result == SimpleTupletResult::Made || result == SimpleTupletResult::Removed;
}

bool Click::Apply() {
    // Everything below depends on the located entry and pitch, queries and selections included.
    Locate();

    // Queries leave before the selection is cleared, so asking about an entry does not disturb it.
    if (click.mode == kSimpleClickQuery)
        return click.query ? Query() : false;
    if (click.ctrl || click.selectOnly)
        return SelectOnly();

    // An edit starts without a selection; the entry it touched is selected again at the end.
    ClearSimpleEntrySelection();
    const bool durationTool = palette.Has(SimpleEntryPalette::kDurations) && click.duration > 0;
    bool changed = false;
    TENTRY* entry = onEntry ? frame.GetEntry(index) : nullptr;
    if (palette.Has(SimpleEntryPalette::kEraser)) {
        // The eraser takes the accidental first, then a tuplet or tie, and only then the note or
        // entry under the point.
        bool handled = EraseAccidental();
        changed = handled;
        handled = handled || EraseTupletOrTie(changed);
        if (!handled && entry)
            changed = Erase(*entry);
        // The erasers may have moved index to another entry or removed the entry, so the earlier
        // pointer is dropped.
        entry = onEntry ? frame.GetEntry(index) : nullptr;
    } else if (palette.mode == SimpleEntryPalette::kNoteCaretMode) {
        if (entry)
            changed = Repitch(*entry);
    } else if (durationTool) {
        // A duration tool edits the entry under the point and inserts a new one beside the
        // entries.
        changed = entry ? ApplyDuration(*entry) : Insert();
        entry = onEntry ? frame.GetEntry(index) : nullptr;
    } else if (entry) {
        // One tool acts per click, and the order of these tests decides when several are active.
        // Grace comes here only without a duration tool; with one it shapes the inserted entry
        // instead.
        if (palette.Has(SimpleEntryPalette::kDot))
            changed = AddDot(*entry);
        else if (palette.Has(SimpleEntryPalette::kAccidentals))
            changed = Alter(*entry);
        else if (palette.Has(SimpleEntryPalette::kTie))
            changed = ToggleTie(*entry);
        else if (palette.Has(SimpleEntryPalette::kGrace))
            changed = ToggleGrace(*entry);
        else if (palette.Has(SimpleEntryPalette::kTuplet))
            changed = AddTuplet(*entry);
    }
    // A tool that needs an entry is silent when the click hits none, while a refused duration is
    // always signalled unless the entry already was as asked.
    if ((durationTool || entry) && !changed && !alreadyThere && !cancelled)
        AlertBeep();
    if (changed)
        frameChanged = true;
    // A click on an entry ends with a selection; the frame is saved only when it changed.
    if (entry && !palette.Has(SimpleEntryPalette::kEraser) && !cancelled) {
        SelectClicked(*entry);
        selected = true;
        if (changed && entry->IsNote())
            PlayClickedNotes(*entry, clickedNote, staff, measure, key);
    }
    if (selected)
        clickSelected = true;
    return changed;
}

} // namespace

bool ApplySimpleEntryClick(int16_t staff, int16_t measure, TGRAF& frame, const SimpleEntryClick& click,
                           const MeasureDrawOptions& place, const KeySigInfo& key, const TimeSig& timeSig,
                           const GFHOLD& holder) {
    return Click(staff, measure, frame, click, place, key, timeSig, holder).Apply();
}

// Returns whether something had been selected, which a caller could not tell once the fields are
// zero.
bool ClearSimpleEntrySelection() {
    NoteSelection& selection = GetNoteSelection();
    const bool any = selection.entry != 0 || selection.mask != 0;
    selection.entry = 0;
    selection.mask = 0;
    return any;
}

// Called during the edit pass with the laid-out frame; the two unnamed arguments play no part in a
// click.
bool SimpleEntryClickEngine::Track(int16_t staff, int16_t measure, uint16_t, TGRAF& frame, int32_t,
                                   const MeasureDrawOptions& options, const KeySigInfo& key, const TimeSig& timeSig,
                                   GFHOLD& holder) {
    return ApplySimpleEntryClick(staff, measure, frame, click, options, key, timeSig, holder);
}

namespace {

// The note code or string of the note the click added to the stored entry, and the entry's mark of note details.
void SaveAddedNoteDetails(int32_t entry) {
    // The stored record is loaded again because the note ids are needed, and they were not yet
    // assigned when the note was added.
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return;
    const TENTRY loaded(record);
    for (int n = 0; n < loaded.NoteCount(); ++n) {
        if (loaded.notes[n].tcd != addedNote.tone)
            continue;
        const auto id = static_cast<int16_t>(loaded.notes[n].GetNoteID());
        NoteCodeRec code;
        code.noteType = addedNote.percussionType;
        // A percussion type takes precedence; the string is stored only when there is none.
        const bool saved = addedNote.percussionType != 0 ? code.SaveForNote(entry, id) >= 0
                                                         : SaveNoteStringAssignment(entry, id, addedNote.string);
        // The mark is set only after the detail was stored, and the entry is saved again only if
        // it lacked the mark.
        if (saved && !(record.flags & EntryFlag::NoteDetails)) {
            record.flags |= EntryFlag::NoteDetails;
            SaveEntry(record);
        }
        return;
    }
}

// The eraser on a tuplet or a tie drawn off the staves: the staff-measure of the entry it starts at.
bool FindSpanningItemFrame(POINT point, IMTRACKER* tracker) {
    if (!GetSimpleEntryPalette().Has(SimpleEntryPalette::kEraser))
        return false;
    HitList hits;
    CollectHitsAtWindowPoint(point, HitKind::Tuplets | HitKind::Ties, 0, hits);
    for (int i = 0; i < hits.GetSize(); ++i) {
        const Report_Object* item = hits[i].report.get();
        int32_t entry = 0;
        if (const auto* tuplet = dynamic_cast<const Tuplet_Object*>(item))
            entry = tuplet->startEntry;
        else if (const auto* tie = dynamic_cast<const Tie_Object*>(item))
            entry = tie->startEntry;
        // The first drawn staff-measure that contains the start entry is copied out; an item whose
        // start is not drawn leads on to the next hit.
        for (int32_t r = 0; entry != 0 && r < CountIMTReports(); ++r)
            if (const IMTREPORT* report = GetIMTReportAt(r); report && report->FindEntry(entry))
                return CopyReportOut(r, tracker) >= 0;
    }
    return false;
}

} // namespace

bool FindSimpleClickReport(POINT point, IMTRACKER& report) {
    // The staff-measure the preview shows the note on, ledger lines above or below the staff as well.
    const int32_t index = FindMeasureAtPoint(point);
    // The staff-measure under the point comes first, and spanning items are searched only when
    // that gives no report.
    return (index >= 0 && CopyReportOut(index, &report) >= 0) || FindSpanningItemFrame(point, &report);
}

// Runs the click synchronously through the edit pass and returns whether it changed the frame or
// Apply recorded a selection. With additive set, no holder is created for an empty staff-measure.
bool RunSimpleClick(const IMTRACKER& report, const SimpleEntryClick& click, bool additive) {
    const int16_t staff = static_cast<int16_t>(report.staff), measure = report.measure;
    const SimpleEntryPalette& palette = GetSimpleEntryPalette();
    if (!palette.Has(SimpleEntryPalette::kEraser) && palette.Has(SimpleEntryPalette::kDurations) && !additive &&
        !GFHOLD::Exists(staff, measure)) {
        // The new entry's frame needs a holder that carries the clef in effect.
        GFHOLD holder;
        holder.Clear();
        holder.data.clef = GetStaffClefAtPoint(staff, measure, 0);
        holder.Save(staff, measure);
    }
    frameChanged = false;
    clickSelected = false;
    insertedAt = -1;
    addedNote = AddedNoteDetails();
    SimpleEntryClickEngine engine(click);
    EntryEditEngine* previous = GetEntryEditEngine();
    // The engine is a local object, so the previous one must be set again before this function
    // returns.
    SetEntryEditEngine(&engine);
    MeasureDrawOptions options;
    options.mode = MeasureDrawMode::Edit;
    options.pointX = click.point.x;
    options.pointY = click.point.y;
    const bool layerOnly = GetShowCurrentLayerOnly();
    // Restricts the pass to the current layer, so that one click is not applied to the other
    // layers too; the user's setting is restored right after.
    SetShowCurrentLayerOnly(true);
    EditStaffMeasureAgain(staff, measure, options);
    SetShowCurrentLayerOnly(layerOnly);
    SetEntryEditEngine(previous);
    NoteSelection& selection = GetNoteSelection();
    // Selecting an unsaved entry leaves number 0 in the selection, so the saved frame is searched
    // at the remembered position for the real number.
    if (frameChanged && insertedAt >= 0 && selection.entry == 0) {
        // The inserted entry got its number when the frame was saved.
        TGRAF saved;
        saved.LoadFrame(staff, measure, GetCurrentLayer());
        if (TENTRY* inserted = saved.FindEntryNearPosition(insertedAt, true))
            selection.entry = inserted->entnum;
    }
    // This has to follow the lookup above, which supplies the number of a newly inserted entry.
    if (frameChanged && addedNote.Any() && selection.entry != 0)
        SaveAddedNoteDetails(selection.entry);
    if (click.mode == kSimpleClickEdit)
        RedrawStaffMeasureInPlace(measure, staff);
    return frameChanged || clickSelected;
}

// Sends a query through the same pass as a click. Entry 0 asks for what lies under the point.
bool QuerySimpleEntry(const IMTRACKER& report, int32_t entry, POINT point, SimpleEntryQueryResult& result) {
    SimpleEntryClick click;
    click.mode = kSimpleClickQuery;
    click.point = point;
    click.queryEntry = entry;
    click.query = &result;
    result = SimpleEntryQueryResult();
    // The return value says nothing about a query, so success is read from the entry number in the
    // result.
    RunSimpleClick(report, click, true);
    return result.entry != 0;
}
