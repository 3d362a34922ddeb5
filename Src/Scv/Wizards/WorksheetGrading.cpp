#include "Scv/Wizards/WorksheetGrading.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <functional>
#include <vector>

namespace {

constexpr int kStudentLayer = 0;
constexpr int kKeyLayer = 3;
// The triplet: the one tuplet grading understands in an answer key.
constexpr int16_t kTripletNotes = 3;
constexpr int kMostTupletDefs = 32;
constexpr uint32_t kTieFlags = NoteFlag::TiedNext | NoteFlag::TiedPrevious;

constexpr COLORREF kCorrectColor = RGBColor(0, 128, 0);
constexpr COLORREF kMissedColor = RGBColor(255, 255, 0);
constexpr COLORREF kExtraColor = RGBColor(255, 0, 0);
constexpr COLORREF kHiddenColor = RGBColor(128, 128, 128);

// The two frames of every staff and measure that has music, in score order.
void ForEachGradedMeasure(
    const std::function<void(int16_t staff, int16_t measure, TGRAF& student, TGRAF& key)>& visit) {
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
            if (!holder.Load(staff, measure))
                continue;
            TGRAF student, key;
            student.LoadFrame(staff, measure, kStudentLayer);
            key.LoadFrame(staff, measure, kKeyLayer);
            visit(staff, measure, student, key);
        }
    }
    SetCurrentPart(saved, false);
}

const TENTRY* EntryAtPosition(const TGRAF& graph, const TENTRY& like) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (e && e->IsValid() && e->elldur == like.elldur && e->IsGrace() == like.IsGrace() &&
            e->IsVoice2() == like.IsVoice2())
            return e;
    }
    return nullptr;
}

bool HasMatchingNote(const TENTRY& entry, const NoteRec& note) {
    for (int n = 0; n < entry.NoteCount(); ++n)
        if (entry.notes[n].GetToneCode() == note.GetToneCode() &&
            (entry.notes[n].flags & kTieFlags) == (note.flags & kTieFlags))
            return true;
    return false;
}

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
        const bool sameKind = found && found->IsNote() == e->IsNote() && found->dura == e->dura;
        auto colour = [&](int16_t note, COLORREF color) {
            colours.push_back({e->entnum, note, hiddenEntry ? kHiddenColor : color});
        };
        if (e->IsRest()) {
            if (sameKind) {
                matched = static_cast<int16_t>(matched + (countMatches ? 1 : 0));
                colour(kWholeEntryColor, kCorrectColor);
            } else {
                ++unmatched;
                colour(kWholeEntryColor, missColor);
            }
            continue;
        }
        for (int n = 0; n < e->NoteCount(); ++n) {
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
    DeleteAllDetailsOfTag(DetailTag::EntryColor);
    WorksheetGradeCounts counts;
    std::vector<Colouring> colours;
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF& student, TGRAF& key) {
        Compare(key, student, true, kMissedColor, counts.correct, counts.missed, colours);
        int16_t unused = 0;
        Compare(student, key, false, kExtraColor, unused, counts.extra, colours);
    });
    if (!recordReference)
        for (const Colouring& c : colours)
            AddEntryColor(c.entry, c.note, c.color);
    using W = WorksheetGradeRecord;
    WorksheetGradeRecord record = LoadWorksheetOptions();
    if (recordReference) {
        record.words[W::kRefCorrect] = counts.correct;
        record.words[W::kRefMissed] = counts.missed;
        record.words[W::kRefExtra] = counts.extra;
    } else {
        record.words[W::kCorrect] = static_cast<int16_t>(counts.correct - record.words[W::kRefCorrect]);
        record.words[W::kMissed] = static_cast<int16_t>(counts.missed - record.words[W::kRefMissed]);
        record.words[W::kExtra] = static_cast<int16_t>(counts.extra - record.words[W::kRefExtra]);
        GradePercent(record);
    }
    SaveWorksheetOptions(record);
    return counts;
}

void ClearWorksheetColours() {
    KeptEdit edit(LibraryString::ClearGradingColoursCaption);
    DeleteAllDetailsOfTag(DetailTag::EntryColor);
}

bool HasAnswerKeyNotes() {
    bool found = false;
    ForEachGradedMeasure([&](int16_t, int16_t, TGRAF&, TGRAF& key) {
        for (int i = 0; !found && i < key.GetEntryCount(); ++i)
            found = key.GetEntry(i)->IsValid() && key.GetEntry(i)->IsNote();
    });
    return found;
}

bool FindWorksheetConflicts(WorksheetConflicts& conflicts) {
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
                if (!def.Load(e.entnum, n))
                    break;
                if (def.tupNum != kTripletNotes)
                    conflicts.nonTripletInKey = true;
            }
        }
    });
    return conflicts.Any();
}
