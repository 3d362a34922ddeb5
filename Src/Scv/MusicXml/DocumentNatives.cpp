// The document, part, path, menu and edit natives: each forwards to one plug-in API function, converts its
// strings and adapts its answer for older hosts by the host's release year.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStart.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/RecordCounts.h"

#include "Platform/Mfc/WinUser.h"

#include <string>

namespace xmlbridge {
namespace {

// The converter's view of the bridge's own version and platform.
constexpr jint kBridgeMajorVersion = 4;
constexpr jint kBridgeMinorVersion = 0;
constexpr char kPlatformName[] = "Windows";
// The text encoding this program's documents use, answered without asking.
constexpr jint kNewestTextEncoding = 2;
// Texts the host answers in buffers of the bridge.
constexpr int kNameUnits = 2048;
// Serves both as the size told to the host and as the limit when the answer is turned into a Java
// string.
constexpr int kRehearsalBytes = 1024;
// The path kind of the host's settings file.
constexpr uint32_t kSettingsFileKind = 2;
// The layer count reported for hosts before 2004, which are not asked.
constexpr int kLayerCount = 4;

// The year itself counts as included: Since(2012) holds for 2012 and later. The natives below use
// it to choose a text width or to skip a host call and give a fixed answer instead.
bool Since(int year) {
    return HostReleaseYear() >= year;
}

// Answers 1 without showing anything when the text cannot be converted; otherwise the host's
// answer, narrowed to a short.
jshort JNICALL alertMessage(JNIEnv* env, jclass, jint owner, jshort style, jint stringId, jstring text) {
    return Guarded<jshort>(1, [&]() -> jshort {
        HWND window = WindowOfValue(owner);
        // The step through uint16_t stops sign extension: a style of 0x8000 arrives from Java as
        // -32768 and must go on as 0x00008000, not as 0xFFFF8000.
        const auto type = static_cast<uint32_t>(static_cast<uint16_t>(style));
        if (Since(2012)) {
            // Stays empty when Java passed no text, so that a null text reaches the host as a null
            // pointer. A text that was given but failed to convert leaves early instead and is not
            // mistaken for a missing one.
            std::optional<std::u16string> wide;
            if (text && !(wide = JavaStringToUtf16(env, text)))
                return 1;
            return static_cast<jshort>(
                api::SX_AlertMessage_UTF16(window, type, stringId, wide ? wide->c_str() : nullptr, kBridgeVersion));
        }
        // The same rule for hosts before 2012, with 8-bit text and the version number that goes
        // with it.
        std::optional<std::string> bytes;
        if (text && !(bytes = JavaStringToBytes(env, text)))
            return 1;
        return static_cast<jshort>(
            api::SX_AlertMessage(window, type, stringId, bytes ? bytes->c_str() : nullptr, kVersion8BitText));
    });
}

// Makes the host call whatever the release year, unlike runMenu, which takes another way for hosts
// before 2004.
jboolean JNICALL executeMenuItem(JNIEnv*, jclass, jint command) {
    return Guarded<jboolean>(JNI_FALSE,
                             [&]() -> jboolean { return api::SX_ExecuteMenuItem(command, kBridgeVersion) != 0; });
}

// From 2004 on, wparam is the menu command and the window and lparam are ignored. Before that the
// command is sent to the window as a message, and the answer is true whatever the window replied,
// even when there was no window to send to.
jboolean JNICALL runMenu(JNIEnv*, jclass, jint window, jint wparam, jint lparam) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (Since(2004))
            return api::SX_ExecuteMenuItem(wparam, kBridgeVersion) != 0;
        // SendMessageW returns after the window has handled the command, so the menu action has
        // run by the time Java continues. wparam passes through uint32_t because WPARAM is 64 bits
        // wide in a 64-bit build: -1 then becomes 0xFFFFFFFF without its upper half being filled
        // with ones.
        if (HWND target = WindowOfValue(window))
            SendMessageW(target, WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(wparam)), lparam);
        return JNI_TRUE;
    });
}

