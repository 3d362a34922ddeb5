/*
 * Keeps executable shape definitions and their sample lists, two record kinds that share a number.
 * Operations that renumber or swap handle both kinds and then adjust the expression definitions
 * that name the number, through the shared reference functions. A second group of functions
 * applies the same reference functions one level down, to the shape named inside each definition.
 */
#include "Mensor/File/Records/ExecShapes.h"

#include "Mensor/File/Records/DefinitionReferences.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kExecShapeTag = OtherTag::ExecShape;
constexpr int16_t kSamplesTag = OtherTag::SampleList;
// The largest number that a signed 16-bit reference word can hold.
constexpr uint16_t kLastNumber = 0x7FFF;
// Expression definitions: the value (word 2) names an executable shape while bit 0x2000 of the flag word (word 5)
// is set.
constexpr int16_t kValueWord = 2;
constexpr int16_t kFlagWord = 5;
constexpr uint16_t kExecShapeFlag = 0x2000;
// Both expression kinds must be listed, or their references would go stale when a definition
// moves. kRefCount has to match the number of entries.
constexpr ReferenceField kExpressionRefs[] = {
    {OtherTag::TextExprDef, 0, kValueWord, kFlagWord, kExecShapeFlag},
    {OtherTag::ShapeExprDef, 0, kValueWord, kFlagWord, kExecShapeFlag},
};
constexpr int kRefCount = 2;
// Executable shapes name their shape in word 0.
constexpr ReferenceField kShapeRef[] = {{kExecShapeTag, 0, 0}};

void ReadSamples(uint16_t number, SCVLIST<EXECLIST>& samples) {
    samples.SetSize(0, false);
    EXECLIST item;
    // The first missing incident ends the list, so the incidents have to be consecutive from 0.
    for (int16_t i = 0; LoadOtherInci(kSamplesTag, number, i, &item); ++i)
        samples.Append(item);
}

// Overwrites from incident 0 and removes nothing: three incidents written over five would leave
// the last two, so the old list is deleted beforehand.
void WriteSamples(uint16_t number, const SCVLIST<EXECLIST>& samples) {
    for (int i = 0; i < samples.GetSize(); ++i)
        SaveOtherInci(kSamplesTag, number, static_cast<int16_t>(i), samples.GetPointer(i));
}

void DeleteDefinitionAndSamples(uint16_t number) {
    DeleteExecShapeRec(number);
    // The numbers above move down onto this one: a sample list left here would go with the next definition.
    DeleteOtherRecords(kSamplesTag, number);
}

// 0x1234 becomes 0x3412; the cast drops the bits that the left shift pushes above 16.
uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

} // namespace

bool LoadExecShapeRec(EXECSHAPEREC& record, uint16_t number) {
    record = EXECSHAPEREC();
    return LoadOtherInci(kExecShapeTag, number, 0, &record);
}

bool SaveExecShapeRec(const EXECSHAPEREC& record, uint16_t number) {
    return SaveOtherInci(kExecShapeTag, number, 0, &record);
}

bool ExecShapeExists(uint16_t number) {
    return OtherInciExists(kExecShapeTag, number, 0);
}

bool LoadExecShapeValues(uint16_t number, int16_t* values, int count) {
    // A negative count fills nothing, skips the loop and gives false.
    std::fill(values, values + std::max(count, 0), int16_t{0});
    int read = 0;
    EXECLIST item;
    for (int16_t inci = 0; read < count && LoadOtherInci(kSamplesTag, number, inci, &item); ++inci)
        for (int16_t value : item.values) {
            // Count 10 takes six values from incident 0 and four from incident 1, then stops here
            // at the fifth. A 0 ends the list even in mid-incident, so a stored sample of 0 cannot
            // be returned.
            if (value == 0 || read == count)
                return read > 0;
            values[read++] = value;
        }
    return read > 0;
}

bool DeleteExecShapeRec(uint16_t number) {
    return DeleteOtherIncis(kExecShapeTag, number, 0, kInciToEnd);
}

uint16_t GetFreeExecShapeNumber() {
    // The search starts at 1 because 0 stands for no reference.
    return GetFreeOtherCmper(kExecShapeTag, 1, kLastNumber, true);
}

bool NextExecShapeNumber(uint16_t& number) {
    return StepDefinitionNumber(kExecShapeTag, number, true);
}

bool CopyExecShape(uint16_t from, uint16_t to) {
    // Held in two variables so that the sample list is copied even when the definition copy
    // succeeds; a plain || would skip it.
    bool definition = CopyOtherCmper(kExecShapeTag, from, to);
    bool samples = CopyOtherCmper(kSamplesTag, from, to);
    return definition || samples;
}

