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
constexpr int kRehearsalBytes = 1024;
// The path kind of the host's settings file.
constexpr uint32_t kSettingsFileKind = 2;
constexpr int kLayerCount = 4;

bool Since(int year) {
    return HostReleaseYear() >= year;
}

jshort JNICALL AlertMessage(JNIEnv* env, jclass, jint owner, jshort style, jint stringId, jstring text) {
    return Guarded<jshort>(1, [&]() -> jshort {
        HWND window = WindowOfValue(owner);
        const auto type = static_cast<uint32_t>(static_cast<uint16_t>(style));
        if (Since(2012)) {
            std::optional<std::u16string> wide;
            if (text && !(wide = JavaStringToUtf16(env, text)))
                return 1;
            return static_cast<jshort>(
                api::SX_AlertMessage_UTF16(window, type, stringId, wide ? wide->c_str() : nullptr, kBridgeVersion));
        }
        std::optional<std::string> bytes;
        if (text && !(bytes = JavaStringToBytes(env, text)))
            return 1;
        return static_cast<jshort>(
            api::SX_AlertMessage(window, type, stringId, bytes ? bytes->c_str() : nullptr, kVersion8BitText));
    });
}

jboolean JNICALL ExecuteMenuItem(JNIEnv*, jclass, jint command) {
    return Guarded<jboolean>(JNI_FALSE,
                             [&]() -> jboolean { return api::SX_ExecuteMenuItem(command, kBridgeVersion) != 0; });
}

jboolean JNICALL RunMenu(JNIEnv*, jclass, jint window, jint wparam, jint lparam) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (Since(2004))
            return api::SX_ExecuteMenuItem(wparam, kBridgeVersion) != 0;
        if (HWND target = WindowOfValue(window))
            SendMessageW(target, WM_COMMAND, static_cast<WPARAM>(static_cast<uint32_t>(wparam)), lparam);
        return JNI_TRUE;
    });
}

jshort JNICALL GetCurrentMensorDocument(JNIEnv*, jclass) {
    return Guarded<jshort>(0,
                           [] { return Since(2003) ? api::SX_GetCurrentMensorDocument(kBridgeVersion) : int16_t{0}; });
}

jshort JNICALL NewMensorDocument(JNIEnv*, jclass) {
    return Guarded<jshort>(0, [] { return Since(2004) ? api::SX_NewMensorDocument(kBridgeVersion) : int16_t{0}; });
}

jboolean JNICALL CloseMensorDocument(JNIEnv*, jclass, jshort document) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2004) && api::SX_CloseMensorDocument(document, kBridgeVersion) != 0;
    });
}

jboolean JNICALL IsMensorDocumentDirty(JNIEnv*, jclass, jshort document) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2004) && api::SX_IsMensorDocumentDirty(document, kBridgeVersion) != 0;
    });
}

void JNICALL SetMensorDocumentDirty(JNIEnv*, jclass, jshort document, jboolean dirty) {
    Guarded<int>(0, [&] {
        if (Since(2004))
            api::SX_SetMensorDocumentDirty(document, dirty ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

// A path of the host into a 260-unit buffer: UTF-16 for the newest hosts, 8-bit text in the version given for older
// ones; null when the host has none.
template <class Ask> jstring HostPath(JNIEnv* env, uint32_t olderVersion, Ask&& ask) {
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

jstring JNICALL GetDocumentPath(JNIEnv* env, jclass, jshort document) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (!Since(2003))
            return nullptr;
        return HostPath(env, kVersion2008, [&](void* buffer, uint32_t version) {
            return api::SX_GetDocumentPath(document, buffer, version) != 0;
        });
    });
}

uint32_t OlderPathVersion() {
    if (Since(2010))
        return kVersion8BitText;
    return Since(2009) ? kVersion2009 : kVersion2008;
}

jstring JNICALL GetScorvoPath(JNIEnv* env, jclass, jshort kind) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (!Since(2003))
            return nullptr;
        return HostPath(env, OlderPathVersion(), [&](void* buffer, uint32_t version) {
            return api::SX_GetScorvoPath(static_cast<uint32_t>(kind), buffer, version) != 0;
        });
    });
}

jstring JNICALL GetIniFileName(JNIEnv* env, jclass) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (!Since(2003))
            return NewJavaString(env, "");
        return HostPath(env, kBridgeVersion, [&](void* buffer, uint32_t version) {
            return api::SX_GetScorvoPath(kSettingsFileKind, buffer, version) != 0;
        });
    });
}

