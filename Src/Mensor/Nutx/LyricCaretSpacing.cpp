/*
 * Walks a stored text byte by byte, copies it into a new string and adds the missing spaces as it
 * meets each caret command. The second function feeds it the numbers of the three lyric kinds, one
 * kind after the other.
 */
#include "Mensor/Nutx/LyricCaretSpacing.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Util/ScvString.h"

#include <string>

namespace {

constexpr size_t kLyricRespacedReserve = 256;
constexpr unsigned char kLyricSpaceCharacter = 32;

} // namespace

void RespaceCaretCommandsInText(uint16_t tag, uint16_t number) {
    ScvString stored;
    if (!LoadTextRaw(tag, number, stored) || !stored.GetText())
        return;
    const char* text = stored.GetText();
    std::string out;
    out.reserve(kLyricRespacedReserve);
    unsigned char previous = 0;
    for (const char* at = text; *at;) {
        if (*at != '^') {
            previous = static_cast<unsigned char>(*at);
            out += *at++;
            continue;
        }
        const char* end = proc_caret(at);
        if (end == at) // a command whose digits are not valid is copied as its caret alone
            end = at + 1;
        const auto after = static_cast<unsigned char>(*end);
        // The start of the text counts as 0 and the end reads as the terminator, so a command at
        // either edge gets no space, nor does one already beside a space.
        if (previous > kLyricSpaceCharacter && after > kLyricSpaceCharacter)
            out += static_cast<char>(kLyricSpaceCharacter);
        out.append(at, end);
        previous = after;
        at = end;
    }
    // A text that needed no space is not written back.
    if (out != text)
        SaveText(tag, number, out.data(), static_cast<int>(out.size()));
}

void RespaceCaretCommandsInLyrics() {
    for (int16_t lyric : {TextTag::Verse, TextTag::Chorus, TextTag::Section}) {
        const auto tag = static_cast<uint16_t>(lyric);
        // Number 0 both starts the walk and marks its end.
        for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0;
             number = GetAdjacentTextNumber(tag, number, true))
            RespaceCaretCommandsInText(tag, number);
    }
}
