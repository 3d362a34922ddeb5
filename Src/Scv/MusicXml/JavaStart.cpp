#include "Scv/MusicXml/JavaStart.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/Natives.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace xmlbridge {
namespace {

// The path kind of the program's component-files folder, which holds the converter's java and DTD folders.
constexpr uint32_t kComponentsFolderKind = 11;
constexpr size_t kFolderBytes = 260;
constexpr size_t kConverterPathBytes = 1024;
constexpr size_t kRuntimeLibBytes = 1024;
// The Java VM library: under the folder's own runtime, then where the installed runtime's registry value, JAVA_HOME
// or the runtime the program was built with says.
constexpr char kOwnRuntime[] = "java/jre/lib/server/libjvm.so";
constexpr char kJavaHomeRuntime[] = "lib/server/libjvm.so";
constexpr char16_t kVmModuleName[] = u"libjvm.so";
constexpr const char16_t* kRuntimeKeys[] = {u"Software\\JavaSoft\\Java Runtime Environment\\1.6",
                                            u"Software\\JavaSoft\\Java Runtime Environment\\1.5",
                                            u"Software\\JavaSoft\\Java Runtime Environment\\1.7"};
constexpr char16_t kRuntimeLibValue[] = u"RuntimeLib";
// The converter's archives, joined into the class path; the current folder is never on it.
constexpr const char* kArchives[] = {"java/Trellum6.jar", "java/xercesImpl.jar", "java/xml-apis.jar",
                                     "java/jai_imageio.jar"};
constexpr char kClassPathSeparator = ':';
constexpr const char* kClassArchive = "java/Trellum6.jsa";
constexpr const char* kConverterFiles[] = {"DTD/partwise.dtd", "DTD/timewise.dtd", "DTD/timepart.xsl", "DTD/to10.xsl"};
// The converter takes files of up to 64 MB (its MusicXmlSource.MOST_BYTES) and needs up to 24 bytes of heap for each
// byte it reads (ScorvoFromXml.HEAP_PER_INPUT_BYTE): the first heap tried holds the largest file it takes, and a
// smaller one, tried while the VM answers that it is out of memory, holds less, the converter refusing what it
// cannot hold with a message.
constexpr int kConverterInputCapMb = 64;
constexpr int kHeapPerInputByte = 24;
constexpr int kHeapBaseMb = 128;
constexpr int kHeapsMb[] = {kConverterInputCapMb * kHeapPerInputByte + kHeapBaseMb, 1024, 512, 256};

std::string HeapOption(int megabytes) {
    return "-Xmx" + std::to_string(megabytes) + "m";
}

// The VM library's two entry points, bound by name when the library is found.
using CreateVmProc = decltype(&JNI_CreateJavaVM);
using CreatedVmsProc = decltype(&JNI_GetCreatedJavaVMs);

JavaVM* javaVm = nullptr;
JNIEnv* javaEnv = nullptr;
HMODULE vmModule = nullptr;
bool javaFailed = false;
std::string programFolder;
char converterPaths[std::size(kConverterFiles)][kConverterPathBytes] = {};

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// The component-files folder with its trailing slash; empty when the host has none, or one the class path could not
// name (not absolute, too long, or holding the separator).
std::string FindProgramFolder() {
    char16_t wide[kFolderBytes] = {};
    if (api::SX_GetScorvoPath(kComponentsFolderKind, wide, kBridgeVersion) == 0)
        return {};
    std::string folder = Utf16ToUtf8(std::u16string_view(wide, std::char_traits<char16_t>::length(wide)));
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (folder.size() >= kFolderBytes || !IsAbsolute(folder) || folder.find(kClassPathSeparator) != std::string::npos)
        return {};
    return folder;
}

// A VM that another copy of the bridge started in this process.
// The VM another module of the process started (the same bridge loaded from the plug-in folder as well as built in,
// or a host of its own); null when none runs.
JavaVM* RunningVm() {
    if (!vmModule)
        vmModule = GetModuleHandleW(kVmModuleName);
    if (!vmModule)
        return nullptr;
    CreatedVmsProc created = nullptr;
    if (!BindEntry(vmModule, created, "JNI_GetCreatedJavaVMs"))
        return nullptr;
    JavaVM* vm = nullptr;
    jsize count = 0;
    return created(&vm, 1, &count) == JNI_OK && count == 1 ? vm : nullptr;
}

HMODULE LoadVmLibrary(const std::string& path) {
    return IsAbsolute(path) ? LoadLibraryA(path.c_str()) : nullptr;
}

// The installed runtime's library as the first of the registry keys names it.
std::string RegisteredRuntime() {
    for (const char16_t* name : kRuntimeKeys) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        char16_t value[kRuntimeLibBytes / sizeof(char16_t) + 1] = {};
        DWORD type = 0;
        DWORD size = kRuntimeLibBytes;
        const LONG read =
            RegQueryValueExW(key, kRuntimeLibValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS || type != REG_SZ)
            return {};
        return Utf16ToUtf8(std::u16string_view(value, std::char_traits<char16_t>::length(value)));
    }
    return {};
}