jstring ConverterPath(JNIEnv* env, ConverterFile file) {
    return Guarded<jstring>(nullptr, [&] { return NewJavaString(env, ConverterFilePath(file)); });
}
jstring JNICALL GetPartwiseDtdPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::PartwiseDtd);
}
jstring JNICALL GetTimewiseDtdPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::TimewiseDtd);
}
jstring JNICALL GetTimepartXslPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::TimepartXsl);
}
jstring JNICALL GetTo10XslPath(JNIEnv* env, jclass) {
    return ConverterPath(env, ConverterFile::To10Xsl);
}

jint JNICALL ScorvoVersion(JNIEnv*, jclass) {
    return static_cast<jint>(HostInterfaceVersion());
}
jint JNICALL SxtVersion(JNIEnv*, jclass) {
    return kHostEditionCode;
}
jstring JNICALL ScorvoPlatform(JNIEnv* env, jclass) {
    return Guarded<jstring>(nullptr, [&] { return NewJavaString(env, kPlatformName); });
}
jint JNICALL GetMajorVersion(JNIEnv*, jclass) {
    return kBridgeMajorVersion;
}
jint JNICALL GetMinorVersion(JNIEnv*, jclass) {
    return kBridgeMinorVersion;
}
void JNICALL AllowBreak(JNIEnv*, jclass) {}

jshort JNICALL GetPdkMaxLayers(JNIEnv*, jclass) {
    return Guarded<jshort>(kLayerCount, [] {
        return static_cast<jshort>(Since(2004) ? api::SX_GetMaxLayers(kBridgeVersion) : kLayerCount);
    });
}

jint JNICALL GetMeasureDuration(JNIEnv*, jclass, jshort staff, jshort measure) {
    return Guarded<jint>(0, [&] {
        return api::SX_GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff), kBridgeVersion);
    });
}

jint JNICALL GetTextEncoding(JNIEnv*, jclass) {
    return Guarded<jint>(-1, [] {
        if (Since(2012))
            return kNewestTextEncoding;
        return Since(2009) ? api::SX_GetTextEncoding(kBridgeVersion) : -1;
    });
}

jshort JNICALL GetPlaybackSystem(JNIEnv*, jclass) {
    return Guarded<jshort>(
        0, [] { return static_cast<jshort>(Since(2009) ? api::SX_GetPlaybackSystem(kBridgeVersion) : 0); });
}

