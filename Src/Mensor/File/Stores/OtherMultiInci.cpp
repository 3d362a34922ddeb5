/*
 * Stores blocks, strings and 16-bit arrays longer than one incident as runs of consecutive
 * incidents, and reads them back. Saving cuts the source into 12-byte incidents, fills up the last
 * one with zeros and deletes what followed in the old record. Loading collects the incidents in
 * chunks through a local buffer. Strings are stored without their terminator, so the text loaders
 * supply one. Loads and saves use the current document, and loads use its current part.
 */
#include "Mensor/File/Stores/OtherMultiInci.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Util/Alerts.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes in LoadOtherMultiInci, characters in LoadOtherText. It has to stay a multiple of the
// incident size, as 768 = 64 * 12, because a full chunk must end where the next incident begins.
constexpr int kChunk = 768;

OtherRecClassicMgr* Resolve(int16_t tag, OtherRecClassicMgr* manager) {
    return manager ? manager : GetOtherRecClassicMgr(tag);
}

// Counts 16-bit units, not characters: a surrogate pair counts as 2. The text must not be null.
int WideLength(const WCHAR* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

// The string sized for the characters, with the terminator, that the incidents from first on can hold at
// unitsPerInci each; that size, 0 (the string left alone) when there are none.
template <class Text>
int SizeForStoredText(Text& text, OtherRecClassicMgr* mgr, uint16_t cmper, int16_t first, int unitsPerInci) {
    // A record of 5 incidents read from incident 2 at 12 units each needs 3 * 12 + 1 = 37 units.
    const int count = mgr ? mgr->CountOtherIncis(cmper, GetCurrentPartKey()) : 0;
    if (first >= count)
        return 0;
    const int size = (count - first) * unitsPerInci + 1;
    text.Resize(size);
    return size;
}

int TextLength(const char* text) {
    return static_cast<int>(std::strlen(text));
}

int TextLength(const WCHAR* text) {
    return WideLength(text);
}

// Reads a text stored over incidents from first on, chunk by chunk until a chunk ends early; the text is cut at
// the buffer's size with an overrun report. Without a buffer only the length is answered.
template <class Char>
int LoadOtherText(int16_t tag, uint16_t cmper, int16_t first, Char* buffer, int size, OtherRecClassicMgr* mgr) {
    constexpr int kUnit = static_cast<int>(sizeof(Char));
    if (!mgr) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    Char local[kChunk + 1];
    int total = 0;
    int position = first;
    for (;;) {
        // One unit is held back for the terminator. A char buffer of 100 asks for 99 bytes, and a
        // WCHAR buffer of 100 asks for 199, which make 99 whole characters. A remaining room of
        // one unit ends the loop just below.
        int bytes = (buffer ? std::min(kUnit * (size - total), kUnit * (kChunk + 1)) : kUnit * (kChunk + 1)) - 1;
        if (bytes < kUnit)
            break;
        int read = LoadOtherMultiInci(tag, cmper, static_cast<int16_t>(position), local, bytes, mgr);
        if (read < kUnit)
            break;
        // A text that exactly fills its incidents is stored without a zero, so the length count
        // needs this one to stop at.
        local[read / kUnit] = 0;
        // For a full WCHAR chunk read is 1537, and the division gives 128 incidents, so the odd
        // byte does not shift the next start.
        position += read / kOtherInciSize;
        int length = TextLength(local);
        if (buffer) {
            if (length < size - total)
                std::memcpy(buffer + total, local, static_cast<size_t>(length) * sizeof(Char));
            else {
                ReportBufferOverrun(size);
                break;
            }
        }
        total += length;
        // A shorter chunk means that a terminator, the end of the record or the end of the buffer
        // was met. A text of exactly 768 characters goes round once more and ends on the empty
        // read.
        if (length < kChunk)
            break;
    }
    if (buffer && size > 0)
        buffer[std::min(total, size - 1)] = 0;
    return total;
}

} // namespace

int LoadOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, void* buffer, int count,
                       OtherRecClassicMgr* manager) {
    // This has to come before the memset, where a negative count would turn into a huge size.
    if (count <= 0)
        return 0;
    // Bytes past the end of a short record read as zero.
    std::memset(buffer, 0, static_cast<size_t>(count));
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr)
        return 0;
    unsigned char local[kChunk];
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int remaining = count, position = first, offset = 0;
    while (remaining > 0) {
        int chunk = std::min(remaining, kChunk);
        // Rounded up to whole incidents: 20 bytes ask for 2. They are read into the local buffer
        // because 24 bytes would not fit the caller's 20.
        int asked = (chunk + kOtherInciSize - 1) / kOtherInciSize;
        int read =
            mgr->LoadOtherIncis(cmper, GetCurrentPartKey(), static_cast<int16_t>(position), asked, local, nullptr);
        if (read > 0) {
            int bytes = std::min(chunk, kOtherInciSize * read);
            if (offset + bytes > count)
                ReportBufferOverrun(count);
            else
                std::memcpy(out + offset, local, static_cast<size_t>(bytes));
        }
        offset += chunk;
        remaining -= chunk;
        position += read;
        if (read < asked)
            break;
    }
    // The bytes found, not the bytes asked for: of 20 requested, one stored incident gives 12 and
    // two give 20.
    return std::min((position - first) * kOtherInciSize, count);
}

