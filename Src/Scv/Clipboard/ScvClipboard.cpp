/*
 * Wraps the system clipboard for MIDI and text, copies a region out as a Standard MIDI File and
 * imports one into a region. The single object from Get holds the format numbers, which the other
 * methods look up by index. Open has to succeed before Empty, Put, PutBytes, GetBytes or GetText
 * is used, and Close has to follow; CopyMidi and PasteMidi do both themselves.
 */
#include "Scv/Clipboard/ScvClipboard.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Midi/ClipMidiFile.h"
#include "Scv/Midi/MidiFileWriter.h"

#include <cstdint>
#include <cstring>

ScvClipboard::ScvClipboard() {
    // Windows gives the same number to every program that registers the same name, which is how
    // this format is recognised across programs. A failed registration leaves 0, which the other
    // methods treat as no format.
    formats[ScvClipFormat::kMidi] = RegisterClipboardFormatW(u"Standard MIDI File");
    formats[ScvClipFormat::kText] = CF_TEXT;
    formats[ScvClipFormat::kScorvoText] = RegisterClipboardFormatW(u"Scorvo Text");
    formats[ScvClipFormat::kScorvoUnicodeText] = RegisterClipboardFormatW(u"Scorvo Unicode Text");
    formats[ScvClipFormat::kUnicodeText] = CF_UNICODETEXT;
}

ScvClipboard& ScvClipboard::Get() {
    static ScvClipboard service;
    return service;
}

UINT ScvClipboard::Format(int index) const {
    return index >= 0 && index < ScvClipFormat::kCount ? formats[index] : 0;
}

bool ScvClipboard::Open() {
    CWnd* main = AfxGetMainWnd();
    // The window passed here becomes the clipboard's owner when Empty runs, and SetClipboardData
    // needs an owner after that.
    return OpenClipboard(main ? main->m_hWnd : nullptr) != FALSE;
}

bool ScvClipboard::Close() {
    return CloseClipboard() != FALSE;
}

bool ScvClipboard::Empty() {
    return EmptyClipboard() != FALSE;
}

bool ScvClipboard::IsAvailable(int index) const {
    const UINT format = Format(index);
    return format != 0 && IsClipboardFormatAvailable(format) != FALSE;
}

bool ScvClipboard::Put(int index, HGLOBAL memory, bool emptyFirst) {
    const UINT format = Format(index);
    if (format == 0 || !memory)
        return false;
    if (emptyFirst)
        EmptyClipboard();
    // On success the system owns the block and the caller must not free it; on failure it still
    // belongs to the caller, which is why PutBytes frees it then.
    return SetClipboardData(format, memory) != nullptr;
}

bool ScvClipboard::PutBytes(int index, const std::vector<uint8_t>& bytes) {
    if (Format(index) == 0 || bytes.empty())
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block)
            GlobalFree(block);
        return false;
    }
    std::memcpy(at, bytes.data(), bytes.size());
    // The block has to be unlocked before the clipboard takes it over.
    GlobalUnlock(block);
    if (Put(index, block, false))
        return true;
    GlobalFree(block);
    return false;
}

std::vector<uint8_t> ScvClipboard::GetBytes(int index) const {
    const UINT format = Format(index);
    HGLOBAL block = format != 0 ? GetClipboardData(format) : nullptr;
    const auto* at = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (!at)
        return {};
    std::vector<uint8_t> bytes(at, at + GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

// The formats are tried from the program's own to the plain ones. The handle belongs to the
// clipboard, so the caller copies the text before Close and does not free it.
HGLOBAL ScvClipboard::GetText(int& kind) const {
    for (int index : {ScvClipFormat::kScorvoUnicodeText, ScvClipFormat::kScorvoText, ScvClipFormat::kUnicodeText,
                      ScvClipFormat::kText})
        if (IsAvailable(index)) {
            kind = index;
            return GetClipboardData(Format(index));
        }
    kind = -1;
    return nullptr;
}

bool ScvClipboard::CopyMidi(const SCVREGION& region) {
    std::vector<uint8_t> bytes;
    // The MIDI file is built before the clipboard is opened and emptied, so a failed build leaves
    // the clipboard's contents alone.
    if (region.IsEmpty() || BuildRegionMidiFile(region, bytes) != 0 || bytes.empty() || !Open())
        return false;
    Empty();
    const bool put = PutBytes(ScvClipFormat::kMidi, bytes);
    Close();
    return put;
}

bool ScvClipboard::HoldsMidiFromElsewhere() const {
    return IsAvailable(ScvClipFormat::kMidi) && GetClipboardOwner() == nullptr;
}

bool ScvClipboard::PasteMidi(const SCVREGION& region, bool askFirst) {
    if (region.IsEmpty() || !Open())
        return false;
    const std::vector<uint8_t> bytes = GetBytes(ScvClipFormat::kMidi);
    // Closed before the import, so other programs are not kept from the clipboard while it runs or
    // asks its questions.
    Close();
    // The reader walks a file: the clipboard's bytes go into a temporary one for the import.
    MENSORFILE file;
    // Write takes its length as int32_t, hence the upper limit on the size.
    if (bytes.empty() || bytes.size() > INT32_MAX || file.MakeTempName() != 0)
        return false;
    bool imported = false;
    if (file.Open(1) == 0) {
        const bool written = file.Write(bytes.data(), static_cast<int32_t>(bytes.size())) == 0;
        // Closed after writing, before midi opens the file again for reading.
        file.Close();
        // One track is split between two hands only where the region gives it two staves.
        const bool twoStaves = region.end.iuSlot > region.start.iuSlot;
        ClipMidiFile midi(file, region, twoStaves, askFirst);
        if (written && midi.File().Open(0) == 0) {
            imported = RunMassEdit(LibraryString::PasteMusicCaption, [&] { return midi.Import(); });
            midi.File().Close();
        }
    }
    file.Delete();
    return imported;
}
