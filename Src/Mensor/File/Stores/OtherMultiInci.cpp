#include "Mensor/File/Stores/OtherMultiInci.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Util/Alerts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChunk = 768;

OtherRecClassicMgr* Resolve(int16_t tag, OtherRecClassicMgr* manager) {
    return manager ? manager : GetOtherRecClassicMgr(tag);
}

int WideLength(const WCHAR* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

int LoadOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, void* buffer, int count,
                       OtherRecClassicMgr* manager) {
    if (count <= 0)
        return 0;
    std::memset(buffer, 0, static_cast<size_t>(count));
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr)
        return 0;
    unsigned char local[kChunk];
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int remaining = count, position = first, offset = 0;
    while (remaining > 0) {
        int chunk = std::min(remaining, kChunk);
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
    return std::min((position - first) * kOtherInciSize, count);
}

int16_t SaveOtherMultiInci(int16_t tag, uint16_t cmper, int16_t first, const void* source, int count) {
    AutomaticUndoStep oneStep;
    int end = first;
    const unsigned char* src = static_cast<const unsigned char*>(source);
    if (src && first == 0 && count % kOtherInciSize == 0) {
        end = count / kOtherInciSize;
        if (end > 0)
            SaveOtherIncis(tag, cmper, 0, static_cast<int16_t>(end), src);
    } else {
        for (int left = count; left > 0; left -= kOtherInciSize, ++end) {
            unsigned char inci[kOtherInciSize] = {};
            if (src) {
                std::memcpy(inci, src, static_cast<size_t>(std::min(left, kOtherInciSize)));
                src += kOtherInciSize;
            }
            SaveOtherInci(tag, cmper, static_cast<int16_t>(end), src ? inci : nullptr);
        }
    }
    DeleteOtherIncis(tag, cmper, static_cast<int16_t>(end), kInciToEnd);
    return static_cast<int16_t>(end);
}

int16_t SaveOtherString(int16_t tag, uint16_t cmper, int16_t first, const char* text) {
    return SaveOtherMultiInci(tag, cmper, first, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

int16_t SaveOtherWString(int16_t tag, uint16_t cmper, int16_t first, const WCHAR* text) {
    return SaveOtherMultiInci(tag, cmper, first, text, text ? 2 * WideLength(text) : 0);
}

int16_t SaveOtherScvString(int16_t tag, uint16_t cmper, int16_t first, const ScvString& text) {
    return SaveOtherString(tag, cmper, first, text.GetText());
}

int16_t SaveOtherUString(int16_t tag, uint16_t cmper, int16_t first, const ScvUString& text) {
    return SaveOtherMultiInci(tag, cmper, first, text.GetText(), 2 * text.GetStrLength());
}

int LoadOtherString(int16_t tag, uint16_t cmper, int16_t first, char* buffer, int size, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    char local[kChunk + 1];
    int total = 0;
    int position = first;
    for (;;) {
        int room = buffer ? std::min(size - total, kChunk + 1) : kChunk + 1;
        if (room <= 1)
            break;
        int read = LoadOtherMultiInci(tag, cmper, static_cast<int16_t>(position), local, room - 1, mgr);
        if (read <= 0)
            break;
        local[read] = 0;
        position += read / kOtherInciSize;
        int length = static_cast<int>(std::strlen(local));
        if (buffer) {
            int space = size - total;
            if (read < space)
                std::memcpy(buffer + total, local, static_cast<size_t>(read));
            else if (length < space)
                std::memcpy(buffer + total, local, static_cast<size_t>(length));
            else {
                ReportBufferOverrun(size);
                break;
            }
        }
        total += length;
        if (length < kChunk)
            break;
    }
    if (buffer && size > 0)
        buffer[std::min(total, size - 1)] = 0;
    return total;
}

int LoadOtherWString(int16_t tag, uint16_t cmper, int16_t first, WCHAR* buffer, int size, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    WCHAR local[kChunk + 1];
    int total = 0;
    int position = first;
    for (;;) {
        int bytes = (buffer ? std::min(2 * (size - total), 2 * (kChunk + 1)) : 2 * (kChunk + 1)) - 1;
        if (bytes < 2)
            break;
        int read = LoadOtherMultiInci(tag, cmper, static_cast<int16_t>(position), local, bytes, mgr);
        if (read < 2)
            break;
        int units = read / 2;
        local[units] = 0;
        position += read / kOtherInciSize;
        int length = WideLength(local);
        if (buffer) {
            int space = size - total;
            if (length < space)
                std::memcpy(buffer + total, local, static_cast<size_t>(length) * sizeof(WCHAR));
            else {
                ReportBufferOverrun(size);
                break;
            }
        }
        total += length;
        if (length < kChunk)
            break;
    }
    if (buffer && size > 0)
        buffer[std::min(total, size - 1)] = 0;
    return total;
}

int LoadOtherScvString(int16_t tag, uint16_t cmper, int16_t first, ScvString& text, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr)
        return 0;
    int count = mgr->CountOtherIncis(cmper, GetCurrentPartKey());
    if (first >= count)
        return 0;
    int size = (count - first) * kOtherInciSize + 1;
    text.Resize(size);
    if (text.UsesSharedBuffer() || text.GetCapacity() <= 1)
        text.Resize(2);
    char* out = text.WritableCharPtrAt(0);
    return out ? LoadOtherString(tag, cmper, first, out, size, mgr) : 0;
}

int LoadOtherScvUString(int16_t tag, uint16_t cmper, int16_t first, ScvUString& text, OtherRecClassicMgr* manager) {
    OtherRecClassicMgr* mgr = Resolve(tag, manager);
    if (!mgr)
        return 0;
    int count = mgr->CountOtherIncis(cmper, GetCurrentPartKey());
    if (first >= count)
        return 0;
    int size = (count - first) * kOtherInciWords + 1;
    text.Resize(size);
    WCHAR* out = text.WritableCharPtrAt(0);
    return out ? LoadOtherWString(tag, cmper, first, out, size, mgr) : 0;
}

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
