/*
 * Keeps a process-wide clipboard of memory blocks by format number and mirrors it to Qt's system
 * clipboard. Opening first takes in what another program has put there; the calls between open and
 * close work on the local blocks, and closing publishes them if anything changed. A mark stored
 * with each published setting tells this process's own contents from foreign ones, so its blocks
 * survive until someone else replaces them. Without a Qt application the clipboard still works,
 * but only inside the process.
 */
#include "Platform/Mfc/Clipboard.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/GlobalResets.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
// Marks the system clipboard's contents as set by this process (the value: which setting).
constexpr char kOwnerMime[] = "application/x-scorvo-clipboard-owner";
constexpr char kFormatMime[] = "application/x-scorvo-format;name=";
// Registered formats that other programs know by a common type of their own.
struct SharedFormat {
    const char16_t* name;
    const char* mime;
};
// Data in these formats is published under both the private type and the common one, and is
// accepted from either.
constexpr SharedFormat kSharedFormats[] = {{u"Standard MIDI File", "audio/midi"}};

// The data map owns its blocks as bare handles, so each must be freed before its entry is dropped
// or overwritten. The changed flag covers one open-close span.
struct ClipboardState {
    bool open = false;
    bool changed = false;
    std::map<UINT, HGLOBAL> data;
    std::map<std::u16string, UINT> registered;
    qulonglong serial = 0;
    // The window named when this process last set the clipboard; null once another program replaced it.
    HWND owner = nullptr;
    HWND opener = nullptr;
};

void FreeData();

ClipboardState& C() {
    static ClipboardState state;
    // Constructed before FreeData is registered with atexit, so the map still exists when FreeData
    // runs at exit.
    static const bool freedAtExit = [] {
        // The blocks still on the clipboard at exit are freed before the table of memory blocks goes: the table is
        // made first, so that it is destroyed after this runs.
        GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 1));
        return std::atexit(FreeData) == 0;
    }();
    (void)freedAtExit;
    return state;
}

void FreeData() {
    for (auto& [format, block] : C().data)
        GlobalFree(block);
    C().data.clear();
}

void ResetClipboard() {
    // The blocks go first, since assigning a new state would only drop their handles. The reset
    // also closes the clipboard and forgets registered names, so numbering starts again.
    FreeData();
    C() = ClipboardState();
}

const GlobalReset kClipboardReset(ResetClipboard);

// Copies the whole block as GlobalSize reports it, which may exceed what the writer filled; the
// text readers therefore cut at the NUL.
std::vector<uint8_t> Bytes(HGLOBAL block) {
    std::vector<uint8_t> bytes(GlobalSize(block));
    if (const void* p = GlobalLock(block)) {
        std::memcpy(bytes.data(), p, bytes.size());
        GlobalUnlock(block);
    }
    return bytes;
}

// The caller receives the new block and must free it or put it on the clipboard; null when the
// allocation fails.
HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

// A text block's units up to the first NUL.
std::u16string WideText(HGLOBAL block) {
    const std::vector<uint8_t> bytes = Bytes(block);
    // An odd last byte is dropped: 5 bytes give 2 units. Without a NUL, find returns npos and the
    // whole text is kept.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}

std::string NarrowText(HGLOBAL block) {
    const std::vector<uint8_t> bytes = Bytes(block);
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, text.find('\0'));
}

std::u16string FormatName(UINT format) {
    for (const auto& [name, id] : C().registered)
        if (id == format)
            return name;
    return {};
}

QClipboard* SystemClipboard() {
    return qApp ? QGuiApplication::clipboard() : nullptr;
}

// Another instance of the program counts its settings from 1 as well: the process id tells them apart.
QByteArray OwnerMark() {
    // Process 4321 at its seventh setting writes "4321:7".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(C().serial);
}

const char* SharedMime(const std::u16string& name) {
    for (const SharedFormat& shared : kSharedFormats)
        if (name == shared.name)
            return shared.mime;
    return nullptr;
}

// What this process set goes to the system clipboard.
void Publish() {
    QClipboard* system = SystemClipboard();
    if (!system)
        return;
    auto* mime = new QMimeData;
    // Counted up before the mark is made, so the mark in the new data is the one Adopt will
    // compare with.
    ++C().serial;
    mime->setData(kOwnerMime, OwnerMark());
    for (const auto& [format, block] : C().data) {
        if (format == CF_UNICODETEXT) {
            const std::u16string text = WideText(block);
            // Qt gets a single text, so CF_TEXT is converted only when no Unicode text is present.
            // Formats that are neither text nor registered stay inside the process.
            mime->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        } else if (format == CF_TEXT && !C().data.count(CF_UNICODETEXT)) {
            const std::u16string text = AnsiToWide(NarrowText(block));
            mime->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        } else if (format >= kFirstRegistered) {
            const std::vector<uint8_t> bytes = Bytes(block);
            const std::u16string name = FormatName(format);
            const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
            // The format travels by name, because its number is assigned by each process in order
            // of registration.
            mime->setData(QString(kFormatMime) + QString::fromUtf16(name.c_str()), data);
            if (const char* shared = SharedMime(name))
                mime->setData(shared, data);
        }
    }
    // Qt takes ownership of the mime object here.
    system->setMimeData(mime);
}

