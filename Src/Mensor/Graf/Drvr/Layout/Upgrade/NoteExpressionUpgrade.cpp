#include "Mensor/Graf/Drvr/Layout/Upgrade/NoteExpressionUpgrade.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kNoteExprLayers = 4;
// Note expression flag word: bit 0 hides it, bits 4-7 pass to the assignment, 0x100 plays at its offset.
constexpr uint16_t kNoteExprHidden = 0x0001;
constexpr uint16_t kNoteExprPassedBits = 0x00F0;
constexpr uint16_t kNoteExprPlaysAtOffset = 0x0100;
// Assignment flag word.
constexpr uint16_t kNoteExprAssignHidden = 0x4000;
constexpr uint16_t kNoteExprEntrySearch = 0x0008;
// The measure group (words 6, 7, 8, 12) and the note group (words 9, 10, 11, 14) of a definition's alignment.
constexpr int kMeasAlign = 6, kMeasAlignFirst = 7, kMeasAlignSecond = 8, kMeasVertical = 12;
constexpr int kNoteAlign = 9, kNoteAlignFirst = 10, kNoteAlignSecond = 11, kNoteVertical = 14;
constexpr int kNoteExprDefFlagWord = 5;

int16_t MeasureAlignOfNoteAlign(int16_t v) {
    switch (v) {
    case 0:
    case 1:
    case 6:
        return 13;
    case 2:
        return 10;
    case 3:
        return 11;
    case 4:
        return 12;
    case 5:
        return 14;
    default:
        return v;
    }
}

int16_t MeasureVerticalOfNoteVertical(int16_t v) {
    constexpr int16_t kMapped[] = {2, 0, 1, 4, 5, 6, 7, 8, 9};
    return v >= 0 && v < static_cast<int16_t>(std::size(kMapped)) ? kMapped[v] : v;
}

// The definition the new assignment names after the definition took the note alignment as its measure alignment:
// a copy when measure assignments already use it as it is.
uint16_t ConvertNoteExprDefinition(bool text, uint16_t number) {
    const int16_t tag = text ? OtherTag::TextExprDef : OtherTag::ShapeExprDef;
    int16_t w[kExprDefWords];
    if (number == 0 || !LoadOtherWords(tag, number, w, kExprDefWords))
        return number;
    int16_t converted[kExprDefWords];
    std::copy(std::begin(w), std::end(w), converted);
    converted[kMeasAlign] = MeasureAlignOfNoteAlign(w[kNoteAlign]);
    converted[kMeasAlignFirst] = w[kNoteAlignFirst];
    converted[kMeasAlignSecond] = w[kNoteAlignSecond];
    converted[kMeasVertical] = MeasureVerticalOfNoteVertical(w[kNoteVertical]);
    uint16_t target = number;
    if (!std::equal(std::begin(w), std::end(w), converted) &&
        (text ? IsTextExprDefUsedByMeasure(number) : IsShapeExprDefUsedByMeasure(number))) {
        const uint16_t copy = text ? CopyTextExprDef(number, 0) : CopyShapeExprDef(number, 0);
        if (copy != 0) {
            if (text)
                RepointNoteTextExpressions(number, copy);
            else
                RepointNoteShapeExpressions(number, copy);
            target = copy;
        }
    }
    SaveOtherWords(tag, target, converted, kExprDefWords);
    SetExprDefCategory(tag, target, kConvertedNoteExprCategory);
    return target;
}

struct NoteExprPlace {
    int16_t measure;
    int16_t staff;
    int layer;
    const TGRAF& graph;
    int index;
};

// The number of grace entries in a row that end with the entry, itself included; 0 for an entry that is no grace.
int16_t NoteExprGraceIndex(const NoteExprPlace& at) {
    int16_t count = 0;
    for (int i = at.index; i >= 0; --i) {
        const TENTRY* e = at.graph.GetEntry(i);
        if (!e->IsValid() || !e->IsGrace())
            break;
        ++count;
    }
    return count;
}