int16_t SaveOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, const void* source, int count) {
    // Declared first so that it lives through the writes and the delete at the end.
    AutomaticUndoStep oneStep;
    int end = first;
    const unsigned char* src = static_cast<const unsigned char*>(source);
    // Whole incidents from 0 on can be written straight from the source in one call. Other sources
    // take the loop, where the last incident may need padding and a null source passes null for
    // its incidents.
    if (src && first == 0 && count % kOtherInciSize == 0) {
        end = count / kOtherInciSize;
        if (end > 0)
            SaveOtherIncis(tag, cmper, 0, static_cast<int16_t>(end), src);
    } else {
        // 20 bytes saved from incident 3 fill incident 3 and the first 8 bytes of incident 4,
        // whose other 4 bytes are zero. end is then 5.
        for (int left = count; left > 0; left -= kOtherInciSize, ++end) {
            unsigned char inci[kOtherInciSize] = {};
            if (src) {
                std::memcpy(inci, src, static_cast<size_t>(std::min(left, kOtherInciSize)));
                src += kOtherInciSize;
            }
            SaveOtherInci(tag, cmper, static_cast<int16_t>(end), src ? inci : nullptr);
        }
    }
    // Removes the tail of a longer earlier record, which a load would otherwise read as part of
    // the new one. With count 0 this deletes everything from first on.
    DeleteOtherIncis(tag, cmper, static_cast<int16_t>(end), kInciToEnd);
    // The incident after the last one written, so a caller can tell how many were used.
    return static_cast<int16_t>(end);
}

int16_t SaveOtherString(int16_t tag, uint16_t cmper, int16_t first, const char* text) {
    // A null text acts like an empty one: nothing is written and the incidents from first on are
    // deleted.
    return SaveOtherMultiInci(tag, cmper, first, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

int16_t SaveOtherWString(int16_t tag, uint16_t cmper, int16_t first, const WCHAR* text) {
    return SaveOtherMultiInci(tag, cmper, first, text, text ? 2 * WideLength(text) : 0);
}

int16_t SaveOtherScvString(int16_t tag, uint16_t cmper, int16_t first, const ScvString& text) {
    return SaveOtherString(tag, cmper, first, text.GetText());
}

int16_t SaveOtherUString(int16_t tag, uint16_t cmper, int16_t first, const ScvUString& text) {
    // The length comes from the string itself, without a search for a terminator.
    return SaveOtherMultiInci(tag, cmper, first, text.GetText(), 2 * text.GetStrLength());
}

int LoadOtherString(int16_t tag, uint16_t cmper, int16_t first, char* buffer, int size, OtherRecClassicMgr* manager) {
    return LoadOtherText(tag, cmper, first, buffer, size, Resolve(tag, manager));
}

int LoadOtherWString(int16_t tag, uint16_t cmper, int16_t first, WCHAR* buffer, int size, OtherRecClassicMgr* manager) {
    return LoadOtherText(tag, cmper, first, buffer, size, Resolve(tag, manager));
}

int LoadOtherScvString(int16_t tag, uint16_t cmper, int16_t first, ScvString& text, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    const int size = SizeForStoredText(text, mgr, cmper, first, kOtherInciSize);
    if (size == 0)
        return 0;
    if (text.UsesSharedBuffer() || text.GetCapacity() <= 1)
        text.Resize(2);
    char* out = text.WritableCharPtrAt(0);
    // Passing on the manager found above keeps the load on the same one that sized the string.
    return out ? LoadOtherString(tag, cmper, first, out, size, mgr) : 0;
}

int LoadOtherScvUString(int16_t tag, uint16_t cmper, int16_t first, ScvUString& text, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    // An incident holds 6 UTF-16 units, so 3 incidents give a size of 19.
    const int size = SizeForStoredText(text, mgr, cmper, first, kOtherInciWords);
    if (size == 0)
        return 0;
    WCHAR* out = text.WritableCharPtrAt(0);
    return out ? LoadOtherWString(tag, cmper, first, out, size, mgr) : 0;
}

// The ending 0 is stored and counted: 5, 7, 0 answers 3. When max or the end of the record comes
// first, no 0 is added, so the caller has to go by the count.
int LoadOtherNullTermArray(int16_t tag, uint16_t cmper, int16_t first, int16_t* out, int max) {
    int count = 0;
    int16_t values[kOtherInciWords];
    for (int inci = first; count < max && LoadOtherInci(tag, cmper, static_cast<int16_t>(inci), values); ++inci) {
        for (int k = 0; k < kOtherInciWords; ++k) {
            if (count >= max)
                return count;
            out[count++] = values[k];
            if (values[k] == 0)
                return count;
        }
    }
    return count;
}
