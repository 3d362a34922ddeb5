/*
 * Stores blocks and strings across consecutive 10-byte incidents and reads them back. Each save
 * ends in SaveDetailData, which takes its length in bytes; the string loads go through LoadText,
 * which reads with LoadDetailData and cuts at the first zero unit. No length is stored, so that
 * zero, or the end of the record, is all that marks where a string stops.
 */
#include "Mensor/Edit/Entr/DetailData.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/Util/Alerts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Incidents read in one go, and the text piece they hold.
constexpr int kChunkIncis = 64;
constexpr int32_t kPieceBytes = kChunkIncis * kDetailInciBytes;

// The text units of a record from the start incident: all of its bytes up to the first zero unit.
template <class Unit> std::vector<Unit> LoadText(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    int count = CountDetailIncis(tag, c1, c2);
    if (inci < 0 || inci >= count)
        return {};
    // An incident holds ten 8-bit units or five UTF-16 ones.
    std::vector<Unit> units((static_cast<size_t>(count - inci) * kDetailInciBytes) / sizeof(Unit));
    int32_t bytes = LoadDetailData(tag, c1, c2, inci, units.data(), static_cast<int32_t>(units.size() * sizeof(Unit)));
    units.resize(static_cast<size_t>(bytes) / sizeof(Unit));
    // A text that fills its last incident exactly has no zero, and the end of the record ends it.
    auto end = std::find(units.begin(), units.end(), Unit(0));
    units.erase(end, units.end());
    return units;
}

// Copies the text into the buffer piece by piece; a piece that does not fit is reported and not copied.
template <class Unit> int32_t CopyText(const std::vector<Unit>& text, Unit* buffer, int32_t size) {
    int32_t length = static_cast<int32_t>(text.size());
    if (!buffer)
        return length;
    if (size <= 0)
        return 0;
    constexpr int32_t piece = kPieceBytes / static_cast<int32_t>(sizeof(Unit));
    int32_t copied = 0;
    while (copied < length) {
        int32_t n = std::min(piece, length - copied);
        // The size counts the terminator. For 700 bytes into a buffer of 660, the first 640 fit,
        // but the other 60 would reach 700, above 659, and are left out whole, so the result is
        // 640; a 100-byte text into 50 gives an empty string.
        if (copied + n > size - 1) {
            ReportBufferOverrun(copied + n);
            break;
        }
        std::memcpy(buffer + copied, text.data() + copied, static_cast<size_t>(n) * sizeof(Unit));
        copied += n;
    }
    buffer[copied] = 0;
    return copied;
}

template <class Unit> size_t TextLength(const Unit* text) {
    size_t n = 0;
    while (text && text[n] != 0)
        ++n;
    return n;
}

} // namespace

int SaveDetailData(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* data, int32_t n) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    int16_t next = inci;
    // 23 bytes from incident 2 fill incidents 2, 3 and 4, the last with 3 bytes and 7 zeros, and 5
    // is returned.
    for (int32_t at = 0; at < n; at += kDetailInciBytes, ++next) {
        unsigned char incident[kDetailInciBytes] = {};
        if (bytes)
            std::memcpy(incident, bytes + at, static_cast<size_t>(std::min<int32_t>(kDetailInciBytes, n - at)));
        SaveDetailInci(tag, c1, c2, next, incident);
    }
    // Older incidents left here would be read as more text when the new text ends on an incident
    // boundary. With n 0 no incident is written and those from inci on are deleted, so saving an
    // empty or null string removes the old one.
    if (DetailInciExists(tag, c1, c2, next))
        DeleteDetailIncis(tag, c1, c2, next, kInciToEnd);
    return next;
}

int32_t LoadDetailData(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, void* buffer, int32_t n) {
    if (n <= 0 || !buffer)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::memset(out, 0, static_cast<size_t>(n));
    unsigned char chunk[kPieceBytes];
    int32_t reached = inci;
    while ((reached - inci) * kDetailInciBytes < n) {
        int got = LoadDetailIncis(tag, c1, c2, static_cast<int16_t>(reached), kChunkIncis, chunk);
        if (got <= 0)
            break;
        int32_t at = (reached - inci) * kDetailInciBytes;
        // The last chunk may reach past n: three incidents hold 30 bytes, but for n 25 only 25 are
        // copied.
        std::memcpy(out + at, chunk, static_cast<size_t>(std::min<int32_t>(got * kDetailInciBytes, n - at)));
        reached += got;
        if (got < kChunkIncis)
            break;
    }
    // Two incidents found for n 25 give 20, and the 5 bytes beyond stay zero.
    return std::min<int32_t>((reached - inci) * kDetailInciBytes, n);
}

int32_t LoadDetailString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, char* buffer, int32_t size) {
    return CopyText(LoadText<char>(tag, c1, c2, inci), buffer, size);
}

int32_t LoadDetailWString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, char16_t* buffer, int32_t size) {
    return CopyText(LoadText<char16_t>(tag, c1, c2, inci), buffer, size);
}

int SaveDetailString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const char* text) {
    return SaveDetailData(tag, c1, c2, inci, text, static_cast<int32_t>(TextLength(text)));
}

int SaveDetailWString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const char16_t* text) {
    return SaveDetailData(tag, c1, c2, inci, text, static_cast<int32_t>(TextLength(text) * sizeof(char16_t)));
}

ScvString LoadDetailScvString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    std::vector<char> text = LoadText<char>(tag, c1, c2, inci);
    return ScvString(text.data(), static_cast<int>(text.size()));
}

// The length is taken as it is, with no search for a zero, but loading stops at the first one.
int SaveDetailScvString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const ScvString& text) {
    return SaveDetailData(tag, c1, c2, inci, text.GetText(), text.GetLength());
}

ScvUString LoadDetailScvUString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    std::vector<char16_t> text = LoadText<char16_t>(tag, c1, c2, inci);
    return ScvUString(text.data(), static_cast<int>(text.size()));
}

int SaveDetailScvUString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const ScvUString& text) {
    return SaveDetailData(tag, c1, c2, inci, text.GetText(), text.GetByteLength());
}
