// The smart shapes and their measure marks, the shape expressions and the expressions assigned to measures that
// the converter exchanges, in the generations of their records, and the shape definitions (a header, a list of
// path instructions and a list of the data they take).

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/OtherCopies.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace xmlbridge {
namespace {

using F = OtherField;
using C = OtherClass;
using namespace OtherKindFlag;

// ---- Smart shapes: two term segments of an end point and three adjustments each, and the whole shape's control
// point adjustment.

constexpr OtherCell kEndPoint[] = {I16(0, F::SsEndPt_inst), I16(2, F::SsEndPt_meas), I32(4, F::SsEndPt_mdurOrEntry)};
constexpr OtherCell kEndPointAdjust[] = {I16(0, F::SsEndPtAdj_xoffset), I16(2, F::SsEndPtAdj_yoffset),
                                         I16(4, F::SsEndPtAdj_flag)};
constexpr OtherCell kControlAdjust[] = {I16(0, F::SsCtlPtAdj_x1offset), I16(2, F::SsCtlPtAdj_y1offset),
                                        I16(4, F::SsCtlPtAdj_x2offset), I16(6, F::SsCtlPtAdj_y2offset),
                                        I16(8, F::SsCtlPtAdj_flag)};
constexpr OtherCell kTermSegment[] = {Nested(0, F::SsTermSeg_endPt, C::SsEndPt, kEndPoint),
                                      Nested(8, F::SsTermSeg_endPtAdj, C::SsEndPtAdj, kEndPointAdjust),
                                      Nested(14, F::SsTermSeg_ctlPtAdj, C::SsCtlPtAdj, kControlAdjust),
                                      Nested(24, F::SsTermSeg_breakAdj, C::SsEndPtAdj, kEndPointAdjust)};
SCV_OTHER_CHECK(kTermSegment, 30);

#define SCV_SMART_SHAPE_BODY                                                                                           \
    I16(0, F::SmartShape_shapeType), I32(2, F::SmartShape_flag),                                                       \
        Nested(6, F::SmartShape_startTermSeg, C::SsTermSeg, kTermSegment),                                             \
        Nested(36, F::SmartShape_endTermSeg, C::SsTermSeg, kTermSegment),                                              \
        Nested(66, F::SmartShape_fullCtlPtAdj, C::SsCtlPtAdj, kControlAdjust), I16(76, F::SmartShape_startNoteID),     \
        I16(78, F::SmartShape_endNoteID), I16(80, F::SmartShape_ssLineStyleID), I16(82, F::SmartShape_flag2)
constexpr OtherCell kSmartShape[] = {SCV_SMART_SHAPE_BODY, I16(84, F::SmartShape_startLyricNum),
                                     I16(86, F::SmartShape_endLyricNum), I16(88, F::SmartShape_startLyricTag),
                                     I16(90, F::SmartShape_endLyricTag)};
// The older shape has no lyric ends: a load clears them.
constexpr OtherCell kSmartShape2003[] = {SCV_SMART_SHAPE_BODY, LoadZero16(F::SmartShape_startLyricNum),
                                         LoadZero16(F::SmartShape_endLyricNum), LoadZero16(F::SmartShape_startLyricTag),
                                         LoadZero16(F::SmartShape_endLyricTag)};
SCV_OTHER_CHECK(kSmartShape, 92);
SCV_OTHER_CHECK(kSmartShape2003, 84);
constexpr uint32_t kSmartShapeTags[] = {0x4F075378, 0x4F085378};
// The newer shape is deleted with the bridge's own version.
constexpr OtherLayout kSmartShapeLayouts[] = {
    Layout(kVersion2004, 0x4F085378, kVersion2004, 92, kSmartShape, kBridgeVersion),
    Layout(0, 0x4F075378, kVersion2003, 84, kSmartShape2003)};

constexpr OtherCell kMeasureMark[] = {I16(0, F::SmartShapeMeasMark_shapeNum),
                                      I16(2, F::SmartShapeMeasMark_centerShapeNum)};
SCV_OTHER_ONE_LAYOUT(kMeasureMark, 0x6F744D78, 12);

// ---- Shape expressions: the shape of a ShapeExpression, the placement and playback of its Expression.

#define SCV_EXPRESSION_HEAD                                                                                            \
    I16(0, F::ShapeExpression_shapedef), I16(4, F::Expression_value), I16(6, F::Expression_auxdata1),                  \
        I16(8, F::Expression_playPass), I16(10, F::Expression_flag)
constexpr OtherCell kShapeExpression[] = {SCV_EXPRESSION_HEAD,
                                          I16(12, F::Expression_measAlign),
                                          I16(14, F::Expression_measExprAlign),
                                          I16(16, F::Expression_measXadjust),
                                          I16(24, F::Expression_vertMeasAlign),
                                          I16(26, F::Expression_category),
                                          I16(30, F::Expression_noteYadjustBaseline),
                                          I16(32, F::Expression_noteYadjustEntry)};
constexpr OtherCell kShapeExpression2008[] = {SCV_EXPRESSION_HEAD,
                                              I16(12, F::Expression_measAlign),
                                              I16(14, F::Expression_measExprAlign),
                                              I16(16, F::Expression_measXadjust),
                                              I16(18, F::Expression_noteAlign),
                                              I16(20, F::Expression_noteExprAlign),
                                              I16(22, F::Expression_noteXadjust),
                                              I16(24, F::Expression_vertMeasAlign),
                                              I16(26, F::Expression_measYadjust),
                                              I16(28, F::Expression_vertNoteAlign),
                                              I16(30, F::Expression_noteYadjustBaseline),
                                              I16(32, F::Expression_noteYadjustEntry)};
constexpr OtherCell kShapeExpression2003[] = {SCV_EXPRESSION_HEAD};
SCV_OTHER_CHECK(kShapeExpression, 34);
SCV_OTHER_CHECK(kShapeExpression2008, 34);
SCV_OTHER_CHECK(kShapeExpression2003, 12);
constexpr uint32_t kShapeExpressionTags[] = {0x6F74444F, 0x4F03444F};
constexpr OtherLayout kShapeExpressionLayouts[] = {
    Layout(kVersion2009, 0x4F03444F, kBridgeVersion, 34, kShapeExpression),
    Layout(kVersion2004, 0x4F03444F, kVersion2008, 34, kShapeExpression2008),
    Layout(0, 0x6F74444F, kVersion2003, 12, kShapeExpression2003)};

// ---- Expressions assigned to measures.

#define SCV_ASSIGNMENT_BODY                                                                                            \
    I16(0, F::ScoreExpression_dynumber), I16(2, F::ScoreExpression_horzMdurOffLo),                                     \
        I16(4, F::ScoreExpression_horzMvpuOff), I16(6, F::ScoreExpression_vertOff),                                    \
        I16(8, F::ScoreExpression_staffAssign), I16(10, F::ScoreExpression_flag),                                      \
        I16(12, F::ScoreExpression_staffGroup), I16(14, F::ScoreExpression_staffList),                                 \
        I16(16, F::ScoreExpression_horzMdurOffHi), I16(18, F::ScoreExpression_graceNoteIndex)
constexpr OtherCell kAssignment[] = {SCV_ASSIGNMENT_BODY, I16(20, F::ScoreExpression_rehearsalMarkOffset)};
constexpr OtherCell kAssignment2009[] = {SCV_ASSIGNMENT_BODY};
constexpr OtherCell kAssignment2008[] = {I16(0, F::ScoreExpression_dynumber),    I16(2, F::ScoreExpression_posadd),
                                         I16(4, F::ScoreExpression_lineadd),     I16(6, F::ScoreExpression_indivPos),
                                         I16(8, F::ScoreExpression_staffAssign), I16(10, F::ScoreExpression_flag)};
constexpr OtherCell kAssignment2007[] = {I16(0, F::ScoreExpression_dynumber), I16(2, F::ScoreExpression_posadd),
                                         I16(4, F::ScoreExpression_lineadd),  I16(6, F::ScoreExpression_indivPos),
                                         I16(8, F::ScoreExpression_current),  I16(10, F::ScoreExpression_flag)};
SCV_OTHER_CHECK(kAssignment, 24);
SCV_OTHER_CHECK(kAssignment2008, 12);
SCV_OTHER_CHECK(kAssignment2007, 12);
constexpr uint32_t kAssignmentTags[] = {0x534F4459, 0x6F744459};
constexpr OtherLayout kAssignmentLayouts[] = {Layout(kVersion2010, 0x534F4459, kBridgeVersion, 24, kAssignment),
                                              Layout(kVersion2009, 0x534F4459, kVersion2009, 24, kAssignment2009),
                                              Layout(kVersion2008, 0x6F744459, kVersion2008, 12, kAssignment2008),
                                              Layout(0, 0x6F744459, kVersion2007, 12, kAssignment2007)};

// ---- Shape definitions: an index naming the shape's lists, and the definition itself.

constexpr uint32_t kShapeIndexTag = 0x6F745344;
constexpr uint32_t kShapeTag = 0x534F5344;
constexpr int32_t kShapeIndexSize = 12;
constexpr int32_t kShapeHeader = 66;
constexpr int32_t kInstructionSize = 8;
constexpr int32_t kDataSize = 9;
// The lists' offsets and lengths in the header.
constexpr int kInstructionsAt = 50, kDataAt = 54, kInstructionCountAt = 58, kDataCountAt = 62;
// A definition the host reports larger than this is not read.
constexpr int32_t kLargestShape = 1 << 22;

constexpr OtherCell kShapeHeaderCells[] = {
    I16(0, F::Shape_floatData),         F32(2, F::Shape_curpntX),
    F32(6, F::Shape_curpntY),           F32(10, F::Shape_startPointX),
    F32(14, F::Shape_startPointY),      F32(18, F::Shape_startObjectX),
    F32(22, F::Shape_startObjectY),     I32(26, F::Shape_boundRectLeft),
    I32(30, F::Shape_boundRectTop),     I32(34, F::Shape_boundRectRight),
    I32(38, F::Shape_boundRectBottom),  I32(42, F::Shape_horzPerc),
    I32(46, F::Shape_vertPerc),         I32(kInstructionsAt, F::Shape_instrucOff),
    I32(kDataAt, F::Shape_dataOff),     I32(kInstructionCountAt, F::Shape_instrucLen),
    I32(kDataCountAt, F::Shape_dataLen)};
// An empty shape clears the header's values and the two index words.
constexpr OtherCell kClearedShape[] = {
    LoadZero16(F::Shape_floatData),      LoadZero32(F::Shape_boundRectLeft),   LoadZero32(F::Shape_boundRectTop),
    LoadZero32(F::Shape_boundRectRight), LoadZero32(F::Shape_boundRectBottom), LoadZero32(F::Shape_horzPerc),
    LoadZero32(F::Shape_vertPerc),       LoadZero32(F::Shape_instrucOff),      LoadZero32(F::Shape_dataOff),
    LoadZero32(F::Shape_instrucLen),     LoadZero32(F::Shape_dataLen),         LoadZero16(F::Shape_shapeCmper1),
    LoadZero16(F::Shape_shapeCmper2)};
constexpr F kShapeFloats[] = {F::Shape_curpntX,     F::Shape_curpntY,      F::Shape_startPointX,
                              F::Shape_startPointY, F::Shape_startObjectX, F::Shape_startObjectY};
SCV_OTHER_CHECK(kShapeHeaderCells, kShapeHeader);

template <class T> void PutAt(std::vector<uint8_t>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}
template <class T> T TakeAt(const std::vector<uint8_t>& bytes, size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

jobjectArray ArrayField(JNIEnv* env, jobject record, OtherField field) {
    return static_cast<jobjectArray>(env->GetObjectField(record, OtherFieldId(field)));
}

// The definition as its record: the lists right after the header, as many items as the counts say (an array
// shorter than its count, or a missing element, leaves zeros).
std::vector<uint8_t> ShapeRecord(JNIEnv* env, jobject record, int32_t instructions, int32_t data) {
    std::vector<uint8_t> bytes(static_cast<size_t>(kShapeHeader + kInstructionSize * instructions + kDataSize * data),
                               0);
    WriteOtherCells(env, record, kShapeHeaderCells, bytes.data());
    PutAt<int32_t>(bytes, kInstructionsAt, kShapeHeader);
    PutAt<int32_t>(bytes, kDataAt, kShapeHeader + kInstructionSize * instructions);
    const jobjectArray steps = ArrayField(env, record, F::Shape_pathInst);
    const jsize stepCount = steps ? env->GetArrayLength(steps) : 0;
    for (int32_t i = 0; i < instructions && i < stepCount; ++i) {
        const jobject step = env->GetObjectArrayElement(steps, i);
        if (!step)
            continue;
        const size_t at = static_cast<size_t>(kShapeHeader + kInstructionSize * i);
        PutAt<int16_t>(bytes, at, env->GetShortField(step, OtherFieldId(F::PathInst_tag)));
        bytes[at + 2] = static_cast<uint8_t>(env->GetShortField(step, OtherFieldId(F::PathInst_revNum)));
        bytes[at + 3] = static_cast<uint8_t>(env->GetShortField(step, OtherFieldId(F::PathInst_numData)));
        PutAt<int16_t>(bytes, at + 4, env->GetShortField(step, OtherFieldId(F::PathInst_dataOff)));
        PutAt<int16_t>(bytes, at + 6, env->GetShortField(step, OtherFieldId(F::PathInst_flag)));
        env->DeleteLocalRef(step);
    }
    const jobjectArray values = ArrayField(env, record, F::Shape_pathData);
    const jsize valueCount = values ? env->GetArrayLength(values) : 0;
    for (int32_t i = 0; i < data && i < valueCount; ++i) {
        const jobject value = env->GetObjectArrayElement(values, i);
        if (!value)
            continue;
        const size_t at = static_cast<size_t>(kShapeHeader + kInstructionSize * instructions + kDataSize * i);
        PutAt<float>(bytes, at, env->GetFloatField(value, OtherFieldId(F::PathData_f)));
        PutAt<int32_t>(bytes, at + 4, env->GetIntField(value, OtherFieldId(F::PathData_l)));
        bytes[at + 8] = env->GetBooleanField(value, OtherFieldId(F::PathData_floatData)) ? 1 : 0;
        env->DeleteLocalRef(value);
    }
    for (jobjectArray local : {steps, values})
        if (local)
            env->DeleteLocalRef(local);
    return bytes;
}

bool SendShape(JNIEnv* env, jobject record, OthersKey& key, bool create) {
    const jint instructions = env->GetIntField(record, OtherFieldId(F::Shape_instrucLen));
    const jint data = std::max<jint>(0, env->GetIntField(record, OtherFieldId(F::Shape_dataLen)));
    const auto send = [&](uint32_t tag, const uint8_t* bytes, int32_t size) {
        return create ? api::SX_CreateEData(tag, &key, bytes, size, kBridgeVersion) != 0
                      : api::SX_SaveEData(tag, &key, bytes, size, kBridgeVersion) != 0;
    };
    // No instructions: the empty shape's index alone.
    if (instructions <= 0) {
        const uint8_t index[kShapeIndexSize] = {};
        return send(kShapeIndexTag, index, kShapeIndexSize);
    }
    if (kShapeHeader + int64_t{kInstructionSize} * instructions + int64_t{kDataSize} * data > kLargestShape)
        return false;
    const std::vector<uint8_t> bytes = ShapeRecord(env, record, instructions, data);
    return send(kShapeTag, bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool CreateShape(JNIEnv* env, jobject record, const RecordKey& at, uint32_t) {
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    const bool created = SendShape(env, record, key, true);
    KeepOthersKey(env, record, key);
    return created;
}

bool SaveShape(JNIEnv* env, jobject record, uint32_t) {
    OthersKey key = OthersKeyOf(env, record);
    return SendShape(env, record, key, false);
}

// A new array of new objects of the class; null when the VM can make neither.
jobjectArray NewItems(JNIEnv* env, OtherClass cls, jsize count) {
    return env->NewObjectArray(count, OtherClassRef(cls), nullptr);
}

bool StoreShapeLists(JNIEnv* env, jobject record, const std::vector<uint8_t>& bytes) {
    const int32_t size = static_cast<int32_t>(bytes.size());
    const int32_t stepsAt = TakeAt<int32_t>(bytes, kInstructionsAt), valuesAt = TakeAt<int32_t>(bytes, kDataAt);
    const int32_t steps = TakeAt<int32_t>(bytes, kInstructionCountAt), values = TakeAt<int32_t>(bytes, kDataCountAt);
    // Both lists lie inside the record, or the definition is not read.
    const auto inside = [size](int32_t at, int32_t count, int32_t item) {
        return at >= 0 && count >= 0 && int64_t{at} + int64_t{count} * item <= size;
    };
    if (!inside(stepsAt, steps, kInstructionSize) || !inside(valuesAt, values, kDataSize))
        return false;
    const jobjectArray stepArray = NewItems(env, OtherClass::PathInst, steps);
    const jobjectArray valueArray = NewItems(env, OtherClass::PathData, values);
    if (!stepArray || !valueArray)
        return false;
    for (jsize i = 0; i < steps; ++i) {
        const jobject step =
            env->NewObject(OtherClassRef(OtherClass::PathInst), OtherConstructor(OtherClass::PathInst));
        if (!step)
            continue;
        const size_t at = static_cast<size_t>(stepsAt + kInstructionSize * i);
        env->SetShortField(step, OtherFieldId(F::PathInst_tag), TakeAt<int16_t>(bytes, at));
        env->SetShortField(step, OtherFieldId(F::PathInst_revNum), bytes[at + 2]);
        env->SetShortField(step, OtherFieldId(F::PathInst_numData), bytes[at + 3]);
        env->SetShortField(step, OtherFieldId(F::PathInst_dataOff), TakeAt<int16_t>(bytes, at + 4));
        env->SetShortField(step, OtherFieldId(F::PathInst_flag), TakeAt<int16_t>(bytes, at + 6));
        env->SetObjectArrayElement(stepArray, i, step);
        env->DeleteLocalRef(step);
    }
    for (jsize i = 0; i < values; ++i) {
        const jobject value =
            env->NewObject(OtherClassRef(OtherClass::PathData), OtherConstructor(OtherClass::PathData));
        if (!value)
            continue;
        const size_t at = static_cast<size_t>(valuesAt + kDataSize * i);
        env->SetFloatField(value, OtherFieldId(F::PathData_f), TakeAt<float>(bytes, at));
        env->SetIntField(value, OtherFieldId(F::PathData_l), TakeAt<int32_t>(bytes, at + 4));
        env->SetBooleanField(value, OtherFieldId(F::PathData_floatData), bytes[at + 8] != 0 ? JNI_TRUE : JNI_FALSE);
        env->SetObjectArrayElement(valueArray, i, value);
        env->DeleteLocalRef(value);
    }
    env->SetObjectField(record, OtherFieldId(F::Shape_pathInst), stepArray);
    env->SetObjectField(record, OtherFieldId(F::Shape_pathData), valueArray);
    env->DeleteLocalRef(stepArray);
    env->DeleteLocalRef(valueArray);
    return true;
}

// Only the shape at the key is read: a shape has no previous or next.
bool LoadShape(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t) {
    if (direction != 0)
        return false;
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    int16_t index[kShapeIndexSize / 2] = {};
    int32_t size = kShapeIndexSize;
    if (api::SX_LoadEData(kShapeIndexTag, &key, index, &size, kBridgeVersion) == 0)
        return false;
    if (index[0] == 0 && index[1] == 0) {
        std::vector<uint8_t> none(kShapeHeader, 0);
        ReadOtherCells(env, record, kClearedShape, none.data());
        for (F field : kShapeFloats)
            env->SetFloatField(record, OtherFieldId(field), 0.0f);
        if (!StoreShapeLists(env, record, none))
            return false;
        KeepOthersKey(env, record, key);
        return true;
    }
    size = kShapeHeader;
    if (api::SX_LoadEData(kShapeTag, &key, nullptr, &size, kBridgeVersion) == 0 || size <= kShapeHeader ||
        size > kLargestShape)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    if (api::SX_LoadEData(kShapeTag, &key, bytes.data(), &size, kBridgeVersion) == 0)
        return false;
    bytes.resize(static_cast<size_t>(std::clamp<int32_t>(size, kShapeHeader, static_cast<int32_t>(bytes.size()))));
    ReadOtherCells(env, record, kShapeHeaderCells, bytes.data());
    env->SetShortField(record, OtherFieldId(F::Shape_shapeCmper1), index[0]);
    env->SetShortField(record, OtherFieldId(F::Shape_shapeCmper2), index[1]);
    if (!StoreShapeLists(env, record, bytes))
        return false;
    KeepOthersKey(env, record, key);
    return true;
}

const RecordRoutinesRegistration kShape(RecordFamily::Other, {kShapeTag, CreateShape, LoadShape, SaveShape, nullptr});

constexpr OtherKind kShapeKinds[] = {
    {kSmartShapeTags, kSmartShapeLayouts, OwnDelete},
    {kMeasureMarkTags, kMeasureMarkLayouts, 0},
    {kShapeExpressionTags, kShapeExpressionLayouts, OwnDelete},
    {kAssignmentTags, kAssignmentLayouts, OwnDelete},
};

const OtherKindsRegistration kShapeRegistration(kShapeKinds);

} // namespace
} // namespace xmlbridge
