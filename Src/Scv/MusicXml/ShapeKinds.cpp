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

using C = OtherClass;
using namespace OtherKindFlag;

// ---- Smart shapes: two term segments of an end point and three adjustments each, and the whole shape's control
// point adjustment.

constexpr OtherCell kEndPoint[] = {I16(0, Field::SsEndPt::inst), I16(2, Field::SsEndPt::meas),
                                   I32(4, Field::SsEndPt::mdurOrEntry)};
constexpr OtherCell kEndPointAdjust[] = {I16(0, Field::SsEndPtAdj::xoffset), I16(2, Field::SsEndPtAdj::yoffset),
                                         I16(4, Field::SsEndPtAdj::flag)};
constexpr OtherCell kControlAdjust[] = {I16(0, Field::SsCtlPtAdj::x1offset), I16(2, Field::SsCtlPtAdj::y1offset),
                                        I16(4, Field::SsCtlPtAdj::x2offset), I16(6, Field::SsCtlPtAdj::y2offset),
                                        I16(8, Field::SsCtlPtAdj::flag)};
constexpr OtherCell kTermSegment[] = {Nested(0, Field::SsTermSeg::endPt, C::SsEndPt, kEndPoint),
                                      Nested(8, Field::SsTermSeg::endPtAdj, C::SsEndPtAdj, kEndPointAdjust),
                                      Nested(14, Field::SsTermSeg::ctlPtAdj, C::SsCtlPtAdj, kControlAdjust),
                                      Nested(24, Field::SsTermSeg::breakAdj, C::SsEndPtAdj, kEndPointAdjust)};
SCV_OTHER_CHECK(kTermSegment, 30);

#define SCV_SMART_SHAPE_BODY                                                                                           \
    I16(0, Field::SmartShape::shapeType), I32(2, Field::SmartShape::flag),                                             \
        Nested(6, Field::SmartShape::startTermSeg, C::SsTermSeg, kTermSegment),                                        \
        Nested(36, Field::SmartShape::endTermSeg, C::SsTermSeg, kTermSegment),                                         \
        Nested(66, Field::SmartShape::fullCtlPtAdj, C::SsCtlPtAdj, kControlAdjust),                                    \
        I16(76, Field::SmartShape::startNoteID), I16(78, Field::SmartShape::endNoteID),                                \
        I16(80, Field::SmartShape::ssLineStyleID), I16(82, Field::SmartShape::flag2)
constexpr OtherCell kSmartShape[] = {SCV_SMART_SHAPE_BODY, I16(84, Field::SmartShape::startLyricNum),
                                     I16(86, Field::SmartShape::endLyricNum), I16(88, Field::SmartShape::startLyricTag),
                                     I16(90, Field::SmartShape::endLyricTag)};
// The older shape has no lyric ends: a load clears them.
constexpr OtherCell kSmartShape2003[] = {
    SCV_SMART_SHAPE_BODY, LoadZero16(Field::SmartShape::startLyricNum), LoadZero16(Field::SmartShape::endLyricNum),
    LoadZero16(Field::SmartShape::startLyricTag), LoadZero16(Field::SmartShape::endLyricTag)};
SCV_OTHER_CHECK(kSmartShape, 92);
SCV_OTHER_CHECK(kSmartShape2003, 84);
constexpr uint32_t kSmartShapeTags[] = {0x4F075378, 0x4F085378};
// The newer shape is deleted with the bridge's own version.
constexpr OtherLayout kSmartShapeLayouts[] = {
    Layout(kVersion2004, 0x4F085378, kVersion2004, 92, kSmartShape, kBridgeVersion),
    Layout(0, 0x4F075378, kVersion2003, 84, kSmartShape2003)};

constexpr OtherCell kMeasureMark[] = {I16(0, Field::SmartShapeMeasMark::shapeNum),
                                      I16(2, Field::SmartShapeMeasMark::centerShapeNum)};
SCV_OTHER_ONE_LAYOUT(kMeasureMark, 0x6F744D78, 12);

// ---- Shape expressions: the shape of a ShapeExpression, the placement and playback of its Expression.

#define SCV_EXPRESSION_HEAD                                                                                            \
    I16(0, Field::ShapeExpression::shapedef), I16(4, Field::Expression::value), I16(6, Field::Expression::auxdata1),   \
        I16(8, Field::Expression::playPass), I16(10, Field::Expression::flag)
