/*
 * Copies, compares, merges and deletes text and shape expression definitions along with their
 * playback and enclosure records. A text definition owns its text block and executable shape:
 * copying duplicates them and deleting removes them, while a shape definition's copy keeps the
 * same executable shape number. Comparison therefore looks through such numbers at the content
 * behind them. Merging uses that comparison, points note expressions at the definition that is
 * kept, and then deletes the duplicate.
 */
#include "Mensor/File/Records/ExprDefCopies.h"

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint16_t kLastExprDef = 0x7FFF;
constexpr int kDefFlagWord = kExprDefFlagWord;
constexpr int kExecShapeWord = kExprDefValueWord;
constexpr uint16_t kExecutesShape = kExprDefExecutesShape;
// Incidents 0 to 2 hold a text definition's fixed words; its name starts here.
constexpr int16_t kNameIncident = 3;
// Mask for the low 14 bits of the category word; the upper two bits are kept apart from the
// number.
constexpr uint16_t kCategoryNumber = 0x3FFF;
// Measure assignments: the flag word of the first incident tells a shape definition's.
constexpr int kAssignmentFlagWord = 5;
constexpr uint16_t kShapeAssignment = 0x2000;

using Incidents = std::vector<std::array<int16_t, kOtherInciWords>>;

// A definition without records gives an empty list, which the comparisons treat as not equal to
// anything.
Incidents LoadIncidents(int16_t tag, uint16_t cmper) {
    Incidents out(static_cast<size_t>(std::max(0, CountOtherIncis(tag, cmper))));
    for (size_t i = 0; i < out.size(); ++i)
        LoadOtherInci(tag, cmper, static_cast<int16_t>(i), out[i].data());
    return out;
}

bool ExecutesShape(const int16_t* w) {
    return (static_cast<uint16_t>(w[kDefFlagWord]) & kExecutesShape) != 0;
}

void CopyIfExists(int16_t tag, uint16_t from, uint16_t to) {
    // The target is emptied even when the source has no such record, so that a reused number keeps
    // no old playback or enclosure.
    DeleteOtherCmper(tag, to);
    if (CountOtherIncis(tag, from) > 0)
        CopyOtherCmper(tag, from, to);
}

uint16_t CopyExprDef(int16_t tag, int16_t playbackTag, uint16_t number, uint16_t target, bool text) {
    if (!OtherInciExists(tag, number, 0))
        return 0;
    const uint16_t copy = target != 0 ? target : NextFreeExprDef(tag);
    // Copying onto itself must be refused, because CopyIfExists deletes the target first and would
    // destroy the source.
    if (copy == 0 || copy == number)
        return 0;
    CopyIfExists(tag, number, copy);
    CopyIfExists(playbackTag, number, copy);
    // Shape definitions end here and go on sharing the executable shape number with their source.
    if (!text)
        return copy;
    CopyIfExists(OtherTag::TextExprEnclosure, number, copy);
    int16_t w[kExprDefWords];
    // Works on the new record, which at this point still names the source's text block and
    // executable shape. Each is duplicated because DeleteTextExprDef deletes both, and a shared
    // one would vanish from the other definition.
    LoadOtherWords(tag, copy, w, kExprDefWords);
    if (w[0] != 0)
        w[0] = static_cast<int16_t>(CopyTextBlock(static_cast<uint16_t>(w[0])));
    if (ExecutesShape(w) && w[kExecShapeWord] > 0)
        w[kExecShapeWord] = static_cast<int16_t>(DuplicateExecShape(static_cast<uint16_t>(w[kExecShapeWord])));
    SaveOtherWords(tag, copy, w, kExprDefWords);
    return copy;
}

// Two executable shapes of the definitions' value words say the same.
bool ExecShapesOfEqual(int16_t a, int16_t b) {
    EXECSHAPEREC ea, eb;
    // The same number is equal without any loading; different numbers need both records to exist
    // and match.
    return a == b || (LoadExecShapeRec(ea, static_cast<uint16_t>(a)) &&
                      LoadExecShapeRec(eb, static_cast<uint16_t>(b)) && ExecShapesEqual(ea, eb));
}

void DeleteTextExprDef(uint16_t number) {
    int16_t w[kExprDefWords];
    // The words must be read before the records go, since they alone name the text block and
    // executable shape to delete.
    LoadOtherWords(OtherTag::TextExprDef, number, w, kExprDefWords);
    if (w[0] > 0)
        DeleteTextBlock(static_cast<uint16_t>(w[0]));
    if (ExecutesShape(w) && w[kExecShapeWord] > 0)
        DeleteExecShapeRec(static_cast<uint16_t>(w[kExecShapeWord]));
    for (int16_t tag : {OtherTag::TextExprDef, OtherTag::TextExprPlayback, OtherTag::TextExprEnclosure})
        DeleteOtherCmper(tag, number);
}

