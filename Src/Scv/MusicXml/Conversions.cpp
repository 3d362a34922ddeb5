#include "Scv/MusicXml/Conversions.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStart.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"

#include <cfenv>
#include <iterator>
#include <string>
#include <vector>

namespace xmlbridge {
namespace {

constexpr char kImporterClass[] = "com/velmora/scorvotools/ScorvoFromXml";
constexpr char kExporterClass[] = "com/velmora/scorvotools/ScorvoToXml";
constexpr int kImportError = 29, kExportError = 30, kTooLargeForMemory = 62;
constexpr int kNotEmpty = 22, kNoNewDocument = 27, kAboutText = 28;
constexpr int kImportTitle = 15, kExportTitle = 18, kOpenFilters = 33, kSaveFilters = 59;
// The longest chosen path the conversions take, in UTF-8 bytes.
constexpr size_t kPathBytes = 4096;
constexpr int kCompressedFilter = 2;
constexpr int kLocalReferences = 16;
constexpr int kStringUnits = 1024;

// The bridge's string of that id.
std::u16string BridgeString(int id) {
    char16_t text[kStringUnits] = {};
    LoadStringW(pdk::PlugInModule(), static_cast<UINT>(id), text, kStringUnits);
    return text;
}

// A filter string's "description|patterns|" pairs as the dialog's filters; each filter's extension is its first
// pattern's.
std::vector<FileQuestion::Filter> FiltersOf(const std::u16string& text) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (size_t bar = text.find(u'|'); bar != std::u16string::npos; bar = text.find(u'|', start)) {
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileQuestion::Filter> filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::u16string& patterns = parts[i + 1];
        std::u16string extension = patterns.substr(0, patterns.find(u';'));
        const size_t dot = extension.rfind(u'.');
        extension = dot == std::u16string::npos || extension.substr(dot + 1) == u"*" ? u"" : extension.substr(dot + 1);
        filters.push_back({parts[i], patterns, extension});
    }
    return filters;
}

// The user's choice of a file: its UTF-8 path (at most kPathBytes) and the 1-based filter.
bool ChooseFile(FileQuestion& question, int rememberedFilter, std::string& path, int& filter) {
    question.filter = rememberedFilter - 1;
    UiService& ui = GetUiService();
    HWND owner = OwnerWindow();
    const unsigned disabled = ui.DisableMainWindows(owner);
    FileChoice choice;
    const bool chosen = ui.ChooseFile(owner, question, choice);
    ui.EnableMainWindows(disabled);
    if (!chosen || choice.paths.empty())
        return false;
    path = Utf16ToUtf8(choice.paths.front());
    if (path.size() > kPathBytes)
        return false;
    filter = choice.filter + 1;
    return true;
}

bool DocumentIsEmpty() {
    int16_t key[3] = {0, 0, 0};
    unsigned char holder[12] = {};
    constexpr uint32_t kFrameHolderTag = 0x53444746;
    constexpr uint32_t kOldestLayout = 0x05000005;
    if (api::SX_NextEData(kFrameHolderTag, key, holder, sizeof holder, kOldestLayout) == 0)
        return true;
    return key[0] == 0x7FFF;
}

// The converter's object of the class, made and given the owner window and the flags, then run on the path.
struct Conversion {
    const char* className;
    const char* warnedField;
    const char* method;
};

// Sets a boolean field of the object; false when the class lacks it (the exception cleared).
bool SetBooleanField(JNIEnv* env, jclass cls, jobject object, const char* name, bool value) {
    jfieldID field = env->GetFieldID(cls, name, "Z");
    if (!field) {
        env->ExceptionClear();
        return false;
    }
    env->SetBooleanField(object, field, value ? JNI_TRUE : JNI_FALSE);
    return true;
}

// 1 converted; 0 not, the converter or the start of Java having said why; -1 the converter could not be reached.
int Convert(const Conversion& conversion, const char* path, int32_t flags, bool importing) {
    KeepFloatingPointDefaults();
    if (!StartJava())
        return 0;
    JNIEnv* env = JavaEnvironment();
    if (env->PushLocalFrame(kLocalReferences) < 0) {
        env->ExceptionClear();
        return -1;
    }
    int done = -1;
    if (jclass cls = env->FindClass(conversion.className)) {
        jmethodID make = env->GetMethodID(cls, "<init>", "()V");
        jobject object = make ? env->NewObject(cls, make) : nullptr;
        jmethodID setHwnd = object ? env->GetMethodID(cls, "setHwnd", "(I)V") : nullptr;
        jfieldID warned = setHwnd ? env->GetFieldID(cls, conversion.warnedField, "Z") : nullptr;
        jmethodID run = warned ? env->GetMethodID(cls, conversion.method, "(Ljava/lang/String;)Z") : nullptr;
        jfieldID version = nullptr, compressed = nullptr;
        if (run && !importing) {
            version = env->GetFieldID(cls, "saveVersion", "I");
            compressed = version ? env->GetFieldID(cls, "saveCompressed", "Z") : nullptr;
        }
        if (run && (importing || compressed)) {
            env->CallVoidMethod(object, setHwnd, OwnerWindowValue());
            if ((flags & 0xFF) != 0)
                env->SetBooleanField(object, warned, JNI_TRUE);
            if (importing) {
                SetBooleanField(env, cls, object, "openCompressed", Dialogs().openCompressed);
            } else {
                env->SetIntField(object, version, Dialogs().saveVersion);
                env->SetBooleanField(object, compressed, Dialogs().saveCompressed ? JNI_TRUE : JNI_FALSE);
            }
            // The path as the Java side's own UTF-16, so that every character of it arrives.
            const std::u16string wide = Utf8ToUtf16(path ? path : "");
            jstring file = NewJavaStringFromUtf16(env, wide.c_str(), wide.size());
            if (file)
                done = env->CallBooleanMethod(object, run, file) == JNI_TRUE ? 1 : 0;
        }
    }
    // What the converter left pending ends with its conversion; an exception it let through said nothing. Out of
    // memory (the VM's own, before the converter could catch it) is told as such.
    if (env->ExceptionCheck()) {
        jthrowable pending = env->ExceptionOccurred();
        env->ExceptionClear();
        jclass outOfMemory = env->FindClass("java/lang/OutOfMemoryError");
        if (outOfMemory && pending && env->IsInstanceOf(pending, outOfMemory)) {
            ShowBridgeMessage(kTooLargeForMemory);
            done = 0;
        } else if (done == 0) {
            done = -1;
        }
        env->ExceptionClear();
    }
    env->PopLocalFrame(nullptr);
    return done;
}

} // namespace

