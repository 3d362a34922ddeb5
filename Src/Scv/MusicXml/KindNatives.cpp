// The named natives of the Others kinds (KindNatives.def): each checks that the object is of the kind's class and
// that the tag it carries, or is given, is one the kind serves, then runs the kind's routine as the tag dispatch of
// createOther, loadOther, saveOther and deleteOther does. Any other object or tag answers false.

#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/OtherCaches.h"
#include "Scv/MusicXml/OtherCopies.h"
#include "Scv/MusicXml/RecordRoutines.h"

namespace xmlbridge {
namespace {

// A Java class paired with one tag that stands for the kind. Tags are compared with it through
// SameOtherKind, not by equality.
struct NamedKind {
    OtherClass cls;
    uint32_t tag;
};

// The tag the object carries, for the kinds that take it from the object.
constexpr uint32_t kTagOfObject = 0;

// The record tag the routine runs under: the given one, or the object's; 0 when the object is not of the kind.
uint32_t TagOfKind(JNIEnv* env, jobject record, const NamedKind& kind, uint32_t given) {
    const jclass cls = OtherClassRef(kind.cls);
    // The null test has to come first: JNI's IsInstanceOf answers true for a null object, and the
    // field read below would then run on null.
    if (!record || !cls || !env->IsInstanceOf(record, cls))
        return 0;
    // A given tag wins, and the object's own is then neither read nor compared. Because 0 means
    // "take it from the object", a native with a tag parameter that is passed 0 also falls back to
    // the object's tag. The cast keeps the 32 bits of Java's signed int, so a tag with its top bit
    // set still compares correctly.
    const uint32_t tag = given != kTagOfObject
                             ? given
                             : static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(Field::Other::tagValue)));
    // The answer is the tag given or carried, not the one in the kind's description, so the
    // routine runs under the actual tag.
    return SameOtherKind(tag, kind.tag) ? tag : 0;
}

// The key is built from cmper and inci with its third member 0, as these natives have no parameter
// for it.
jboolean CreateNamed(JNIEnv* env, jobject record, const NamedKind& kind, uint32_t given, jshort cmper, jshort inci) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const uint32_t tag = TagOfKind(env, record, kind, given);
        // The && keeps the routine from running at all when the tag was refused.
        return tag != 0 && CreateOtherAs(env, record, tag, {cmper, inci, 0});
    });
}

// Works as CreateNamed does, with the direction handed on unchanged to the load routine.
jboolean LoadNamed(JNIEnv* env, jobject record, const NamedKind& kind, uint32_t given, jshort cmper, jshort inci,
                   jint direction) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const uint32_t tag = TagOfKind(env, record, kind, given);
        return tag != 0 && LoadOtherAs(env, record, tag, {cmper, inci, 0}, direction);
    });
}

// No cmper or inci is taken here: only the object and the checked tag go on to the routine.
jboolean SaveNamed(JNIEnv* env, jobject record, const NamedKind& kind, uint32_t given) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const uint32_t tag = TagOfKind(env, record, kind, given);
        return tag != 0 && SaveOtherAs(env, record, tag);
    });
}

jboolean DeleteNamed(JNIEnv* env, jobject record, const NamedKind& kind) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        // Deletion goes by the object's own tag, even for kinds whose create, load and save are
        // given one. The object must therefore carry a tag of the kind, or the answer is false.
        const uint32_t tag = TagOfKind(env, record, kind, kTagOfObject);
        return tag != 0 && DeleteOtherAs(env, record, tag);
    });
}

// Each kind's description.
#define SCV_KIND_NATIVES(cls, routines, form, tag) constexpr NamedKind kNamed##cls{OtherClass::cls, tag};
#include "Scv/MusicXml/KindNatives.def"
#undef SCV_KIND_NATIVES

// The natives of each tag form, named after the operation and the class.
#define SCV_KIND_CREATE_OwnTag(cls)                                                                                    \
    jboolean JNICALL Create##cls(JNIEnv* env, jclass, jobject record, jshort cmper, jshort inci) {                     \
        return CreateNamed(env, record, kNamed##cls, kTagOfObject, cmper, inci);                                       \
    }
// The tag comes right after the object, as in the Java signature, and arrives as a signed jint.
// The unnamed jclass is what JNI passes to a static native method.
#define SCV_KIND_CREATE_TagIn(cls)                                                                                     \
    jboolean JNICALL Create##cls(JNIEnv* env, jclass, jobject record, jint tag, jshort cmper, jshort inci) {           \
        return CreateNamed(env, record, kNamed##cls, static_cast<uint32_t>(tag), cmper, inci);                         \
    }
#define SCV_KIND_LOAD_OwnTag(cls)                                                                                      \
    jboolean JNICALL Load##cls(JNIEnv* env, jclass, jobject record, jshort cmper, jshort inci, jint direction) {       \
        return LoadNamed(env, record, kNamed##cls, kTagOfObject, cmper, inci, direction);                              \
    }