void JNICALL SetPlaybackSystem(JNIEnv*, jclass, jshort system, jboolean flag) {
    Guarded<int>(0, [&] {
        if (Since(2012))
            api::SX_SetPlaybackSystem(system, flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL GetCurrentPartID(JNIEnv*, jclass) {
    return Guarded<jshort>(-1, [] { return Since(2008) ? api::SX_GetCurrentPartID(kBridgeVersion) : int16_t{-1}; });
}

void JNICALL SetCurrentPartID(JNIEnv*, jclass, jshort part) {
    Guarded<int>(0, [&] {
        if (Since(2008))
            api::SX_SetCurrentPartID(part, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL GetNextPartID(JNIEnv*, jclass, jshort part) {
    return Guarded<jshort>(
        -1, [&] { return static_cast<jshort>(Since(2008) ? api::SX_GetNextPartID(part, kBridgeVersion) : -1); });
}

jint JNICALL CountParts(JNIEnv*, jclass) {
    return Guarded<jint>(-1, [] { return Since(2008) ? api::SX_CountParts(kBridgeVersion) : -1; });
}

jstring JNICALL GetPartName(JNIEnv* env, jclass, jshort part) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        if (Since(2012))
            return NewJavaStringFromUtf16(env, api::SX_GetPartName_UTF16(part, kBridgeVersion), kNameUnits + 1);
        if (Since(2008))
            return NewJavaString(env, api::SX_GetPartName(part, kVersion8BitText));
        return NewJavaString(env, "");
    });
}

jstring JNICALL AutoNumberedName(JNIEnv* env, jclass, jshort text, jshort number, jboolean plain) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        char16_t name[kNameUnits + 1] = {};
        if (api::SX_AutoNumberedName_UTF16(text, number, name, kNameUnits, plain ? 1 : 0, kBridgeVersion) == 0)
            return NewJavaString(env, "");
        return NewJavaStringFromUtf16(env, name, kNameUnits + 1);
    });
}

jstring JNICALL AutoRehearsalInsert(JNIEnv* env, jclass, jshort expression, jshort measure, jshort number) {
    return Guarded<jstring>(nullptr, [&]() -> jstring {
        char text[kRehearsalBytes] = {};
        if (api::SX_AutoRehearsalInsert(expression, measure, number, text, kRehearsalBytes, kBridgeVersion) == 0)
            return NewJavaString(env, "");
        return NewJavaString(env, text, kRehearsalBytes);
    });
}

PlugInMusicPoint PointOf(JNIEnv* env, jobject region, jfieldID field) {
    const RegionMembers& r = Java().region;
    PlugInMusicPoint point{};
    if (jobject object = env->GetObjectField(region, field)) {
        point.iuList = env->GetShortField(object, r.iuList);
        point.iuSlot = env->GetShortField(object, r.iuSlot);
        point.meas = env->GetShortField(object, r.meas);
        point.duraPos = env->GetIntField(object, r.duraPos);
        env->DeleteLocalRef(object);
    }
    return point;
}

void JNICALL SetCurERegion(JNIEnv* env, jclass, jobject region) {
    Guarded<int>(0, [&] {
        if (!region || !api::SX_SetCurERegion.Available())
            return 0;
        const PlugInRegion record{PointOf(env, region, Java().region.start), PointOf(env, region, Java().region.end)};
        api::SX_SetCurERegion(&record, kBridgeVersion);
        return 0;
    });
}

void JNICALL ScrollTo(JNIEnv*, jclass, jshort measure, jshort staff) {
    Guarded<int>(0, [&] {
        api::SX_ScrollTo(measure, staff, kBridgeVersion);
        return 0;
    });
}

void JNICALL UpdateLayout(JNIEnv*, jclass, jshort page, jboolean flag) {
    Guarded<int>(0, [&] {
        api::SX_UpdateLayout(page, flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jboolean JNICALL InsertMeasures(JNIEnv*, jclass, jshort position, jshort count, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2006) && api::SX_InsertMeasures(position, count, flag ? 1 : 0, kBridgeVersion) != 0;
    });
}

jboolean JNICALL DeleteMeasures(JNIEnv*, jclass, jshort first, jshort count, jboolean flag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return Since(2006) && api::SX_DeleteMeasures(first, count, flag ? 1 : 0, kBridgeVersion) != 0;
    });
}

jint JNICALL StartScorvoEdit(JNIEnv* env, jclass, jstring caption) {
    return Guarded<jint>(0, [&] {
        const std::optional<std::string> text = caption ? JavaStringToBytes(env, caption) : std::nullopt;
        if (caption && !text)
            env->ExceptionClear();
        return static_cast<jint>(api::SX_StartScorvoEdit(text ? text->c_str() : nullptr, kVersion8BitText));
    });
}

jboolean JNICALL EndScorvoEdit(JNIEnv*, jclass) {
    return Guarded<jboolean>(JNI_FALSE, []() -> jboolean { return api::SX_EndScorvoEdit(kBridgeVersion) != 0; });
}

void JNICALL CancelScorvoEdit(JNIEnv*, jclass) {
    Guarded<int>(0, [] {
        api::SX_CancelScorvoEdit(kBridgeVersion);
        return 0;
    });
}

// The region is a host address the converter cannot have been given: only 0 (the whole document) is taken.
jint JNICALL StartMassEdit(JNIEnv*, jclass, jint region, jint total) {
    return Guarded<jint>(0, [&] {
        if (region != 0)
            return jint{0};
        return static_cast<jint>(api::SX_StartMassEdit(nullptr, total, kBridgeVersion));
    });
}

jboolean JNICALL MassEditProgress(JNIEnv*, jclass, jint handle, jshort a, jshort b, jshort c, jshort d) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        return api::SX_MassEditProgress(static_cast<uint32_t>(handle), a, b, c, d, kBridgeVersion) != 0;
    });
}

void JNICALL EndMassEdit(JNIEnv*, jclass, jint handle, jboolean flag) {
    Guarded<int>(0, [&] {
        api::SX_EndMassEdit(static_cast<uint32_t>(handle), flag ? 1 : 0, kBridgeVersion);
        return 0;
    });
}

jshort JNICALL CountInstruments(JNIEnv*, jclass, jshort list) {
    return Guarded<jshort>(-1, [&] { return CountListStaves(list); });
}

