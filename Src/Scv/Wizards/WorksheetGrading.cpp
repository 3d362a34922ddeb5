/*
 * Grades by walking the frames of two layers measure by measure and comparing them once from each
 * side, which yields counts, entry colours and a saved record. ForEachGradedMeasure hands the
 * paired frames to grading, the conflict search and the answer display, while ChangeEveryStaff
 * carries the staff switches. Changes to the document run inside a KeptEdit or an explicit
 * transaction. What outlives a call is kept in the document: EntryColor details, the words of the
 * worksheet record, layer attributes and staff specs. A later grading therefore subtracts whatever
 * reference counts the record then holds.
 */
#include "Scv/Wizards/WorksheetGrading.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Layers are numbered from 0 in code, so 0 and 3 here are the layers 1 and 4 that comments and
// users speak of.
constexpr int kStudentLayer = WorksheetLayer::kStudent;
constexpr int kKeyLayer = WorksheetLayer::kKey;
// The triplet: the one tuplet grading understands in an answer key.
constexpr int16_t kTripletNotes = 3;
// The staff's clefs, time and key signatures, hidden and shown together.
constexpr uint16_t kSignatureTrio =
    StaffInstFlag::NoClefs | StaffInstFlag::NoTimeSignatures | StaffInstFlag::NoKeySignatures;
// Upper bound on the definitions read for one entry; FindWorksheetConflicts stops sooner, at the
// first index that does not load.
constexpr int kMostTupletDefs = 32;
// Ties belong to what grading compares: the same pitch tied on one side only is not a match.
constexpr uint32_t kTieFlags = NoteFlag::TiedNext | NoteFlag::TiedPrevious;
// The note flags a worksheet sets on the student's notes it greys: hidden, and coloured on its own.
constexpr uint32_t kNoteHidden = 0x00000020, kNoteColoured = 0x00000040;

constexpr COLORREF kCorrectColor = RGBColor(0, 128, 0);
// Each pass colours the layer it walks, so missed marks land on the key's entries and extra marks
// on the student's.
constexpr COLORREF kMissedColor = RGBColor(255, 255, 0);
constexpr COLORREF kExtraColor = RGBColor(255, 0, 0);
// Takes the place of any of the three colours above when the entry itself is hidden; the counts
// are not affected.
constexpr COLORREF kHiddenColor = RGBColor(128, 128, 128);

// The layer-flags word of the grading record: each layer's hidden and play-when-hidden attributes.
struct WorksheetLayerBit {
    int layer;
    uint16_t attribute;
    int16_t bit;
};
// The 16 flag bits are stored as two bytes, the low one in visibility and the high one in byte11,
// so 0x1000 ends up as 0x10 in byte11.
constexpr uint16_t kLayerHiddenFlag = kLayerHiddenBit, kLayerPlaysHiddenFlag = 0x1000;
// For example, a word of 0x6 says that the student's layer is hidden (0x2) and that the key's
// layer plays when hidden (0x4); the other two attributes are off.
constexpr WorksheetLayerBit kWorksheetLayerBits[] = {{kStudentLayer, kLayerPlaysHiddenFlag, 0x1},
                                                     {kStudentLayer, kLayerHiddenFlag, 0x2},
                                                     {kKeyLayer, kLayerPlaysHiddenFlag, 0x4},
                                                     {kKeyLayer, kLayerHiddenFlag, 0x8}};

// The plain staves of the score's staff list, in score order.
std::vector<int16_t> WorksheetStaves() {
    std::vector<int16_t> staves;
    // The list is read with part 0 current, and the caller's part is put back at the end. A return
    // added in between would leave part 0 current.
    const uint16_t saved = GetCurrentPartId();
    SetCurrentPart(0, false);
    IULIST list(kFirstSpecialIUList);
    // A slot whose inst is 0 ends the list, even when GetSize counts further slots.
    for (int slot = 0; slot < list.GetSize() && list[slot].inst != 0; ++slot)
        if (!list[slot].IsSpecialStaff() && list[slot].inst != kPlaceholderStaff)
            staves.push_back(list[slot].inst);
    SetCurrentPart(saved, false);
    return staves;
}

