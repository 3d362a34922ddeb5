// The copy routines of the document's preferences: chord, fretboard, default-font, general, layer, music-character
// and tuplet settings, loaded and saved whole under their preference number. Each kind is a table of its record's
// fields by layout, with the conversion each field needs between its Java type and its stored width.

#include "Scv/MusicXml/PrefsCopies.h"
#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>
#include <string>
#include <vector>

namespace xmlbridge {
namespace {

// A tag selects the kind in PrefsKindOf and goes unchanged to the host's load and save calls. Tags
// must differ from each other, since the lookup stops at the first match.
constexpr uint32_t kChordPrefsTag = 0x70666370;
constexpr uint32_t kDefaultFontPrefsTag = 0x70666466;
constexpr uint32_t kFretboardPrefsTag = 0x70664642;
constexpr uint32_t kGeneralPrefsTag = 0x70666770;
constexpr uint32_t kLayerPrefsTag = 0x70664C41;
constexpr uint32_t kMusicCharsPrefsTag = 0x70666D63;
constexpr uint32_t kTupletPrefsTag = 0x70665450;
// Goes to the host as the record version with the 16-bit music character layout, where the newer
// layout sends kBridgeVersion.
constexpr uint32_t kOlderMusicCharsVersion = 0x10000000;
// Size of the stack buffer for each load and save, so no layout may be larger. The newer music
// characters fill it exactly: 65 * 4 + 4 + 27 * 2 + 2 = 320. One more field there means raising
// this too.
constexpr int32_t kPrefsMostBytes = 320;

// How a Java field travels: int16 (short), int32 (int), a 16-bit flag (boolean), a byte from a short (0 to 255 back)
// or a 32-bit word from a short (sign-extended out, the low half back).
enum class Notation { Int16, Int32, Flag16, Int8FromShort, Int32FromShort };

// The signature has to match the Java field's declared type or the field lookup fails. The three
// notations left to the default are all shorts in Java, whatever their stored width; a new
// notation on another Java type needs its own case.
const char* PrefsSignatureOf(Notation notation) {
    switch (notation) {
    case Notation::Int32:
        return "I";
    case Notation::Flag16:
        return "Z";
    default:
        return "S";
    }
}

// One Java field and its place in the stored record, with the offset counted in bytes from the
// record's start.
struct PrefsField {
    std::string name;
    int offset;
    Notation notation;
    // Null until CachePrefsFieldIds has run, which has to come before any load or save.
    jfieldID id = nullptr;
};

// One stored form of a kind: the converter versions it serves, the version and size told to the
// host, and the fields in it.
struct PrefsLayout {
    uint32_t from; // the versionValue (unsigned) from which this layout serves; layouts in falling order
    uint32_t version;
    int32_t size;
    std::vector<PrefsField> fields;
    std::string zeroed; // a field of the kind this layout lacks, set to 0 by a load
    // Stays null when the layout lacks nothing; TakePrefs tests this to decide whether there is a
    // field to clear.
    jfieldID zeroedId = nullptr;
};

// A Java class, its tag and its stored forms, newest first.
struct PrefsKind {
    const char* className;
    uint32_t tag;
    std::vector<PrefsLayout> layouts;
    // A global reference held by this table: CachePrefsFieldIds sets it and ReleasePrefsClasses
    // gives it back.
    jclass cls = nullptr;
};

// The int16 words of a run of names from an offset.
void Words(std::vector<PrefsField>& fields, int offset, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        fields.push_back({name, offset, Notation::Int16});
        // Names are placed by position alone, so their order is the record's order. Four names
        // from offset 3 land at 3, 5, 7 and 9 and end at 11.
        offset += 2;
    }
}

// For kinds with one stored form: from is 0, which every unsigned versionValue reaches.
PrefsLayout Single(int32_t size, std::vector<PrefsField> fields) {
    return {0, kBridgeVersion, size, std::move(fields), {}};
}

PrefsLayout GeneralLayout() {
    std::vector<PrefsField> f;
    const auto flag = [&](const char* name, int offset) { f.push_back({name, offset, Notation::Flag16}); };
    const auto word = [&](const char* name, int offset) { f.push_back({name, offset, Notation::Int16}); };
    word("xpandMins", 0);
    flag("noVoice2", 2);
    flag("softEbeats", 4);
    flag("tdialCap", 6);
    flag("captureVelocity", 8);
    flag("captureDurations", 10);
    flag("mexprCap", 12);
    word("resolution", 14);
    word("fqMode", 16);
    word("notUsed", 18);
    word("fqTemper", 20);
    word("splitKeyNumber", 22);
    flag("allowPartialMeasures", 24);
    word("rebarStopFlags", 26);
    flag("rebeamOnRebar", 28);
    word("unitsOfMeasurement", 30);
    // A short in Java but four bytes in the record, 32 to 35, which is why the next flag starts at
    // 36 and not at 34.
    f.push_back({"undoEnabled", 32, Notation::Int32FromShort});
    flag("rebarWhenTimeSigChanged", 36);
    word("pitchRepresentationType", 38);
    word("pitchRepresentationValue", 40);
    // Eleven flags of two bytes run from 42 to 64, exactly the size given to Single. Inserting a
    // name shifts all that follow it.
    int offset = 42;
    for (const char* name :
         {"showDefaultStaffNames", "showDefaultGroupNames", "recalcSystems", "recalcMeasures",
          "recalcRetainFrozenMeasures", "recalcRespaceMeas", "recalcAuto", "useFloatQuantInEntryMover",
          "allowRedrawInterrupt", "redrawActiveWindowOnly", "dottedRestsAreLegal"}) {
        flag(name, offset);
        offset += 2;
    }
    return Single(64, std::move(f));
}

// The music characters by slot; the older layout holds the first 52 as 16-bit characters.
const char* const kMusicChars[] = {"QuartHead",
                                   "HalfHead",
                                   "WholeHead",
                                   "DwholeHead",
                                   "OteRest",
                                   "SxRest",
                                   "TRest",
                                   "SRest",
                                   "ERest",
                                   "QRest",
                                   "HRest",
                                   "WRest",
                                   "DwRest",
                                   "DefMeasRest",
                                   "FlgUp",
                                   "FlgDn",
                                   "Flg2Up",
                                   "Flg2Dn",
                                   "Flg16Up",
                                   "Flg16Dn",
                                   "FlgStUp",
                                   "FlgStDn",
                                   "Natural",
                                   "Flat",
                                   "Sharp",
                                   "DblFlat",
                                   "DblSharp",
                                   "PNatural",
                                   "PFlat",
                                   "PSharp",
                                   "PDblFlat",
                                   "PDblSharp",
                                   "ChordNatural",
                                   "ChordFlat",
                                   "ChordSharp",
                                   "ChordDflat",
                                   "ChordDsharp",
                                   "KeysigNatural",
                                   "KeysigFlat",
                                   "KeysigSharp",
                                   "KeysigDblFlat",
                                   "KeysigDblSharp",
                                   "SlashBar",
                                   "QuartSlash",
                                   "HalfSlash",
                                   "WholeSlash",
                                   "DwholeSlash",
                                   "OneBarRepeat",
                                   "TwoBarRepeat",
                                   "Dot",
                                   "ForRepDot",
                                   "PlusForTimeSig",
                                   "RestLonga",
                                   "TimeSigPlusParts",
                                   "TimeSigAbrvCommon",
                                   "TimeSigAbrvCut",
                                   "TimeSigAbrvCommonParts",
                                   "TimeSigAbrvCutParts",
                                   "BackRepeatDot",
                                   "EightVaUp",
                                   "EightVbDown",
                                   "FifteenMaUp",
                                   "FifteenMbDown",
                                   "TrillChar",
                                   "WiggleChar"};
constexpr int kNewerMusicChars = 65;
// The older record ends its characters with PlusForTimeSig, slot 51. A name inserted before that
// point would move the slots of both layouts.
constexpr int kOlderMusicChars = 52;
// Keeps the loop in MusicCharsLayout inside the array and catches a dropped or added name, but not
// two names swapped.
static_assert(std::size(kMusicChars) == kNewerMusicChars);
// Stored in this order, one 16-bit word each, in both layouts.
const char* const kMusicMetrics[] = {
    "drop8thRest",        "drop16thRest",      "drop32ndRest",  "drop64thRest", "drop128thRest", "flgUpHadj",
    "flgDnHadj",          "flg2UpHadj",        "flg2DnHadj",    "flg16UpHadj",  "flg16DnHadj",   "flgStUpHadj",
    "flgStDnHadj",        "flgUpVadj",         "flgDnVadj",     "flg2UpVadj",   "flg2DnVadj",    "flg16UpVadj",
    "flg16DnVadj",        "flgStUpVadj",       "flgStDnVadj",   "uFlagSepar",   "uFlagExtra",    "quartSlashLift",
    "quartSlashStemLift", "halfSlashStemLift", "twoMeasNumLift"};

// Both layouts share one sequence: characters, a 32-bit stem lift, 27 metric words and a flag.
// Only the number, width and name prefix of the characters differ, and every later offset follows
// from them. Newer: the stem lift is at 260, the metrics at 264, the flag at 318, size 320. Older:
// 104, 108, 162 and 164.
PrefsLayout MusicCharsLayout(bool newer) {
    std::vector<PrefsField> f;
    const int chars = newer ? kNewerMusicChars : kOlderMusicChars;
    const int width = newer ? 4 : 2;
    for (int slot = 0; slot < chars; ++slot)
        f.push_back({std::string(newer ? "sym" : "symNative") + kMusicChars[slot], slot * width,
                     newer ? Notation::Int32 : Notation::Int16});
    int offset = chars * width;
    f.push_back({"defStemLift", offset, Notation::Int32});
    offset += 4;
    for (const char* name : kMusicMetrics) {
        f.push_back({name, offset, Notation::Int16});
        offset += 2;
    }
    f.push_back({"straightFlags", offset, Notation::Flag16});
    return {newer ? kBridgeVersion : 0, newer ? kBridgeVersion : kOlderMusicCharsVersion, offset + 2, std::move(f), {}};
}

// Fifteen words make 30 bytes in both layouts. Only the fifth, at offset 8, differs: it holds
// tuplFlag in the newer record and endEnt in the older. The one a layout lacks is named as zeroed,
// so a load clears it; a save leaves it out of the record.
PrefsLayout TupletLayout(bool newer) {
    std::vector<PrefsField> f;
    Words(f, 0,
          {"tupNum", "tupSymDur", "refNum", "refDur", newer ? "tuplFlag" : "endEnt", "tupOffX", "tupOffY", "brackOffX",
           "brackOffY", "flag", "leftHookLen", "leftHookExt", "rightHookLen", "rightHookExt", "slope"});
    return {newer ? kNewerTupletFrom : 0, newer ? kBridgeVersion : kOlderTupletVersion, 30, std::move(f),
            newer ? "endEnt" : "tuplFlag"};
}

// Built on the first call, so it is ready even when kPrefsRegistrations asks for it during static
// initialisation. The reference is mutable because the classes and field ids are filled in later,
// and all callers share that one table.
std::vector<PrefsKind>& PrefsKinds() {
    static std::vector<PrefsKind> kinds = [] {
        std::vector<PrefsKind> k;
        // This record is packed: one byte, then a flag at the odd offset 1, then words from 3, 11
        // bytes in all. Aligning the offsets would break the stored form.
        std::vector<PrefsField> chord{{"chordStyle", 0, Notation::Int8FromShort},
                                      {"useSimpleChordSpelling", 1, Notation::Flag16}};
        Words(chord, 3, {"defChordAlignment", "sharpLift", "flatLift", "naturalLift"});
        k.push_back({"ChordPrefs", kChordPrefsTag, {Single(11, std::move(chord))}});
        std::vector<PrefsField> fretboard{{"showFretboards", 0, Notation::Flag16}};
        Words(fretboard, 2, {"defFretStyle", "defFretInst"});
        k.push_back({"FretboardPrefs", kFretboardPrefsTag, {Single(6, std::move(fretboard))}});
        std::vector<PrefsField> font;
        Words(font, 0, {"font", "size", "efx"});
        k.push_back({"DefaultFontPrefs", kDefaultFontPrefsTag, {Single(6, std::move(font))}});
        k.push_back({"GeneralPrefs", kGeneralPrefsTag, {GeneralLayout()}});
        std::vector<PrefsField> layer;
        Words(layer, 0, {"restOffset", "flag"});
        k.push_back({"LayerPrefs", kLayerPrefsTag, {Single(4, std::move(layer))}});
        // The newer layout must stand first. PrefsLayoutOf takes the first one whose from is
        // reached, and an older layout starting at 0 would match every converter.
        k.push_back({"TupletPrefs", kTupletPrefsTag, {TupletLayout(true), TupletLayout(false)}});
        k.push_back({"MusicCharsPrefs", kMusicCharsPrefsTag, {MusicCharsLayout(true), MusicCharsLayout(false)}});
        return k;
    }();
    return kinds;
}

// Gives null for a tag outside the table. Load and save use the result directly, which holds
// because they are registered only for tags taken from this table.
PrefsKind* PrefsKindOf(uint32_t tag) {
    for (PrefsKind& kind : PrefsKinds())
        if (kind.tag == tag)
            return &kind;
    return nullptr;
}

// The Java int is compared as unsigned, so a versionValue with its top bit set, negative in Java,
// counts as a very high version and gets the newest layout. Each kind's last layout starts at 0,
// so the loop finds a match.
const PrefsLayout& PrefsLayoutOf(const PrefsKind& kind, JNIEnv* env, jobject prefs) {
    const auto value = static_cast<uint32_t>(env->GetIntField(prefs, Java().prefs.versionValue));
    for (const PrefsLayout& layout : kind.layouts)
        if (value >= layout.from)
            return layout;
    return kind.layouts.back();
}

// The key block {preference number, 0} in the 8 bytes the program's record calls read.
OthersKey PrefsKeyOf(int16_t number) {
    return {number, 0, 0};
}

// Copies bytes instead of storing through a typed pointer, because fields can lie at odd offsets,
// such as the chord words from 3.
void PutPrefs(unsigned char* at, const void* value, size_t n) {
    std::memcpy(at, value, n);
}

// Writes the Java fields into the record, the reverse of TakePrefs; the two switches must convert
// alike or a load and save would change values. The fields of each layout cover its whole size, so
// a save need not read the stored record first to keep other bytes.
void FillPrefs(JNIEnv* env, jobject prefs, const PrefsLayout& layout, unsigned char* record) {
    for (const PrefsField& field : layout.fields) {
        unsigned char* at = record + field.offset;
        switch (field.notation) {
        case Notation::Int16: {
            const int16_t v = env->GetShortField(prefs, field.id);
            PutPrefs(at, &v, sizeof v);
            break;
        }
        case Notation::Int32: {
            const int32_t v = env->GetIntField(prefs, field.id);
            PutPrefs(at, &v, sizeof v);
            break;
        }
        case Notation::Flag16: {
            // Only 1 or 0 is written, so a flag stored with another non-zero value becomes 1 after
            // a load and a save.
            const int16_t v = env->GetBooleanField(prefs, field.id) ? 1 : 0;
            PutPrefs(at, &v, sizeof v);
            break;
        }
        // Only the low byte is kept: 200 is stored as 200, but 300 becomes 44.
        case Notation::Int8FromShort:
            *at = static_cast<unsigned char>(env->GetShortField(prefs, field.id) & 0xFF);
            break;
        case Notation::Int32FromShort: {
            // Widening a short keeps its sign, so -1 fills all four bytes with 0xFF.
            const int32_t v = env->GetShortField(prefs, field.id);
            PutPrefs(at, &v, sizeof v);
            break;
        }
        }
    }
}

// Sets the Java fields from a record the host has filled. Java fields outside the layout stay as
// they were, except the one named as zeroed.
void TakePrefs(JNIEnv* env, jobject prefs, const PrefsLayout& layout, const unsigned char* record) {
    for (const PrefsField& field : layout.fields) {
        const unsigned char* at = record + field.offset;
        switch (field.notation) {
        case Notation::Int16: {
            int16_t v = 0;
            std::memcpy(&v, at, sizeof v);
            env->SetShortField(prefs, field.id, v);
            break;
        }
        case Notation::Int32: {
            int32_t v = 0;
            std::memcpy(&v, at, sizeof v);
            env->SetIntField(prefs, field.id, v);
            break;
        }
        case Notation::Flag16: {
            int16_t v = 0;
            std::memcpy(&v, at, sizeof v);
            env->SetBooleanField(prefs, field.id, v != 0 ? JNI_TRUE : JNI_FALSE);
            break;
        }
        case Notation::Int8FromShort:
            // The byte is read as unsigned, so 200 comes back as 200 and not as -56.
            env->SetShortField(prefs, field.id, static_cast<int16_t>(*at));
            break;
        case Notation::Int32FromShort: {
            int32_t v = 0;
            std::memcpy(&v, at, sizeof v);
            // The upper half is dropped: a stored 70000 would arrive as 4464, while -1 stays -1.
            env->SetShortField(prefs, field.id, static_cast<int16_t>(v & 0xFFFF));
            break;
        }
        }
    }
    // Without this, an object used before would keep an old value in a field the loaded record
    // knows nothing about.
    if (layout.zeroedId)
        env->SetShortField(prefs, layout.zeroedId, 0);
}

// Loads one record into the Java object. The converter's versionValue picks the layout, and with
// it the size and version the host is asked for. Only the first part of the key counts, cut to 16
// bits. When the host returns 0 the result is false and the object's fields are untouched.
bool LoadPrefsRecord(JNIEnv* env, jobject prefs, const RecordKey& key, int32_t, uint32_t tag) {
    const PrefsKind* kind = PrefsKindOf(tag);
    const PrefsLayout& layout = PrefsLayoutOf(*kind, env, prefs);
    OthersKey block = PrefsKeyOf(static_cast<int16_t>(key.first));
    unsigned char record[kPrefsMostBytes] = {};
    // A local copy, since the host takes the size by address and the layout is shared and const.
    int32_t size = layout.size;
    if (api::SX_LoadEData(tag, &block, record, &size, layout.version) == 0)
        return false;
    TakePrefs(env, prefs, layout, record);
    // Taken from the block and not from the caller's key, because the host was given the block's
    // address; the object gets the number the block holds after the call.
    env->SetShortField(prefs, Java().prefs.prefNumber, block.cmper);
    return true;
}

// Takes the number from the object itself, where a load has put it, and picks the layout the same
// way as a load, so a record goes back in the form it was read in as long as versionValue is
// unchanged.
bool SavePrefsRecord(JNIEnv* env, jobject prefs, uint32_t tag) {
    const PrefsKind* kind = PrefsKindOf(tag);
    const PrefsLayout& layout = PrefsLayoutOf(*kind, env, prefs);
    OthersKey block = PrefsKeyOf(env->GetShortField(prefs, Java().prefs.prefNumber));
    unsigned char record[kPrefsMostBytes] = {};
    FillPrefs(env, prefs, layout, record);
    return api::SX_SaveEData(tag, &block, record, layout.size, layout.version) != 0;
}

// A failed lookup leaves a Java exception pending, under which most JNI calls are not allowed. It
// is cleared here and the caller sees only null.
jfieldID FieldId(JNIEnv* env, jclass cls, const std::string& name, const char* signature) {
    jfieldID id = env->GetFieldID(cls, name.c_str(), signature);
    if (!id)
        env->ExceptionClear();
    return id;
}

// Every field of a kind's layouts (and the field a layout lacks) on its class; false at the first one missing.
bool FillKind(JNIEnv* env, PrefsKind& kind) {
    for (PrefsLayout& layout : kind.layouts) {
        for (PrefsField& field : layout.fields)
            if (!(field.id = FieldId(env, kind.cls, field.name, PrefsSignatureOf(field.notation))))
                return false;
        // Looked up as a short because TakePrefs clears it with SetShortField; a field of another
        // Java type could not be named as zeroed.
        if (!layout.zeroed.empty() && !(layout.zeroedId = FieldId(env, kind.cls, layout.zeroed, "S")))
            return false;
    }
    return true;
}

// All kinds share the same load and save routine; the tag passed to it tells them apart, so a new
// kind in PrefsKinds is registered without a change here.
struct PrefsRegistrations {
    PrefsRegistrations() {
        for (const PrefsKind& kind : PrefsKinds())
            RecordRoutinesRegistration(RecordFamily::Prefs,
                                       {kind.tag, nullptr, LoadPrefsRecord, SavePrefsRecord, nullptr});
    }
};
// Runs at static initialisation, before any Java class is known. Registering needs just the tags;
// classes and field ids come later through CachePrefsFieldIds.
const PrefsRegistrations kPrefsRegistrations;

} // namespace