// Answers 0 for hosts before 2003 without calling them.
jshort JNICALL getCurrentMensorDocument(JNIEnv*, jclass) {
    return Guarded<jshort>(0,
                           [] { return Since(2003) ? api::SX_GetCurrentMensorDocument(kBridgeVersion) : int16_t{0}; });
}

jshort JNICALL newMensorDocument(JNIEnv*, jclass) {
    return Guarded<jshort>(0, [] { return Since(2004) ? api::SX_NewMensorDocument(kBridgeVersion) : int16_t{0}; });
}

// False means either that the host is older than 2004 and was not called, or that it answered 0;
// the caller cannot tell the two apart. isMensorDocumentDirty works the same way.
jboolean JNICALL closeMensorDocument(JNIEnv*, jclass, jshort document) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2004) && api::SX_CloseMensorDocument(document, kBridgeVersion) != 0;
    });
}

jboolean JNICALL isMensorDocumentDirty(JNIEnv*, jclass, jshort document) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2004) && api::SX_IsMensorDocumentDirty(document, kBridgeVersion) != 0;
    });
}

void JNICALL setMensorDocumentDirty(JNIEnv*, jclass, jshort document, jboolean dirty) {
    // The int is a dummy result for Guarded and goes nowhere; the other void natives that use
    // Guarded do the same. On hosts before 2004 the request is dropped silently.
    Guarded<int>(0, [&] {
        if (Since(2004))
            api::SX_SetMensorDocumentDirty(document, dirty ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

// A path of the host into a 260-unit buffer: UTF-16 for the newest hosts, 8-bit text in the version given for older
// ones; null when the host has none.
template <class Ask> jstring HostPath(JNIEnv* env, uint32_t olderVersion, Ask&& ask) {
    // Ask takes an untyped buffer, so one lambda serves both text widths and the version passed
    // with it has to agree with the buffer's type. A change to either branch must keep that pair
    // together. Both buffers start zeroed, and their full length is passed on as the limit for the
    // conversion.
    if (Since(2012)) {
        char16_t wide[kPathUnits] = {};
        if (!ask(wide, kBridgeVersion))
            return nullptr;
        return NewJavaStringFromUtf16(env, wide, kPathUnits);
    }
    char narrow[kPathUnits] = {};
    if (!ask(narrow, olderVersion))
        return nullptr;
    return NewJavaString(env, narrow, kPathUnits);
}

jstring JNICALL getDocumentPath(JNIEnv* env, jclass, jshort document) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        // Hosts before 2003 are not asked; null is also the answer when the host reports no path,
        // so Java sees one value for both cases.
        if (!Since(2003))
            return nullptr;
        return HostPath(env, kVersion2008, [&](void* buffer, uint32_t version) {
            return api::SX_GetDocumentPath(document, buffer, version) != 0;
        });
    });
}

// The version for 8-bit paths: 2010 and 2011 give kVersion8BitText, 2009 gives kVersion2009, and
// earlier years give kVersion2008. From 2012 on the result has no effect, because HostPath then
// uses the wide buffer and kBridgeVersion.
uint32_t OlderPathVersion() {
    if (Since(2010))
        return kVersion8BitText;
    return Since(2009) ? kVersion2009 : kVersion2008;
}

jstring JNICALL getScorvoPath(JNIEnv* env, jclass, jshort kind) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (!Since(2003))
            return nullptr;
        return HostPath(env, OlderPathVersion(), [&](void* buffer, uint32_t version) {
            return api::SX_GetScorvoPath(static_cast<uint32_t>(kind), buffer, version) != 0;
        });
    });
}

jstring JNICALL getIniFileName(JNIEnv* env, jclass) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        // Here a host before 2003 yields an empty string, where getDocumentPath and getScorvoPath
        // yield null. From 2003 on, null can still come back when the host has no path, so callers
        // must expect both.
        if (!Since(2003))
            return NewJavaString(env, "");
        return HostPath(env, kBridgeVersion, [&](void* buffer, uint32_t version) {
            return api::SX_GetScorvoPath(kSettingsFileKind, buffer, version) != 0;
        });
    });
}