// What another program put on the system clipboard replaces this process's copy.
void Adopt() {
    QClipboard* system = SystemClipboard();
    const QMimeData* mime = system ? system->mimeData() : nullptr;
    // With its own mark still there, the local blocks are current and stay, including formats that
    // were not published. With no system clipboard they stay as well.
    if (!mime || mime->data(kOwnerMime) == OwnerMark())
        return;
    FreeData();
    C().owner = nullptr;
    for (const QString& type : mime->formats()) {
        if (!type.startsWith(kFormatMime))
            continue;
        const QByteArray bytes = mime->data(type);
        const std::u16string name = type.mid(static_cast<qsizetype>(std::strlen(kFormatMime))).toStdU16String();
        // Registering the name gives this process's own number for it, whatever number the sender
        // used.
        C().data[RegisterClipboardFormatW(name.c_str())] = Block(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    for (const SharedFormat& shared : kSharedFormats) {
        const UINT format = RegisterClipboardFormatW(shared.name);
        // Data that came under the private type wins over the common type.
        if (C().data.count(format) || !mime->hasFormat(shared.mime))
            continue;
        const QByteArray bytes = mime->data(shared.mime);
        if (!bytes.isEmpty())
            C().data[format] = Block(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (mime->hasText()) {
        const std::u16string text = mime->text().toStdU16String();
        // The size includes the terminating NUL: "ab" takes 6 bytes.
        C().data[CF_UNICODETEXT] = Block(text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    if (C().open)
        return FALSE;
    C().open = true;
    C().opener = owner;
    C().changed = false;
    // Foreign contents are taken in once, at opening, so the data stays the same for as long as
    // the clipboard is open.
    Adopt();
    return TRUE;
}

BOOL CloseClipboard() {
    if (!C().open)
        return FALSE;
    C().open = false;
    // A span that only read publishes nothing, which leaves the system clipboard and the owner as
    // they were.
    if (C().changed) {
        C().owner = C().opener;
        Publish();
    }
    return TRUE;
}

bool PutSystemClipboardData(const char* mimeType, const void* bytes, size_t size) {
    QClipboard* system = SystemClipboard();
    if (!system || !mimeType)
        return false;
    // Goes past the local state and carries no owner mark, so the next Adopt treats this data as
    // another program's.
    auto* mime = new QMimeData;
    mime->setData(mimeType, QByteArray(static_cast<const char*>(bytes), static_cast<qsizetype>(size)));
    system->setMimeData(mime);
    return true;
}

HWND GetClipboardOwner() {
    // Skipped while open, because adopting would free blocks that the opener may be using or has
    // just set.
    if (!C().open)
        Adopt();
    return C().owner;
}

BOOL EmptyClipboard() {
    if (!C().open)
        return FALSE;
    FreeData();
    // Emptying counts as a change, so closing without setting anything publishes an empty
    // clipboard.
    C().changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    if (!C().open || !memory || format == 0)
        return nullptr;
    // On success the clipboard owns the block. An existing entry is not overwritten by emplace, so
    // the replaced block is freed by hand.
    auto [it, added] = C().data.emplace(format, memory);
    if (!added) {
        GlobalFree(it->second);
        it->second = memory;
    }
    C().changed = true;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    if (!C().open)
        return nullptr;
    auto& data = C().data;
    // The block still belongs to the clipboard: the caller must not free it, and it is gone once
    // the clipboard is emptied or its contents are replaced.
    if (auto it = data.find(format); it != data.end())
        return it->second;
    // The other text form, converted once and kept.
    if (format == CF_TEXT && data.count(CF_UNICODETEXT)) {
        const std::string text = WideToAnsi(WideText(data[CF_UNICODETEXT]));
        // The converted block joins the data without setting the changed flag, so reading causes
        // no publishing.
        return data[CF_TEXT] = Block(text.c_str(), text.size() + 1);
    }
    if (format == CF_UNICODETEXT && data.count(CF_TEXT)) {
        const std::u16string text = AnsiToWide(NarrowText(data[CF_TEXT]));
        return data[CF_UNICODETEXT] = Block(text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (!C().open)
        Adopt();
    const auto& data = C().data;
    // Either text form answers for both, since GetClipboardData converts on demand.
    const bool text = format == CF_TEXT || format == CF_UNICODETEXT;
    return data.count(format) || (text && (data.count(CF_TEXT) || data.count(CF_UNICODETEXT)));
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    if (!name || !*name)
        return 0;
    // A known name keeps its number, as emplace then adds nothing. New names count up from the
    // map's size: the first gets 0xC000, the second 0xC001.
    auto [it, added] = C().registered.emplace(name, kFirstRegistered + static_cast<UINT>(C().registered.size()));
    return it->second;
}