// Has to succeed before load or save is used. It stops at the first missing class or field and
// keeps the references found so far, which ReleasePrefsClasses can then free.
bool CachePrefsFieldIds(JNIEnv* env) {
    std::vector<PrefsKind>& kinds = PrefsKinds();
    // The classes first, then their fields; the music characters last.
    for (PrefsKind& kind : kinds)
        if (kind.tag != kMusicCharsPrefsTag &&
            !(kind.cls = FindGlobalClass(env, (std::string(kPackage) + kind.className).c_str())))
            return false;
    for (PrefsKind& kind : kinds)
        if (kind.tag != kMusicCharsPrefsTag && !FillKind(env, kind))
            return false;
    // Never null, as the table always holds this kind.
    PrefsKind* chars = PrefsKindOf(kMusicCharsPrefsTag);
    chars->cls = FindGlobalClass(env, (std::string(kPackage) + chars->className).c_str());
    return chars->cls && FillKind(env, *chars);
}

// Works after a partly failed caching too, since kinds without a class are skipped. With a null
// env the references are only forgotten, not deleted. Clearing cls makes a second call harmless;
// the field ids remain but must not be used until the classes are cached again.
void ReleasePrefsClasses(JNIEnv* env) {
    for (PrefsKind& kind : PrefsKinds()) {
        if (kind.cls && env)
            env->DeleteGlobalRef(kind.cls);
        kind.cls = nullptr;
    }
}

} // namespace xmlbridge
