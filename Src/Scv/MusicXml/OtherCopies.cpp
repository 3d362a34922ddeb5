#include "Scv/MusicXml/OtherCopies.h"

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace xmlbridge {
namespace {

std::map<uint32_t, const OtherKind*>& Kinds() {
    static std::map<uint32_t, const OtherKind*> kinds;
    return kinds;
}

const OtherKind* KindOf(uint32_t tag) {
    const auto found = Kinds().find(tag);
    return found == Kinds().end() ? nullptr : found->second;
}

// The first layout, from the highest bound down, whose bound the object's versionValue reaches.
const OtherLayout& LayoutOf(const OtherKind& kind, JNIEnv* env, jobject record) {
    if (kind.layouts.size() == 1)
        return kind.layouts.front();
    const auto version = static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(OtherField::Other_versionValue)));
    for (const OtherLayout& layout : kind.layouts)
        if (layout.lowest <= version)
            return layout;
    return kind.layouts.back();
}

uint32_t RecordTag(const OtherLayout& layout, uint32_t tagValue) {
    return layout.tag != 0 ? layout.tag : tagValue;
}

template <class T> void Put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}
template <class T> T Take(const uint8_t* at) {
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

void WriteCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, uint8_t* bytes) {
    for (const OtherCell& cell : cells) {
        const jfieldID id = OtherFieldId(cell.field);
        uint8_t* at = bytes + cell.offset;
        switch (cell.type) {
        case CellType::Int16:
            Put<int16_t>(at, env->GetShortField(record, id));
            break;
        case CellType::Int32:
            Put<int32_t>(at, env->GetIntField(record, id));
            break;
        case CellType::Int16FromInt:
            Put<int16_t>(at, static_cast<int16_t>(env->GetIntField(record, id)));
            break;
        case CellType::Flag16:
            Put<int16_t>(at, env->GetBooleanField(record, id) ? 1 : 0);
            break;
        case CellType::Int16s:
            WriteArray<jshortArray, jshort>(env, record, id, at, cell.count, &JNIEnv::GetShortArrayRegion);
            break;
        case CellType::Int32s:
            WriteArray<jintArray, jint>(env, record, id, at, cell.count, &JNIEnv::GetIntArrayRegion);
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
            break;
        }
    }
}

void ReadCells(JNIEnv* env, jobject record, std::span<const OtherCell> cells, const uint8_t* bytes) {
    for (const OtherCell& cell : cells) {
        const jfieldID id = OtherFieldId(cell.field);
        const uint8_t* at = bytes + cell.offset;
        switch (cell.type) {
        case CellType::Int16:
            env->SetShortField(record, id, Take<int16_t>(at));
            break;
        case CellType::Int32:
            env->SetIntField(record, id, Take<int32_t>(at));
            break;
        case CellType::Int16FromInt:
            env->SetIntField(record, id, Take<int16_t>(at));
            break;
        case CellType::Flag16:
            env->SetBooleanField(record, id, Take<int16_t>(at) != 0 ? JNI_TRUE : JNI_FALSE);
            break;
        case CellType::Int16s:
            ReadArray<jshortArray, jshort>(env, record, id, at, cell.count, &JNIEnv::NewShortArray,
                                           &JNIEnv::SetShortArrayRegion);
            break;
        case CellType::Int32s:
            ReadArray<jintArray, jint>(env, record, id, at, cell.count, &JNIEnv::NewIntArray,
                                       &JNIEnv::SetIntArrayRegion);
            break;
        case CellType::Text8:
        case CellType::Text16: {
            jstring text = nullptr;
            if (cell.type == CellType::Text8) {
                text = NewJavaString(env, reinterpret_cast<const char*>(at), cell.count);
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
        }
    }
}

OthersKey KeyOf(JNIEnv* env, jobject record) {
    return {env->GetShortField(record, OtherFieldId(OtherField::Other_cmper)),
            env->GetShortField(record, OtherFieldId(OtherField::Other_inci)), 0};
}

void KeepKey(JNIEnv* env, jobject record, const OthersKey& key) {
    env->SetShortField(record, OtherFieldId(OtherField::Other_cmper), key.cmper);
    env->SetShortField(record, OtherFieldId(OtherField::Other_inci), key.inci);
}

bool Create(JNIEnv* env, jobject record, const RecordKey& at, uint32_t tag) {
    const OtherKind* kind = KindOf(tag);
    if (!kind || (kind->flags & OtherKindFlag::NoCreate))
        return false;
    const OtherLayout& layout = LayoutOf(*kind, env, record);
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    uint8_t bytes[kLargestOtherRecord] = {};
    const bool empty = (kind->flags & OtherKindFlag::EmptyCreate) != 0;
    if (!empty)
        WriteCells(env, record, layout.cells, bytes);
    const bool created =
        api::SX_CreateEData(RecordTag(layout, tag), &key, empty ? nullptr : bytes, layout.size, layout.version) != 0;
    KeepKey(env, record, key);
    return created;
}

bool Load(JNIEnv* env, jobject record, const RecordKey& at, int32_t direction, uint32_t tag) {
    const OtherKind* kind = KindOf(tag);
    if (!kind || ((kind->flags & OtherKindFlag::LoadAtKeyOnly) && direction != 0))
        return false;
    const OtherLayout& layout = LayoutOf(*kind, env, record);
    OthersKey key{static_cast<int16_t>(at.first), at.second, 0};
    uint8_t bytes[kLargestOtherRecord] = {};
    if (!LoadRecordInDirection(RecordTag(layout, tag), &key, direction, bytes, layout.size, layout.version))
        return false;
    ReadCells(env, record, layout.cells, bytes);
    KeepKey(env, record, key);
    return true;
}

bool Save(JNIEnv* env, jobject record, uint32_t tag) {
    const OtherKind* kind = KindOf(tag);
    if (!kind || (kind->flags & OtherKindFlag::NoSave))
        return false;
    const OtherLayout& layout = LayoutOf(*kind, env, record);
    OthersKey key = KeyOf(env, record);
    uint8_t bytes[kLargestOtherRecord] = {};
    WriteCells(env, record, layout.cells, bytes);
    return api::SX_SaveEData(RecordTag(layout, tag), &key, bytes, layout.size, layout.version) != 0;
}

bool Delete(JNIEnv* env, jobject record, uint32_t tag) {
    const OtherKind* kind = KindOf(tag);
    if (!kind)
        return false;
    const OtherLayout& layout = LayoutOf(*kind, env, record);
    OthersKey key = KeyOf(env, record);
    return api::SX_DeleteEData(RecordTag(layout, tag), &key, layout.version) != 0;
}

} // namespace

OtherKindsRegistration::OtherKindsRegistration(std::span<const OtherKind> kinds) {
    for (const OtherKind& kind : kinds)
        for (uint32_t tag : kind.tags) {
            Kinds()[tag] = &kind;
            RecordRoutinesRegistration(
                RecordFamily::Other,
                {tag, Create, Load, Save, (kind.flags & OtherKindFlag::OwnDelete) ? Delete : nullptr});
        }
}

} // namespace xmlbridge
