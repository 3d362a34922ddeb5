/*
 * Carries out the Win32 file calls with POSIX ones. Paths are turned into UTF-8, an open file is a
 * descriptor behind a registered handle, and a failure leaves an errno value in a last error kept
 * per thread. A whole-file write goes to a new file beside its target, which gets the old file's
 * mode and owner, is flushed and is then renamed over the target, so that a reader finds either
 * the old content or the new. The names of temporary files are remembered for the whole process,
 * and opening one of them takes a stricter way. A fault check can make chosen operations fail for
 * tests.
 */
#include "Platform/Win32/Files.h"

#include "Platform/Win32/FileDescriptors.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// One value per thread, so that a failure in one thread never overwrites another's. Success does
// not clear it: it tells something only right after a call that failed.
thread_local DWORD lastError = 0;
std::atomic<FileFaultCheck> faultCheck{nullptr};

// Returns FALSE so that a caller can set the error and leave in one statement. The argument is
// evaluated before anything else runs, so Fail(errno) takes the errno of the call just made.
BOOL Fail(int error) {
    lastError = static_cast<DWORD>(error);
    return FALSE;
}

// The temporary files GetTempFileNameW made. A temporary folder may be shared with other users, who can put a link
// or a file of theirs in place of one of ours between the creation and each later opening by name: such a name is
// then opened without following a link and only when what it names is a plain file of this user's with no second
// name, so that nothing is written or read through a planted link.
class TemporaryNames {
public:
    void Add(const std::string& path) {
        std::lock_guard hold(lock_);
        names_.insert(path);
    }
    void Forget(const std::string& path) {
        std::lock_guard hold(lock_);
        names_.erase(path);
    }
    // Compares the exact text given to Add, so callers pass the path in the UTF-8 form that ToUtf8
    // makes.
    bool Holds(const std::string& path) {
        std::lock_guard hold(lock_);
        return names_.count(path) != 0;
    }

private:
    // The set is shared by all threads; each method holds this for its one access to names_.
    std::mutex lock_;
    std::set<std::string> names_;
};

// Built on first use, so that a call made while other static objects are still being initialised
// finds it ready.
TemporaryNames& Temporaries() {
    static TemporaryNames names;
    return names;
}

