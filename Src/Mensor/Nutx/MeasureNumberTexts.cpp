/*
 * Turns a measure into the text its region shows, reads such a text back, and draws it. Both
 * directions take their regions from the registered sources and mirror each other: WriteNumber
 * spells a count in the region's symbols, ReadInRegion decodes the symbols and adds the region
 * start. With disambiguation on, a finished text is read back through MeasureFromText to see
 * whether it could name another measure, so a change to the spelling needs its counterpart in the
 * reading. The registered sources and the display switch are state shared by the whole program.
 */
#include "Mensor/Nutx/MeasureNumberTexts.h"

#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/TextHelpers.h"
#include "Platform/Win32/GlobalResets.h"

#include <cmath>
#include <cstdlib>

namespace {
MeasureNumberSources* measureNumberSources = nullptr;
bool useDisplayNumbers = true;
const GlobalReset measureNumbersReset([] {
    measureNumberSources = nullptr;
    useDisplayNumbers = true;
});

constexpr int kMaxDigits = 63;
constexpr uint16_t kHiddenPlace = 0x8000;
// The placeholders of a time that cannot be computed, short and long form, by time style.
struct TimePlaceholder {
    const char16_t* shortForm;
    const char16_t* longForm;
};
TimePlaceholder PlaceholderOf(int16_t style) {
    switch (style) {
    case 0:
        return {u":", u"::"};
    case 4:
        return {u"::", u":::"};
    default:
        return {u":.", u"::."};
    }
}

// Each byte becomes the code unit of the same value, with no code page applied. The loop variable
// is unsigned so that a byte such as 0xE9 gives 0x00E9 and is not sign-extended to 0xFFE9.
std::u16string Widened(const std::string& bytes) {
    std::u16string out;
    for (unsigned char c : bytes)
        out += static_cast<char16_t>(c);
    return out;
}

// The place of a measure in the view, 0 when the map does not show it.
int32_t PlaceOf(const MeasureMap& map, int32_t measure) {
    // Measures count from 1 and map entries from 0. A measure outside the map is treated like one
    // whose entry has the hidden bit.
    if (!map.Holds(measure - 1) || (map[measure - 1] & kHiddenPlace))
        return 0;
    return map[measure - 1];
}

// An empty map counts as no map, so callers then ask the sources instead of finding every measure
// hidden.
bool HasMap(const MeasureMap* map) {
    return map && map->GetSize() > 0;
}

// A plain decimal number: its value, or -1 when the text is not one.
int64_t DecimalValue(const std::u16string& text) {
    // At most nine digits are taken, so the value also fits an int32_t and later casts lose
    // nothing. Signs and spaces are refused, while leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 9)
        return -1;
    int64_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

bool InRegion(const MeasureNumberRegionText& r, int32_t m) {
    return m >= r.startMeasure && m < r.endMeasure;
}

// The measure a display text names in one region, 0 when it does not match there.
int16_t ReadInRegion(const MeasureNumberRegionText& r, const std::u16string& text, const MeasureMap* map) {
    // An elapsed time is not turned back into a measure, so a text never matches in such a region.
    if (r.flags & MeasNumbFlag::ElapsedTime)
        return 0;
    int64_t measure = 0;
    if (r.base == 0) {
        measure = DecimalValue(text);
    } else {
        const std::u16string prefix = Widened(r.prefix), suffix = Widened(r.suffix);
        // The length test comes first: it stops prefix and suffix from claiming the same
        // characters and keeps the unsigned subtractions below from wrapping.
        if (text.size() < prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
            return 0;
        const std::u16string middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
        if (middle.size() > static_cast<size_t>(kMaxDigits))
            return 0;
        int64_t value = 0;
        for (size_t i = 0; i < middle.size(); ++i) {
            const int digit = middle[i] - r.firstSymbol;
            if (digit < 0 || digit >= r.base)
                return 0;
            if ((r.flags & MeasNumbFlag::RepeatedSymbols) && middle[i] != middle[0])
                return 0;
            // Letters have no zero: the first symbol counts as 1. With base 26 and 'A' as first
            // symbol, "AA" gives 1, then 1 * 26 + 1 = 27, and the final subtraction of 1 makes it
            // 26.
            if (!(r.flags & MeasNumbFlag::RepeatedSymbols))
                value = value * r.base + digit + ((r.flags & MeasNumbFlag::Letters) ? 1 : 0);
            // Checked after each digit, so the next multiplication by the base stays far inside 64
            // bits even for a text of 63 symbols.
            if (value > 0x7FFF * 64)
                return 0;
        }
        if (r.flags & MeasNumbFlag::RepeatedSymbols) {
            if (middle.empty())
                return 0;
            // The symbol gives the remainder and the length gives the full rounds: with base 26
            // from 'A', "BB" is 1 + 26 * 1 = 27, which WriteNumber spells as two 'B's.
            value = (middle[0] - r.firstSymbol) + int64_t{r.base} * static_cast<int64_t>(middle.size() - 1);
        } else if (r.flags & MeasNumbFlag::Letters) {
            if (middle.empty())
                return 0;
            value -= 1;
        }
        // Undoes the sum made in MeasureNumberTextInRegion. In a region starting at measure 5 with
        // offset 0 and FirstCountsAsOne, the text "3" gives 3 + 5 - 0 - 1 = measure 7.
        measure = value + r.startMeasure - r.offset - ((r.flags & MeasNumbFlag::FirstCountsAsOne) ? 1 : 0);
    }
    // The region test must precede the map lookup, because afterwards the value is a place and no
    // longer a measure. It also bounds the measure below an int16_t end, so the narrowing on
    // return is lossless; a place has bit 15 clear and fits too.
    if (measure <= 0 || !InRegion(r, static_cast<int32_t>(measure)))
        return 0;
    if (HasMap(map))
        measure = PlaceOf(*map, static_cast<int32_t>(measure));
    return static_cast<int16_t>(measure);
}

// Appends only the number itself; the caller adds prefix and suffix. The base must be above zero,
// since the symbol branches divide by it, and n must not be negative. No branch writes more than
// kMaxDigits symbols.
void WriteNumber(const MeasureNumberRegionText& r, int16_t measure, int64_t n, std::u16string& out) {
    const int64_t b = r.base;
    const auto s = static_cast<char16_t>(r.firstSymbol);
    if (r.flags & MeasNumbFlag::ElapsedTime) {
        std::vector<std::u16string> passes;
        if (!GetMeasureNumberSources().ElapsedTimes(measure, r.timeStyle, r.longTime, passes) || passes.empty()) {
            const TimePlaceholder p = PlaceholderOf(r.timeStyle);
            out += r.longTime ? p.longForm : p.shortForm;
            return;
        }
        // One text for each pass through the repeats, separated by a carriage return;
        // DrawMeasureNumber therefore sets these regions as a block and not as a single line.
        for (size_t i = 0; i < passes.size(); ++i)
            out += (i ? u"\r" : u"") + passes[i];
    } else if (r.flags & MeasNumbFlag::RepeatedSymbols) {
        out.append(static_cast<size_t>(std::min<int64_t>(n / b + 1, kMaxDigits)), static_cast<char16_t>(s + n % b));
    } else if (r.flags & MeasNumbFlag::Letters) {
        std::u16string digits;
        // Shifting by one before each division makes the series run on without a zero: with base
        // 26 from 'A', n = 25 gives "Z" and n = 26 gives "AA".
        for (int64_t v = n + 1; v > 0 && digits.size() < static_cast<size_t>(kMaxDigits); v = (v - 1) / b)
            digits.insert(digits.begin(), static_cast<char16_t>(s + (v - 1) % b));
        out += digits;
    } else {
        std::u16string digits;
        // A count of zero adds no symbol at all, leaving just prefix and suffix; ReadInRegion
        // likewise takes an empty middle as zero here.
        for (int64_t v = n; v > 0 && digits.size() < static_cast<size_t>(kMaxDigits); v /= b)
            digits.insert(digits.begin(), static_cast<char16_t>(s + v % b));
        out += digits;
    }
}
} // namespace

// Returns the sources registered before, so a caller can put them back. Only the pointer is kept:
// the object must outlive its registration. Null brings back the defaults.
MeasureNumberSources* RegisterMeasureNumberSources(MeasureNumberSources* sources) {
    MeasureNumberSources* previous = measureNumberSources;
    measureNumberSources = sources;
    return previous;
}

MeasureNumberSources& GetMeasureNumberSources() {
    // Without registration the base class answers: no regions, and every measure counted. Callers
    // thus need no null check and get plain decimal numbers.
    static MeasureNumberSources none;
    return measureNumberSources ? *measureNumberSources : none;
}

bool GetUseDisplayNumbers() {
    return useDisplayNumbers;
}

void SetUseDisplayNumbers(bool on) {
    useDisplayNumbers = on;
}

void RefreshMeasureDisplays() {
    GetMeasureNumberSources().RefreshMeasureDisplays();
}

int MeasureNumberTextInRegion(const MeasureNumberRegionText& r, int16_t measure, std::u16string& text,
                              bool disambiguate, const MeasureMap* map, int regionIndex) {
    MeasureNumberSources& sources = GetMeasureNumberSources();
    // A map decides alone whether the measure has a number; the sources are asked only without
    // one. Returning here leaves the text untouched.
    if (HasMap(map) ? PlaceOf(*map, measure) == 0 : !sources.IsMeasureCounted(measure))
        return 0;
    const size_t before = text.size();
    if (r.base <= 0) {
        text += DecimalText(measure);
    } else {
        text += Widened(r.prefix);
        int64_t count = 0;
        if (HasMap(map)) {
            int32_t first = 0;
            // Finds the place of the first shown measure of the region, and the count is the
            // distance from it. If measures 5, 6 and 7 have the places hidden, 3 and 4, measure 7
            // gets 4 - 3 = 1.
            for (int32_t m = r.startMeasure; m <= measure && first == 0; ++m)
                first = PlaceOf(*map, m);
            count = PlaceOf(*map, measure) - first;
        } else {
            for (int32_t m = r.startMeasure; m < measure; ++m)
                count += sources.IsMeasureCounted(static_cast<int16_t>(m)) ? 1 : 0;
        }
        int64_t n = count + r.offset + ((r.flags & MeasNumbFlag::FirstCountsAsOne) ? 1 : 0);
        // WriteNumber has no sign to write, so a negative offset that outweighs the count shows as
        // its magnitude.
        n = std::llabs(n);
        WriteNumber(r, measure, n, text);
        text += Widened(r.suffix);
        if (disambiguate) {
            // The text may already hold what the caller put there. Only the part appended here is
            // tested and perhaps prefixed, then it replaces itself behind the earlier content.
            std::u16string own = text.substr(before);
            AddRegionPrefixIfAmbiguous(own, regionIndex, measure, map);
            text.resize(before);
            text += own;
        }
    }
    return static_cast<int>(text.size() - before);
}

int MeasureNumberText(int16_t measure, std::u16string& text, bool disambiguate) {
    MeasureNumberSources& sources = GetMeasureNumberSources();
    for (int i = 0; i < sources.RegionCount(); ++i) {
        MeasureNumberRegionText r;
        // The first region holding the measure decides, even when it yields no number; the plain
        // decimal below serves only measures outside every region.
        if (sources.Region(i, r) && InRegion(r, measure))
            return MeasureNumberTextInRegion(r, measure, text, disambiguate, nullptr, i);
    }
    const size_t before = text.size();
    text += DecimalText(measure);
    return static_cast<int>(text.size() - before);
}

void MeasureNumberString(std::u16string& text, int16_t measure, bool useDisplay) {
    text.clear();
    if (useDisplay && MeasureNumberText(measure, text, true) > 0)
        return;
    // In display mode the '#' marks a measure without a display text, and MeasureFromText reads
    // "#12" back as measure 12 directly.
    text = (useDisplay ? u"#" : u"") + DecimalText(measure);
}

// Rewrites the text in a form MeasureFromText resolves directly. Regions are written counting from
// 1, so "5" in region index 1 becomes "2:5"; without a region, measure 12 becomes "#12".
int AddRegionPrefixIfAmbiguous(std::u16string& text, int regionIndex, int16_t measure, const MeasureMap* map) {
    bool ambiguous = false;
    MeasureFromText(map, text, &ambiguous);
    if (ambiguous)
        text = regionIndex < 0 ? u"#" + DecimalText(measure) : DecimalText(regionIndex + 1) + u":" + text;
    return static_cast<int>(text.size());
}

int16_t MeasureFromText(const MeasureMap* map, const std::u16string& text, bool* ambiguous) {
    if (ambiguous)
        *ambiguous = false;
    if (!text.empty() && text[0] == u'#') {
        const int64_t v = DecimalValue(text.substr(1));
        return v > 0 && v <= 0x7FFF ? static_cast<int16_t>(v) : 0;
    }
    MeasureNumberSources& sources = GetMeasureNumberSources();
    const size_t colon = text.find(u':');
    // A leading colon is no region prefix. When the part before the colon names no existing
    // region, the whole text is tried in each region below, since a colon may belong to a region's
    // own prefix or suffix.
    if (colon != std::u16string::npos && colon > 0) {
        const int64_t region = DecimalValue(text.substr(0, colon));
        MeasureNumberRegionText r;
        if (region > 0 && region <= sources.RegionCount() && sources.Region(static_cast<int>(region - 1), r))
            return ReadInRegion(r, text.substr(colon + 1), map);
    }
    int16_t found = 0;
    for (int i = 0; i < sources.RegionCount(); ++i) {
        MeasureNumberRegionText r;
        if (!sources.Region(i, r))
            continue;
        const int16_t m = ReadInRegion(r, text, map);
        if (m == 0)
            continue;
        if (found == 0) {
            // Without the ambiguous pointer the first match is final. The search for a second
            // match is thus reached only with a valid pointer, which the branch below relies on.
            found = m;
            if (!ambiguous)
                return found;
        } else {
            *ambiguous = true;
            return found;
        }
    }
    if (found != 0 && ambiguous) {
        // The text could also be the plain number of a measure that no region numbers.
        const int64_t plain = DecimalValue(text);
        // If a region covering measures 10 to 20 shows measure 10 as "1" and no region covers
        // measure 1, that measure also shows "1", so the text is ambiguous.
        bool numbered = plain <= 0;
        for (int i = 0; i < sources.RegionCount() && !numbered; ++i) {
            MeasureNumberRegionText r;
            numbered = sources.Region(i, r) && InRegion(r, static_cast<int32_t>(plain));
        }
        *ambiguous = !numbered;
    }
    return found;
}

int16_t MeasureFromTextIfAsked(const std::u16string& text, bool useDisplay) {
    // A display text takes precedence; one that names nothing is still tried as a plain measure
    // number from 1 to 32767.
    int16_t m = useDisplay ? MeasureFromText(nullptr, text, nullptr) : 0;
    if (m == 0) {
        const int64_t v = DecimalValue(text);
        m = v > 0 && v <= 0x7FFF ? static_cast<int16_t>(v) : 0;
    }
    return m;
}

int16_t MeasureFromTextIfDisplay(const std::u16string& text) {
    return MeasureFromTextIfAsked(text, GetUseDisplayNumbers());
}

const MENSORFONT& RegionRangeFont(const MeasureNumberRegionText& region) {
    return region.rangeFont;
}

char16_t RegionRangeCloseCharacter(const MeasureNumberRegionText& region) {
    return region.rangeClose;
}

int32_t DrawMeasureNumber(int16_t measure, int16_t lastMeasure, int32_t x, int32_t y, MeasureNumberCase which,
                          const MeasureNumberRegionText& region) {
    std::u16string text;
    // Drawn numbers are never disambiguated, so a region prefix such as "2:" does not reach the
    // page.
    MeasureNumberTextInRegion(region, measure, text, false, nullptr, 0);
    const bool range = which == MeasureNumberCase::Range && (region.display & MeasNumbDisplay::ShowRanges);
    if (range) {
        std::u16string last;
        MeasureNumberTextInRegion(region, lastMeasure, last, false, nullptr, 0);
        text += u"-" + last;
        if (region.rangeOpen)
            text.insert(text.begin(), region.rangeOpen);
        if (region.rangeClose)
            text += region.rangeClose;
    }
    EGraphicsContext* context = CurrentContext();
    if (text.empty() || !context)
        return 0;
    const MENSORFONT& font =
        range                                                                                         ? region.rangeFont
        : which == MeasureNumberCase::SystemStart && (region.display & MeasNumbDisplay::UseStartFont) ? region.startFont
                                                                                                      : region.font;
    const MENSORFONT kept = GetCurrentFont();
    int32_t width = 0;
    if (region.flags & MeasNumbFlag::ElapsedTime) {
        // Several passes stand on lines of their own, justified by the region's display word.
        const int shift = range                                     ? MeasNumbDisplay::RangeJustificationShift
                          : which == MeasureNumberCase::SystemStart ? MeasNumbDisplay::StartJustificationShift
                                                                    : MeasNumbDisplay::JustificationShift;
        // The block parses caret commands, so a literal '^' in the number is doubled to survive as
        // one character.
        std::u16string caret;
        for (char16_t c : text)
            caret += c == u'^' ? u"^^" : std::u16string(1, c);
        ALIGNED_TEXT_BLOCK block;
        block.SetFromCaretText(caret.c_str(), font, TextColor{}, (region.display >> shift) & 3, true);
        block.definition.flag &= static_cast<uint16_t>(~TextBlockFlag::DrawBorder);
        block.SetAnchor(x, y, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
        block.Place();
        // The block was anchored by its top edge; this moves it so that its first baseline lies at
        // y, as in the single-line branch.
        block.MoveBy(0, y - block.FirstBaseline());
        block.DrawUnclipped();
        width = block.bounds.right - block.bounds.left;
    } else {
        SetCurrentFont(font);
        TextRunArgs run;
        // The first call only measures: it returns the end position, from which the width is
        // taken. The second call, with default arguments, draws.
        run.draw = false;
        const float end = DrawCharactersW(*context, text.c_str(), static_cast<int32_t>(text.size()),
                                          static_cast<float>(x), static_cast<float>(y), nullptr, run);
        width = static_cast<int32_t>(std::lround(end - static_cast<float>(x)));
        DrawCharactersW(*context, text.c_str(), static_cast<int32_t>(text.size()), static_cast<float>(x),
                        static_cast<float>(y), nullptr, TextRunArgs{});
    }
    SetCurrentFont(kept);
    return width;
}