ScoreExpressionRecord AssignmentOfNoteExpr(const NoteExprPlace& at, const TENTRY& entry, const int16_t* ed) {
    const auto flags = static_cast<uint16_t>(ed[kNoteExprFlagWord]);
    ScoreExpressionRecord a{};
    a.dynumber = ed[kNoteExprDefinitionWord];
    a.horzMdurOffLo = static_cast<uint16_t>(entry.elldur & 0xFFFF);
    a.horzMdurOffHi = static_cast<int16_t>(entry.elldur >> 16);
    a.horzMvpuOff = static_cast<int16_t>(ScaleByStaffPercent(ed[kNoteExprOffsetWord], at.measure, at.staff));
    a.staffAssign = at.staff;
    a.graceNoteIndex = NoteExprGraceIndex(at);
    uint16_t f = static_cast<uint16_t>(at.layer + 1) | (flags & kNoteExprPassedBits);
    if ((flags & kNoteExprHidden) || (entry.ef & EntryFlag::Hidden))
        f |= kNoteExprAssignHidden;
    if (!(flags & kNoteExprText))
        f |= ScoreExpressionRecord::kShapeExpression;
    f |= (flags & kNoteExprPlaysAtOffset) ? ScoreExpressionRecord::kOffsetPosition
                                          : ScoreExpressionRecord::kLayoutPosition;
    if (entry.ef & EntryFlag::Voice2)
        f |= kNoteExprEntrySearch;
    a.flag = f;
    return a;
}

// Every note expression of the entry becomes an assignment of the measure; the score's first, then each linked
// part's own version under the same index.
void ConvertEntryNoteExprs(const NoteExprPlace& at, const TENTRY& entry) {
    const auto c1 = static_cast<uint16_t>(static_cast<uint32_t>(entry.entnum) >> 16);
    const auto c2 = static_cast<uint16_t>(entry.entnum & 0xFFFF);
    const auto* manager =
        dynamic_cast<const DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::NoteExpression));
    const int16_t nothing[kDetailInciWords] = {};
    int16_t ed[kDetailInciWords];
    while (LoadDetailInci(DetailTag::NoteExpression, c1, c2, 0, ed)) {
        const bool text = (static_cast<uint16_t>(ed[kNoteExprFlagWord]) & kNoteExprText) != 0;
        int index = -1;
        int16_t definition = 0;
        ForEachPart([&](uint16_t part) {
            // A part without values of its own shows the score's assignment.
            const int state =
                manager ? manager->GetLinkState(c1, c2, static_cast<int16_t>(part), 0, nothing, nothing) : 2;
            if (part != SCORE_PART_ID && state == 2)
                return true;
            int16_t seen[kDetailInciWords];
            if (!LoadDetailInci(DetailTag::NoteExpression, c1, c2, 0, seen))
                return true;
            ScoreExpressionRecord a = AssignmentOfNoteExpr(at, entry, seen);
            if (part == SCORE_PART_ID) {
                definition = static_cast<int16_t>(ConvertNoteExprDefinition(text, static_cast<uint16_t>(a.dynumber)));
                a.dynumber = definition;
                index = a.dynumber != 0 ? AppendMeasureExpression(at.measure, a) : -1;
                return index >= 0 && state != 2;
            }
            a.dynumber = definition;
            SaveMeasureExpressionLinked(at.measure, index, a);
            return true;
        });
        int16_t def[kExprDefWords] = {};
        const bool affects = text &&
                             LoadOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(ed[0]), def, kExprDefWords) &&
                             ExprDefAffectsPlayback(def[kNoteExprDefFlagWord]);
        if (!DeleteDetailInci(DetailTag::NoteExpression, c1, c2, 0))
            break;
        if (affects)
            Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    }
    ENTRYREC record;
    if (LoadEntry(entry.entnum, record) && (record.wordC & ExtraFlag::Details1059)) {
        record.wordC = static_cast<int16_t>(record.wordC & ~ExtraFlag::Details1059);
        SaveEntry(record);
    }
}

} // namespace

void ConvertNoteExpressions() {
    AdvanceUpgradeProgress();
    const int measures = MSPEC::CountMeasures();
    const int slots = CountInstruments(kScoreIUList, -1);
    for (int m = 1; m <= measures; ++m)
        for (int slot = 1; slot <= slots; ++slot) {
            INSTUSED use;
            const int16_t staff = SlotToInst(kScoreIUList, slot, -1, &use);
            if (staff == 0 || use.IsSpecialStaff())
                continue;
            for (int layer = 0; layer < kNoteExprLayers; ++layer) {
                TGRAF graph;
                const auto measure = static_cast<int16_t>(m);
                if (graph.LoadFrame(staff, measure, layer) == 0)
                    continue;
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY* entry = graph.GetEntry(i);
                    if (entry->IsValid() && (entry->xef & ExtraFlag::Details1059))
                        ConvertEntryNoteExprs(NoteExprPlace{measure, staff, layer, graph, i}, *entry);
                }
            }
        }
}