// The executable shape stays, because copies of a shape definition may name the same one.
void DeleteShapeExprDef(uint16_t number) {
    for (int16_t tag : {OtherTag::ShapeExprDef, OtherTag::ShapeExprPlayback})
        DeleteOtherCmper(tag, number);
}

// Compares each pair from first upwards and keeps the lower number. Definitions below first are
// neither compared nor removed.
template <typename Equal, typename Repoint, typename Delete>
void MergeDuplicates(int16_t tag, uint16_t first, Equal&& equal, Repoint&& repoint, Delete&& remove) {
    std::vector<uint16_t> made = OtherCmpersOf(tag);
    // The binary search needs the numbers in ascending order.
    made.erase(made.begin(), std::lower_bound(made.begin(), made.end(), first));
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = i + 1; j < made.size();)
            if (equal(made[i], made[j])) {
                // With 10, 11, 12, 13 and 12 equal to 10, notes move from 12 to 10 before 12 is
                // deleted, so none is left naming a missing definition. After the erase, j already
                // points at 13 and must not advance.
                repoint(made[j], made[i]);
                remove(made[j]);
                made.erase(made.begin() + static_cast<long>(j));
            } else {
                ++j;
            }
}

void RepointNoteExpressions(bool text, uint16_t from, uint16_t to) {
    ForEachDetailIncident(DetailTag::NoteExpression, [&](const eDetailKey&, int16_t* w) {
        // Text and shape definitions are numbered separately, so the same number with the other
        // kind's flag means another definition.
        if (((static_cast<uint16_t>(w[kNoteExprFlagWord]) & kNoteExprText) != 0) != text ||
            static_cast<uint16_t>(w[kNoteExprDefinitionWord]) != from)
            return false;
        w[kNoteExprDefinitionWord] = static_cast<int16_t>(to);
        return true;
    });
}

bool IsExprDefUsedByMeasure(bool shape, uint16_t number) {
    bool used = false;
    OtherTagCursor cursor(OtherTag::MeasureExpression);
    while (!used && cursor.Next()) {
        int16_t w[kOtherInciWords];
        // An assignment begins at an even incident.
        if (cursor.key.inci % 2 != 0 || !cursor.Load(w))
            continue;
        // The number alone is not enough: the flag bit must also match the kind asked for, as text
        // 7 and shape 7 can both exist.
        used = static_cast<uint16_t>(w[0]) == number &&
               ((static_cast<uint16_t>(w[kAssignmentFlagWord]) & kShapeAssignment) != 0) == shape;
    }
    return used;
}

} // namespace

bool ShapeExprDefsEqual(uint16_t a, uint16_t b) {
    Incidents x = LoadIncidents(OtherTag::ShapeExprDef, a), y = LoadIncidents(OtherTag::ShapeExprDef, b);
    if (x.empty() || y.empty())
        return false;
    // If just one of the two executes a shape, their flag words differ and the comparison of the
    // incidents fails, so only the case where both do needs the content check.
    const bool exec = ExecutesShape(x[0].data()) && ExecutesShape(y[0].data());
    const int16_t shapeA = x[0][kExecShapeWord], shapeB = y[0][kExecShapeWord];
    // Blanked so that two numbers with the same content behind them, say 4 and 9, do not make the
    // definitions differ.
    if (exec)
        x[0][kExecShapeWord] = y[0][kExecShapeWord] = 0;
    return x == y && (!exec || ExecShapesOfEqual(shapeA, shapeB)) &&
           LoadIncidents(OtherTag::ShapeExprPlayback, a) == LoadIncidents(OtherTag::ShapeExprPlayback, b);
}

bool TextExprDefsEqual(uint16_t a, uint16_t b) {
    Incidents x = LoadIncidents(OtherTag::TextExprDef, a), y = LoadIncidents(OtherTag::TextExprDef, b);
    if (x.empty() || y.empty() || x.size() != y.size())
        return false;
    const int16_t blockA = x[0][0], blockB = y[0][0];
    const bool exec = ExecutesShape(x[0].data()) && ExecutesShape(y[0].data());
    const int16_t shapeA = x[0][kExecShapeWord], shapeB = y[0][kExecShapeWord];
    // The block number is always blanked, since each copy has its own text block; the texts are
    // compared below.
    x[0][0] = y[0][0] = 0;
    if (exec)
        x[0][kExecShapeWord] = y[0][kExecShapeWord] = 0;
    if (x != y)
        return false;
    // A definition with a block never equals one without, and TextBlocksEqual is asked only when
    // both have one.
    if ((blockA == 0) != (blockB == 0) ||
        (blockA != 0 && !TextBlocksEqual(static_cast<uint16_t>(blockA), static_cast<uint16_t>(blockB))))
        return false;
    if (exec && !ExecShapesOfEqual(shapeA, shapeB))
        return false;
    return LoadIncidents(OtherTag::TextExprPlayback, a) == LoadIncidents(OtherTag::TextExprPlayback, b) &&
           LoadIncidents(OtherTag::TextExprEnclosure, a) == LoadIncidents(OtherTag::TextExprEnclosure, b);
}

