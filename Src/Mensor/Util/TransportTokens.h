#pragma once
// The token rules of the text transport file over any source of bytes, so that the file context's reads and the
// transport reader's buffered ones scan alike. A source answers Next(c): 0 with a byte, 1 at the end of the file,
// or a negative engine error; and Unget(), which hands back the byte just read.

#include <cstdint>

// Any byte at or below the blank is white space.
inline bool IsTransportBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

struct TransportTokenScan {
    int32_t counted = 0; // bytes of the token (word mode: and the blanks after it)
    bool atEnd = false;  // the token ended at the end of the file
};

// One token into buffer (null: measured only), never more than maximum bytes stored; 0 or the source's error.
// Word mode: up to the first blank, or a caret that is not the token's first byte, or maximum bytes, and the blanks
// after it within maximum. Value mode: up to a blank outside quotes; a quote opens and closes a quoted part, a
// backslash makes the next byte literal; the blanks after the token are read. In value mode a longer token is read
// to its end and counted in full, so counted > maximum tells that it was cut.
template <class Source>
int ScanTransportToken(Source& source, char* buffer, int32_t maximum, bool wordMode, TransportTokenScan& scan) {
    int32_t stored = 0;
    auto store = [&](char c) {
        ++scan.counted;
        if (stored < maximum) {
            if (buffer)
                buffer[stored] = c;
            ++stored;
        }
    };
    // 0 with a byte, 1 at the end (remembered), or an error.
    auto next = [&](char& c) {
        int result = source.Next(c);
        if (result == 1)
            scan.atEnd = true;
        return result;
    };
    char c = 0;
    bool full = false;  // word mode: maximum reached, the rest stays unread
    bool unget = false; // the last byte read belongs to the next token
    bool blankEnded = false;
    int result = 0;
    if (wordMode) {
        for (;;) {
            if (scan.counted >= maximum) {
                full = true;
                break;
            }
            if ((result = next(c)) != 0)
                break;
            if (IsTransportBlank(c)) {
                blankEnded = true;
                break;
            }
            if (c == '^' && scan.counted > 0) {
                unget = true;
                break;
            }
            store(c);
        }
    } else {
        bool quoted = false, escaped = false;
        while ((result = next(c)) == 0) {
            if (escaped) {
                store(c);
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                if (quoted)
                    break; // the closing quote counts as a blank
                quoted = true;
            } else if (!quoted && IsTransportBlank(c)) {
                break;
            } else {
                store(c);
            }
        }
    }
    if (result < 0)
        return result;
    if (!scan.atEnd && !full && !unget) {
        if (wordMode && blankEnded)
            store(c);
        for (;;) {
            if (wordMode && scan.counted >= maximum)
                break;
            if ((result = next(c)) != 0)
                break;
            if (!IsTransportBlank(c)) {
                unget = true;
                break;
            }
            if (wordMode)
                store(c);
        }
        if (result < 0)
            return result;
    }
    if (unget)
        if (int status = source.Unget())
            return status;
    if (buffer && stored < maximum)
        buffer[stored] = '\0';
    return 0;
}
