#include "Scv/MusicXml/OtherCopies.h"

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace xmlbridge {
namespace {

std::map<uint32_t, const OtherKind*>& OtherKindsByTag() {
    static std::map<uint32_t, const OtherKind*> kinds;
    return kinds;
}

const OtherKind* OtherKindOf(uint32_t tag) {
    const auto found = OtherKindsByTag().find(tag);
    return found == OtherKindsByTag().end() ? nullptr : found->second;
}

// The first layout, from the highest bound down, whose bound the object's versionValue reaches.
const OtherLayout& OtherLayoutOf(const OtherKind& kind, JNIEnv* env, jobject record) {
    if (kind.layouts.size() == 1)
        return kind.layouts.front();
    const auto version = static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(Field::Other::versionValue)));
    for (const OtherLayout& layout : kind.layouts)
        if (layout.lowest <= version)
            return layout;
    return kind.layouts.back();
}

uint32_t RecordTag(const OtherLayout& layout, uint32_t tagValue) {
    return layout.tag != 0 ? layout.tag : tagValue;
}

template <class T> void PutOther(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}
template <class T> T TakeOther(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// An array field's first count elements into the record; a missing or shorter array leaves zeros for what it lacks.
template <class Array, class Element>
void WriteArray(JNIEnv* env, jobject record, jfieldID id, uint8_t* at, uint16_t count,
                void (JNIEnv::*region)(Array, jsize, jsize, Element*)) {
    const auto array = static_cast<Array>(env->GetObjectField(record, id));
    if (!array)
        return;
    Element values[kLargestOtherRecord / sizeof(Element)] = {};
    const jsize n = std::min<jsize>(env->GetArrayLength(array), count);
    (env->*region)(array, 0, n, values);
    std::memcpy(at, values, static_cast<size_t>(count) * sizeof(Element));
    env->DeleteLocalRef(array);
}

// The record's count elements into the array field; a missing or shorter array is replaced by a new one.
template <class Array, class Element>
void ReadArray(JNIEnv* env, jobject record, jfieldID id, const uint8_t* at, uint16_t count,
               Array (JNIEnv::*make)(jsize), void (JNIEnv::*region)(Array, jsize, jsize, const Element*)) {
    auto array = static_cast<Array>(env->GetObjectField(record, id));
    if (!array || env->GetArrayLength(array) < count) {
        if (array)
            env->DeleteLocalRef(array);
        array = (env->*make)(count);
        if (!array)
            return;
        env->SetObjectField(record, id, array);
    }
    Element values[kLargestOtherRecord / sizeof(Element)];
    std::memcpy(values, at, static_cast<size_t>(count) * sizeof(Element));
    (env->*region)(array, 0, count, values);
    env->DeleteLocalRef(array);
}

void WriteCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, uint8_t* bytes, int passes = 0) {
    for (const OtherCell& cell : cells) {
        const jfieldID id = OtherFieldId(cell.field);
        uint8_t* at = bytes + cell.offset;
        switch (cell.type) {
        case CellType::Int16:
            PutOther<int16_t>(at, env->GetShortField(record, id));
            break;
        case CellType::Int32:
            PutOther<int32_t>(at, env->GetIntField(record, id));
            break;
        case CellType::Float32:
            PutOther<float>(at, env->GetFloatField(record, id));
            break;
        case CellType::Int16FromInt:
            PutOther<int16_t>(at, static_cast<int16_t>(env->GetIntField(record, id)));
            break;
        case CellType::Flag16:
            PutOther<int16_t>(at, env->GetBooleanField(record, id) ? 1 : 0);
            break;
        case CellType::Int16s:
            WriteArray<jshortArray, jshort>(env, record, id, at, cell.count, &JNIEnv::GetShortArrayRegion);
            break;
        case CellType::Int32s:
            WriteArray<jintArray, jint>(env, record, id, at, cell.count, &JNIEnv::GetIntArrayRegion);
            break;
        case CellType::Bytes:
            WriteArray<jbyteArray, jbyte>(env, record, id, at, cell.count, &JNIEnv::GetByteArrayRegion);
            break;
        case CellType::Text8:
        case CellType::Text16: {
            const auto text = static_cast<jstring>(env->GetObjectField(record, id));
            if (!text)
                break;
            if (cell.type == CellType::Text8) {
                JavaStringToByteField(env, text, reinterpret_cast<char*>(at), cell.count, true);
            } else {
                char16_t units[kLargestOtherRecord / 2] = {};
                if (JavaStringToUtf16Field(env, text, units, cell.count))
                    std::memcpy(at, units, static_cast<size_t>(cell.count) * 2);
            }
            env->DeleteLocalRef(text);
            break;
        }
        case CellType::Nested: {
            const jobject inner = env->GetObjectField(record, id);
            if (!inner)
                break;
            WriteCells(env, inner, cell.nested, at);
            env->DeleteLocalRef(inner);
            break;
        }
        case CellType::LoadZero16:
        case CellType::LoadZero32:
        case CellType::LoadEmptyText:
            break;
        case CellType::PassCount:
            PutOther<int16_t>(at, static_cast<int16_t>(passes));
            break;
        case CellType::Passes:
            if (passes > 0)
                WriteArray<jshortArray, jshort>(env, record, id, at, static_cast<uint16_t>(passes),
                                                &JNIEnv::GetShortArrayRegion);
            break;
        }
    }
}

void ReadCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, const uint8_t* bytes, int passes = 0) {
    for (const OtherCell& cell : cells) {
        const jfieldID id = OtherFieldId(cell.field);
        const uint8_t* at = bytes + cell.offset;
        switch (cell.type) {
        case CellType::Int16:
            env->SetShortField(record, id, TakeOther<int16_t>(at));
            break;
        case CellType::Int32:
            env->SetIntField(record, id, TakeOther<int32_t>(at));
            break;
        case CellType::Float32:
            env->SetFloatField(record, id, TakeOther<float>(at));
            break;
        case CellType::Int16FromInt:
            env->SetIntField(record, id, TakeOther<int16_t>(at));
            break;
        case CellType::Flag16:
            env->SetBooleanField(record, id, TakeOther<int16_t>(at) != 0 ? JNI_TRUE : JNI_FALSE);
            break;
        case CellType::Int16s:
            ReadArray<jshortArray, jshort>(env, record, id, at, cell.count, &JNIEnv::NewShortArray,
                                           &JNIEnv::SetShortArrayRegion);
            break;
        case CellType::Int32s:
            ReadArray<jintArray, jint>(env, record, id, at, cell.count, &JNIEnv::NewIntArray,
                                       &JNIEnv::SetIntArrayRegion);
            break;
        case CellType::Bytes:
            ReadArray<jbyteArray, jbyte>(env, record, id, at, cell.count, &JNIEnv::NewByteArray,
                                         &JNIEnv::SetByteArrayRegion);
            break;
        case CellType::Text8:
        case CellType::Text16: {
            jstring text = nullptr;
            if (cell.type == CellType::Text8) {
                text = NewJavaStringFixed(env, reinterpret_cast<const char*>(at), cell.count);
            } else {
                char16_t units[kLargestOtherRecord / 2];
                std::memcpy(units, at, static_cast<size_t>(cell.count) * 2);
                text = NewJavaStringFromUtf16(env, units, cell.count);
            }
            env->SetObjectField(record, id, text);
            if (text)
                env->DeleteLocalRef(text);
            break;
        }
        case CellType::Nested: {
            jobject inner = env->GetObjectField(record, id);
            if (!inner) {
                inner = env->AllocObject(OtherClassRef(cell.nestedClass));
                if (!inner)
                    break;
                env->SetObjectField(record, id, inner);
            }
            ReadCells(env, inner, cell.nested, at);
            env->DeleteLocalRef(inner);
            break;
        }
        case CellType::LoadZero16:
            env->SetShortField(record, id, 0);
            break;
        case CellType::LoadZero32:
            env->SetIntField(record, id, 0);
            break;
        case CellType::LoadEmptyText: {
            const jstring empty = NewJavaString(env, "");
            env->SetObjectField(record, id, empty);
            if (empty)
                env->DeleteLocalRef(empty);
            break;
        }
        case CellType::PassCount:
            env->SetShortField(record, id, static_cast<jshort>(passes));
            break;
        case CellType::Passes:
            if (passes > 0)
                ReadArray<jshortArray, jshort>(env, record, id, at, static_cast<uint16_t>(passes),
                                               &JNIEnv::NewShortArray, &JNIEnv::SetShortArrayRegion);
            break;
        }
    }
}

// The passes an object sends: its count, at most the most a record holds (a negative count sends none).
int PassesToSend(JNIEnv* env, jobject record, std::span<const OtherCell> cells) {
    for (const OtherCell& cell : cells)
        if (cell.type == CellType::PassCount)
            return std::min<int>(env->GetShortField(record, OtherFieldId(cell.field)), kMostPasses);
    return 0;
}

