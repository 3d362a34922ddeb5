// Staff names as plain text for the dialog's staff list: the staff's full name, or its abbreviated one, with the
// caret commands of its text taken out.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace autoharm {
namespace {

// A staff's name is reached in three steps: the staff record holds the number of a text block, the
// block's first word holds the number of a text, and the text is loaded and stripped to plain
// characters. GetStaffName tries the full name's block first and the abbreviated one's when that
// gives nothing. The result lies in one shared buffer, so a caller must copy it before asking for
// another name. A record that fails to load gives an empty string.
constexpr uint32_t kStaffVersion = 0x05000000;
constexpr int32_t kStaffBytes = 66;
constexpr int kFullNameWord = 30;
constexpr int kAbbreviatedNameWord = 32;

char sharedText[kTextBuffer];

int16_t WordAt(const uint8_t* record, int offset) {
    int16_t word;
    std::memcpy(&word, record + offset, sizeof word);
    return word;
}

} // namespace

bool LoadTextRecord(int16_t textId, char* buffer, int32_t size) {
    if (!buffer || size <= 1)
        return false;
    int16_t key[4] = {textId, 0, 0};
    int32_t count = size - 1;
    std::memset(buffer, 0, static_cast<size_t>(size));
    if (!(pdk::SX_LoadEData(kTextTag, key, buffer, &count, kVersion) & 0xFFFF))
        return false;
    // One byte was held back for this zero. With size 100, a returned count of 12 ends the text at
    // index 12, and a count of 250 ends it at 99.
    buffer[count >= 0 && count < size ? count : size - 1] = 0;
    return true;
}

void StripCaretCommands(char* text) {
    if (!text)
        return;
    // The text is rewritten in place, which works because out never gets ahead of in. "B^flat()
    // Clarinet" becomes "Bb Clarinet".
    char* out = text;
    for (const char* in = text; *in;) {
        if (*in == '^') {
            const char* close = std::strchr(in, ')');
            // A command without a closing parenthesis swallows the rest of the text. The length
            // tests below keep such a cut-off command from passing as a flat or sharp.
            const size_t length = close ? static_cast<size_t>(close - in) + 1 : std::strlen(in);
            if (std::strncmp(in, "^flat()", length) == 0 && length == 7)
                *out++ = 'b';
            else if (std::strncmp(in, "^sharp()", length) == 0 && length == 8)
                *out++ = '#';
            in += length;
        } else if (*in == '\r' || *in == '\n') {
            ++in;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

const char* GetTextBlockText(int16_t block) {
    std::memset(sharedText, 0, sizeof sharedText);
    uint8_t record[kTextBlockBytes] = {};
    int16_t key[4] = {block, 0, 0};
    int32_t count = kTextBlockBytes;
    if (!(pdk::SX_LoadEData(kTextBlockTag, key, record, &count, kVersion) & 0xFFFF))
        return sharedText;
    if (LoadTextRecord(WordAt(record, 0), sharedText, kTextBuffer))
        StripCaretCommands(sharedText);
    return sharedText;
}

const char* GetStaffName(int16_t staff) {
    uint8_t record[kStaffBytes] = {};
    int16_t key[4] = {staff, 0, 0};
    int32_t count = kStaffBytes;
    if (!(pdk::SX_LoadEData(kStaffTag, key, record, &count, kStaffVersion) & 0xFFFF)) {
        // The buffer may still hold the name from an earlier call.
        sharedText[0] = 0;
        return sharedText;
    }
    const char* full = GetTextBlockText(WordAt(record, kFullNameWord));
    if (full[0])
        return full;
    return GetTextBlockText(WordAt(record, kAbbreviatedNameWord));
}

} // namespace autoharm