// The common body of the four natives below, which differ just in the file they name.
jstring ConverterPath(JNIEnv* env, ConverterFile file) {
    return Guarded<jstring>(nullptr, [&] { return NewJavaString(env, ConverterFilePath(file)); });
}
jstring JNICALL getPartwiseDtdPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::PartwiseDtd);
}
jstring JNICALL getTimewiseDtdPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::TimewiseDtd);
}
jstring JNICALL getTimepartXslPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::TimepartXsl);
}
jstring JNICALL getTo10XslPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::To10Xsl);
}

jint JNICALL scorvoVersion(JNIEnv*, jclass) {
    // Reports the host's interface version, not its release year; the year checks in these natives
    // do not use this number.
    return static_cast<jint>(HostInterfaceVersion());
}
jint JNICALL sxtVersion(JNIEnv*, jclass) {
    return kHostEditionCode;
}
jstring JNICALL scorvoPlatform(JNIEnv* env, jclass) {
    return Guarded<jstring>(nullptr, [&] { return NewJavaString(env, kPlatformName); });
}
jint JNICALL getMajorVersion(JNIEnv*, jclass) {
    return kBridgeMajorVersion;
}
jint JNICALL getMinorVersion(JNIEnv*, jclass) {
    return kBridgeMinorVersion;
}
// Does nothing, but has to stay in the table below: a Java call to a native method without an
// implementation throws UnsatisfiedLinkError.
void JNICALL allowBreak(JNIEnv*, jclass) {}

jshort JNICALL getPdkMaxLayers(JNIEnv*, jclass) {
    return Guarded<jshort>(kLayerCount, [] {
        return static_cast<jshort>(Since(2004) ? api::SX_GetMaxLayers(kBridgeVersion) : kLayerCount);
    });
}

jint JNICALL getMeasureDuration(JNIEnv*, jclass, jshort staff, jshort measure) {
    return Guarded<jint>(0, [&] {
        // The host takes the measure first and the staff second, the reverse of the Java order.
        // The casts undo the sign of a Java short: measure 40000 arrives as -25536 and goes on as
        // 40000 again.
        return api::SX_GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff), kBridgeVersion);
    });
}

jint JNICALL getTextEncoding(JNIEnv*, jclass) {
    // Three cases by year: 2012 and later get the constant, 2009 to 2011 are asked, and anything
    // older gets -1.
    return Guarded<jint>(-1, [] {
        if (Since(2012))
            return kNewestTextEncoding;
        return Since(2009) ? api::SX_GetTextEncoding(kBridgeVersion) : -1;
    });
}

jshort JNICALL getPlaybackSystem(JNIEnv*, jclass) {
    // Reading works from 2009 on, but setPlaybackSystem acts from 2012 on. On hosts of 2009 to
    // 2011 a value set from Java is therefore dropped, and a later read still gives the host's own
    // value.
    return Guarded<jshort>(
        0, [] { return static_cast<jshort>(Since(2009) ? api::SX_GetPlaybackSystem(kBridgeVersion) : 0); });
}