constexpr OtherCell kShapeExpression[] = {SCV_EXPRESSION_HEAD,
                                          I16(12, Field::Expression::measAlign),
                                          I16(14, Field::Expression::measExprAlign),
                                          I16(16, Field::Expression::measXadjust),
                                          I16(24, Field::Expression::vertMeasAlign),
                                          I16(26, Field::Expression::category),
                                          I16(30, Field::Expression::noteYadjustBaseline),
                                          I16(32, Field::Expression::noteYadjustEntry)};
constexpr OtherCell kShapeExpression2008[] = {SCV_EXPRESSION_HEAD,
                                              I16(12, Field::Expression::measAlign),
                                              I16(14, Field::Expression::measExprAlign),
                                              I16(16, Field::Expression::measXadjust),
                                              I16(18, Field::Expression::noteAlign),
                                              I16(20, Field::Expression::noteExprAlign),
                                              I16(22, Field::Expression::noteXadjust),
                                              I16(24, Field::Expression::vertMeasAlign),
                                              I16(26, Field::Expression::measYadjust),
                                              I16(28, Field::Expression::vertNoteAlign),
                                              I16(30, Field::Expression::noteYadjustBaseline),
                                              I16(32, Field::Expression::noteYadjustEntry)};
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
    I16(0, Field::ScoreExpression::dynumber), I16(2, Field::ScoreExpression::horzMdurOffLo),                           \
        I16(4, Field::ScoreExpression::horzMvpuOff), I16(6, Field::ScoreExpression::vertOff),                          \
        I16(8, Field::ScoreExpression::staffAssign), I16(10, Field::ScoreExpression::flag),                            \
        I16(12, Field::ScoreExpression::staffGroup), I16(14, Field::ScoreExpression::staffList),                       \
        I16(16, Field::ScoreExpression::horzMdurOffHi), I16(18, Field::ScoreExpression::graceNoteIndex)
constexpr OtherCell kAssignment[] = {SCV_ASSIGNMENT_BODY, I16(20, Field::ScoreExpression::rehearsalMarkOffset)};
constexpr OtherCell kAssignment2009[] = {SCV_ASSIGNMENT_BODY};
constexpr OtherCell kAssignment2008[] = {
    I16(0, Field::ScoreExpression::dynumber),    I16(2, Field::ScoreExpression::posadd),
    I16(4, Field::ScoreExpression::lineadd),     I16(6, Field::ScoreExpression::indivPos),
    I16(8, Field::ScoreExpression::staffAssign), I16(10, Field::ScoreExpression::flag)};
constexpr OtherCell kAssignment2007[] = {
    I16(0, Field::ScoreExpression::dynumber), I16(2, Field::ScoreExpression::posadd),
    I16(4, Field::ScoreExpression::lineadd),  I16(6, Field::ScoreExpression::indivPos),
    I16(8, Field::ScoreExpression::current),  I16(10, Field::ScoreExpression::flag)};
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
    I16(0, Field::Shape::floatData),         F32(2, Field::Shape::curpntX),
    F32(6, Field::Shape::curpntY),           F32(10, Field::Shape::startPointX),
    F32(14, Field::Shape::startPointY),      F32(18, Field::Shape::startObjectX),
    F32(22, Field::Shape::startObjectY),     I32(26, Field::Shape::boundRectLeft),
    I32(30, Field::Shape::boundRectTop),     I32(34, Field::Shape::boundRectRight),
    I32(38, Field::Shape::boundRectBottom),  I32(42, Field::Shape::horzPerc),
    I32(46, Field::Shape::vertPerc),         I32(kInstructionsAt, Field::Shape::instrucOff),
    I32(kDataAt, Field::Shape::dataOff),     I32(kInstructionCountAt, Field::Shape::instrucLen),
    I32(kDataCountAt, Field::Shape::dataLen)};
// An empty shape clears the header's values and the two index words.
constexpr OtherCell kClearedShape[] = {
    LoadZero16(Field::Shape::floatData),       LoadZero32(Field::Shape::boundRectLeft),
    LoadZero32(Field::Shape::boundRectTop),    LoadZero32(Field::Shape::boundRectRight),
    LoadZero32(Field::Shape::boundRectBottom), LoadZero32(Field::Shape::horzPerc),
    LoadZero32(Field::Shape::vertPerc),        LoadZero32(Field::Shape::instrucOff),
    LoadZero32(Field::Shape::dataOff),         LoadZero32(Field::Shape::instrucLen),
    LoadZero32(Field::Shape::dataLen),         LoadZero16(Field::Shape::shapeCmper1),
    LoadZero16(Field::Shape::shapeCmper2)};
