/*
 * Looks up the Java classes, field IDs and method IDs that the native side uses and keeps them in
 * one shared JavaCaches object. FillJavaCaches runs one filler per family of classes and stops at
 * the first that fails; the fillers rest on FindGlobalClass for class references and on FillFields
 * or FindMethod for IDs. A failed lookup clears the Java exception it raised, so callers see a
 * plain false or null. The classes are held by global references because a field or method ID is
 * valid only while its class stays loaded. Java() hands out the shared object, whose contents are
 * usable after a successful fill and until ReleaseJavaCaches deletes the references and resets it.
 */
#include "Scv/MusicXml/JavaCaches.h"

#include "Scv/MusicXml/EntryDetailCopies.h"
#include "Scv/MusicXml/OtherCaches.h"
#include "Scv/MusicXml/PrefsCopies.h"

#include <initializer_list>
#include <iterator>
#include <string>

namespace xmlbridge {
namespace {

// A row for tables whose fields differ in type. It carries no place for the ID, because the row's
// index picks the slot in the members' fields array.
struct JavaFieldName {
    const char* name;
    const char* signature;
};

// One lookup for FillFields. The strings are only borrowed for the call, so signatures put
// together at run time must sit in a named std::string that outlives it.
struct FieldSpec {
    // Where the ID is written; it is set to null if the lookup fails.
    jfieldID* id;
    const char* name;
    const char* signature;
};

// The single instance behind Java(). No lock guards it, so filling and releasing must not overlap
// with its use on another thread.
JavaCaches javaCaches;

// A converter class by its name in the package.
jclass FindPackageClass(JNIEnv* env, const char* name) {
    // The prefix is joined as it stands, so kPackage must end with its own separator. The
    // temporary string lives until the call returns, which keeps the c_str() pointer valid.
    return FindGlobalClass(env, (std::string(kPackage) + name).c_str());
}

// Stores the IDs in list order and gives up at the first field that is missing. IDs before that
// one stay written and those after it are untouched, so after false the group must not be used.
bool FillFields(JNIEnv* env, jclass cls, std::initializer_list<FieldSpec> fields) {
    // Lets callers pass the result of FindPackageClass unchecked: a class that wasn't found makes
    // the whole filler return false.
    if (!cls)
        return false;
    // GetFieldID also finds inherited fields, so a spec may name a field that a superclass
    // declares.
    for (const FieldSpec& field : fields) {
        *field.id = env->GetFieldID(cls, field.name, field.signature);
        if (!*field.id) {
            // GetFieldID leaves an error such as NoSuchFieldError pending, and most JNI calls are
            // not allowed while one is. Without the clear, it would also surface in the Java
            // caller instead of the plain false.
            env->ExceptionClear();
            return false;
        }
    }
    return true;
}

// Unlike FillFields this doesn't test cls, so the caller must have checked it. The constructor is
// asked for under the name <init> with return type V.
jmethodID FindMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetMethodID(cls, name, signature);
    // The exception is cleared here so that a caller may look up several methods in a row and test
    // the results together afterwards, as FillString does.
    if (!id)
        env->ExceptionClear();
    return id;
}

// String is a platform class, so it goes through FindGlobalClass with its full name and not
// through the package prefix.
bool FillString(JNIEnv* env) {
    StringMembers& s = javaCaches.string;
    s.cls = FindGlobalClass(env, "java/lang/String");
    if (!s.cls)
        return false;
    // The constructor without a charset name decodes the bytes with the JVM's default charset,
    // while the next one takes the charset's name as a second argument. The two getBytes lookups
    // form the same pair for the way back.
    s.fromBytes = FindMethod(env, s.cls, "<init>", "([B)V");
    s.fromBytesEncoded = FindMethod(env, s.cls, "<init>", "([BLjava/lang/String;)V");
    s.getBytes = FindMethod(env, s.cls, "getBytes", "()[B");
    s.getBytesEncoded = FindMethod(env, s.cls, "getBytes", "(Ljava/lang/String;)[B");
    // All four are required; a single null makes the family fail.
    return s.fromBytes && s.fromBytesEncoded && s.getBytes && s.getBytesEncoded;
}

// The classes of the frame natives and of the region record, then their fields.
bool FillFrameClasses(JNIEnv* env) {
    TgfMembers& t = javaCaches.tgf;
    EntryMembers& e = javaCaches.entry;
    NoteMembers& n = javaCaches.note;
    TupletInfoMembers& ti = javaCaches.tupletInfo;
    RegionMembers& r = javaCaches.region;
    // Each lookup runs only if the one before it succeeded, so a non-null r.point proves that all
    // six classes were found. A new class has to join the chain, or the test below won't cover it.
    t.cls = FindPackageClass(env, "Tgf");
    e.cls = t.cls ? FindPackageClass(env, "Entry") : nullptr;
    n.cls = e.cls ? FindPackageClass(env, "Note") : nullptr;
    ti.cls = n.cls ? FindPackageClass(env, "TupletInfo") : nullptr;
    r.region = ti.cls ? FindPackageClass(env, "ERegion") : nullptr;
    r.point = r.region ? FindPackageClass(env, "EMusicPoint") : nullptr;
    if (!r.point)
        return false;
    // Each result feeds the next condition, so after a failure the remaining lookups are skipped
    // and the final return yields false.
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
    // An object field's descriptor names its class in full between L and a semicolon. It is kept
    // in a local because the spec holds only the pointer from c_str().
    const std::string tupletSignature = std::string("L") + kPackage + "Tuplet;";
    const bool info = note && FillFields(env, ti.cls,
                                         {{&ti.stoff, "stoff", "S"},
                                          {&ti.enoff, "enoff", "S"},
                                          {&ti.logInci, "logInci", "S"},
                                          {&ti.tupPeriod, "tupPeriod", "I"},
                                          {&ti.tpDef, "tpDef", tupletSignature.c_str()}});
    // This class comes after the fields of TupletInfo, outside the chain above, so it needs its
    // own null test in the next condition.
    ti.tuplet = info ? FindPackageClass(env, "Tuplet") : nullptr;
    // The fifteen shorts of the definition go into one array, where the index is the only link to
    // the Java name: 0 is tupNum, 3 is refDur, 14 is slope. Moving a row without its index is
    // harmless; changing an index alters what code that reads by position gets. endEnt has a
    // member of its own.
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
    // Both ends of a region are objects of the same class, so one descriptor serves start and end,
    // and the IDs stored from r.point read either of them.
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

// Called from FillDetailKinds and covers the centre shape as well as the two baseline classes.
bool FillBaselines(JNIEnv* env) {
    BaselineMembers& b = javaCaches.baselines;
    CenterShapeMembers& c = javaCaches.centerShape;
    b.baseline = FindPackageClass(env, "Baseline");
    b.lyricBaseline = b.baseline ? FindPackageClass(env, "LyricBaseline") : nullptr;
    // The offset ID is taken from Baseline and the lyric number from LyricBaseline. The null test
    // comes first and guards both, since lyricBaseline is looked up only when baseline was found.
    if (!b.lyricBaseline || !FillFields(env, b.baseline, {{&b.offset, "offset", "I"}}) ||
        !FillFields(env, b.lyricBaseline, {{&b.lyricNumber, "lyricNumber", "S"}}))
        return false;
    c.cls = FindPackageClass(env, "CenterShape");
    // The descriptors only name the adjustment classes. The IDs for reading inside those objects
    // are in javaCaches.shapeAdjust, which FillOtherFamily sets.
    const std::string endPoint = std::string("L") + kPackage + "SsEndPtAdj;";
    const std::string controlPoint = std::string("L") + kPackage + "SsCtlPtAdj;";
    return FillFields(env, c.cls,
                      {{&c.breakAdj1, "breakAdj1", endPoint.c_str()},
                       {&c.breakAdj2, "breakAdj2", endPoint.c_str()},
                       {&c.ctlPtAdj, "ctlPtAdj", controlPoint.c_str()}});
}

// The Others family's classes from their table; the base classes and the smart-shape adjustments (which the
// details share) are also kept by name.
bool FillOtherFamily(JNIEnv* env) {
    // This must come first: everything below is read out of the table that this call fills. Its
    // result also decides the result of the whole function, as the rest only copies.
    if (!FillOtherClassCaches(env))
        return false;
    OtherMembers& o = javaCaches.other;
    // These class references are copies of what the table holds. ReleaseJavaCaches therefore
    // leaves them out of its own list and calls ReleaseOtherClassCaches for the table.
    o.cls = OtherClassRef(OtherClass::Other);
    o.cmper = OtherFieldId(Field::Other::cmper);
    o.inci = OtherFieldId(Field::Other::inci);
    o.tagValue = OtherFieldId(Field::Other::tagValue);
    o.versionValue = OtherFieldId(Field::Other::versionValue);
    o.stringClass = OtherClassRef(OtherClass::OtherString);
    o.text = OtherFieldId(Field::OtherString::text);
    o.encoding = OtherFieldId(Field::OtherString::encoding);
    o.fieldInfo = OtherClassRef(OtherClass::FieldInfo);
    o.values = OtherFieldId(Field::FieldInfo::values);
    // The end point and the control point each have a field called flag, so the second is kept as
    // controlFlag. The IDs belong to different classes and can't be swapped.
    ShapeAdjustMembers& a = javaCaches.shapeAdjust;
    a.endPoint = OtherClassRef(OtherClass::SsEndPtAdj);
    a.xoffset = OtherFieldId(Field::SsEndPtAdj::xoffset);
    a.yoffset = OtherFieldId(Field::SsEndPtAdj::yoffset);
    a.flag = OtherFieldId(Field::SsEndPtAdj::flag);
    a.controlPoint = OtherClassRef(OtherClass::SsCtlPtAdj);
    a.x1offset = OtherFieldId(Field::SsCtlPtAdj::x1offset);
    a.y1offset = OtherFieldId(Field::SsCtlPtAdj::y1offset);
    a.x2offset = OtherFieldId(Field::SsCtlPtAdj::x2offset);
    a.y2offset = OtherFieldId(Field::SsCtlPtAdj::y2offset);
    a.controlFlag = OtherFieldId(Field::SsCtlPtAdj::flag);
    return true;
}

// Chord2010 is looked up only after LearnedChord, so the single test of c.cls covers both.
bool FillChords(JNIEnv* env) {
    ChordMembers& l = javaCaches.learnedChord;
    ChordMembers& c = javaCaches.chord2010;
    l.cls = FindPackageClass(env, "LearnedChord");
    c.cls = l.cls ? FindPackageClass(env, "Chord2010") : nullptr;
    if (!c.cls)
        return false;
    // All ten fields are shorts, so names are enough here. A name's position is its index in
    // l.fields, which needs room for every row.
    static const char* const kLearnedFields[] = {"reg",      "altBass",   "suffix",    "posadd", "lineadd",
                                                 "fbPosadd", "fbLineadd", "fbStyleID", "fbData", "capoData"};
    // This table needs signatures because horzMdur, at index 10, is an int among shorts. Indexes 1
    // to 9, altBass to capoData, carry the same names as in the table above; index 0 differs,
    // being reg there and showPlay here.
    static const JavaFieldName kChordFields[] = {
        {"showPlay", "S"}, {"altBass", "S"},   {"suffix", "S"},    {"posadd", "S"}, {"lineadd", "S"},
        {"fbPosadd", "S"}, {"fbLineadd", "S"}, {"fbStyleID", "S"}, {"fbData", "S"}, {"capoData", "S"},
        {"horzMdur", "I"}, {"chPercent", "S"}, {"fbPercent", "S"}};
    // An initializer list can't grow in a loop, so each round passes a list of one spec. The first
    // name that isn't found ends the function.
    for (size_t i = 0; i < std::size(kLearnedFields); ++i)
        if (!FillFields(env, l.cls, {{&l.fields[i], kLearnedFields[i], "S"}}))
            return false;
    for (size_t i = 0; i < std::size(kChordFields); ++i)
        if (!FillFields(env, c.cls, {{&c.fields[i], kChordFields[i].name, kChordFields[i].signature}}))
            return false;
    return true;
}

// The class result goes to FillFields untested, which returns false for null. The counts are
// single shorts, while the last four fields are short arrays, so their IDs yield array objects and
// not values.
bool FillFretboard(JNIEnv* env) {
    FretboardMembers& f = javaCaches.fretboard;
    f.cls = FindPackageClass(env, "Fretboard");
    return FillFields(env, f.cls,
                      {{&f.numFrets, "numFrets", "S"},
                       {&f.fretNum, "fretNum", "S"},
                       {&f.fretFlags, "fretFlags", "S"},
                       {&f.numFretCells, "numFretCells", "S"},
                       {&f.numFretBarres, "numFretBarres", "S"},
                       {&f.cellLocation, "cellLocation", "[S"},
                       {&f.cellFingItems, "cellFingItems", "[S"},
                       {&f.barreFret, "barreFret", "[S"},
                       {&f.barreStrings, "barreStrings", "[S"}});
}

// Both fields are Java strings: the text and the name of its encoding are read as separate
// objects.
bool FillKeySymbolList(JNIEnv* env) {
    KeySymbolListMembers& k = javaCaches.keySymbolList;
    k.cls = FindPackageClass(env, "KeySymbolList");
    return FillFields(env, k.cls,
                      {{&k.string, "string", "Ljava/lang/String;"}, {&k.encoding, "encoding", "Ljava/lang/String;"}});
}

// The words of a placed graphic's record, then its file's path and kind.
bool FillGraphic(JNIEnv* env, GraphicMembers& g, const char* name) {
    // More names than kGraphicWords won't compile, but fewer would leave null pointers at the end
    // that the loop hands to GetFieldID, so the constant and the list must change together. The
    // order fixes the index in g.words: left is 1, savedRecord is 11, graphicCmper is 17.
    constexpr const char* kWords[kGraphicWords] = {
        "tgraphicVersion",   "left",        "bottom",        "width",       "height",      "fDescID",   "angle",
        "displayFlags",      "alignFlags",  "start",         "end",         "savedRecord", "origWidth", "origHeight",
        "rightPgAlignFlags", "rightPgLeft", "rightPgBottom", "graphicCmper"};
    // If the class is missing, the first round of the loop already returns false.
    g.cls = FindPackageClass(env, name);
    for (int i = 0; i < kGraphicWords; ++i)
        if (!FillFields(env, g.cls, {{&g.words[i], kWords[i], "S"}}))
            return false;
    return FillFields(env, g.cls, {{&g.filePath, "filePath", "Ljava/lang/String;"}, {&g.fileType, "fileType", "S"}});
}

// Fills the kinds of detail records one after another and returns at the first failure. Groups
// filled before that keep their references until ReleaseJavaCaches runs.
bool FillDetailKinds(JNIEnv* env) {
    GfholdMembers& f = javaCaches.gfhold;
    GroupSpecMembers& g = javaCaches.groupSpec;
    MidiExpressionMembers& m = javaCaches.midiExpression;
    PercussionNoteDefMembers& p = javaCaches.percussionNoteDef;
    StaffEnductionMembers& e = javaCaches.staffEnduction;
    ClefOctaveMembers& o = javaCaches.clefOctave;
    if (!FillChords(env))
        return false;
    // The frames field is one short array, so a single ID covers all of its elements, unlike the
    // numbered fields of the group below.
    f.cls = FindPackageClass(env, "Gfhold");
    if (!FillFields(env, f.cls,
                    {{&f.clef, "clef", "S"},
                     {&f.flag, "flag", "S"},
                     {&f.clefPercent, "clefPercent", "S"},
                     {&f.frames, "frames", "[S"},
                     {&f.framePtr, "framePtr", "I"}}))
        return false;
    g.cls = FindPackageClass(env, "GroupSpec");
    // Eighteen shorts, stored by position: startInst is 0, bracID is 5, endMeas is 17. The loop
    // takes its length from this table, so g.fields must have at least as many slots.
    constexpr const char* kGroupFields[] = {
        "startInst",    "endInst",      "fullNameID", "fullNameXadj",   "fullNameYadj", "bracID",
        "bracPos",      "bracTop",      "bracBot",    "bracFlag",       "flag",         "abrvNameID",
        "abrvNameXadj", "abrvNameYadj", "auxFlag",    "customBarShape", "startMeas",    "endMeas"};
    for (size_t i = 0; i < std::size(kGroupFields); ++i)
        if (!FillFields(env, g.cls, {{&g.fields[i], kGroupFields[i], "S"}}))
            return false;
    if (!FillGraphic(env, javaCaches.measGraphic, "MeasGraphic"))
        return false;
    // Describes a class whose own fields are all shorts, so that one loop can serve several such
    // classes. The members pointer leads into javaCaches, where the results stay.
    struct MeasureKind {
        MeasureWordsMembers* members;
        const char* name;
        std::initializer_list<const char*> fields;
    };
    // The lists' backing arrays live as long as this local array, so the loop below can read them.
    // The longest list, with six names for MeasureFloat, sets the least size that the shared
    // fields array must have.
    const MeasureKind measureKinds[] = {
        {&javaCaches.ossiaAssign, "MeasOssiaAssign", {"arbnum", "topadd", "leftadd", "flags"}},
        {&javaCaches.measureText, "MeasureText", {"block", "xdisp", "ydisp", "flag"}},
        {&javaCaches.measureFloat, "MeasureFloat", {"key", "beats", "divBeat", "flag", "dispBeats", "dispDivBeat"}},
    };
    for (const MeasureKind& kind : measureKinds) {
        kind.members->cls = FindPackageClass(env, kind.name);
        // Walks the fields array in step with the names. For MeasureFloat, key goes to slot 0,
        // beats to slot 1 and dispDivBeat to slot 5. Slots past the end of a shorter list, such as
        // 4 and 5 for MeasureText, are not written.
        jfieldID* id = kind.members->fields;
        for (const char* field : kind.fields)
            if (!FillFields(env, kind.members->cls, {{id++, field, "S"}}))
                return false;
    }
    // Four linked lookups: o.cls is non-null only if all four classes were found, so the return
    // below tests it alone.
    m.cls = FindPackageClass(env, "MidiExpression");
    p.cls = m.cls ? FindPackageClass(env, "PercussionNoteDef") : nullptr;
    e.cls = p.cls ? FindPackageClass(env, "StaffEnduction") : nullptr;
    o.cls = e.cls ? FindPackageClass(env, "ClefOctave") : nullptr;
    // The operands run from left to right and stop at the first false, so the helpers for
    // baselines, fretboard and key symbols run only once the lookups before them have succeeded.
    return o.cls &&
           FillFields(env, m.cls,
                      {{&m.eldur, "eldur", "I"},
                       {&m.status, "status", "S"},
                       {&m.data1, "data1", "S"},
                       {&m.data2, "data2", "S"}}) &&
           FillFields(env, p.cls,
                      {{&p.midiNote, "midiNote", "S"},
                       {&p.staffPos, "staffPos", "S"},
                       {&p.closedNotehead, "closedNotehead", "S"},
                       {&p.openNotehead, "openNotehead", "S"}}) &&
           FillFields(env, e.cls, {{&e.staffPercent, "staffPercent", "S"}}) && FillBaselines(env) &&
           FillFields(env, o.cls, {{&o.ocadds, "ocadds", "[S"}}) && FillFretboard(env) && FillKeySymbolList(env);
}

// The fields common to details come from Detail and the text fields from DetailString.
// FillDetailKinds runs last, after both classes have been checked and filled.
bool FillDetailFamily(JNIEnv* env) {
    DetailMembers& d = javaCaches.detail;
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
                      {{&d.text, "text", "Ljava/lang/String;"}, {&d.encoding, "encoding", "Ljava/lang/String;"}}) &&
           FillDetailKinds(env);
}

// The fields of EntryDetail itself are filled here, and CacheEntryDetailFields is called only if
// that worked. The matching ReleaseEntryDetailClasses is called from ReleaseJavaCaches, while
// d.cls is released by the list there.
bool FillEntryDetailFamily(JNIEnv* env) {
    EntryDetailMembers& d = javaCaches.entryDetail;
    d.cls = FindPackageClass(env, "EntryDetail");
    return FillFields(env, d.cls,
                      {{&d.entryNumber, "entryNumber", "I"},
                       {&d.inci, "inci", "S"},
                       {&d.tagValue, "tagValue", "I"},
                       {&d.versionValue, "versionValue", "I"}}) &&
           CacheEntryDetailFields(env);
}

// Follows the same split: p.cls belongs to this file's release list, and ReleasePrefsClasses is
// the counterpart of CachePrefsFieldIds.
bool FillPrefsFamily(JNIEnv* env) {
    PrefsMembers& p = javaCaches.prefs;
    p.cls = FindPackageClass(env, "Prefs");
    return FillFields(env, p.cls,
                      {{&p.prefNumber, "prefNumber", "S"},
                       {&p.tagValue, "tagValue", "I"},
                       {&p.versionValue, "versionValue", "I"}}) &&
           CachePrefsFieldIds(env);
}

// The settings, raw text and Globals classes, then their fields.
bool FillTextClasses(JNIEnv* env) {
    SettingsMembers& st = javaCaches.settings;
    RawTextMembers& r = javaCaches.rawText;
    GlobalsMembers& g = javaCaches.globals;
    // Again a chain in which the last class, Globals, stands for all four. The clefDef reference
    // in the same GlobalsMembers is set separately by FillClefDef.
    st.settings = FindPackageClass(env, "Settings");
    st.settings77 = st.settings ? FindPackageClass(env, "Settings77") : nullptr;
    r.cls = st.settings77 ? FindPackageClass(env, "RawText") : nullptr;
    g.cls = r.cls ? FindPackageClass(env, "Globals") : nullptr;
    // A constant array for the descriptor used several times below. It needs no std::string
    // because it contains no package name.
    constexpr char kString[] = "Ljava/lang/String;";
    // The values field of Settings is a single short array, while the page fields of Settings77
    // are separate ints and shorts with their own IDs.
    return g.cls && FillFields(env, st.settings, {{&st.tagValue, "tagValue", "I"}, {&st.values, "values", "[S"}}) &&
           FillFields(env, st.settings77,
                      {{&st.partsPageHeight, "partsPageHeight", "I"},
                       {&st.partsPageWidth, "partsPageWidth", "I"},
                       {&st.partsPageScaling, "partsPageScaling", "S"},
                       {&st.partsLeftTop, "partsLeftTop", "S"}}) &&
           FillFields(env, r.cls,
                      {{&r.rawTextNumber, "rawTextNumber", "S"},
                       {&r.tagValue, "tagValue", "I"},
                       {&r.versionValue, "versionValue", "I"},
                       {&r.text, "text", kString},
                       {&r.encoding, "encoding", kString},
                       {&r.font, "font", "S"},
                       {&r.size, "size", "S"},
                       {&r.efx, "efx", "S"},
                       {&r.red, "red", "I"},
                       {&r.green, "green", "I"},
                       {&r.blue, "blue", "I"},
                       {&r.tracking, "tracking", "I"},
                       {&r.baselineShift, "baselineShift", "I"},
                       {&r.superscript, "superscript", "I"},
                       {&r.singleCaret, "singleCaret", "Z"}}) &&
           FillFields(env, g.cls,
                      {{&g.globalsNumber, "globalsNumber", "S"},
                       {&g.tagValue, "tagValue", "I"},
                       {&g.versionValue, "versionValue", "I"}});
}

// The created, modified and printed stamps are three fields of one nested class. One set of
// StampMembers is therefore enough: h.stamps picks the object, and the IDs in s read any of the
// three.
bool FillHeader(JNIEnv* env) {
    HeaderMembers& h = javaCaches.header;
    StampMembers& s = h.stamp;
    h.cls = FindPackageClass(env, "Header");
    // JNI wants the binary name of a nested class, which joins it to the outer class with a dollar
    // sign and not a dot or slash.
    s.cls = h.cls ? FindPackageClass(env, "Header$FileVersionInfo") : nullptr;
    constexpr char kString[] = "Ljava/lang/String;";
    const std::string stamp = std::string("L") + kPackage + "Header$FileVersionInfo;";
    return s.cls &&
           FillFields(env, h.cls,
                      {{&h.type, "type", kString},
                       {&h.copyright, "copyright", kString},
                       {&h.status, "status", "[B"},
                       {&h.stamps[0], "created", stamp.c_str()},
                       {&h.stamps[1], "modified", stamp.c_str()},
                       {&h.stamps[2], "printed", stamp.c_str()},
                       {&h.title, "title", kString},
                       {&h.composer, "composer", kString},
                       {&h.userCopyright, "userCopyright", kString},
                       {&h.encoding, "encoding", kString}}) &&
           FillFields(env, s.cls,
                      {{&s.year, "year", "S"},
                       {&s.month, "month", "S"},
                       {&s.day, "day", "S"},
                       {&s.modifiedBy, "modifiedBy", kString},
                       {&s.mensorVersion, "mensorVersion", "I"},
                       {&s.application, "application", kString},
                       {&s.platform, "platform", kString},
                       {&s.appVersion, "appVersion", "I"},
                       {&s.fileVersion, "fileVersion", "I"}});
}

// Stores into the GlobalsMembers that FillTextClasses also fills, but into other members, so
// neither overwrites the other.
bool FillClefDef(JNIEnv* env) {
    GlobalsMembers& g = javaCaches.globals;
    g.clefDef = FindPackageClass(env, "ClefDef");
    // The array takes seven shorts by position, from clefYdisp at 0 to flag at 6. clefChar is an
    // int while clefCharNative is a short, so the two need different JNI getters.
    return FillFields(env, g.clefDef,
                      {{&g.adjust, "adjust", "S"},
                       {&g.clefCharNative, "clefCharNative", "S"},
                       {&g.clefChar, "clefChar", "I"},
                       {&g.values[0], "clefYdisp", "S"},
                       {&g.values[1], "baseAdjust", "S"},
                       {&g.values[2], "shapeID", "S"},
                       {&g.values[3], "font", "S"},
                       {&g.values[4], "size", "S"},
                       {&g.values[5], "efx", "S"},
                       {&g.values[6], "flag", "S"}});
}

bool FillMetricsFamily(JNIEnv* env) {
    MetricsMembers& m = javaCaches.metrics;
    EntryMetricsMembers& e = m.entry;
    NoteMetricsMembers& n = m.note;
    MeasureMetricsMembers& mm = m.measure;
    RectMembers& r = m.rect;
    AttachmentMembers& a = m.attachment;
    // The chain runs through five classes, two of them nested in EntryMetrics, and ends in
    // Attachment, whose reference is then tested for all.
    e.cls = FindPackageClass(env, "EntryMetrics");
    n.cls = e.cls ? FindPackageClass(env, "EntryMetrics$NoteMetrics") : nullptr;
    mm.cls = n.cls ? FindPackageClass(env, "MeasureMetrics") : nullptr;
    r.cls = mm.cls ? FindPackageClass(env, "EntryMetrics$ERect") : nullptr;
    a.cls = r.cls ? FindPackageClass(env, "Attachment") : nullptr;
    if (!a.cls)
        return false;
    // Besides String, this is the one class here whose constructor is looked up, which lets native
    // code create attachments. It must follow the null test above, as FindMethod needs a valid
    // class.
    a.make = FindMethod(env, a.cls, "<init>", "()V");
    const std::string rect = std::string("L") + kPackage + "EntryMetrics$ERect;";
    // A leading bracket makes the descriptor an array of objects. The plain form with L is used
    // for the rectangles, which are single objects. The attachment array type serves entries,
    // notes and measures alike.
    const std::string notes = std::string("[L") + kPackage + "EntryMetrics$NoteMetrics;";
    const std::string attached = std::string("[L") + kPackage + "Attachment;";
    return a.make &&
           FillFields(env, e.cls,
                      {{&e.layer, "layer", "S"},
                       {&e.mdur, "mdur", "I"},
                       {&e.symDur, "symDur", "S"},
                       {&e.numNotes, "numNotes", "S"},
                       {&e.entryFlags, "entryFlags", "I"},
                       {&e.headRect, "headRect", rect.c_str()},
                       {&e.stemRect, "stemRect", rect.c_str()},
                       {&e.secondsDivider, "secondsDivider", "S"},
                       {&e.lastDot, "lastDot", "I"},
                       {&e.firstAcci, "firstAcci", "I"},
                       {&e.noteReports, "noteReports", notes.c_str()},
                       {&e.attach, "attach", attached.c_str()},
                       {&e.attachCount, "attachCount", "I"},
                       {&e.versionValue, "versionValue", "I"}}) &&
           FillFields(env, n.cls,
                      {{&n.hval, "hval", "I"},
                       {&n.noteStart, "noteStart", "I"},
                       {&n.noteWidth, "noteWidth", "S"},
                       {&n.noteID, "noteID", "S"},
                       {&n.attach, "attach", attached.c_str()},
                       {&n.attachCount, "attachCount", "I"}}) &&
           FillFields(env, mm.cls,
                      {{&mm.ssys, "ssys", "S"},
                       {&mm.iu, "iu", "S"},
                       {&mm.slot, "slot", "S"},
                       {&mm.horzPercent, "horzPercent", "I"},
                       {&mm.meWidth, "meWidth", "S"},
                       {&mm.scaleWidth, "scaleWidth", "S"},
                       {&mm.percent, "percent", "I"},
                       {&mm.lperc, "lperc", "I"},
                       {&mm.ssysTop, "ssysTop", "I"},
                       {&mm.fipTop, "fipTop", "I"},
                       {&mm.fipBottom, "fipBottom", "I"},
                       {&mm.fipTopStaffLine, "fipTopStaffLine", "I"},
                       {&mm.mePosAdj, "mePosAdj", "I"},
                       {&mm.frontRepWidth, "frontRepWidth", "S"},
                       {&mm.backRepWidth, "backRepWidth", "S"},
                       {&mm.barWidth, "barWidth", "S"},
                       {&mm.leftEdge, "leftEdge", "I"},
                       {&mm.attach, "attach", attached.c_str()},
                       {&mm.attachCount, "attachCount", "I"},
                       {&mm.top, "top", "I"},
                       {&mm.left, "left", "I"},
                       {&mm.bottom, "bottom", "I"},
                       {&mm.right, "right", "I"},
                       {&mm.topStaffLine, "topStaffLine", "I"},
                       {&mm.versionValue, "versionValue", "I"}}) &&
           FillFields(
               env, r.cls,
               {{&r.top, "top", "I"}, {&r.left, "left", "I"}, {&r.right, "right", "I"}, {&r.bottom, "bottom", "I"}}) &&
           FillFields(env, a.cls,
                      {{&a.tagValue, "tagValue", "I"},
                       {&a.id, "id", "I"},
                       {&a.flags, "flags", "I"},
                       {&a.x, "x", "I"},
                       {&a.y, "y", "I"},
                       {&a.cpx, "cpx", "I"},
                       {&a.cpy, "cpy", "I"}});
}

// VespoSlot and K2Slot both have bank and slotIndex, but each class gets its own IDs, since an ID
// found on one class must not be used on an object of an unrelated one.
bool FillSlots(JNIEnv* env) {
    VespoSlotMembers& v = javaCaches.vespoSlot;
    K2SlotMembers& k = javaCaches.k2Slot;
    v.cls = FindPackageClass(env, "VespoSlot");
    k.cls = v.cls ? FindPackageClass(env, "K2Slot") : nullptr;
    constexpr char kString[] = "Ljava/lang/String;";
    return k.cls &&
           FillFields(env, v.cls,
                      {{&v.bank, "bank", "I"},
                       {&v.slotIndex, "slotIndex", "I"},
                       {&v.versionValue, "versionValue", "I"},
                       {&v.result, "result", "I"},
                       {&v.inputMidiChannel, "inputMidiChannel", "I"},
                       {&v.outputAudioBus, "outputAudioBus", "I"},
                       {&v.bankID, "bankID", "I"},
                       {&v.productID, "productID", "I"},
                       {&v.categoryName, "categoryName", kString},
                       {&v.productName, "productName", kString},
                       {&v.vendorName, "vendorName", kString},
                       {&v.programName, "programName", kString}}) &&
           FillFields(env, k.cls,
                      {{&k.bank, "bank", "I"},
                       {&k.slotIndex, "slotIndex", "I"},
                       {&k.libraryID, "libraryID", "I"},
                       {&k.midiChannel, "midiChannel", "I"},
                       {&k.fileName, "fileName", kString}});
}

// Takes the handle by reference so that it can be nulled; a second release of the same member then
// does nothing. Classes that were never found are null and are skipped too. With a null env the
// handle is only forgotten.
void Release(JNIEnv* env, jclass& cls) {
    if (cls && env)
        env->DeleteGlobalRef(cls);
    cls = nullptr;
}

} // namespace