CreateVmProc FindCreateVm(const std::string& ownRuntime) {
    CreateVmProc create = nullptr;
    if (!vmModule)
        vmModule = LoadVmLibrary(ownRuntime);
    if (vmModule && BindEntry(vmModule, create, "JNI_CreateJavaVM"))
        return create;
    std::vector<std::string> candidates = {RegisteredRuntime()};
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::string folder = home;
        if (folder.back() != '/')
            folder += '/';
        candidates.push_back(folder + kJavaHomeRuntime);
    }
#ifdef SCV_JAVA_RUNTIME
    candidates.push_back(SCV_JAVA_RUNTIME);
#endif
    for (const std::string& candidate : candidates) {
        if (!vmModule)
            vmModule = LoadVmLibrary(candidate);
        if (vmModule && BindEntry(vmModule, create, "JNI_CreateJavaVM"))
            return create;
    }
    return nullptr;
}

// The Others kinds' named natives, on the callback class's base class; a converter without that class reaches the
// kinds only through the tag dispatch.
bool RegisterKindNatives(JNIEnv* env) {
    jclass kinds = env->FindClass(kKindsClass);
    if (!kinds) {
        env->ExceptionClear();
        return true;
    }
    const std::vector<JNINativeMethod> table = KindNatives();
    const jint registered = env->RegisterNatives(kinds, table.data(), static_cast<jint>(table.size()));
    if (registered < 0)
        env->ExceptionClear();
    env->DeleteLocalRef(kinds);
    return registered >= 0;
}

bool RegisterNatives(JNIEnv* env) {
    jclass callbacks = env->FindClass(kCallbackClass);
    if (!callbacks) {
        env->ExceptionClear();
        return false;
    }
    std::vector<JNINativeMethod> table = DocumentNatives();
    for (auto group : {RecordNatives(), FrameNatives(), TextNatives(), HeaderNatives(), SlotNatives(), MetricsNatives(),
                       OtherGraphicNatives()})
        table.insert(table.end(), group.begin(), group.end());
    const jint registered = env->RegisterNatives(callbacks, table.data(), static_cast<jint>(table.size()));
    if (registered < 0)
        env->ExceptionClear();
    env->DeleteLocalRef(callbacks);
    return registered >= 0 && RegisterKindNatives(env);
}

bool Fail(int message) {
    javaFailed = true;
    ShowBridgeMessage(message);
    return false;
}

// The program's folder and the converter's files under it; false when the host names no usable folder.
bool FindConverterFiles() {
    programFolder = FindProgramFolder();
    if (programFolder.empty())
        return false;
    for (size_t i = 0; i < std::size(kConverterFiles); ++i) {
        const std::string path = programFolder + kConverterFiles[i];
        const size_t length = std::min(path.size(), kConverterPathBytes - 1);
        std::memcpy(converterPaths[i], path.data(), length);
        converterPaths[i][length] = 0;
    }
    return true;
}