constexpr OtherField kShapeFloats[] = {Field::Shape::curpntX,      Field::Shape::curpntY,
                                       Field::Shape::startPointX,  Field::Shape::startPointY,
                                       Field::Shape::startObjectX, Field::Shape::startObjectY};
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
    const jobjectArray steps = ArrayField(env, record, Field::Shape::pathInst);
    const jsize stepCount = steps ? env->GetArrayLength(steps) : 0;
    for (int32_t i = 0; i < instructions && i < stepCount; ++i) {
        const jobject step = env->GetObjectArrayElement(steps, i);
        if (!step)
            continue;
        const size_t at = static_cast<size_t>(kShapeHeader + kInstructionSize * i);
        PutAt<int16_t>(bytes, at, env->GetShortField(step, OtherFieldId(Field::PathInst::tag)));
        bytes[at + 2] = static_cast<uint8_t>(env->GetShortField(step, OtherFieldId(Field::PathInst::revNum)));
        bytes[at + 3] = static_cast<uint8_t>(env->GetShortField(step, OtherFieldId(Field::PathInst::numData)));
        PutAt<int16_t>(bytes, at + 4, env->GetShortField(step, OtherFieldId(Field::PathInst::dataOff)));
        PutAt<int16_t>(bytes, at + 6, env->GetShortField(step, OtherFieldId(Field::PathInst::flag)));
        env->DeleteLocalRef(step);
    }
    const jobjectArray values = ArrayField(env, record, Field::Shape::pathData);
    const jsize valueCount = values ? env->GetArrayLength(values) : 0;
    for (int32_t i = 0; i < data && i < valueCount; ++i) {
        const jobject value = env->GetObjectArrayElement(values, i);
        if (!value)
            continue;
        const size_t at = static_cast<size_t>(kShapeHeader + kInstructionSize * instructions + kDataSize * i);
        PutAt<float>(bytes, at, env->GetFloatField(value, OtherFieldId(Field::PathData::f)));
        PutAt<int32_t>(bytes, at + 4, env->GetIntField(value, OtherFieldId(Field::PathData::l)));
        bytes[at + 8] = env->GetBooleanField(value, OtherFieldId(Field::PathData::floatData)) ? 1 : 0;
        env->DeleteLocalRef(value);
    }
    for (jobjectArray local : {steps, values})
        if (local)
            env->DeleteLocalRef(local);
    return bytes;
}

bool SendShape(JNIEnv* env, jobject record, OthersKey& key, bool create) {
    const jint instructions = env->GetIntField(record, OtherFieldId(Field::Shape::instrucLen));
    const jint data = std::max<jint>(0, env->GetIntField(record, OtherFieldId(Field::Shape::dataLen)));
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
        env->SetShortField(step, OtherFieldId(Field::PathInst::tag), TakeAt<int16_t>(bytes, at));
        env->SetShortField(step, OtherFieldId(Field::PathInst::revNum), bytes[at + 2]);
        env->SetShortField(step, OtherFieldId(Field::PathInst::numData), bytes[at + 3]);
        env->SetShortField(step, OtherFieldId(Field::PathInst::dataOff), TakeAt<int16_t>(bytes, at + 4));
        env->SetShortField(step, OtherFieldId(Field::PathInst::flag), TakeAt<int16_t>(bytes, at + 6));
        env->SetObjectArrayElement(stepArray, i, step);
        env->DeleteLocalRef(step);
    }
    for (jsize i = 0; i < values; ++i) {
        const jobject value =
            env->NewObject(OtherClassRef(OtherClass::PathData), OtherConstructor(OtherClass::PathData));
        if (!value)
            continue;
        const size_t at = static_cast<size_t>(valuesAt + kDataSize * i);
        env->SetFloatField(value, OtherFieldId(Field::PathData::f), TakeAt<float>(bytes, at));
        env->SetIntField(value, OtherFieldId(Field::PathData::l), TakeAt<int32_t>(bytes, at + 4));
        env->SetBooleanField(value, OtherFieldId(Field::PathData::floatData),
                             bytes[at + 8] != 0 ? JNI_TRUE : JNI_FALSE);
        env->SetObjectArrayElement(valueArray, i, value);
        env->DeleteLocalRef(value);
    }
    env->SetObjectField(record, OtherFieldId(Field::Shape::pathInst), stepArray);
    env->SetObjectField(record, OtherFieldId(Field::Shape::pathData), valueArray);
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
        for (OtherField field : kShapeFloats)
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
    env->SetShortField(record, OtherFieldId(Field::Shape::shapeCmper1), index[0]);
    env->SetShortField(record, OtherFieldId(Field::Shape::shapeCmper2), index[1]);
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