// One edit over every plain staff: change says whether it changed the staff's spec; kept when one changed.
void ChangeEveryStaff(int32_t caption, const std::function<bool(StaffSpec&)>& change) {
    // Opened before the first save so that all staves share one edit, which is cancelled below if
    // no staff changed.
    StartEditTransaction(caption);
    bool changed = false;
    for (int16_t staff : WorksheetStaves()) {
        StaffSpec spec(staff);
        // The callback must return true whenever it alters the spec: on false the altered copy is
        // dropped unsaved.
        if (change(spec)) {
            spec.Save(staff);
            changed = true;
        }
    }
    if (!changed) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The two frames of every staff and measure that has music, in score order.
void ForEachGradedMeasure(
    const std::function<void(int16_t staff, int16_t measure, TGRAF& student, TGRAF& key)>& visit) {
    // The visitor runs with part 0 current and has no way to stop the walk, so callers that need
    // only a first hit keep a flag and do nothing in later measures.
    const uint16_t saved = GetCurrentPartId();
    SetCurrentPart(0, false);
    IULIST staves(kFirstSpecialIUList);
    const int measures = MSPEC::CountMeasures();
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot) {
        if (staves[slot].IsSpecialStaff() || staves[slot].inst == kPlaceholderStaff)
            continue;
        const int16_t staff = staves[slot].inst;
        for (int m = 1; m <= measures; ++m) {
            const int16_t measure = static_cast<int16_t>(m);
            GFHOLD holder;
            // A staff and measure whose holder does not load is passed over, so the visitor is not
            // called for it.
            if (!holder.Load(staff, measure))
                continue;
            // Nothing here writes the frames back; a visitor that alters one has to save it before
            // it returns, as ShowAnswerColours does.
            TGRAF student, key;
            student.LoadFrame(staff, measure, kStudentLayer);
            key.LoadFrame(staff, measure, kKeyLayer);
            visit(staff, measure, student, key);
        }
    }
    SetCurrentPart(saved, false);
}

// Pairs entries whose elldur, grace state and voice all agree, so a grace note is not paired with
// the full note at the same elldur. The first hit in frame order is returned, or nullptr. Length
// and note-or-rest are left for Compare to test.
const TENTRY* EntryAtPosition(const TGRAF& graph, const TENTRY& like) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (e && e->IsValid() && e->elldur == like.elldur && e->IsGrace() == like.IsGrace() &&
            e->IsVoice2() == like.IsVoice2())
            return e;
    }
    return nullptr;
}

// The order of notes within a chord does not matter. Flags other than the two tie flags are masked
// out, so a note that is merely hidden or coloured still matches.
bool HasMatchingNote(const TENTRY& entry, const NoteRec& note) {
    for (int n = 0; n < entry.NoteCount(); ++n)
        if (entry.notes[n].GetToneCode() == note.GetToneCode() &&
            (entry.notes[n].flags & kTieFlags) == (note.flags & kTieFlags))
            return true;
    return false;
}

// One colour to be added after the walk; note holds a note ID, or kWholeEntryColor for a rest.
struct Colouring {
    int32_t entry;
    int16_t note;
    COLORREF color;
};

// One pass: the entries of one layer against the other's. Unmatched notes (or rests) count as the miss kind;
// matched notes count as correct when counting them is asked.
void Compare(const TGRAF& own, const TGRAF& other, bool countMatches, COLORREF missColor, int16_t& matched,
             int16_t& unmatched, std::vector<Colouring>& colours) {
    for (int i = 0; i < own.GetEntryCount(); ++i) {
        const TENTRY* e = own.GetEntry(i);
        if (!e || !e->IsValid())
            continue;
        const bool hiddenEntry = (e->ef & EntryFlag::Hidden) != 0;
        const TENTRY* found = EntryAtPosition(other, *e);
        // The partner must also be of the same kind and dura. If a three-note chord in the key
        // meets the same pitches with another dura, all three notes count as unmatched.
        const bool sameKind = found && found->IsNote() == e->IsNote() && found->dura == e->dura;
        auto colour = [&](int16_t note, COLORREF color) {
            colours.push_back({e->entnum, note, hiddenEntry ? kHiddenColor : color});
        };
        if (e->IsRest()) {
            if (sameKind) {
                // With countMatches false the total stays as it was, but the entry is still
                // coloured as correct.
                matched = static_cast<int16_t>(matched + (countMatches ? 1 : 0));
                colour(kWholeEntryColor, kCorrectColor);
            } else {
                ++unmatched;
                colour(kWholeEntryColor, missColor);
            }
            continue;
        }
        for (int n = 0; n < e->NoteCount(); ++n) {
            // The colour is tied to the note's ID and not to its index n in the chord.
            const int16_t id = static_cast<int16_t>(e->notes[n].GetNoteID());
            if (sameKind && HasMatchingNote(*found, e->notes[n])) {
                matched = static_cast<int16_t>(matched + (countMatches ? 1 : 0));
                colour(id, kCorrectColor);
            } else {
                ++unmatched;
                colour(id, missColor);
            }
        }
    }
}

} // namespace