bool MoveExecShape(uint16_t from, uint16_t to) {
    bool definition = MoveOtherCmper(kExecShapeTag, from, to);
    bool samples = MoveOtherCmper(kSamplesTag, from, to);
    return definition || samples;
}

void ByteSwapExecShapeRec(EXECSHAPEREC& record) {
    // Treats the record as six 16-bit words, which holds only while each field is an int16_t.
    // Applying it twice restores the record.
    auto* words = reinterpret_cast<uint16_t*>(&record);
    for (size_t i = 0; i < sizeof record / 2; ++i)
        words[i] = Swap16(words[i]);
}

bool ExecShapesEqual(const EXECSHAPEREC& x, const EXECSHAPEREC& y) {
    if (x.timeScale != y.timeScale || x.levelScale != y.levelScale || x.sampleRate != y.sampleRate ||
        x.repeatCount != y.repeatCount || x.flag != y.flag)
        return false;
    return x.shapeID == y.shapeID || !ShapesDiffer(static_cast<uint16_t>(x.shapeID), static_cast<uint16_t>(y.shapeID));
}

uint16_t DuplicateExecShape(uint16_t number) {
    EXECSHAPEREC record;
    if (!LoadExecShapeRec(record, number))
        return 0;
    uint16_t t = GetFreeExecShapeNumber();
    auto shape = static_cast<uint16_t>(record.shapeID);
    // The copy gets its own duplicate of the shape, or 0 when the named shape does not exist.
    record.shapeID = Shape::Exists(shape) ? static_cast<int16_t>(Shape::Duplicate(shape, 0)) : int16_t{0};
    SaveExecShapeRec(record, t);
    // The list is copied only when the flag says the definition has one.
    if (record.flag & EXECSHAPEREC::kHasSampleList)
        CopyOtherCmper(kSamplesTag, number, t);
    return t;
}

void SwapExecShapes(uint16_t a, uint16_t b) {
    if (a == b)
        return;
    // Both records are read before either is written. If only a exists, its record goes to b and a
    // is deleted, so the vacancy changes sides too.
    EXECSHAPEREC ra, rb;
    bool hasA = LoadExecShapeRec(ra, a);
    bool hasB = LoadExecShapeRec(rb, b);
    if (hasA)
        SaveExecShapeRec(ra, b);
    else if (hasB)
        DeleteExecShapeRec(b);
    if (hasB)
        SaveExecShapeRec(rb, a);
    else if (hasA)
        DeleteExecShapeRec(a);
    SCVLIST<EXECLIST> samplesA, samplesB;
    // Both lists must be in memory before the deletes, which also keep a longer old list from
    // leaving a tail behind the shorter new one.
    ReadSamples(a, samplesA);
    ReadSamples(b, samplesB);
    DeleteOtherIncis(kSamplesTag, a, 0, kInciToEnd);
    DeleteOtherIncis(kSamplesTag, b, 0, kInciToEnd);
    WriteSamples(b, samplesA);
    WriteSamples(a, samplesB);
    // The free number may be a or b itself when one of them was vacant; SwapDefinitionRefs steps
    // past both.
    SwapDefinitionRefs(kExpressionRefs, kRefCount, a, b, GetFreeExecShapeNumber());
}

void DeleteExecShapeAndCloseGap(uint16_t number) {
    // Listing the sample tag makes each list move down together with its definition.
    const int16_t tags[] = {kExecShapeTag, kSamplesTag};
    DeleteDefinitionAndCloseGap(tags, 2, kExpressionRefs, kRefCount, number, DeleteDefinitionAndSamples);
}

bool ReplaceExecShapeRefs(int from, int to) {
    return ReplaceDefinitionRefs(kExpressionRefs, kRefCount, from, to);
}

bool IsExecShapeReferenced(int number) {
    return IsDefinitionReferenced(kExpressionRefs, kRefCount, number);
}

bool ShiftExecShapeRefs(int from, int delta) {
    return ShiftDefinitionRefs(kExpressionRefs, kRefCount, from, delta);
}

bool ClearExecShapeRefs(int number) {
    return ClearDefinitionRefs(kExpressionRefs, kRefCount, number);
}

bool ReplaceShapeRefsInExecShapes(int from, int to) {
    // This field has no flag word, so word 0 of each definition counts as a reference.
    return ReplaceDefinitionRefs(kShapeRef, 1, from, to);
}

bool IsShapeUsedByExecShapes(int number) {
    // Definitions without a shape hold 0, so 0 would otherwise be reported as used.
    return number != 0 && IsDefinitionReferenced(kShapeRef, 1, number);
}

bool ShiftShapeRefsInExecShapes(int from, int delta) {
    return from != 0 && ShiftDefinitionRefs(kShapeRef, 1, from, delta);
}

bool ClearShapeRefsInExecShapes(int number) {
    return ClearDefinitionRefs(kShapeRef, 1, number);
}