void JNICALL setPlaybackSystem(JNIEnv*, jclass, jshort system, jboolean flag) {
    Guarded<int>(0, [&] {
        if (Since(2012))
            api::SX_SetPlaybackSystem(system, flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL getCurrentPartID(JNIEnv*, jclass) {
    // The part natives start at 2008. On older hosts the three that return a number answer -1,
    // setCurrentPartID does nothing and getPartName gives an empty string.
    return Guarded<jshort>(-1, [] { return Since(2008) ? api::SX_GetCurrentPartID(kBridgeVersion) : int16_t{-1}; });
}

void JNICALL setCurrentPartID(JNIEnv*, jclass, jshort part) {
    Guarded<int>(0, [&] {
        if (Since(2008))
            api::SX_SetCurrentPartID(part, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL getNextPartID(JNIEnv*, jclass, jshort part) {
    return Guarded<jshort>(
        -1, [&] { return static_cast<jshort>(Since(2008) ? api::SX_GetNextPartID(part, kBridgeVersion) : -1); });
}

jint JNICALL countParts(JNIEnv*, jclass) {
    return Guarded<jint>(-1, [] { return Since(2008) ? api::SX_CountParts(kBridgeVersion) : -1; });
}

jstring JNICALL getPartName(JNIEnv* env, jclass, jshort part) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        // The host hands back a pointer to its own text here instead of filling a buffer of the
        // bridge, and nothing in this native frees it. The limit of 2049 units is the longest
        // name, 2048, plus its terminator.
        if (Since(2012))
            return NewJavaStringFromUtf16(env, api::SX_GetPartName_UTF16(part, kBridgeVersion), kNameUnits + 1);
        if (Since(2008))
            return NewJavaString(env, api::SX_GetPartName(part, kVersion8BitText));
        return NewJavaString(env, "");
    });
}

jstring JNICALL autoNumberedName(JNIEnv* env, jclass, jshort text, jshort number, jboolean plain) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        // One unit longer than the size told to the host and zeroed beforehand, so a name that
        // fills all 2048 units still ends in a zero at index 2048.
        char16_t name[kNameUnits + 1] = {};
        if (api::SX_AutoNumberedName_UTF16(text, number, name, kNameUnits, plain ? 1 : 0, kBridgeVersion) == 0)
            return NewJavaString(env, "");
        return NewJavaStringFromUtf16(env, name, kNameUnits + 1);
    });
}

jstring JNICALL autoRehearsalInsert(JNIEnv* env, jclass, jshort expression, jshort measure, jshort number) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        char text[kRehearsalBytes] = {};
        // When the host answers 0 the buffer is ignored and Java gets an empty string, not null.
        // autoNumberedName treats that answer the same way.
        if (api::SX_AutoRehearsalInsert(expression, measure, number, text, kRehearsalBytes, kBridgeVersion) == 0)
            return NewJavaString(env, "");
        return NewJavaString(env, text, kRehearsalBytes);
    });
}

// Reads one end of a region. The field argument selects which point object to fetch from the
// region, while the four member IDs belong to the class of that point object and not to the
// region's. A null point object leaves the result all zeros.
PlugInMusicPoint PointOf(JNIEnv* env, jobject region, jfieldID field) {
    const RegionMembers& r = Java().region;
    PlugInMusicPoint point{};
    if (jobject object = env->GetObjectField(region, field)) {
        point.iuList = env->GetShortField(object, r.iuList);
        point.iuSlot = env->GetShortField(object, r.iuSlot);
        point.meas = env->GetShortField(object, r.meas);
        point.duraPos = env->GetIntField(object, r.duraPos);
        // A local reference otherwise lasts until the native returns to Java; setCurERegion comes
        // through here twice in one call.
        env->DeleteLocalRef(object);
    }
    return point;
}

void JNICALL setCurERegion(JNIEnv* env, jclass, jobject region) {
    Guarded<int>(0, [&] {
        // The null check has to come before PointOf, since JNI does not allow reading a field of a
        // null object. The host is tested for the function itself here rather than by release
        // year, and without it the call has no effect.
        if (!region || !api::SX_SetCurERegion.Available())
            return 0;
        const PlugInRegion record{PointOf(env, region, Java().region.start), PointOf(env, region, Java().region.end)};
        api::SX_SetCurERegion(&record, kBridgeVersion);
        return 0;
    });
}

void JNICALL scrollTo(JNIEnv*, jclass, jshort measure, jshort staff) {
    Guarded<int>(0, [&] {
        // Measure and staff keep their Java order here, unlike in getMeasureDuration.
        api::SX_ScrollTo(measure, staff, kBridgeVersion);
        return 0;
    });
}

