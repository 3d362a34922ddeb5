#include "Scv/MusicXml/JavaCaches.h"

#include <initializer_list>
#include <string>

namespace xmlbridge {
namespace {

struct FieldSpec {
    jfieldID* id;
    const char* name;
    const char* signature;
};

JavaCaches caches;

// A converter class by its name in the package.
jclass FindPackageClass(JNIEnv* env, const char* name) {
    return FindGlobalClass(env, (std::string(kPackage) + name).c_str());
}

bool FillFields(JNIEnv* env, jclass cls, std::initializer_list<FieldSpec> fields) {
    if (!cls)
        return false;
    for (const FieldSpec& field : fields) {
        *field.id = env->GetFieldID(cls, field.name, field.signature);
        if (!*field.id) {
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

jmethodID FindMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetMethodID(cls, name, signature);
    if (!id)
        env->ExceptionClear();
    return id;
}

bool FillString(JNIEnv* env) {
    StringMembers& s = caches.string;
    s.cls = FindGlobalClass(env, "java/lang/String");
    if (!s.cls)
        return false;
    s.fromBytes = FindMethod(env, s.cls, "<init>", "([B)V");
    s.fromBytesEncoded = FindMethod(env, s.cls, "<init>", "([BLjava/lang/String;)V");
    s.getBytes = FindMethod(env, s.cls, "getBytes", "()[B");
    s.getBytesEncoded = FindMethod(env, s.cls, "getBytes", "(Ljava/lang/String;)[B");
    return s.fromBytes && s.fromBytesEncoded && s.getBytes && s.getBytesEncoded;
}

// The classes of the frame natives and of the region record, then their fields.
bool FillFrameClasses(JNIEnv* env) {
    TgfMembers& t = caches.tgf;
    EntryMembers& e = caches.entry;
    NoteMembers& n = caches.note;
    TupletInfoMembers& ti = caches.tupletInfo;
    RegionMembers& r = caches.region;
    t.cls = FindPackageClass(env, "Tgf");
    e.cls = t.cls ? FindPackageClass(env, "Entry") : nullptr;
    n.cls = e.cls ? FindPackageClass(env, "Note") : nullptr;
    ti.cls = n.cls ? FindPackageClass(env, "TupletInfo") : nullptr;
    r.region = ti.cls ? FindPackageClass(env, "ERegion") : nullptr;
    r.point = r.region ? FindPackageClass(env, "EMusicPoint") : nullptr;
    if (!r.point)
        return false;
    const bool tgf = FillFields(env, t.cls,
                                {{&t.iuList, "iuList", "S"},
                                 {&t.staffSlot, "staffSlot", "S"},
                                 {&t.inst, "inst", "S"},
                                 {&t.meas, "meas", "S"},
                                 {&t.layer, "layer", "S"},
                                 {&t.isMirror, "isMirror", "Z"},
                                 {&t.frame, "frame", "S"},
                                 {&t.pent, "pent", "I"},
                                 {&t.numEntries, "numEntries", "S"},
                                 {&t.ptp, "ptp", "I"},
                                 {&t.numTuplets, "numTuplets", "S"},
                                 {&t.ptr, "ptr", "I"},
                                 {&t.versionValue, "versionValue", "I"}});
    const bool entry = tgf && FillFields(env, e.cls,
                                         {{&e.exentry, "exentry", "I"},
                                          {&e.entnum, "entnum", "I"},
                                          {&e.dura, "dura", "S"},
                                          {&e.orgposi, "orgposi", "S"},
                                          {&e.ef, "ef", "I"},
                                          {&e.xef, "xef", "S"},
                                          {&e.numNotes, "numNotes", "S"},
                                          {&e.elldur, "elldur", "I"},
                                          {&e.actdur, "actdur", "I"},
                                          {&e.clef, "clef", "S"}});
    const bool note = entry && FillFields(env, n.cls,
                                          {{&n.exnote, "exnote", "I"},
                                           {&n.tcd, "tcd", "S"},
                                           {&n.alteration, "alteration", "S"},
                                           {&n.noteID, "noteID", "S"},
                                           {&n.flag, "flag", "I"}});
    const std::string tupletSignature = std::string("L") + kPackage + "Tuplet;";
    const bool info = note && FillFields(env, ti.cls,
                                         {{&ti.stoff, "stoff", "S"},
                                          {&ti.enoff, "enoff", "S"},
                                          {&ti.logInci, "logInci", "S"},
                                          {&ti.tupPeriod, "tupPeriod", "I"},
                                          {&ti.tpDef, "tpDef", tupletSignature.c_str()}});
    ti.tuplet = info ? FindPackageClass(env, "Tuplet") : nullptr;
    const bool tuplet = ti.tuplet && FillFields(env, ti.tuplet,
                                                {{&ti.definition[0], "tupNum", "S"},
                                                 {&ti.definition[1], "tupSymDur", "S"},
                                                 {&ti.definition[2], "refNum", "S"},
                                                 {&ti.definition[3], "refDur", "S"},
                                                 {&ti.definition[4], "tuplFlag", "S"},
                                                 {&ti.definition[5], "tupOffX", "S"},
                                                 {&ti.definition[6], "tupOffY", "S"},
                                                 {&ti.definition[7], "brackOffX", "S"},
                                                 {&ti.definition[8], "brackOffY", "S"},
                                                 {&ti.definition[9], "flag", "S"},
                                                 {&ti.definition[10], "leftHookLen", "S"},
                                                 {&ti.definition[11], "leftHookExt", "S"},
                                                 {&ti.definition[12], "rightHookLen", "S"},
                                                 {&ti.definition[13], "rightHookExt", "S"},
                                                 {&ti.definition[14], "slope", "S"},
                                                 {&ti.endEnt, "endEnt", "S"}});
    const std::string pointSignature = std::string("L") + kPackage + "EMusicPoint;";
    return tuplet &&
           FillFields(env, r.region,
                      {{&r.start, "start", pointSignature.c_str()}, {&r.end, "end", pointSignature.c_str()}}) &&
           FillFields(env, r.point,
                      {{&r.iuList, "iuList", "S"},
                       {&r.iuSlot, "iuSlot", "S"},
                       {&r.meas, "meas", "S"},
                       {&r.duraPos, "duraPos", "I"}});
}

// Each family's base class first.
bool FillOtherFamily(JNIEnv* env) {
    OtherMembers& o = caches.other;
    o.cls = FindPackageClass(env, "Other");
    o.stringClass = o.cls ? FindPackageClass(env, "OtherString") : nullptr;
    o.fieldInfo = o.stringClass ? FindPackageClass(env, "FieldInfo") : nullptr;
    return o.fieldInfo &&
           FillFields(env, o.cls,
                      {{&o.cmper, "cmper", "S"},
                       {&o.inci, "inci", "S"},
                       {&o.tagValue, "tagValue", "I"},
                       {&o.versionValue, "versionValue", "I"}}) &&
           FillFields(env, o.stringClass,
                      {{&o.text, "text", "Ljava/lang/String;"}, {&o.encoding, "encoding", "Ljava/lang/String;"}}) &&
           FillFields(env, o.fieldInfo, {{&o.values, "values", "[S"}});
}

bool FillDetailFamily(JNIEnv* env) {
    DetailMembers& d = caches.detail;
    d.cls = FindPackageClass(env, "Detail");
    d.stringClass = d.cls ? FindPackageClass(env, "DetailString") : nullptr;
    return d.stringClass &&
           FillFields(env, d.cls,
                      {{&d.cmper1, "cmper1", "S"},
                       {&d.cmper2, "cmper2", "S"},
                       {&d.inci, "inci", "S"},
                       {&d.tagValue, "tagValue", "I"},
                       {&d.versionValue, "versionValue", "I"}}) &&
           FillFields(env, d.stringClass,
                      {{&d.text, "text", "Ljava/lang/String;"}, {&d.encoding, "encoding", "Ljava/lang/String;"}});
}

bool FillEntryDetailFamily(JNIEnv* env) {
    EntryDetailMembers& d = caches.entryDetail;
    d.cls = FindPackageClass(env, "EntryDetail");
    return FillFields(env, d.cls,
                      {{&d.entryNumber, "entryNumber", "I"},
                       {&d.inci, "inci", "S"},
                       {&d.tagValue, "tagValue", "I"},
                       {&d.versionValue, "versionValue", "I"}});
}

bool FillPrefsFamily(JNIEnv* env) {
    PrefsMembers& p = caches.prefs;
    p.cls = FindPackageClass(env, "Prefs");
    return FillFields(
        env, p.cls,
        {{&p.prefNumber, "prefNumber", "S"}, {&p.tagValue, "tagValue", "I"}, {&p.versionValue, "versionValue", "I"}});
}

void Release(JNIEnv* env, jclass& cls) {
    if (cls && env)
        env->DeleteGlobalRef(cls);
    cls = nullptr;
}

} // namespace

JavaCaches& Java() {
    return caches;
}

jclass FindGlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

bool FillJavaCaches(JNIEnv* env) {
    return FillString(env) && FillFrameClasses(env) && FillOtherFamily(env) && FillDetailFamily(env) &&
           FillEntryDetailFamily(env) && FillPrefsFamily(env);
}

void ReleaseJavaCaches(JNIEnv* env) {
    JavaCaches& c = caches;
    for (jclass* cls : {&c.string.cls, &c.tgf.cls, &c.entry.cls, &c.note.cls, &c.tupletInfo.cls, &c.tupletInfo.tuplet,
                        &c.region.region, &c.region.point, &c.other.cls, &c.other.stringClass, &c.other.fieldInfo,
                        &c.detail.cls, &c.detail.stringClass, &c.entryDetail.cls, &c.prefs.cls})
        Release(env, *cls);
    caches = JavaCaches();
}

} // namespace xmlbridge
