#include "Scv/MusicXml/OtherCaches.h"

#include "Scv/MusicXml/JavaCaches.h"

#include <array>
#include <cstring>
#include <string>

namespace xmlbridge {
namespace {

constexpr size_t kOtherClassCount = static_cast<size_t>(OtherClass::Count);
constexpr size_t kFields = static_cast<size_t>(OtherField::Count);

struct OtherClassRow {
    int group;
    const char* name;
};
constexpr OtherClassRow kClassRows[] = {
#define SCV_OTHER_CLASS(group, name, base) {group, #name},
#include "Scv/MusicXml/OtherClasses.def"
};
static_assert(std::size(kClassRows) == kOtherClassCount);

// A field's type: a type letter of the table, or the class of an object field (an array of them with many set).
struct FieldRow {
    OtherClass owner;
    const char* name;
    const char* type;
    const char* objectClass;
    bool many;
};
constexpr FieldRow kFieldRows[] = {
#define SCV_OTHER_FIELD(cls, name, type) {OtherClass::cls, #name, #type, nullptr, false},
#define SCV_OTHER_OBJECT(cls, name, type) {OtherClass::cls, #name, nullptr, #type, false},
#define SCV_OTHER_OBJECTS(cls, name, type) {OtherClass::cls, #name, nullptr, #type, true},
#include "Scv/MusicXml/OtherClasses.def"
};
static_assert(std::size(kFieldRows) == kFields);

constexpr OtherClass kConstructed[] = {
#define SCV_OTHER_CONSTRUCTOR(cls) OtherClass::cls,
#include "Scv/MusicXml/OtherClasses.def"
};

struct Caches {
    std::array<jclass, kOtherClassCount> classes{};
    std::array<jfieldID, kFields> fields{};
    std::array<jmethodID, kOtherClassCount> constructors{};
};
Caches otherCaches;

std::string OtherSignatureOf(const FieldRow& row) {
    if (row.objectClass)
        return std::string(row.many ? "[L" : "L") + kPackage + row.objectClass + ";";
    if (std::strcmp(row.type, "T") == 0)
        return "Ljava/lang/String;";
    // A for an array: AS is "[S".
    return row.type[0] == 'A' ? std::string("[") + (row.type + 1) : std::string(row.type);
}

bool FillGroup(JNIEnv* env, int group) {
    for (size_t c = 0; c < kOtherClassCount; ++c)
        if (kClassRows[c].group == group) {
            otherCaches.classes[c] = FindGlobalClass(env, (std::string(kPackage) + kClassRows[c].name).c_str());
            if (!otherCaches.classes[c])
                return false;
        }
    for (OtherClass cls : kConstructed) {
        const auto c = static_cast<size_t>(cls);
        if (kClassRows[c].group != group)
            continue;
        otherCaches.constructors[c] = env->GetMethodID(otherCaches.classes[c], "<init>", "()V");
        if (!otherCaches.constructors[c]) {
            env->ExceptionClear();
            return false;
        }
    }
    for (size_t f = 0; f < kFields; ++f) {
        const auto c = static_cast<size_t>(kFieldRows[f].owner);
        if (kClassRows[c].group != group)
            continue;
        otherCaches.fields[f] =
            env->GetFieldID(otherCaches.classes[c], kFieldRows[f].name, OtherSignatureOf(kFieldRows[f]).c_str());
        if (!otherCaches.fields[f]) {
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

} // namespace

jclass OtherClassRef(OtherClass cls) {
    return otherCaches.classes[static_cast<size_t>(cls)];
}

jfieldID OtherFieldId(OtherField field) {
    return otherCaches.fields[static_cast<size_t>(field)];
}

jmethodID OtherConstructor(OtherClass cls) {
    return otherCaches.constructors[static_cast<size_t>(cls)];
}

bool FillOtherClassCaches(JNIEnv* env) {
    // Groups are numbered from 0 in the table's order.
    const int last = kClassRows[kOtherClassCount - 1].group;
    for (int group = 0; group <= last; ++group)
        if (!FillGroup(env, group))
            return false;
    return true;
}

void ReleaseOtherClassCaches(JNIEnv* env) {
    for (jclass& cls : otherCaches.classes) {
        if (cls && env)
            env->DeleteGlobalRef(cls);
        cls = nullptr;
    }
    otherCaches = Caches();
}

} // namespace xmlbridge