#define SCV_KIND_LOAD_TagIn(cls)                                                                                       \
    jboolean JNICALL Load##cls(JNIEnv* env, jclass, jobject record, jint tag, jshort cmper, jshort inci,               \
                               jint direction) {                                                                       \
        return LoadNamed(env, record, kNamed##cls, static_cast<uint32_t>(tag), cmper, inci, direction);                \
    }
#define SCV_KIND_SAVE_OwnTag(cls)                                                                                      \
    jboolean JNICALL Save##cls(JNIEnv* env, jclass, jobject record) {                                                  \
        return SaveNamed(env, record, kNamed##cls, kTagOfObject);                                                      \
    }
#define SCV_KIND_SAVE_TagIn(cls)                                                                                       \
    jboolean JNICALL Save##cls(JNIEnv* env, jclass, jobject record, jint tag) {                                        \
        return SaveNamed(env, record, kNamed##cls, static_cast<uint32_t>(tag));                                        \
    }
// There is one form only, since the parameters are the same whether or not the kind's other
// natives take a tag.
#define SCV_KIND_DELETE(cls)                                                                                           \
    jboolean JNICALL Delete##cls(JNIEnv* env, jclass, jobject record) {                                                \
        return DeleteNamed(env, record, kNamed##cls);                                                                  \
    }

// The form is pasted onto the macro names, so a row with CreateLoadSave and TagIn defines Create,
// Load and Save functions that take a tag. A new form needs its own create, load and save macros,
// here and among the rows below.
#define SCV_KIND_ROUTINES_CreateLoadSave(cls, form)                                                                    \
    SCV_KIND_CREATE_##form(cls) SCV_KIND_LOAD_##form(cls) SCV_KIND_SAVE_##form(cls)
#define SCV_KIND_ROUTINES_CreateLoadSaveDelete(cls, form)                                                              \
    SCV_KIND_ROUTINES_CreateLoadSave(cls, form) SCV_KIND_DELETE(cls)
#define SCV_KIND_ROUTINES_LoadOnly(cls, form) SCV_KIND_LOAD_##form(cls)

// The list is included three times, each time with another meaning of SCV_KIND_NATIVES, so it must
// not have an include guard. The order matters: these functions use the kNamed constants of the
// first pass, and the table of the last pass uses these functions.
#define SCV_KIND_NATIVES(cls, routines, form, tag) SCV_KIND_ROUTINES_##routines(cls, form)
#include "Scv/MusicXml/KindNatives.def"
#undef SCV_KIND_NATIVES

// The Java signatures of each tag form.
#define SCV_KIND_OBJECT "Lcom/velmora/scorvotools/Other;"
#define SCV_KIND_ROW_CREATE_OwnTag(cls) Native("create" #cls, "(" SCV_KIND_OBJECT "SS)Z", Create##cls),
#define SCV_KIND_ROW_CREATE_TagIn(cls) Native("create" #cls, "(" SCV_KIND_OBJECT "ISS)Z", Create##cls),
#define SCV_KIND_ROW_LOAD_OwnTag(cls) Native("load" #cls, "(" SCV_KIND_OBJECT "SSI)Z", Load##cls),
// The letters stand for tag, cmper, inci and direction, in that order.
#define SCV_KIND_ROW_LOAD_TagIn(cls) Native("load" #cls, "(" SCV_KIND_OBJECT "ISSI)Z", Load##cls),
#define SCV_KIND_ROW_SAVE_OwnTag(cls) Native("save" #cls, "(" SCV_KIND_OBJECT ")Z", Save##cls),
#define SCV_KIND_ROW_SAVE_TagIn(cls) Native("save" #cls, "(" SCV_KIND_OBJECT "I)Z", Save##cls),
#define SCV_KIND_ROW_DELETE(cls) Native("delete" #cls, "(" SCV_KIND_OBJECT ")Z", Delete##cls),

// Each ROWS macro must list the same operations as the ROUTINES macro of the same name. A row too
// many names a function that was not defined; a row too few leaves a defined function out of the
// table.
#define SCV_KIND_ROWS_CreateLoadSave(cls, form)                                                                        \
    SCV_KIND_ROW_CREATE_##form(cls) SCV_KIND_ROW_LOAD_##form(cls) SCV_KIND_ROW_SAVE_##form(cls)
#define SCV_KIND_ROWS_CreateLoadSaveDelete(cls, form) SCV_KIND_ROWS_CreateLoadSave(cls, form) SCV_KIND_ROW_DELETE(cls)
#define SCV_KIND_ROWS_LoadOnly(cls, form) SCV_KIND_ROW_LOAD_##form(cls)

} // namespace

std::vector<JNINativeMethod> KindNatives() {
    // The list expands inside the braces, so a row becomes one to four entries: one for LoadOnly,
    // three for CreateLoadSave, four with the delete. The comma after the last entry is allowed
    // there.
    return {
#define SCV_KIND_NATIVES(cls, routines, form, tag) SCV_KIND_ROWS_##routines(cls, form)
#include "Scv/MusicXml/KindNatives.def"
#undef SCV_KIND_NATIVES
    };
}

} // namespace xmlbridge
