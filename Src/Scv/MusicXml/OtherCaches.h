#pragma once
// The class references, field IDs and constructors of the converter's Others classes (OtherClasses.def), filled
// group by group when the Java VM starts and released when the plug-in terminates.

#include <jni.h>

#include <cstdint>

namespace xmlbridge {

enum class OtherClass : uint16_t {
#define SCV_OTHER_CLASS(group, name, base) name,
#include "Scv/MusicXml/OtherClasses.def"
    Count
};

// A field by its class and name: OtherField::Tempo_eldur.
enum class OtherField : uint16_t {
#define SCV_OTHER_FIELD(cls, name, type) cls##_##name,
#define SCV_OTHER_OBJECT(cls, name, type) cls##_##name,
#define SCV_OTHER_OBJECTS(cls, name, type) cls##_##name,
#include "Scv/MusicXml/OtherClasses.def"
    Count
};

// The same fields by their classes' and their own Java names: Field::Tempo::eldur.
namespace Field {
namespace Leading {
#define SCV_OTHER_CLASS(group, name, base)                                                                             \
    }                                                                                                                  \
    namespace name {
#define SCV_OTHER_FIELD(cls, name, type) inline constexpr OtherField name = OtherField::cls##_##name;
#define SCV_OTHER_OBJECT SCV_OTHER_FIELD
#define SCV_OTHER_OBJECTS SCV_OTHER_FIELD
#include "Scv/MusicXml/OtherClasses.def"
} // namespace Leading
} // namespace Field

jclass OtherClassRef(OtherClass cls);
jfieldID OtherFieldId(OtherField field);
// The no-argument constructor of a class the table gives one; null otherwise.
jmethodID OtherConstructor(OtherClass cls);

// Every group in order: its classes, then its constructors, then its fields; false at the first lookup that fails
// (the groups after it are not looked up).
bool FillOtherClassCaches(JNIEnv* env);
// Deletes every class reference of the table, the first group first, and empties the caches.
void ReleaseOtherClassCaches(JNIEnv* env);

} // namespace xmlbridge