void JNICALL updateLayout(JNIEnv*, jclass, jshort page, jboolean flag) {
    Guarded<int>(0, [&] {
        api::SX_UpdateLayout(page, flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jboolean JNICALL insertMeasures(JNIEnv*, jclass, jshort position, jshort count, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        // Hosts before 2006 are left unchanged and the answer is false.
        if (!Since(2006))
            return JNI_FALSE;
        // The importer makes room for measures it fills itself: the records alone, nothing moved or laid out anew.
        if (api::SX_InsertMeasureRecords.Available())
            return api::SX_InsertMeasureRecords(position, count, kBridgeVersion) != 0;
        // Reached when the host lacks the call that inserts records alone. The flag matters on
        // this path and is ignored on the other.
        return api::SX_InsertMeasures(position, count, flag ? 1 : 0, kBridgeVersion) != 0;
    });
}

jboolean JNICALL deleteMeasures(JNIEnv*, jclass, jshort first, jshort count, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2006) && api::SX_DeleteMeasures(first, count, flag ? 1 : 0, kBridgeVersion) != 0;
    });
}

jint JNICALL startScorvoEdit(JNIEnv* env, jclass, jstring caption) {
    return Guarded<jint>(0, [&] {
        // A caption is optional, and a failed conversion does not stop the edit: it starts with a
        // null caption, just as if none had been given.
        const std::optional<std::string> text = caption ? JavaStringToBytes(env, caption) : std::nullopt;
        // A failed conversion may leave a Java exception pending. Left in place, it would be
        // thrown in Java as soon as this native returned, although the edit had started.
        // ExceptionClear does nothing when no exception is pending.
        if (caption && !text)
            env->ExceptionClear();
        return static_cast<jint>(api::SX_StartScorvoEdit(text ? text->c_str() : nullptr, kVersion8BitText));
    });
}

jboolean JNICALL endScorvoEdit(JNIEnv*, jclass) {
    return Guarded<jboolean>(JNI_FALSE, []() -> jboolean { return api::SX_EndScorvoEdit(kBridgeVersion) != 0; });
}

void JNICALL cancelScorvoEdit(JNIEnv*, jclass) {
    Guarded<int>(0, [] {
        api::SX_CancelScorvoEdit(kBridgeVersion);
        return 0;
    });
}

// The region is a host address the converter cannot have been given: only 0 (the whole document) is taken.
jint JNICALL startMassEdit(JNIEnv*, jclass, jint region, jint total) {
    return Guarded<jint>(0, [&] {
        // Any other value answers 0 without a host call; for 0 the host is given a null region.
        if (region != 0)
            return jint{0};
        return static_cast<jint>(api::SX_StartMassEdit(nullptr, total, kBridgeVersion));
    });
}

jboolean JNICALL massEditProgress(JNIEnv*, jclass, jint handle, jshort a, jshort b, jshort c, jshort d) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        // The handle is the number startMassEdit returned. Java has no unsigned int, so one with
        // its top bit set looks negative there: 0x80000001 shows as -2147483647, and the cast
        // restores it. endMassEdit does the same.
        return api::SX_MassEditProgress(static_cast<uint32_t>(handle), a, b, c, d, kBridgeVersion) != 0;
    });
}