// A descriptor of the temporary file at the name, or -1 with errno: opened without following a link, without
// creating unless asked (then exclusively), truncated only once it is known to be this user's own file.
int OpenTemporary(const std::string& name, int flags) {
    if (flags & O_EXCL) // a new file only: nothing planted is opened
        return ::open(name.c_str(), flags | O_NOFOLLOW, 0600);
    const bool create = flags & O_CREAT, truncate = flags & O_TRUNC;
    // The three flags are taken out because each is acted on separately below. O_TRUNC in this
    // open would empty the file before fstat has shown whose it is.
    const int plain = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW;
    int fd = ::open(name.c_str(), plain);
    // O_EXCL again: if something has appeared at the name since the first open, this fails with
    // EEXIST instead of opening it.
    if (fd < 0 && errno == ENOENT && create)
        fd = ::open(name.c_str(), plain | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return -1;
    struct stat info;
    // New files belong to the effective user, hence geteuid and not getuid.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        // Put by before the close, which may change errno.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The error a test seam makes the operation fail with, 0 without one.
int InjectedFault(FileOperation operation) {
    // Loaded once: were it read again for the call, another thread could have set it to null after
    // the test.
    FileFaultCheck check = faultCheck.load();
    return check ? check(operation) : 0;
}

// 0 once the file or folder at the path is on the disk, else the error.
int FlushPath(const std::string& path, bool folder) {
    if (int injected = InjectedFault(FileOperation::Flush))
        return injected;
    // fsync works on a descriptor opened for reading, and a folder can be opened in no other way.
    // O_DIRECTORY makes the open fail for anything that is not a folder.
    int fd = ::open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Replaces an existing target in one step. The answer is 0 or an errno value; callers look for
// EXDEV, which means that the two names are on different file systems, and copy instead.
int Rename(const std::string& from, const std::string& to) {
    if (int injected = InjectedFault(FileOperation::Rename))
        return injected;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The descriptors of live handles; a stale handle never reaches a reused descriptor.
HandleRegistry<int>& Descriptors() {
    static HandleRegistry<int> descriptors;
    return descriptors;
}

// The handle of a descriptor; INVALID_HANDLE_VALUE (the descriptor closed) when no handle is left.
HANDLE RegisterDescriptor(int fd) {
    // From here on the descriptor belongs to the handle: a caller has nothing to close, whether
    // this succeeds or fails.
    const HandleRegistry<int>::Handle handle = Descriptors().Register(fd);
    if (handle == 0) {
        ::close(fd);
        Fail(EMFILE);
        return INVALID_HANDLE_VALUE;
    }
    return HandleRegistry<int>::AsPointer(handle);
}

// The descriptor of a live handle, or -1; with release set the handle is freed.
int LookUpDescriptor(HANDLE handle, bool release = false) {
    const HandleRegistry<int>::Handle h = HandleRegistry<int>::FromPointer(handle);
    const std::optional<int> fd = release ? Descriptors().Free(h) : Descriptors().Find(h);
    // -1 stands for no descriptor because 0 is a valid one; callers test for a negative value.
    return fd.value_or(-1);
}

bool ToUtf8(LPCWSTR path, std::string& utf8) {
    if (PathToUtf8(path, utf8))
        return true;
    lastError = EINVAL;
    return false;
}

// Copies the text and its NUL when the buffer holds them.
bool CopyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
    // The size counts the NUL: a text of 259 characters needs a size of 260. On false nothing has
    // been copied, and setting the error is left to the caller.
    if (!buffer || text.size() + 1 > size)
        return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return true;
}

// Loops because write may take fewer bytes than asked or be interrupted by a signal. On failure
// *written tells how many bytes went out first, so the file may then hold a part of the data.
bool WriteAll(int fd, const char* bytes, size_t count, size_t* written) {
    if (int injected = InjectedFault(FileOperation::Write)) {
        lastError = static_cast<DWORD>(injected);
        *written = 0;
        return false;
    }
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing and reports no error counts as a full disk; trying again
            // could loop forever.
            lastError = n < 0 ? static_cast<DWORD>(errno) : ENOSPC;
            *written = done;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    *written = done;
    return true;
}

// Copies the content of a regular file. A target created here gets the source's permission bits
// less the umask, or 0600 under a remembered temporary name; an existing target keeps its own.
BOOL CopyUtf8(const std::string& from, const std::string& to, bool failIfExists) {
    if (int injected = InjectedFault(FileOperation::Copy))
        return Fail(injected);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(errno);
    struct stat source;
    int error = 0;
    if (::fstat(in, &source) != 0)
        error = errno;
    else if (!S_ISREG(source.st_mode))
        error = S_ISDIR(source.st_mode) ? EISDIR : EINVAL;
    if (error) {
        ::close(in);
        return Fail(error);
    }
    // No O_TRUNC: the target may be the source itself, by a link or a second name, and would be
    // emptied before the check below could tell.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    int out = Temporaries().Holds(to) ? OpenTemporary(to, flags) : ::open(to.c_str(), flags, source.st_mode & 0777);
    if (out < 0) {
        error = errno;
        ::close(in);
        return Fail(error);
    }
    struct stat target;
    // The same device and inode mean one and the same file, whatever the two paths look like.
    if (::fstat(out, &target) != 0 || (target.st_dev == source.st_dev && target.st_ino == source.st_ino)) {
        ::close(in);
        ::close(out);
        return Fail(EINVAL);
    }
    // Only now does the old content go. Without this, a copy shorter than the old file would keep
    // the old file's tail.
    bool ok = ::ftruncate(out, 0) == 0;
    if (!ok)
        lastError = static_cast<DWORD>(errno);
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            lastError = static_cast<DWORD>(errno);
            ok = false;
        }
        if (n <= 0)
            break;
        size_t written = 0;
        ok = WriteAll(out, buffer, static_cast<size_t>(n), &written);
    }
    ::close(in);
    // The close may report a write error that was held back until then. It counts only when
    // nothing failed earlier, so that lastError keeps the first error.
    if (::close(out) != 0 && ok) {
        lastError = static_cast<DWORD>(errno);
        ok = false;
    }
    return ok ? TRUE : FALSE;
}

// rename without replacing an existing target.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (int injected = InjectedFault(FileOperation::Rename))
        return injected;
    // The kernel checks for the target and renames in one step, so nothing can be put there in
    // between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two may mean that the file system or the kernel does not know the flag; any other
    // error, such as EEXIST, is the answer itself. If EINVAL was about the paths, the plain rename
    // below gives it again.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat existing;
    // lstat and not stat, so that a link that leads nowhere counts as existing too.
    if (::lstat(to.c_str(), &existing) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// From the kernel's random source, so that no other user can foresee a name made from it.
uint32_t RandomValue() {
    uint32_t value = 0;
    if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value))
        return value;
    // Used only when the kernel gives no full value. Each thread seeds its own generator once, so
    // no lock is needed.
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

// A name beside a file that no other writer uses or can foresee: the file's name, this process and a random number.
std::string NameBeside(const std::string& path) {
    // For "/a/set.ini" in process 4711 the name is like "/a/set.ini.~4711-99".
    // RemoveLeftoversBeside reads this form back, so the two must change together. Being in the
    // same folder keeps the file on the target's file system, where a rename can put it in place.
    return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(RandomValue());
}

// CreateBeside tries at most this many names; only a name that is taken already leads to another
// try.
constexpr int kNameAttempts = 100;

// The writers' files beside path that their processes left behind when they ended mid-write: a name NameBeside
// gave, of a process that is gone.
void RemoveLeftoversBeside(const std::string& path) {
    const std::string folder = FolderOf(path);
    const size_t slash = path.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".~";
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be read is no error: clearing up is an extra and must not stop the
    // write that follows.
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (!entryName.starts_with(prefix))
            continue;
        // "<pid>-<number>"
        const char* end = entryName.data() + entryName.size();
        unsigned long pid = 0, number = 0;
        // With the prefix "set.ini.~" the name "set.ini.~4711-99" gives pid 4711 and stops at the
        // "-"; the number must then reach the name's end. "set.ini.~4711-99.bak" stops short of it
        // and is passed over, as a file that NameBeside did not name.
        const auto [afterPid, pidError] = std::from_chars(entryName.data() + prefix.size(), end, pid);
        if (pidError != std::errc() || afterPid == end || *afterPid != '-')
            continue;
        const auto [afterNumber, numberError] = std::from_chars(afterPid + 1, end, number);
        if (numberError != std::errc() || afterNumber != end)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. An error other than
        // ESRCH, such as EPERM for another user's process, means that it does, so its file stays.
        // This process's own files stay because another thread may be writing them, and pid 0 is
        // ruled out because kill would take it for the whole process group.
        if (pid == 0 || pid == static_cast<unsigned long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
            errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The replacement takes the replaced file's mode and, where the process may give them, its owner and group, then
// reaches the disk; through its own descriptor, so that a link put in its name's place is never changed.
int SettleReplacement(const std::string& path, const struct stat* of) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (of) {
        // The owner goes before the mode, because a change of owner may clear the set-user-ID and
        // set-group-ID bits that fchmod then sets. When the owner is refused the group alone is
        // tried, and a refusal of that is accepted.
        if (::fchown(fd, of->st_uid, of->st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), of->st_gid);
        error = ::fchmod(fd, of->st_mode & 07777) == 0 ? 0 : errno;
    }
    if (error == 0)
        error = InjectedFault(FileOperation::Flush);
    // Before the caller's rename: otherwise, after a crash, the target's name could lead to a file
    // whose data never reached the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return error;
}

// A fresh file beside path, created exclusively without following a link; its descriptor, or -1 with lastError.
int CreateBeside(const std::string& path, int accessFlags, std::string& name) {
    if (int injected = InjectedFault(FileOperation::Create))
        return Fail(injected), -1;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = NameBeside(path);
        // 0666 less the umask is the mode a wholly new target ends up with; where a file is
        // replaced, SettleReplacement sets the old one's mode.
        const int fd = ::open(name.c_str(), accessFlags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    // errno is still that of the last open: EEXIST when every name tried was taken, else the error
    // that ended the loop. The name is cleared so that a caller cannot mistake it for a file that
    // was made.
    Fail(errno);
    name.clear();
    return -1;
}
} // namespace

int CreateFileBesideUtf8(const std::string& path, std::string& name) {
    RemoveLeftoversBeside(path);
    const int fd = CreateBeside(path, O_RDWR, name);
    // The error is given in errno too, for callers that work with descriptors. It is taken from
    // lastError because an injected fault sets only that.
    if (fd < 0)
        errno = static_cast<int>(lastError);
    return fd;
}

// The descriptor is only lent: it still belongs to the handle, and CloseHandle closes it.
int DescriptorOfHandle(HANDLE handle) {
    return LookUpDescriptor(handle);
}

// Takes the descriptor over: it is closed here when no handle is left, and by CloseHandle
// otherwise.
HANDLE HandleOfDescriptor(int fd) {
    return RegisterDescriptor(fd);
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

// The sharing mode, the security and the template arguments are not looked at, so an open is never
// refused because of another handle's sharing mode.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD flags, HANDLE) {
    std::string name;
    if (!ToUtf8(path, name))
        return INVALID_HANDLE_VALUE;
    int openFlags = O_CLOEXEC;
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    // With neither right asked for, the file is opened for reading.
    openFlags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        openFlags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        openFlags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        openFlags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        openFlags |= O_TRUNC;
        break;
    default:
        Fail(EINVAL);
        return INVALID_HANDLE_VALUE;
    }
    // Only an open that may make or empty a file counts as Create for the fault check; a plain
    // open of an existing file is not touched by it.
    if (openFlags & (O_CREAT | O_TRUNC))
        if (int injected = InjectedFault(FileOperation::Create)) {
            Fail(injected);
            return INVALID_HANDLE_VALUE;
        }
    int fd = Temporaries().Holds(name) ? OpenTemporary(name, openFlags) : ::open(name.c_str(), openFlags, 0666);
    if (fd < 0) {
        Fail(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // A folder can be opened for reading on POSIX, so it is turned down here by its type.
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error) {
        ::close(fd);
        Fail(error);
        return INVALID_HANDLE_VALUE;
    }
    // Only a hint to the system to read further ahead; a failure changes nothing for the caller.
    if (flags & FILE_FLAG_SEQUENTIAL_SCAN)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return RegisterDescriptor(fd);
}

// Reads on until count bytes are in the buffer or the file ends. TRUE with fewer bytes than asked
// therefore means the end was reached, and TRUE with 0 that the position was there already. On an
// error *bytesRead still tells how many bytes came before it.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* bytesRead, void*) {
    if (bytesRead)
        *bytesRead = 0;
    int fd = LookUpDescriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    char* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (bytesRead)
                *bytesRead = done;
            return Fail(errno);
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead)
        *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* bytesWritten, void*) {
    if (bytesWritten)
        *bytesWritten = 0;
    int fd = LookUpDescriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    size_t written = 0;
    bool ok = WriteAll(fd, static_cast<const char*>(buffer), count, &written);
    // Set on failure too, so that the caller can tell how much of the data went out.
    if (bytesWritten)
        *bytesWritten = static_cast<DWORD>(written);
    return ok ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    const int fd = LookUpDescriptor(file);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        Fail(fd < 0 ? EBADF : errno);
        return INVALID_FILE_SIZE;
    }
    // The size is split in two halves: 5368709120 bytes (5 GiB) put 1 in *high and return
    // 1073741824.
    const auto size = static_cast<uint64_t>(info.st_size);
    if (high)
        *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    int fd = LookUpDescriptor(file);
    if (fd < 0) {
        Fail(EBADF);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t offset = distance;
    // The two halves make one signed distance: a high part of -1 with a low part of -16 is
    // 0xFFFFFFFFFFFFFFF0, that is -16. Going through uint32_t keeps the sign of the low half from
    // spreading over the high one.
    if (distanceHigh)
        offset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                      static_cast<uint32_t>(distance));
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        off_t current = ::lseek(fd, 0, SEEK_CUR);
        if (current < 0) {
            Fail(errno);
            return INVALID_SET_FILE_POINTER;
        }
        base = current;
    } else if (method == FILE_END) {
        // The end comes from fstat and not from a seek, so that the position has not moved yet if
        // the target is turned down below.
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            Fail(errno);
            return INVALID_SET_FILE_POINTER;
        }
        base = info.st_size;
    } else if (method != FILE_BEGIN) {
        Fail(EINVAL);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + offset;
    if (target < 0) {
        Fail(EINVAL);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the caller could not be told of a position beyond 2147483647, so the
    // move is refused before it is made.
    if (!distanceHigh && target > INT32_MAX) {
        Fail(EOVERFLOW);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        Fail(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(target >> 32);
    // The low half only: a target of 4294967312 returns 16, with 1 in *distanceHigh.
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
    int fd = LookUpDescriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    // The end goes where the file position is: bytes past it are dropped, and a file that grows
    // reads as zeros in the new part.
    off_t current = ::lseek(fd, 0, SEEK_CUR);
    if (current < 0 || ::ftruncate(fd, current) != 0)
        return Fail(errno);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    int fd = LookUpDescriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    if (int injected = InjectedFault(FileOperation::Flush))
        return Fail(injected);
    return ::fsync(fd) == 0 ? TRUE : Fail(errno);
}

BOOL StartWritingBack(HANDLE file) {
    int fd = LookUpDescriptor(file);
    if (fd < 0)
        return Fail(EBADF);
    // Offset 0 and length 0 mean the whole file. This only starts the writing and does not wait
    // for it, nor does it write the file's metadata, so it does not take the place of
    // FlushFileBuffers.
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? TRUE : Fail(errno);
}

BOOL CloseHandle(HANDLE file) {
    // The handle is freed before the descriptor is closed. The other way round, another thread
    // could open a file that gets the same number while the old handle still led to it.
    int fd = LookUpDescriptor(file, true);
    if (fd < 0)
        return Fail(EBADF);
    // The descriptor goes whatever the close answers.
    int injected = InjectedFault(FileOperation::Close);
    // Linux has released the descriptor even when close answers EINTR, so this counts as closed; a
    // second close could hit a file another thread has just opened. An injected fault is reported
    // only after the real close, so that a test leaks nothing.
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(errno);
    return injected ? Fail(injected) : TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string name;
    if (!ToUtf8(path, name))
        return FALSE;
    Temporaries().Forget(name);
    // unlink removes a link itself and not the file it names, and it refuses a folder.
    return ::unlink(name.c_str()) == 0 ? TRUE : Fail(errno);
}

// Fails with EEXIST when the target exists, as the replace flag is not passed.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
    return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    std::string source, target;
    if (!ToUtf8(from, source) || !ToUtf8(to, target))
        return FALSE;
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING, writeThrough = flags & MOVEFILE_WRITE_THROUGH;
    struct stat info;
    // The data goes to the disk before the rename, so that after a crash the new name does not
    // lead to content that was never written. Anything but a regular file is passed over.
    if (writeThrough && ::stat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        if (int error = FlushPath(source, false))
            return Fail(error);
    int error = replace ? Rename(source, target) : RenameNoReplace(source, target);
    // The two names are on different file systems, where no rename is possible. CopyUtf8 takes
    // only regular files, so a folder is not moved this way.
    if (error == EXDEV && (flags & MOVEFILE_COPY_ALLOWED)) {
        if (!CopyUtf8(source, target, !replace))
            return FALSE;
        if (::unlink(source.c_str()) != 0) {
            // Kept before the copy is removed again, since that unlink may change errno. Removing
            // it keeps a failed move from leaving the file in both places.
            error = errno;
            ::unlink(target.c_str());
            return Fail(error);
        }
        error = writeThrough ? FlushPath(target, false) : 0;
    }
    if (error)
        return Fail(error);
    Temporaries().Forget(source);
    // The new folder entry on the disk; the file is in place whatever this answers.
    if (writeThrough)
        FlushPath(FolderOf(target), true);
    return TRUE;
}

// The target need not exist: the replacement then keeps its own mode and is renamed into place. A
// backup name is refused with EINVAL.
BOOL ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD, void*, void*) {
    if (backup)
        return Fail(EINVAL);
    std::string target, source;
    if (!ToUtf8(replaced, target) || !ToUtf8(replacement, source))
        return FALSE;
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Fail(errno);
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        // Through a link to the file it names.
        char* real = ::realpath(target.c_str(), nullptr);
        if (!real)
            return Fail(errno);
        // Without this the rename would replace the link itself and leave the file behind it as it
        // was.
        target = real;
        std::free(real);
    }
    // Settling comes before the rename, so that the target's name never leads to a file with the
    // wrong mode or with data not yet on the disk.
    auto place = [&](const std::string& file) {
        const int error = SettleReplacement(file, exists ? &old : nullptr);
        return error ? error : Rename(file, target);
    };
    int error = place(source);
    // The replacement is on another file system. A copy beside the target can be renamed, so the
    // same two steps are done again with the copy.
    if (error == EXDEV) {
        const std::string beside = NameBeside(target);
        if (!CopyUtf8(source, beside, true))
            return FALSE;
        // On failure the copy goes and the caller keeps its replacement; on success the
        // replacement goes, as a rename would have taken it away.
        if ((error = place(beside)) != 0)
            ::unlink(beside.c_str());
        else
            ::unlink(source.c_str());
    }
    if (error)
        return Fail(error);
    // The new folder entry on the disk; the file is in place whatever this answers.
    FlushPath(FolderOf(target), true);
    return TRUE;
}

BOOL CreateHardLinkW(LPCWSTR newName, LPCWSTR existing, void*) {
    std::string name, file;
    if (!ToUtf8(newName, name) || !ToUtf8(existing, file))
        return FALSE;
    if (int injected = InjectedFault(FileOperation::Link))
        return Fail(injected);
    // By itself linkat would give the symbolic link a second name; the flag makes it link the file
    // behind it.
    return ::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? TRUE : Fail(errno);
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    std::string source, target;
    if (!ToUtf8(from, source) || !ToUtf8(to, target))
        return FALSE;
    return CopyUtf8(source, target, failIfExists);
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string name;
    if (!ToUtf8(path, name))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) {
        Fail(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Read-only means that nobody has a write bit: 0444 is, 0644 is not. Whether this process may
    // write is not asked.
    if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    std::string name;
    if (!ToUtf8(path, name))
        return FALSE;
    struct stat info;
    if (::stat(name.c_str(), &info) != 0)
        return Fail(errno);
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // Read-only takes the write bits from everyone, 0664 to 0444; the way back gives one to the
    // owner only, 0444 to 0644. Setting and clearing it thus need not bring the old mode back.
    // Other attributes are ignored.
    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? info.st_mode & ~writable : info.st_mode | S_IWUSR;
    if (::chmod(name.c_str(), mode & 07777) != 0)
        return Fail(errno);
    return TRUE;
}

bool WriteWholeFile(LPCWSTR path, const void* bytes, size_t size) {
    std::string name;
    if (!path || !ToUtf8(path, name))
        return false;
    // WriteFile counts in a DWORD, and the cast below would cut a larger size.
    if (size > UINT32_MAX)
        return Fail(EFBIG);
    // The new content is made beside the file a link names, so that it replaces that file in one rename.
    if (char* real = ::realpath(name.c_str(), nullptr)) {
        // For a path that does not exist yet realpath gives null, and the name stays as it was
        // given.
        name = real;
        std::free(real);
    }
    std::string beside;
    const int fd = CreateFileBesideUtf8(name, beside);
    if (fd < 0)
        return false;
    HANDLE h = RegisterDescriptor(fd);
    if (h == INVALID_HANDLE_VALUE) {
        // RegisterDescriptor has closed the descriptor already, so only the file is left to
        // remove.
        const DWORD error = lastError;
        ::unlink(beside.c_str());
        lastError = error;
        return false;
    }
    const std::u16string temp = PathFromUtf8(beside);
    DWORD written = 0;
    bool ok = WriteFile(h, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    // CloseHandle stands before the && so that it runs after a failed write too; otherwise the
    // handle would stay open. A failed close also stops the replacement, as data may be missing.
    ok = CloseHandle(h) && ok;
    if (ok && ReplaceFileW(path, temp.c_str(), nullptr, 0, nullptr, nullptr))
        return true;
    // DeleteFileW may set an error of its own, and the caller needs the one that stopped the
    // write.
    const DWORD error = lastError;
    DeleteFileW(temp.c_str());
    lastError = error;
    return false;
}

HANDLE CreateFileBesideW(LPCWSTR path, LPWSTR tempFileName) {
    std::string name, beside;
    if (!tempFileName || !ToUtf8(path, name)) {
        Fail(EINVAL);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = CreateFileBesideUtf8(name, beside);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    // The caller's buffer must hold MAX_PATH characters. A name that does not fit would leave the
    // caller with a file it cannot name, so the file is removed again.
    if (!CopyOut(PathFromUtf8(beside), tempFileName, MAX_PATH)) {
        ::close(fd);
        ::unlink(beside.c_str());
        Fail(ENAMETOOLONG);
        return INVALID_HANDLE_VALUE;
    }
    return RegisterDescriptor(fd);
}

BOOL GetNameBesideW(LPCWSTR path, LPWSTR name) {
    std::string utf8;
    if (!name || !ToUtf8(path, utf8))
        return Fail(EINVAL);
    // Only a name is made here and no file, but leftovers are cleared as they are before a file is
    // created.
    RemoveLeftoversBeside(utf8);
    return CopyOut(PathFromUtf8(NameBeside(utf8)), name, MAX_PATH) ? TRUE : Fail(ENAMETOOLONG);
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
    std::string name;
    if (!ToUtf8(path, name))
        return FALSE;
    if (::mkdir(name.c_str(), 0777) != 0) {
        Fail(errno);
        return FALSE;
    }
    return TRUE;
}

// The answer is the error itself and 0 for success, the reverse of the BOOL calls around it.
int SHCreateDirectoryExW(HWND, LPCWSTR path, void*) {
    std::string name;
    if (!ToUtf8(path, name) || name.empty())
        return ERROR_INVALID_PARAMETER;
    struct stat info;
    // Anything at the path gives this answer, a plain file as well as a folder.
    if (::stat(name.c_str(), &info) == 0)
        return ERROR_ALREADY_EXISTS;
    // Each folder from the top down; one that exists already is passed.
    for (size_t at = name.find('/', 1);; at = name.find('/', at + 1)) {
        // "/a/b/c" gives "/a", then "/a/b", and at npos the whole path. The search starts at 1 so
        // that the leading slash is not taken for a folder of its own.
        std::string part = name.substr(0, at);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            Fail(errno);
            return static_cast<int>(errno);
        }
        if (at == std::string::npos)
            break;
    }
    return NO_ERROR;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    std::u16string wide = JoinPath(GetKnownFolderPath(KnownFolder::Temp), u"");
    // On success the length without the NUL is returned, else the size needed with it: a text of 5
    // characters gives 5 for a buffer of 6, and 6 for a buffer of 5.
    if (!CopyOut(wide, buffer, size))
        return static_cast<DWORD>(wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size())) {
        Fail(errno);
        return 0;
    }
    // getcwd ends its text with a NUL inside the larger string; the rest would otherwise go into
    // the conversion too.
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    const std::u16string wide = PathFromUtf8(folder);
    if (!CopyOut(wide, buffer, size))
        return static_cast<DWORD>(wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    std::string name;
    if (!ToUtf8(path, name))
        return FALSE;
    // The current folder belongs to the whole process, so relative paths change their meaning in
    // every thread.
    return ::chdir(name.c_str()) == 0 ? TRUE : Fail(errno);
}

namespace {

// The temporary name of GetTempFileNameW, made and created exclusively; its descriptor (open for reading and
// writing) when kept, else closed. 0 when none was made.
UINT MakeTempFile(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName, int* kept) {
    if (!folder || !tempFileName) {
        Fail(EINVAL);
        return 0;
    }
    std::u16string base = JoinPath(folder, u"");
    // At most three characters of the prefix are used, and a null prefix adds none.
    for (int i = 0; prefix && prefix[i] && i < 3; ++i)
        base += prefix[i];
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A number from the caller is cut to 16 bits: 0x12345 gives 0x2345, and with the prefix
        // "abc" the file name "abc2345.tmp".
        UINT value = unique ? (unique & 0xFFFF) : RandomValue();
        // 0 is the answer for failure, so it cannot be the number of a name.
        if (value == 0)
            continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X.tmp", value);
        std::u16string name = base + PathFromUtf8(hex);
        if (name.size() + 1 > MAX_PATH) {
            Fail(ENAMETOOLONG);
            return 0;
        }
        // With a number from the caller only the name is formed: no file is made or looked for,
        // and nothing is remembered.
        if (!unique) {
            std::string utf8;
            if (!ToUtf8(name.c_str(), utf8))
                return 0;
            // The caller's own: a temporary file holds a document's data, which other users must not read.
            int fd = ::open(utf8.c_str(), (kept ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                // The name is taken, so another random number is tried; any other error would meet
                // the next name as well.
                if (errno == EEXIST)
                    continue;
                Fail(errno);
                return 0;
            }
            if (kept)
                *kept = fd;
            else
                ::close(fd);
            // From now on CreateFileW and CopyUtf8 open this name by way of OpenTemporary.
            Temporaries().Add(utf8);
        }
        // The buffer must hold MAX_PATH characters; the length was checked above, before any file
        // was made.
        name.copy(tempFileName, name.size());
        tempFileName[name.size()] = 0;
        return value;
    }
    Fail(EEXIST);
    return 0;
}

} // namespace

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
    return MakeTempFile(folder, prefix, unique, tempFileName, nullptr);
}

HANDLE CreateTempFileW(LPCWSTR folder, LPCWSTR prefix, LPWSTR tempFileName) {
    int fd = -1;
    // The descriptor that created the file is the one the handle gets, so the file is not opened a
    // second time by name.
    return MakeTempFile(folder, prefix, 0, tempFileName, &fd) != 0 ? RegisterDescriptor(fd) : INVALID_HANDLE_VALUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    // Only the program itself, a null module, has a path here.
    if (module) {
        Fail(EINVAL);
        return 0;
    }
    std::u16string wide = GetProgramFilePath();
    if (wide.empty()) {
        Fail(ENOENT);
        return 0;
    }
    // A path that does not fit fails with nothing copied, rather than being given cut short.
    if (!CopyOut(wide, buffer, size)) {
        Fail(ENAMETOOLONG);
        return 0;
    }
    return static_cast<DWORD>(wide.size());
}

// Null turns the check off. It runs on whichever thread does the operation, and returns 0 to let
// it go on or the errno value to fail with.
void SetFileFaultCheck(FileFaultCheck check) {
    faultCheck.store(check);
}
