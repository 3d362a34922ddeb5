/*
 * Collects the font numbers a document uses in a bit set, one bit per number, and bases two
 * clean-ups of the font-name records on it. Both take the set from FontsInUse before they change
 * anything. CreateMissingFontRecords walks the numbers and names the used ones that have no
 * record, while MergeFontRecords walks the records, joins duplicates and deletes the unused.
 */
#include "Scv/DCROTS/FontUtilities.h"

#include "Mensor/File/Fonts/FontMaintenance.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kCreateFontCaption = 5914;
constexpr UINT kMissingFontName = 7808;

// The text tags whose fonts count, in the order they are visited (the file-information texts never are).
constexpr int16_t kFontTextTags[] = {TextTag::Block,      TextTag::Verse,      TextTag::Chorus, TextTag::Section,
                                     TextTag::SmartShape, TextTag::Expression, TextTag::Repeat, TextTag::Bookmark};

// Negative numbers are ignored, as they cannot index a bit.
void Mark(BitVector& fonts, int16_t font) {
    if (font >= 0)
        fonts.SetBit(font, true, false);
}

// Compares byte by byte without regard to case, so "Abc" equals "ABC". The casts to unsigned char
// are needed because std::tolower is undefined for negative char values.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

BitVector FontsInUse() {
    // Sized from the first free font-name number, with at least one bit; a higher number found in
    // use grows the set while marking.
    BitVector used(std::max<int>(GetFreeOtherCmper(OtherTag::FontName, 0, 0x7FFF, false), 1), false);
    MarkFontsInUse(used);
    return used;
}

} // namespace

void MarkOptionFonts(BitVector& fonts) {
    const MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        Mark(fonts, table[kind].font);
}

void MarkTextFonts(BitVector& fonts) {
    // Number 0 both starts the walk and ends it, so a text numbered 0 would not be visited.
    for (int16_t tag : kFontTextTags)
        for (uint16_t number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true); number != 0;
             number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), number, true)) {
            STYLED_TEXT_STREAM text;
            if (text.LoadText(tag, static_cast<int16_t>(number)) <= 0)
                continue;
            const int size = text.GetSize();
            TEXT_STYLE_MASK fontOnly;
            fontOnly.SetBit(TextStyleBit::Font, false, false);
            int at = 0;
            // The body runs before the size is tested, so the style at position 0 is read in every
            // loaded text. After that the walk jumps from one style change to the next.
            do {
                TextStyle style;
                if (text.GetStyleAt(at, &style))
                    Mark(fonts, style.font.font);
                const int next = text.FindStyleChange(at, size, fontOnly, nullptr);
                // Without a change further on the walk must stop here, or it would stay at the
                // same position forever.
                if (next <= at)
                    break;
                at = next;
            } while (at < size);
        }
}

void MarkFontsInUse(BitVector& fonts) {
    MarkTextFonts(fonts);
    MarkOptionFonts(fonts);
    MarkStemConnectionFonts(fonts);
    MarkUsedFontNumbers(fonts);
}

int CreateMissingFontRecords() {
    const BitVector used = FontsInUse();
    int created = 0;
    // The counter is an int because an int16_t could not go past INT16_MAX to end the loop.
    for (int font = 0; font <= INT16_MAX; ++font) {
        if (!used.GetBit(font) || FontNameExists(static_cast<int16_t>(font)) ||
            BuiltInFontFaceOf(static_cast<int16_t>(font)))
            continue;
        WCHAR format[64] = {};
        LoadStringResource(kMissingFontName, format, 64);
        char pattern[64] = {};
        // At most 63 characters are copied, so the last byte of the zeroed buffer remains as the
        // terminator.
        for (int i = 0; i < 63 && format[i]; ++i)
            pattern[i] = static_cast<char>(format[i]);
        char name[32] = {};
        // A longer name is cut to 31 characters and its terminator.
        std::snprintf(name, sizeof name, pattern, font);
        StartEditTransaction(static_cast<int32_t>(kCreateFontCaption), false, 0, nullptr, nullptr);
        if (CreateFontName(static_cast<int16_t>(font), name))
            ++created;
        EndEditTransaction(true, true);
    }
    return created;
}

// Only fonts in use enter the kept list. Say records 3 and 5 share name and character set and are
// listed in that order: if both are used, 5 is replaced by 3; if only 5 is used, 3 is deleted and
// 5 is kept.
void MergeFontRecords(FontMergeCounts* counts) {
    const BitVector used = FontsInUse();
    struct Kept {
        int16_t number;
        std::string name;
        uint16_t charset;
    };
    std::vector<Kept> kept;
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::FontName, 0, 0x7FFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
        const int16_t font = numbers[i];
        if (counts)
            ++counts->examined;
        // Font 0 counts as examined but is not put in the kept list, so no other record is merged
        // into it.
        if (font == 0)
            continue;
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        // A record that cannot be loaded is left in place.
        if (!LoadFontName(record, font, name, sizeof name))
            continue;
        const uint16_t charset = record.GetEncoding();
        bool merged = false;
        for (const Kept& k : kept)
            if (k.charset == charset && SameName(k.name, name)) {
                // References and the default font table move to the kept number first, and the
                // record is deleted last.
                ReplaceFontNumberEverywhere(font, k.number);
                MENSORFONT* table = CurrentDefaultFonts();
                for (int kind = 0; kind < kFontKindCount; ++kind)
                    if (table[kind].font == font)
                        table[kind].font = k.number;
                DeleteFontName(font);
                merged = true;
                break;
            }
        if (merged) {
            if (counts)
                ++counts->removed;
            continue;
        }
        if (used.GetBit(font)) {
            kept.push_back({font, name, charset});
        } else {
            DeleteFontName(font);
            if (counts)
                ++counts->removed;
        }
    }
}