uint16_t NextFreeExprDef(int16_t tag) {
    return GetFreeOtherCmper(tag, 1, kLastExprDef, false);
}

uint16_t CopyTextExprDef(uint16_t number, uint16_t target) {
    return CopyExprDef(OtherTag::TextExprDef, OtherTag::TextExprPlayback, number, target, true);
}

uint16_t CopyShapeExprDef(uint16_t number, uint16_t target) {
    return CopyExprDef(OtherTag::ShapeExprDef, OtherTag::ShapeExprPlayback, number, target, false);
}

void MergeDuplicateTextExprDefs(uint16_t first) {
    // The comparison is costly in loads but covers the text, the executable shape, playback and
    // enclosure, so a merge loses no difference between them.
    MergeDuplicates(OtherTag::TextExprDef, first, TextExprDefsEqual, RepointNoteTextExpressions, DeleteTextExprDef);
}

void MergeDuplicateShapeExprDefs(uint16_t first) {
    MergeDuplicates(OtherTag::ShapeExprDef, first, ShapeExprDefsEqual, RepointNoteShapeExpressions, DeleteShapeExprDef);
}

uint16_t FindEqualTextExprDef(uint16_t number) {
    // Skips the definition itself, which would otherwise be its own match; 0 means no other one is
    // equal.
    for (uint16_t other : OtherCmpersOf(OtherTag::TextExprDef))
        if (other != number && TextExprDefsEqual(other, number))
            return other;
    return 0;
}

uint16_t FindEqualShapeExprDef(uint16_t number) {
    for (uint16_t other : OtherCmpersOf(OtherTag::ShapeExprDef))
        if (other != number && ShapeExprDefsEqual(other, number))
            return other;
    return 0;
}

void DeleteTextExprDefinition(uint16_t number) {
    DeleteTextExprDef(number);
}

void DeleteShapeExprDefinition(uint16_t number) {
    DeleteShapeExprDef(number);
}

void RepointNoteTextExpressions(uint16_t from, uint16_t to) {
    RepointNoteExpressions(true, from, to);
}

void RepointNoteShapeExpressions(uint16_t from, uint16_t to) {
    RepointNoteExpressions(false, from, to);
}

bool IsTextExprDefUsedByMeasure(uint16_t number) {
    return IsExprDefUsedByMeasure(false, number);
}

bool IsShapeExprDefUsedByMeasure(uint16_t number) {
    return IsExprDefUsedByMeasure(true, number);
}

int16_t GetExprDefCategory(int16_t tag, uint16_t number) {
    int16_t w[kExprDefWords] = {};
    LoadOtherWords(tag, number, w, kExprDefWords);
    // A category word of 0xC005 gives category 5.
    return static_cast<int16_t>(static_cast<uint16_t>(w[kExprDefCategoryWord]) & kCategoryNumber);
}

void SetExprDefCategory(int16_t tag, uint16_t number, int16_t category) {
    int16_t w[kExprDefWords];
    LoadOtherWords(tag, number, w, kExprDefWords);
    const auto word = static_cast<uint16_t>(w[kExprDefCategoryWord]);
    // Replaces the number and keeps the upper two bits: word 0x8005 with category 7 becomes
    // 0x8007.
    w[kExprDefCategoryWord] =
        static_cast<int16_t>((word & ~kCategoryNumber) | (static_cast<uint16_t>(category) & kCategoryNumber));
    SaveOtherWords(tag, number, w, kExprDefWords);
}

void SetTextExprDefName(uint16_t number, const char* name) {
    const int n = CountOtherIncis(OtherTag::TextExprDef, number);
    // Removes the old name first, or a shorter new one would leave its tail. With six incidents, 3
    // to 5 are deleted; with three or fewer there is no name to remove.
    if (n > kNameIncident)
        DeleteOtherIncis(OtherTag::TextExprDef, number, kNameIncident, static_cast<int16_t>(n - kNameIncident));
    SaveOtherString(OtherTag::TextExprDef, number, kNameIncident, name);
}