DialogMemory& Dialogs() {
    static DialogMemory memory;
    return memory;
}

void KeepFloatingPointDefaults() {
    std::fesetenv(FE_DFL_ENV);
}

// A native failure (out of memory) or a converter out of reach shows the conversion's error.
bool Run(const Conversion& conversion, const char* path, int32_t flags, bool importing, int error) {
    const int done = Guarded<int>(-1, [&] { return Convert(conversion, path, flags, importing); });
    if (done < 0)
        ShowBridgeMessage(error);
    return done == 1;
}

bool ImportFile(const char* path, int32_t flags) {
    return Run({kImporterClass, "mismatchWarned", "read"}, path, flags, true, kImportError);
}

bool ExportFile(const char* path, int32_t flags) {
    return Run({kExporterClass, "numberingWarned", "write"}, path, flags, false, kExportError);
}

bool RunImportCommand() {
    if (HostReleaseYear() < 2004 && !DocumentIsEmpty()) {
        ShowBridgeMessage(kNotEmpty, kInformationStyle);
        return false;
    }
    FileQuestion question;
    question.title = BridgeString(kImportTitle);
    question.filters = FiltersOf(BridgeString(kOpenFilters));
    std::string path;
    int filter = 0;
    if (!ChooseFile(question, Dialogs().importFilter, path, filter))
        return false;
    Dialogs().openCompressed = filter == kCompressedFilter;
    Dialogs().importFilter = filter;
    api::SX_RedrawMusic(kBridgeVersion);
    const int16_t before = api::SX_GetCurrentMensorDocument(kBridgeVersion);
    int16_t made = 0;
    if (HostReleaseYear() >= 2004) {
        if (api::SX_ExecuteMenuItem(kCmdFileNewDefaultDocumentAlias, kBridgeVersion) == 0)
            ShowBridgeMessage(kNoNewDocument, kInformationStyle);
        else if (const int16_t now = api::SX_GetCurrentMensorDocument(kBridgeVersion); now != before)
            made = now;
    }
    if (ImportFile(path.c_str(), 1))
        return true;
    // The reason has been shown; the empty document made for the import closes, the others stay open.
    if (made != 0 && api::SX_GetCurrentMensorDocument(kBridgeVersion) == made) {
        api::SX_SetMensorDocumentDirty(made, 0, kBridgeVersion);
        api::SX_CloseCurrentDocumentWindow(kBridgeVersion);
    }
    return false;
}

std::u16string DefaultExportName(std::u16string path) {
    const size_t slash = path.rfind(u'/');
    const size_t dot = path.rfind(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
        path.erase(dot);
    return path;
}

bool RunExportCommand() {
    char16_t documentPath[kPathUnits] = {};
    if (api::SX_GetDocumentPath(api::SX_GetCurrentMensorDocument(kBridgeVersion), documentPath, kBridgeVersion) == 0)
        documentPath[0] = 0;
    const std::u16string name = DefaultExportName(documentPath);
    FileQuestion question;
    question.save = true;
    question.title = BridgeString(kExportTitle);
    question.filters = FiltersOf(BridgeString(kSaveFilters));
    const size_t slash = name.rfind(u'/');
    if (slash != std::u16string::npos) {
        question.folder = name.substr(0, slash + 1);
        question.name = name.substr(slash + 1);
    } else {
        question.name = name;
    }
    std::string path;
    int filter = 0;
    if (!ChooseFile(question, Dialogs().exportFilter, path, filter))
        return false;
    // The chosen filter's version of the format, and whether it is written compressed.
    constexpr int32_t kVersions[] = {30, 30, 20, 11, 10};
    DialogMemory& memory = Dialogs();
    if (filter >= 1 && filter <= static_cast<int>(std::size(kVersions)))
        memory.saveVersion = kVersions[filter - 1];
    memory.saveCompressed = filter == kCompressedFilter;
    memory.exportFilter = filter;
    api::SX_RedrawMusic(kBridgeVersion);
    return ExportFile(path.c_str(), 1);
}

void ShowAbout() {
    ShowBridgeMessage(kAboutText, kInformationStyle);
}

} // namespace xmlbridge