jshort JNICALL CountItems(JNIEnv*, jclass, jshort kind) {
    return Guarded<jshort>(-1, [&] { return CountRecordsOfKind(kind); });
}

jshort JNICALL InstToSlot(JNIEnv*, jclass, jshort staff, jshort list) {
    return Guarded<jshort>(0, [&] { return api::SX_InstToSlot(staff, list, kBridgeVersion); });
}

jshort JNICALL SlotToInst(JNIEnv*, jclass, jshort slot, jshort list) {
    return Guarded<jshort>(0, [&] { return api::SX_SlotToInst(slot, list, kBridgeVersion); });
}

} // namespace

std::vector<JNINativeMethod> DocumentNatives() {
    return {
        Native("alertMessage", "(ISILjava/lang/String;)S", AlertMessage),
        Native("endMassEdit", "(IZ)V", EndMassEdit),
        Native("executeMenuItem", "(I)Z", ExecuteMenuItem),
        Native("getCurrentMensorDocument", "()S", GetCurrentMensorDocument),
        Native("getDocumentPath", "(S)Ljava/lang/String;", GetDocumentPath),
        Native("getScorvoPath", "(S)Ljava/lang/String;", GetScorvoPath),
        Native("getPdkMaxLayers", "()S", GetPdkMaxLayers),
        Native("getMeasureDuration", "(SS)I", GetMeasureDuration),
        Native("instToSlot", "(SS)S", InstToSlot),
        Native("massEditProgress", "(ISSSS)Z", MassEditProgress),
        Native("slotToInst", "(SS)S", SlotToInst),
        Native("startMassEdit", "(II)I", StartMassEdit),
        Native("updateLayout", "(SZ)V", UpdateLayout),
        Native("countInstruments", "(S)S", CountInstruments),
        Native("countItems", "(S)S", CountItems),
        Native("scorvoVersion", "()I", ScorvoVersion),
        Native("getIniFileName", "()Ljava/lang/String;", GetIniFileName),
        Native("sxtVersion", "()I", SxtVersion),
        Native("scorvoPlatform", "()Ljava/lang/String;", ScorvoPlatform),
        Native("allowBreak", "()V", AllowBreak),
        Native("runMenu", "(III)Z", RunMenu),
        Native("cancelScorvoEdit", "()V", CancelScorvoEdit),
        Native("endScorvoEdit", "()Z", EndScorvoEdit),
        Native("startScorvoEdit", "(Ljava/lang/String;)I", StartScorvoEdit),
        Native("getMajorVersion", "()I", GetMajorVersion),
        Native("getMinorVersion", "()I", GetMinorVersion),
        Native("scrollTo", "(SS)V", ScrollTo),
        Native("newMensorDocument", "()S", NewMensorDocument),
        Native("closeMensorDocument", "(S)Z", CloseMensorDocument),
        Native("isMensorDocumentDirty", "(S)Z", IsMensorDocumentDirty),
        Native("setMensorDocumentDirty", "(SZ)V", SetMensorDocumentDirty),
        Native("getPartwiseDtdPath", "()Ljava/lang/String;", GetPartwiseDtdPath),
        Native("getTimewiseDtdPath", "()Ljava/lang/String;", GetTimewiseDtdPath),
        Native("getTimepartXslPath", "()Ljava/lang/String;", GetTimepartXslPath),
        Native("getTo10XslPath", "()Ljava/lang/String;", GetTo10XslPath),
        Native("insertMeasures", "(SSZ)Z", InsertMeasures),
        Native("deleteMeasures", "(SSZ)Z", DeleteMeasures),
        Native("getCurrentPartID", "()S", GetCurrentPartID),
        Native("setCurrentPartID", "(S)V", SetCurrentPartID),
        Native("getNextPartID", "(S)S", GetNextPartID),
        Native("countParts", "()I", CountParts),
        Native("setCurERegion", "(Lcom/velmora/scorvotools/ERegion;)V", SetCurERegion),
        Native("getTextEncoding", "()I", GetTextEncoding),
        Native("autoRehearsalInsert", "(SSS)Ljava/lang/String;", AutoRehearsalInsert),
        Native("getPlaybackSystem", "()S", GetPlaybackSystem),
        Native("setPlaybackSystem", "(SZ)V", SetPlaybackSystem),
        Native("autoNumberedName", "(SSZ)Ljava/lang/String;", AutoNumberedName),
        Native("getPartName", "(S)Ljava/lang/String;", GetPartName),
    };
}

} // namespace xmlbridge