WorksheetGradeCounts GradeWorksheet(bool recordReference) {
    KeptEdit edit(LibraryString::GradeWorksheetCaption);
    // Earlier colours go first so that they do not mix with the new ones. A reference grading
    // removes them too, and adds none.
    DeleteAllDetailsOfTag(DetailTag::EntryColor);
    WorksheetGradeCounts counts;
    std::vector<Colouring> colours;
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF& student, TGRAF& key) {
        // Only the key pass counts matches; counting them in both would double them. For a key
        // chord C E G and a student chord C E A at the same place and of the same length, this
        // pass gives 2 correct and 1 missed, and the next gives 1 extra.
        Compare(key, student, true, kMissedColor, counts.correct, counts.missed, colours);
        int16_t unused = 0;
        Compare(student, key, false, kExtraColor, unused, counts.extra, colours);
    });
    if (!recordReference)
        for (const Colouring& c : colours)
            AddEntryColor(c.entry, c.note, c.color);
    using W = WorksheetGradeRecord;
    // The record is loaded and then altered, so the words this grading does not set keep their
    // values.
    WorksheetGradeRecord record = LoadWorksheetOptions();
    if (recordReference) {
        record.words[W::kRefCorrect] = counts.correct;
        record.words[W::kRefMissed] = counts.missed;
        record.words[W::kRefExtra] = counts.extra;
    } else {
        // With 4 correct in the reference and 10 found now, 6 is stored. A difference may be
        // negative: 8 missed in the reference and 3 now stores -5.
        record.words[W::kCorrect] = static_cast<int16_t>(counts.correct - record.words[W::kRefCorrect]);
        record.words[W::kMissed] = static_cast<int16_t>(counts.missed - record.words[W::kRefMissed]);
        record.words[W::kExtra] = static_cast<int16_t>(counts.extra - record.words[W::kRefExtra]);
        // Has to come after the three words above are set, since it works from the record.
        GradePercent(record);
    }
    SaveWorksheetOptions(record);
    return counts;
}

// Deletes by tag and not by origin, so the grey that ShowAnswerColours adds goes as well.
void ClearWorksheetColours() {
    KeptEdit edit(LibraryString::ClearGradingColoursCaption);
    DeleteAllDetailsOfTag(DetailTag::EntryColor);
}

bool HasAnswerKeyNotes() {
    bool found = false;
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF&, TGRAF& key) {
        // Once a note is found, the remaining measures are still visited but their loops end at
        // once. A key made of rests alone gives false.
        for (int i = 0; !found && i < key.GetEntryCount(); ++i)
            found = key.GetEntry(i)->IsValid() && key.GetEntry(i)->IsNote();
    });
    return found;
}

bool FindWorksheetConflicts(WorksheetConflicts& conflicts) {
    // Reset first, so that findings of an earlier search do not linger. From here the flags are
    // only switched on, and the walk runs to the end, so one call gathers all three kinds.
    conflicts = WorksheetConflicts{};
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF& student, TGRAF& key) {
        for (int i = 0; i < student.GetEntryCount(); ++i)
            if (student.GetEntry(i)->IsValid() && (student.GetEntry(i)->ef & EntryFlag::Hidden))
                conflicts.hiddenStudentEntries = true;
        for (int i = 0; i < key.GetEntryCount(); ++i) {
            const TENTRY& e = *key.GetEntry(i);
            if (!e.IsValid())
                continue;
            if (e.IsVoice2())
                conflicts.secondVoiceInKey = true;
            if (!e.HasTuplets())
                continue;
            for (int n = 0; n < kMostTupletDefs; ++n) {
                TupletDef def;
                // An entry can carry several definitions, numbered from 0. With tupNum 3 in the
                // first and 5 in the second, both are read and the second sets the conflict.
                if (!def.Load(e.entnum, n))
                    break;
                if (def.tupNum != kTripletNotes)
                    conflicts.nonTripletInKey = true;
            }
        }
    });
    return conflicts.Any();
}

