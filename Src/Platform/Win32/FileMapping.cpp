#include "Platform/Win32/FileMapping.h"

#include "Platform/Win32/FileDescriptors.h"
#include "Platform/Win32/Files.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The live views, read by the bus-error handler without a lock: a slot is free while its start is 0.
struct ViewSlot {
    std::atomic<uintptr_t> start{0};
    std::atomic<size_t> length{0};
};
constexpr size_t kViewSlots = 256;
std::array<ViewSlot, kViewSlots> views;
std::mutex viewsLock; // taken by the writers of the slots
struct sigaction previousBusAction;

uintptr_t PageSize() {
    static const uintptr_t size = uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// A bus error inside a view is a page past the end of a file that got shorter: from that page to the view's end the
// view becomes zeros, and the access is made again. Anything else goes to the previous handler, or is raised again
// under the default action.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (ViewSlot& slot : views) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        const size_t length = slot.length.load(std::memory_order_acquire);
        if (start == 0 || address < start || address - start >= length)
            continue;
        const uintptr_t page = address & ~(PageSize() - 1);
        const size_t rest = start + ((length + PageSize() - 1) & ~(PageSize() - 1)) - page;
        if (::mmap(reinterpret_cast<void*>(page), rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED)
            return;
        break;
    }
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        if (previousBusAction.sa_sigaction) {
            previousBusAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &standard, nullptr);
}

void GuardBusErrors() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusAction);
    });
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                          LPCWSTR name) {
    if (protect != PAGE_READONLY || maximumSizeHigh != 0 || maximumSizeLow != 0 || name) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int fd = DescriptorOfHandle(file);
    if (fd < 0) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (info.st_size == 0) {
        Fail(ERROR_FILE_INVALID);
        return nullptr;
    }
    // The mapping holds a descriptor of its own: the file's handle may be closed before the mapping's.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        Fail(DWORD(errno));
        return nullptr;
    }
    const HANDLE mapping = HandleOfDescriptor(own);
    return mapping == INVALID_HANDLE_VALUE ? nullptr : mapping;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    const int fd = DescriptorOfHandle(mapping);
    if (fd < 0) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const uint64_t offset = uint64_t(offsetHigh) << 32 | offsetLow;
    struct stat info;
    if (access != FILE_MAP_READ || offset % kFileMapGranularity != 0 || ::fstat(fd, &info) != 0) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const uint64_t size = uint64_t(info.st_size);
    if (offset >= size || (bytes != 0 && bytes > size - offset)) {
        Fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t length = bytes != 0 ? bytes : size_t(size - offset);
    GuardBusErrors();
    std::lock_guard<std::mutex> hold(viewsLock);
    ViewSlot* free = nullptr;
    for (ViewSlot& slot : views)
        if (slot.start.load(std::memory_order_relaxed) == 0) {
            free = &slot;
            break;
        }
    if (!free) {
        Fail(ENOMEM);
        return nullptr;
    }
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, off_t(offset));
    if (view == MAP_FAILED) {
        Fail(DWORD(errno));
        return nullptr;
    }
    // The system reads the file into its cache in the background: a first touch of a page then waits for no disk
    // (a voice of the synthesizer first reading its sample on the audio device's thread). Only what is touched
    // counts in the process's memory.
    ::madvise(view, length, MADV_WILLNEED);
    free->length.store(length, std::memory_order_release);
    free->start.store(reinterpret_cast<uintptr_t>(view), std::memory_order_release);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(address);
    if (start == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> hold(viewsLock);
    for (ViewSlot& slot : views) {
        if (slot.start.load(std::memory_order_relaxed) != start)
            continue;
        const size_t length = slot.length.load(std::memory_order_relaxed);
        slot.start.store(0, std::memory_order_release);
        slot.length.store(0, std::memory_order_release);
        return ::munmap(const_cast<void*>(address), length) == 0 ? TRUE : Fail(DWORD(errno));
    }
    return Fail(ERROR_INVALID_PARAMETER);
}