// Returns the object itself and not a copy. Resetting assigns into the same object, so a kept
// reference stays valid, but class handles or IDs copied out of it go stale on release.
JavaCaches& Java() {
    return javaCaches;
}

// Returns a global reference that the caller owns and must delete, or null with no exception
// pending from the class lookup. The name uses slashes, as in java/lang/String.
jclass FindGlobalClass(JNIEnv* env, const char* name) {
    // FindClass resolves names through the class loader of the calling Java code. On a natively
    // attached thread with no Java caller it falls back to the system loader, which may not know
    // the package's classes.
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    // A local reference ends when the native call returns to Java, so only a global one can be
    // kept in the cache.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    // Deleted at once because dozens of classes are looked up in one fill, and JNI guarantees room
    // for only 16 local references by default.
    env->DeleteLocalRef(local);
    return global;
}

// True means that every family was found. On false the families before the failing one remain
// filled, and ReleaseJavaCaches can clean up the partial state because it skips nulls. Release
// before filling again, since a second fill overwrites the global references without deleting
// them.
bool FillJavaCaches(JNIEnv* env) {
    return FillString(env) && FillFrameClasses(env) && FillTextClasses(env) && FillOtherFamily(env) &&
           FillDetailFamily(env) && FillEntryDetailFamily(env) && FillPrefsFamily(env) && FillHeader(env) &&
           FillClefDef(env) && FillMetricsFamily(env) && FillSlots(env);
}