void ShowAnswerColours(bool show) {
    KeptEdit edit(show ? LibraryString::ShowAnswerColoursCaption : LibraryString::HideAnswerColoursCaption);
    DeleteAllDetailsOfTag(DetailTag::EntryColor);
    std::vector<Colouring> colours;
    ForEachGradedMeasure([&](int16_t staff, int16_t measure, TGRAF& student, TGRAF&) {
        for (int i = 0; i < student.GetEntryCount(); ++i) {
            TENTRY* e = student.GetEntry(i);
            if (!e || !e->IsValid())
                continue;
            // AreAnswerColoursShown reads this same flag to tell whether the answers are shown,
            // and FindWorksheetConflicts reports it as a hidden student entry.
            e->ef = show ? e->ef | EntryFlag::Hidden : e->ef & ~EntryFlag::Hidden;
            if (e->IsRest()) {
                if (show)
                    colours.push_back({e->entnum, kWholeEntryColor, kHiddenColor});
                continue;
            }
            for (int n = 0; n < e->NoteCount(); ++n) {
                NoteRec& note = e->notes[n];
                if (!show) {
                    note.flags &= ~kNoteHidden;
                    continue;
                }
                note.flags |= kNoteHidden | kNoteColoured;
                colours.push_back({e->entnum, static_cast<int16_t>(note.GetNoteID()), kHiddenColor});
            }
        }
        // Must happen inside the visit, because the frame is gone once the walk moves to the next
        // measure.
        student.SaveFrame(staff, measure, kStudentLayer);
    });
    for (const Colouring& c : colours)
        AddEntryColor(c.entry, c.note, c.color);
}

void SaveLayerFlagsToWorksheet() {
    KeptEdit edit(LibraryString::SaveWorksheetLayersCaption);
    WorksheetGradeRecord record = LoadWorksheetOptions();
    // The upper byte is carried over and the lower one rebuilt from zero, so attributes now off
    // lose their bits. For example, 0x0503 becomes 0x0508 when only the key's layer is hidden and
    // neither layer plays when hidden.
    uint16_t word = static_cast<uint16_t>(record.words[WorksheetGradeRecord::kLayerFlags]) & 0xFF00;
    for (const WorksheetLayerBit& b : kWorksheetLayerBits) {
        LayerAttributes attributes{};
        LoadLayerAttributesInto(attributes, b.layer);
        if (attributes.Flags() & b.attribute)
            word |= static_cast<uint16_t>(b.bit);
    }
    record.words[WorksheetGradeRecord::kLayerFlags] = static_cast<int16_t>(word);
    SaveWorksheetOptions(record);
}

void LoadLayerFlagsFromWorksheet() {
    if (!HasWorksheetOptions())
        return;
    KeptEdit edit(LibraryString::LoadWorksheetLayersCaption);
    const auto word = static_cast<uint16_t>(LoadWorksheetOptions().words[WorksheetGradeRecord::kLayerFlags]);
    LayerAttributes layers[kLayerCount] = {};
    for (int layer = 0; layer < kLayerCount; ++layer)
        LoadLayerAttributesInto(layers[layer], layer);
    for (const WorksheetLayerBit& b : kWorksheetLayerBits) {
        // Each layer has two rows in the table. The flags are read afresh on each turn, so that
        // the second row builds on what the first one changed.
        uint16_t flags = layers[b.layer].Flags();
        flags = (word & b.bit) ? flags | b.attribute : flags & static_cast<uint16_t>(~b.attribute);
        layers[b.layer].visibility = static_cast<uint8_t>(flags & 0xFF);
        layers[b.layer].byte11 = static_cast<uint8_t>(flags >> 8);
    }
    // All layers were loaded so that the table can index them directly, but only these two can
    // have changed.
    for (int layer : {kStudentLayer, kKeyLayer})
        SaveLayerAttributes(layers[layer], layer);
}