// Creates the VM on the calling thread, with the caches filled and the natives registered: 0, else the message that
// says why it could not.
int CreateVm(JNIEnv*& env) {
    std::string classPath = "-Djava.class.path=";
    for (size_t i = 0; i < std::size(kArchives); ++i)
        classPath += (i ? std::string(1, kClassPathSeparator) : std::string()) + programFolder + kArchives[i];
    // The VM leaves the process's own signals (interrupt, termination) to the program. It starts from the
    // converter's class-data archive where the build made one for this runtime and folder (else it loads the
    // classes itself), mapped where it was written so that its pointers need no patching (elsewhere when that
    // address is taken), compiles with the quick compiler alone on one thread, collects on one thread, and keeps
    // no statistics file and no attach listener: a conversion is short. Its heap starts small and grows only as
    // little as the converter needs, so that an import's pages stay few while the program lays the score out.
    std::string options[] = {classPath,
                             "-Xms8m",
                             HeapOption(kHeapsMb[0]),
                             "-XX:MinHeapFreeRatio=5",
                             "-XX:MaxHeapFreeRatio=20",
                             "-Djava.awt.headless=true",
                             "-Xrs",
                             "-Xshare:auto",
                             "-XX:SharedArchiveFile=" + programFolder + kClassArchive,
                             "-XX:+UnlockDiagnosticVMOptions",
                             "-XX:ArchiveRelocationMode=0",
                             "-XX:TieredStopAtLevel=1",
                             "-XX:CICompilerCount=1",
                             "-XX:+UseSerialGC",
                             "-XX:-UsePerfData",
                             "-XX:+DisableAttachMechanism"};
    constexpr int kHeapOption = 2;
    CreateVmProc create = FindCreateVm(programFolder + kOwnRuntime);
    if (!create)
        return kJavaInstallError;
    jint created = JNI_ENOMEM;
    for (const int heap : kHeapsMb) {
        options[kHeapOption] = HeapOption(heap);
        JavaVMOption vmOptions[std::size(options)] = {};
        for (size_t i = 0; i < std::size(options); ++i)
            vmOptions[i].optionString = options[i].data();
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_4;
        arguments.nOptions = static_cast<jint>(std::size(vmOptions));
        arguments.options = vmOptions;
        arguments.ignoreUnrecognized = JNI_TRUE;
        created = create(&javaVm, reinterpret_cast<void**>(&env), &arguments);
        if (created != JNI_ENOMEM)
            break;
    }
    if (created < 0) {
        javaVm = nullptr;
        env = nullptr;
        return kJavaNotInitialized;
    }
    if (FillJavaCaches(env) && RegisterNatives(env))
        return 0;
    ReleaseJavaCaches(env);
    javaVm->DestroyJavaVM();
    javaVm = nullptr;
    env = nullptr;
    return kJavaNativeError;
}

// The VM started ahead of the first conversion on a thread of its own, while the program itself starts: the
// outcome of CreateVm there, which the first conversion waits for.
struct EarlyStart {
    bool running = false;
    std::shared_future<int> failure;
};
EarlyStart early;

bool Start() {
    if (javaFailed) {
        ShowBridgeMessage(kJavaNotInitialized);
        return false;
    }
    if (early.running) {
        early.running = false;
        if (const int failure = early.failure.get())
            return Fail(failure);
        JNIEnv* env = nullptr;
        if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return Fail(kJavaNotInitialized);
        javaEnv = env;
        return true;
    }
    if (!FindConverterFiles())
        return Fail(kJavaInstallError);
    // A process holds one VM: a running one is joined, with this module's caches and natives, so that the File
    // menu's conversions and the Plug-ins menu's share it.
    if (JavaVM* running = RunningVm()) {
        JNIEnv* env = nullptr;
        if (running->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK &&
            running->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            return Fail(kJavaNotInitialized);
        if (!FillJavaCaches(env) || !RegisterNatives(env)) {
            ReleaseJavaCaches(env);
            return Fail(kJavaNativeError);
        }
        javaVm = running;
        javaEnv = env;
        return true;
    }
    JNIEnv* env = nullptr;
    if (const int failure = CreateVm(env))
        return Fail(failure);
    javaEnv = env;
    return true;
}

} // namespace

bool StartJava() {
    // Another module of the process that joined the VM since has bound the natives to its own functions.
    if (javaEnv)
        return RegisterNatives(javaEnv) || Fail(kJavaNativeError);
    try {
        return Start();
    } catch (const std::bad_alloc&) {
        return Fail(kJavaInstallError);
    }
}

void StartJavaEarly() {
    if (javaEnv || javaFailed || early.running)
        return;
    try {
        // A folder the host cannot name, or a VM another module started, is left to the first conversion.
        if (!FindConverterFiles() || RunningVm())
            return;
        std::packaged_task<int()> task([] {
            JNIEnv* env = nullptr;
            const int failure = CreateVm(env);
            if (failure == 0)
                javaVm->DetachCurrentThread();
            return failure;
        });
        early.failure = task.get_future().share();
        std::thread(std::move(task)).detach();
        early.running = true;
    } catch (const std::exception&) {
        // No thread: the first conversion starts the VM itself.
        early = EarlyStart{};
    }
}

JNIEnv* JavaEnvironment() {
    return javaEnv;
}

bool JavaFailed() {
    return javaFailed;
}

const char* ConverterFilePath(ConverterFile file) {
    return converterPaths[static_cast<size_t>(file)];
}

void ShowBridgeMessage(int id, uint32_t style) {
    api::SX_AlertMessage(OwnerWindow(), style, id, nullptr, kBridgeVersion);
}

} // namespace xmlbridge