// Needs an env for the current thread, because deleting global references goes through it.
// Afterwards nothing obtained through Java() may be used until the next fill.
void ReleaseJavaCaches(JNIEnv* env) {
    JavaCaches& c = javaCaches;
    // Holds the address of each member set through FindGlobalClass or FindPackageClass in this
    // file. A newly cached class must be added here, or the reset below drops its handle while the
    // global reference keeps the class loaded.
    for (jclass* cls : {&c.string.cls,
                        &c.tgf.cls,
                        &c.entry.cls,
                        &c.note.cls,
                        &c.tupletInfo.cls,
                        &c.tupletInfo.tuplet,
                        &c.region.region,
                        &c.region.point,
                        &c.vespoSlot.cls,
                        &c.k2Slot.cls,
                        &c.settings.settings,
                        &c.settings.settings77,
                        &c.rawText.cls,
                        &c.globals.cls,
                        &c.header.cls,
                        &c.header.stamp.cls,
                        &c.globals.clefDef,
                        &c.metrics.entry.cls,
                        &c.metrics.note.cls,
                        &c.metrics.measure.cls,
                        &c.metrics.rect.cls,
                        &c.metrics.attachment.cls,
                        &c.detail.cls,
                        &c.detail.stringClass,
                        &c.chord2010.cls,
                        &c.gfhold.cls,
                        &c.groupSpec.cls,
                        &c.learnedChord.cls,
                        &c.measureText.cls,
                        &c.midiExpression.cls,
                        &c.percussionNoteDef.cls,
                        &c.staffEnduction.cls,
                        &c.baselines.baseline,
                        &c.baselines.lyricBaseline,
                        &c.centerShape.cls,
                        &c.clefOctave.cls,
                        &c.keySymbolList.cls,
                        &c.fretboard.cls,
                        &c.measGraphic.cls,
                        &c.measureFloat.cls,
                        &c.ossiaAssign.cls,
                        &c.entryDetail.cls,
                        &c.prefs.cls})
        Release(env, *cls);
    // The three calls below cover the references that are held outside this list. They come before
    // the reset, which then clears the copies kept in other and shapeAdjust.
    ReleaseOtherClassCaches(env);
    ReleaseEntryDetailClasses(env);
    ReleasePrefsClasses(env);
    // Also wipes the field and method IDs, which mean nothing once their classes may be unloaded.
    // It has to be last, as the loop above still needs the handles.
    javaCaches = JavaCaches();
}

} // namespace xmlbridge
