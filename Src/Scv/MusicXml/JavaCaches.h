#pragma once
// The class references and field IDs of the converter's classes that the natives use, looked up once when the Java
// VM starts and read-only afterwards. A filler stops at the first class or member it cannot find and answers false;
// the start-up then fails.

#include <jni.h>

namespace xmlbridge {

// The package path of the converter's classes.
inline constexpr char kPackage[] = "com/velmora/scorvotools/";

struct StringMembers {
    jclass cls = nullptr;
    jmethodID fromBytes = nullptr;        // String(byte[])
    jmethodID fromBytesEncoded = nullptr; // String(byte[], String)
    jmethodID getBytes = nullptr;         // byte[] getBytes()
    jmethodID getBytesEncoded = nullptr;  // byte[] getBytes(String)
};

struct TgfMembers {
    jclass cls = nullptr;
    jfieldID iuList, staffSlot, inst, meas, layer, isMirror, frame, pent, numEntries, ptp, numTuplets, ptr,
        versionValue;
};

struct EntryMembers {
    jclass cls = nullptr;
    jfieldID exentry, entnum, dura, orgposi, ef, xef, numNotes, elldur, actdur, clef;
};

struct NoteMembers {
    jclass cls = nullptr;
    jfieldID exnote, tcd, alteration, noteID, flag;
};

struct TupletInfoMembers {
    jclass cls = nullptr;
    jfieldID stoff, enoff, logInci, tupPeriod, tpDef;
    jclass tuplet = nullptr;
    // The definition's fields in the order of the tuplet element, then endEnt.
    jfieldID definition[15];
    jfieldID endEnt;
};

struct RegionMembers {
    jclass region = nullptr;
    jfieldID start, end;
    jclass point = nullptr;
    jfieldID iuList, iuSlot, meas, duraPos;
};

// The record base classes and the key fields of each.
struct OtherMembers {
    jclass cls = nullptr;
    jfieldID cmper, inci, tagValue, versionValue;
    jclass stringClass = nullptr;
    jfieldID text, encoding;
    jclass fieldInfo = nullptr;
    jfieldID values;
};

// The smart-shape adjustment classes the details share with the Others records.
struct ShapeAdjustMembers {
    jclass endPoint = nullptr;
    jfieldID xoffset, yoffset, flag;
    jclass controlPoint = nullptr;
    jfieldID x1offset, y1offset, x2offset, y2offset, controlFlag;
};

struct DetailMembers {
    jclass cls = nullptr;
    jfieldID cmper1, cmper2, inci, tagValue, versionValue;
    jclass stringClass = nullptr;
    jfieldID text, encoding;
};

// The detail kinds copied so far.
struct GfholdMembers {
    jclass cls = nullptr;
    jfieldID clef, flag, clefPercent, frames, framePtr;
};
struct GroupSpecMembers {
    jclass cls = nullptr;
    // In the order of the record's words: startInst to customBarShape, then startMeas and endMeas.
    jfieldID fields[18];
};
struct StaffEnductionMembers {
    jclass cls = nullptr;
    jfieldID staffPercent;
};
struct ClefOctaveMembers {
    jclass cls = nullptr;
    jfieldID ocadds;
};
// A measure detail of int16 fields only, in the order of its record's words.
struct MeasureWordsMembers {
    jclass cls = nullptr;
    jfieldID fields[6];
};
// A placed graphic's eighteen words in the order of its record, and the picture file it shows.
inline constexpr int kGraphicWords = 18;
struct GraphicMembers {
    jclass cls = nullptr;
    jfieldID words[kGraphicWords];
    jfieldID filePath, fileType;
};
// A chord's words in the order of its record (the assignment's int32 horizontal position among them).
struct ChordMembers {
    jclass cls = nullptr;
    jfieldID fields[13];
};
struct FretboardMembers {
    jclass cls = nullptr;
    jfieldID numFrets, fretNum, fretFlags, numFretCells, numFretBarres, cellLocation, cellFingItems, barreFret,
        barreStrings;
};
struct BaselineMembers {
    jclass baseline = nullptr;
    jfieldID offset;
    jclass lyricBaseline = nullptr;
    jfieldID lyricNumber;
};
struct CenterShapeMembers {
    jclass cls = nullptr;
    jfieldID breakAdj1, breakAdj2, ctlPtAdj;
};
struct KeySymbolListMembers {
    jclass cls = nullptr;
    jfieldID string, encoding;
};
struct MidiExpressionMembers {
    jclass cls = nullptr;
    jfieldID eldur, status, data1, data2;
};
struct PercussionNoteDefMembers {
    jclass cls = nullptr;
    jfieldID midiNote, staffPos, closedNotehead, openNotehead;
};

struct EntryDetailMembers {
    jclass cls = nullptr;
    jfieldID entryNumber, inci, tagValue, versionValue;
};

struct PrefsMembers {
    jclass cls = nullptr;
    jfieldID prefNumber, tagValue, versionValue;
};

struct RawTextMembers {
    jclass cls = nullptr;
    jfieldID rawTextNumber, tagValue, versionValue, text, encoding, font, size, efx, red, green, blue, tracking,
        baselineShift, superscript, singleCaret;
};

struct GlobalsMembers {
    jclass cls = nullptr;
    jfieldID globalsNumber, tagValue, versionValue;
    jclass clefDef = nullptr;
    jfieldID adjust, clefCharNative, clefChar;
    // clefYdisp, baseAdjust, shapeID, font, size, efx, flag: the clef definition's words after its character.
    jfieldID values[7];
};

struct SettingsMembers {
    jclass settings = nullptr;
    jfieldID tagValue, values;
    jclass settings77 = nullptr;
    jfieldID partsPageHeight, partsPageWidth, partsPageScaling, partsLeftTop;
};

struct StampMembers {
    jclass cls = nullptr;
    jfieldID year, month, day, modifiedBy, mensorVersion, application, platform, appVersion, fileVersion;
};

struct HeaderMembers {
    jclass cls = nullptr;
    jfieldID type, copyright, status, title, composer, userCopyright, encoding;
    jfieldID stamps[3]; // created, modified, printed
    StampMembers stamp;
};

struct RectMembers {
    jclass cls = nullptr;
    jfieldID top, left, right, bottom;
};

struct AttachmentMembers {
    jclass cls = nullptr;
    jmethodID make = nullptr;
    jfieldID tagValue, id, flags, x, y, cpx, cpy;
};

struct NoteMetricsMembers {
    jclass cls = nullptr;
    jfieldID hval, noteStart, noteWidth, noteID, attach, attachCount;
};

struct EntryMetricsMembers {
    jclass cls = nullptr;
    jfieldID layer, mdur, symDur, numNotes, entryFlags, headRect, stemRect, secondsDivider, lastDot, firstAcci,
        noteReports, attach, attachCount, versionValue;
};

struct MeasureMetricsMembers {
    jclass cls = nullptr;
    jfieldID ssys, iu, slot, horzPercent, meWidth, scaleWidth, percent, lperc, ssysTop, fipTop, fipBottom,
        fipTopStaffLine, mePosAdj, frontRepWidth, backRepWidth, barWidth, leftEdge, attach, attachCount, top, left,
        bottom, right, topStaffLine, versionValue;
};

struct MetricsMembers {
    EntryMetricsMembers entry;
    NoteMetricsMembers note;
    RectMembers rect;
    MeasureMetricsMembers measure;
    AttachmentMembers attachment;
};

struct VespoSlotMembers {
    jclass cls = nullptr;
    jfieldID bank, slotIndex, versionValue, result, inputMidiChannel, outputAudioBus, bankID, productID, categoryName,
        productName, vendorName, programName;
};

struct K2SlotMembers {
    jclass cls = nullptr;
    jfieldID bank, slotIndex, libraryID, midiChannel, fileName;
};

struct JavaCaches {
    StringMembers string;
    TgfMembers tgf;
    EntryMembers entry;
    NoteMembers note;
    TupletInfoMembers tupletInfo;
    RegionMembers region;
    OtherMembers other;
    ShapeAdjustMembers shapeAdjust;
    DetailMembers detail;
    ChordMembers learnedChord;
    ChordMembers chord2010;
    GfholdMembers gfhold;
    GroupSpecMembers groupSpec;
    StaffEnductionMembers staffEnduction;
    ClefOctaveMembers clefOctave;
    FretboardMembers fretboard;
    BaselineMembers baselines;
    CenterShapeMembers centerShape;
    KeySymbolListMembers keySymbolList;
    MidiExpressionMembers midiExpression;
    PercussionNoteDefMembers percussionNoteDef;
    GraphicMembers measGraphic;
    MeasureWordsMembers ossiaAssign;
    MeasureWordsMembers measureText;
    MeasureWordsMembers measureFloat;
    EntryDetailMembers entryDetail;
    PrefsMembers prefs;
    SettingsMembers settings;
    RawTextMembers rawText;
    GlobalsMembers globals;
    HeaderMembers header;
    MetricsMembers metrics;
    VespoSlotMembers vespoSlot;
    K2SlotMembers k2Slot;
};

// The caches (empty until filled).
JavaCaches& Java();

// A global reference of the class, or null (a pending exception of the lookup cleared).
jclass FindGlobalClass(JNIEnv* env, const char* name);
// Fills every cache in the start-up order; false at the first class or member missing.
bool FillJavaCaches(JNIEnv* env);
// Deletes every global class reference the caches hold and empties them.
void ReleaseJavaCaches(JNIEnv* env);

} // namespace xmlbridge