// A record of passes holds its fixed part and two bytes a pass, two at least.
int32_t PassRecordSize(const OtherLayout& layout, int passes) {
    return layout.size + 2 * std::max(passes, 1);
}

// The passes a loaded record holds: its count word, at most the most and at most what lies in the record.
int PassesReceived(std::span<const OtherCell> cells, const uint8_t* bytes, int32_t size) {
    int count = 0, room = 0;
    for (const OtherCell& cell : cells) {
        if (cell.type == CellType::PassCount)
            count = TakeOther<int16_t>(bytes + cell.offset);
        else if (cell.type == CellType::Passes)
            room = std::max(0, (size - cell.offset) / 2);
    }
    return std::min({count, kMostPasses, room});
}

// A record of passes found by direction, asked for its size and read whole; false when any step fails.
bool LoadPassRecord(uint32_t tag, OthersKey& key, int32_t direction, const OtherLayout& layout,
                    std::vector<uint8_t>& bytes) {
    if (direction == -1 || direction == 1) {
        const int32_t stepSize = PassRecordSize(layout, 1);
        const bool stepped = direction == 1 ? api::SX_NextEData(tag, &key, nullptr, stepSize, layout.version) != 0
                                            : api::SX_PreviousEData(tag, &key, nullptr, stepSize, layout.version) != 0;
        if (!stepped)
            return false;
    } else if (direction != 0) {
        return false;
    }
    int32_t size = 0;
    if (api::SX_LoadEData(tag, &key, nullptr, &size, layout.version) == 0 || size < 0 ||
        size > PassRecordSize(layout, kMostPasses))
        return false;
    // Never shorter than the fixed part the cells read.
    bytes.assign(static_cast<size_t>(std::max<int32_t>(size, PassRecordSize(layout, 1))), 0);
    int32_t capacity = size;
    return api::SX_LoadEData(tag, &key, bytes.data(), &capacity, layout.version) != 0;
}

OthersKey OtherKeyOf(JNIEnv* env, jobject record) {
    return {env->GetShortField(record, OtherFieldId(Field::Other::cmper)),
            env->GetShortField(record, OtherFieldId(Field::Other::inci)), 0};
}

} // namespace

void WriteOtherCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, uint8_t* bytes) {
    WriteCells(env, record, cells, bytes);
}

void ReadOtherCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, const uint8_t* bytes) {
    ReadCells(env, record, cells, bytes);
}

OthersKey OthersKeyOf(JNIEnv* env, jobject record) {
    return OtherKeyOf(env, record);
}

void KeepOthersKey(JNIEnv* env, jobject record, const OthersKey& key) {
    env->SetShortField(record, OtherFieldId(Field::Other::cmper), key.cmper);
    env->SetShortField(record, OtherFieldId(Field::Other::inci), key.inci);
}