void JNICALL endMassEdit(JNIEnv*, jclass, jint handle, jboolean flag) {
    Guarded<int>(0, [&] {
        api::SX_EndMassEdit(static_cast<uint32_t>(handle), flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL countInstruments(JNIEnv*, jclass, jshort list) {
    // The count comes from a helper shared through RecordCounts.h, not from a host function called
    // here; countItems is built the same way.
    return Guarded<jshort>(-1, [&] { return CountListStaves(list); });
}

jshort JNICALL countItems(JNIEnv*, jclass, jshort kind) {
    return Guarded<jshort>(-1, [&] { return CountRecordsOfKind(kind); });
}

jshort JNICALL instToSlot(JNIEnv*, jclass, jshort staff, jshort list) {
    return Guarded<jshort>(0, [&] { return api::SX_InstToSlot(staff, list, kBridgeVersion); });
}

jshort JNICALL slotToInst(JNIEnv*, jclass, jshort slot, jshort list) {
    return Guarded<jshort>(0, [&] { return api::SX_SlotToInst(slot, list, kBridgeVersion); });
}

} // namespace

// The table that ties each Java method to its function. JNI finds the Java method by name and
// signature together, so both must match the Java declaration exactly. The signature lists the
// parameters after JNIEnv and jclass: (SSZ)Z for insertMeasures means two shorts and a boolean,
// returning a boolean. A new native needs its function above and an entry here, and a changed
// parameter type must be changed in the function, the entry and the Java class together.
std::vector<JNINativeMethod> DocumentNatives() {
    return {
        Native("alertMessage", "(ISILjava/lang/String;)S", alertMessage),
        Native("endMassEdit", "(IZ)V", endMassEdit),
        Native("executeMenuItem", "(I)Z", executeMenuItem),
        Native("getCurrentMensorDocument", "()S", getCurrentMensorDocument),
        Native("getDocumentPath", "(S)Ljava/lang/String;", getDocumentPath),
        Native("getScorvoPath", "(S)Ljava/lang/String;", getScorvoPath),
        Native("getPdkMaxLayers", "()S", getPdkMaxLayers),
        Native("getMeasureDuration", "(SS)I", getMeasureDuration),
        Native("instToSlot", "(SS)S", instToSlot),
        Native("massEditProgress", "(ISSSS)Z", massEditProgress),
        Native("slotToInst", "(SS)S", slotToInst),
        Native("startMassEdit", "(II)I", startMassEdit),
        Native("updateLayout", "(SZ)V", updateLayout),
        Native("countInstruments", "(S)S", countInstruments),
        Native("countItems", "(S)S", countItems),
        Native("scorvoVersion", "()I", scorvoVersion),
        Native("getIniFileName", "()Ljava/lang/String;", getIniFileName),
        Native("sxtVersion", "()I", sxtVersion),
        Native("scorvoPlatform", "()Ljava/lang/String;", scorvoPlatform),
        Native("allowBreak", "()V", allowBreak),
        Native("runMenu", "(III)Z", runMenu),
        Native("cancelScorvoEdit", "()V", cancelScorvoEdit),
        Native("endScorvoEdit", "()Z", endScorvoEdit),
        Native("startScorvoEdit", "(Ljava/lang/String;)I", startScorvoEdit),
        Native("getMajorVersion", "()I", getMajorVersion),
        Native("getMinorVersion", "()I", getMinorVersion),
        Native("scrollTo", "(SS)V", scrollTo),
        Native("newMensorDocument", "()S", newMensorDocument),
        Native("closeMensorDocument", "(S)Z", closeMensorDocument),
        Native("isMensorDocumentDirty", "(S)Z", isMensorDocumentDirty),
        Native("setMensorDocumentDirty", "(SZ)V", setMensorDocumentDirty),
        Native("getPartwiseDtdPath", "()Ljava/lang/String;", getPartwiseDtdPath),
        Native("getTimewiseDtdPath", "()Ljava/lang/String;", getTimewiseDtdPath),
        Native("getTimepartXslPath", "()Ljava/lang/String;", getTimepartXslPath),
        Native("getTo10XslPath", "()Ljava/lang/String;", getTo10XslPath),
        Native("insertMeasures", "(SSZ)Z", insertMeasures),
        Native("deleteMeasures", "(SSZ)Z", deleteMeasures),
        Native("getCurrentPartID", "()S", getCurrentPartID),
        Native("setCurrentPartID", "(S)V", setCurrentPartID),
        Native("getNextPartID", "(S)S", getNextPartID),
        Native("countParts", "()I", countParts),
        Native("setCurERegion", "(Lcom/velmora/scorvotools/ERegion;)V", setCurERegion),
        Native("getTextEncoding", "()I", getTextEncoding),
        Native("autoRehearsalInsert", "(SSS)Ljava/lang/String;", autoRehearsalInsert),
        Native("getPlaybackSystem", "()S", getPlaybackSystem),
        Native("setPlaybackSystem", "(SZ)V", setPlaybackSystem),
        Native("autoNumberedName", "(SSZ)Ljava/lang/String;", autoNumberedName),
        Native("getPartName", "(S)Ljava/lang/String;", getPartName),
    };
}

} // namespace xmlbridge
