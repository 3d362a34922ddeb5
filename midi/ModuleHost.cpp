// What the driver module adds to the driver: the host program found by name, the host's QMCB_
// callbacks bound by name on first use and registered as the driver's host, its message box and the hook of its
// bounded copies.
#include "midi/ModuleHost.h"

#include "Mensor/MidiDriver/DriverMessages.h"
#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"

#include <atomic>
#include <mutex>

namespace {

// The host programs' modules, in the order they are looked for; the names match without letter case.
constexpr const char* kHostModules[] = {"scorvo",       "scorvodemo",      "scorvocompact",  "scorvocompactdemo",
                                        "scorvobasic",  "scorvobasicdemo", "scorvosongbook", "scorvosongbookdemo",
                                        "scorvoreader", "mensor",          "mensorutil",     "mensorplay",
                                        "scorvonotepad"};
constexpr UINT kTaskModal = 0x2000;
constexpr UINT kTopmost = 0x40000;
constexpr UINT kSetForeground = 0x10000;

template <class F> F Lookup(const char* name) {
    HMODULE host = GetHostModule();
    if (!host)
        return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(host, name)));
}

// One callback's entry, looked up once; a caller never sees the flag before the entry.
template <class F> struct Bound {
    std::once_flag once;
    F entry = nullptr;
    F Get(const char* name) {
        std::call_once(once, [&] { entry = Lookup<F>(name); });
        return entry;
    }
};

} // namespace

HMODULE GetHostModule() {
    static const HMODULE host = [] {
        for (const char* name : kHostModules) {
            std::u16string wide(name, name + std::char_traits<char>::length(name));
            if (HMODULE m = GetModuleHandleW(wide.c_str()))
                return m;
        }
        // A running program is not a module that can be looked up by name: the program itself is the host when it
        // exports the callbacks.
        HMODULE self = GetModuleHandleW(nullptr);
        return GetProcAddress(self, "QMCB_PlacePacketsOnMIDIQueue") ? self : HMODULE(nullptr);
    }();
    return host;
}

namespace {

// The host's callbacks, bound by their exported names; one that the host does not export gives the neutral answer.
void PlacePacketsOnMIDIQueue() {
    static Bound<void (*)()> b;
    if (auto f = b.Get("QMCB_PlacePacketsOnMIDIQueue"))
        f();
}

bool ApproveXmit(const MIDIPACKET* packet) {
    static Bound<bool (*)(const MIDIPACKET*)> b;
    auto f = b.Get("QMCB_ApproveXmitToMididrvr");
    return f ? f(packet) : false;
}

void StartMovie(int32_t rate, int32_t time) {
    static Bound<void (*)(int32_t, int32_t)> b;
    if (auto f = b.Get("QMCB_StartMovie"))
        f(rate, time);
}

int32_t GetTimeForMovieSync(int32_t time) {
    static Bound<int32_t (*)(int32_t)> b;
    auto f = b.Get("QMCB_GetScvTimeMIDIForMovieSync");
    return f ? f(time) : time;
}

bool GetTimeForOffline(int32_t* time) {
    static Bound<bool (*)(int32_t*)> b;
    auto f = b.Get("QMCB_GetScvTimeMIDIForOffline");
    if (!f) {
        *time = 0;
        return false;
    }
    return f(time);
}

int16_t GetEchoPacket(MIDIPACKET* packet) {
    static Bound<int16_t (*)(MIDIPACKET*)> b;
    auto f = b.Get("QMCB_GetEchoPacket");
    return f ? f(packet) : 0;
}

[[maybe_unused]] const bool hostRegistered = [] {
    RegisterMidiDriverHost({.placePacketsOnMIDIQueue = PlacePacketsOnMIDIQueue,
                            .approveXmit = ApproveXmit,
                            .startMovie = StartMovie,
                            .getTimeForMovieSync = GetTimeForMovieSync,
                            .getTimeForOffline = GetTimeForOffline,
                            .getEchoPacket = GetEchoPacket});
    return true;
}();

} // namespace

int ShowDriverMessage(std::u16string_view text, std::u16string_view caption, UINT type) {
    return GetUiService().MessageBox(nullptr, text, caption, type | kTaskModal | kTopmost | kSetForeground);
}

void OnCopyWouldNotFit() {}