namespace {

bool CreateOtherCopy(JNIEnv* env, jobject record, const RecordKey& at, uint32_t tag) {
    const OtherKind* kind = OtherKindOf(tag);
    if (!kind || (kind->flags & OtherKindFlag::NoCreate))
        return false;
    const OtherLayout& layout = OtherLayoutOf(*kind, env, record);
    if (layout.size == 0)
        return false;
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    uint8_t bytes[kLargestOtherRecord] = {};
    const bool empty = (kind->flags & OtherKindFlag::EmptyCreate) != 0;
    const int passes = PassesToSend(env, record, layout.cells);
    if (!empty) {
        WriteCells(env, record, layout.cells, bytes, passes);
        if (kind->hooks && kind->hooks->afterWrite)
            kind->hooks->afterWrite(env, record, layout, bytes);
    }
    uint32_t recordTag = RecordTag(layout, tag);
    if (kind->hooks && kind->hooks->writeTag)
        recordTag = kind->hooks->writeTag(env, record, recordTag);
    bool created = false;
    if (kind->hooks && kind->hooks->create && kind->hooks->create(env, record, bytes, layout, recordTag, key, created))
        return created;
    const int32_t size = (kind->flags & OtherKindFlag::PassList) ? PassRecordSize(layout, passes) : layout.size;
    created = api::SX_CreateEData(recordTag, &key, empty ? nullptr : bytes, size, layout.version) != 0;
    KeepOthersKey(env, record, key);
    return created;
}

bool LoadOtherCopy(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t tag) {
    const OtherKind* kind = OtherKindOf(tag);
    if (!kind || ((kind->flags & OtherKindFlag::LoadAtKeyOnly) && direction != 0))
        return false;
    const OtherLayout& layout = OtherLayoutOf(*kind, env, record);
    if (layout.size == 0)
        return false;
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    if (kind->flags & OtherKindFlag::PassList) {
        std::vector<uint8_t> bytes;
        if (!LoadPassRecord(RecordTag(layout, tag), key, direction, layout, bytes))
            return false;
        ReadCells(env, record, layout.cells, bytes.data(),
                  PassesReceived(layout.cells, bytes.data(), static_cast<int32_t>(bytes.size())));
        KeepOthersKey(env, record, key);
        return true;
    }
    uint8_t bytes[kLargestOtherRecord] = {};
    if (!LoadRecordInDirection(RecordTag(layout, tag), &key, direction, bytes, layout.size, layout.version))
        return false;
    ReadCells(env, record, layout.cells, bytes);
    if (kind->hooks && kind->hooks->afterRead && !kind->hooks->afterRead(env, record, layout, key, bytes))
        return false;
    // A kind that keeps the key passed holds it whichever record the host stepped to.
    if (kind->flags & OtherKindFlag::KeepsPassedKey)
        key = {static_cast<int16_t>(at.first), at.second, 0};
    KeepOthersKey(env, record, key);
    return true;
}

bool SaveOtherCopy(JNIEnv* env, jobject record, uint32_t tag) {
    const OtherKind* kind = OtherKindOf(tag);
    if (!kind || (kind->flags & OtherKindFlag::NoSave))
        return false;
    const OtherLayout& layout = OtherLayoutOf(*kind, env, record);
    if (layout.size == 0)
        return false;
    OthersKey key = OtherKeyOf(env, record);
    uint8_t bytes[kLargestOtherRecord] = {};
    const int passes = PassesToSend(env, record, layout.cells);
    WriteCells(env, record, layout.cells, bytes, passes);
    if (kind->hooks && kind->hooks->afterWrite)
        kind->hooks->afterWrite(env, record, layout, bytes);
    uint32_t recordTag = RecordTag(layout, tag);
    if (kind->hooks && kind->hooks->writeTag)
        recordTag = kind->hooks->writeTag(env, record, recordTag);
    const int32_t size = (kind->flags & OtherKindFlag::PassList) ? PassRecordSize(layout, passes) : layout.size;
    return api::SX_SaveEData(recordTag, &key, bytes, size,
                             layout.saveVersion != 0 ? layout.saveVersion : layout.version) != 0;
}

bool DeleteOtherCopy(JNIEnv* env, jobject record, uint32_t tag) {
    const OtherKind* kind = OtherKindOf(tag);
    if (!kind)
        return false;
    const OtherLayout& layout = OtherLayoutOf(*kind, env, record);
    if (layout.size == 0)
        return false;
    OthersKey key = OtherKeyOf(env, record);
    return api::SX_DeleteEData(RecordTag(layout, tag), &key,
                               layout.deleteVersion != 0 ? layout.deleteVersion : layout.version) != 0;
}

} // namespace

bool LoadOtherRecordAt(JNIEnv* env, jobject record, uint32_t kindTag, uint32_t recordTag, void* key) {
    const OtherKind* kind = OtherKindOf(kindTag);
    if (!record || !kind)
        return false;
    const OtherLayout& layout = OtherLayoutOf(*kind, env, record);
    if (layout.size == 0)
        return false;
    uint8_t bytes[kLargestOtherRecord] = {};
    int32_t size = layout.size;
    if (api::SX_LoadEData(recordTag, key, bytes, &size, layout.version) == 0)
        return false;
    ReadCells(env, record, layout.cells, bytes);
    return true;
}

OtherKindsRegistration::OtherKindsRegistration(std::span<const OtherKind> kinds) {
    for (const OtherKind& kind : kinds)
        for (uint32_t tag : kind.tags) {
            OtherKindsByTag()[tag] = &kind;
            RecordRoutinesRegistration(RecordFamily::Other,
                                       {tag, CreateOtherCopy, LoadOtherCopy, SaveOtherCopy,
                                        (kind.flags & OtherKindFlag::OwnDelete) ? DeleteOtherCopy : nullptr});
        }
}

bool SameOtherKind(uint32_t tag, uint32_t kindTag) {
    const OtherKind* kind = OtherKindOf(tag);
    return kind && kind == OtherKindOf(kindTag);
}

uint32_t VersionValueOf(JNIEnv* env, jobject record) {
    return static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(Field::Other::versionValue)));
}

} // namespace xmlbridge