void SetStaffFlagOnAllStaves(bool show) {
    ChangeEveryStaff(show ? LibraryString::ShowWorksheetRestsCaption : LibraryString::HideWorksheetRestsCaption,
                     [show](StaffSpec& spec) {
                         const bool hidden = (spec.flag & StaffFlag::HidesRests) != 0;
                         // True when the staff is already as asked, for instance when show is true
                         // and its rests are not hidden.
                         if (hidden == !show)
                             return false;
                         spec.flag = show ? spec.flag & static_cast<uint16_t>(~StaffFlag::HidesRests)
                                          : spec.flag | StaffFlag::HidesRests;
                         return true;
                     });
}

void SetStaffFlagTrioOnAllStaves(bool show) {
    ChangeEveryStaff(show ? LibraryString::ShowWorksheetSignaturesCaption
                          : LibraryString::HideWorksheetSignaturesCaption,
                     [show](StaffSpec& spec) {
                         const uint16_t asked = show ? 0 : kSignatureTrio;
                         // The three bits are compared as a group. A staff that hides only its
                         // clefs equals neither 0 nor the full trio, so both showing and hiding
                         // will change it.
                         if ((spec.instflag & kSignatureTrio) == asked)
                             return false;
                         spec.instflag = static_cast<uint16_t>((spec.instflag & ~kSignatureTrio) | asked);
                         return true;
                     });
}

namespace {

bool EveryStaffHas(const std::function<bool(const StaffSpec&)>& has) {
    const std::vector<int16_t> staves = WorksheetStaves();
    // Without the empty test, all_of over no staves would give true.
    return !staves.empty() &&
           std::all_of(staves.begin(), staves.end(), [&has](int16_t staff) { return has(StaffSpec(staff)); });
}

uint16_t LayerFlags(int layer) {
    LayerAttributes attributes{};
    LoadLayerAttributesInto(attributes, layer);
    return attributes.Flags();
}

} // namespace

bool EveryStaffHidesRests() {
    return EveryStaffHas([](const StaffSpec& spec) { return (spec.flag & StaffFlag::HidesRests) != 0; });
}

bool EveryStaffHidesSignatures() {
    // All three bits are required; one staff that hides only two of them makes the answer false.
    return EveryStaffHas([](const StaffSpec& spec) { return (spec.instflag & kSignatureTrio) == kSignatureTrio; });
}

bool IsWorksheetLayerHidden(int layer) {
    return (LayerFlags(layer) & kLayerHiddenFlag) != 0;
}

void SetWorksheetLayerHidden(int layer, bool hide, bool keep) {
    // The range tests come first so that a layer number out of range is never looked up.
    if (layer < 0 || layer >= kLayerCount || IsWorksheetLayerHidden(layer) == hide)
        return;
    LayerAttributes attributes{};
    LoadLayerAttributesInto(attributes, layer);
    // Hiding also turns on playing when hidden. Showing clears only the hidden bit, so that
    // attribute stays on afterwards.
    const uint16_t flags = hide ? attributes.Flags() | kLayerHiddenFlag | kLayerPlaysHiddenFlag
                                : attributes.Flags() & static_cast<uint16_t>(~kLayerHiddenFlag);
    attributes.visibility = static_cast<uint8_t>(flags & 0xFF);
    attributes.byte11 = static_cast<uint8_t>(flags >> 8);
    KeptEdit edit(LibraryString::SaveWorksheetLayersCaption);
    SaveLayerAttributes(attributes, layer);
    // Has to follow the save above, because SaveLayerFlagsToWorksheet reads the attributes back
    // from the document.
    if (keep)
        SaveLayerFlagsToWorksheet();
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The first valid entry found decides for the whole score; with no entry in the student's layer
// the answer is false.
bool AreAnswerColoursShown() {
    bool found = false, hidden = false;
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF& student, TGRAF&) {
        for (int i = 0; !found && i < student.GetEntryCount(); ++i) {
            const TENTRY* e = student.GetEntry(i);
            if (e && e->IsValid()) {
                found = true;
                hidden = (e->ef & EntryFlag::Hidden) != 0;
            }
        }
    });
    return hidden;
}
