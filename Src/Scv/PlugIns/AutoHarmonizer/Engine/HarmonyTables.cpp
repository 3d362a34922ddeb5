/*
 * Turns compact text tables into the lookup data the harmony engine reads. The tension list
 * becomes six codes for each chord type and the class ranges become a byte for each type; both are
 * built on first use and kept. The voicing rows become 360 fixed-size records, but only when
 * AssignAllTheHarmonies is called, and they last until FreeHarmonyVoicings. A chord type leads
 * through HChordType to a class, and LookUpVoicing takes that class with a voice count and a
 * melody interval to find the record.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace harm {
namespace {

// The chord types that carry tensions: the type, the codes of the 3rd, 5th and 7th, a slash, and the codes of the
// 9th, 11th and 13th; every other type has none.
constexpr const char* kTensionList[] = {
    "0 110/000, 1 110/000, 2 110/000, 3 120/000, 4 130/000, 5 114/000, 6 111/100, 7 111/100, 8 111/130, 9 111/131, "
    "10 111/101, 11 011/100, 12 130/000, 13 131/100, 14 114/100, 15 110/100, 16 210/000, 17 230/000, 18 211/000, "
    "19 212/000, 20 212/100, 21 212/110, 22 212/111, 23 214/000, 24 230/000, 25 232/000, 26 214/100, 27 110/000, "
    "28 111/100, 32 222/000, 33 224/000, 34 222/100, 40 010/000, 56 132/000, 57 132/100, 58 132/101, 59 110/000, "
    "60 112/100, 64 112/000, 65 112/101, 66 112/102, 67 112/130, 68 112/131, 69 112/132, 70 112/100, 72 112/102, "
    "73 112/130, 74 112/131, 75 112/132, 76 112/200, 77 112/201, 78 112/202, 79 112/230, 80 112/231, 81 112/232, "
    "82 112/300, 83 112/301, 84 112/302, 85 112/130, 86 112/331, 87 112/332, 88 122/000, 89 122/001, 90 122/002, "
    "91 122/100, 92 122/102, 93 122/200, 94 122/201, 95 122/202, 96 122/300, 97 122/301, 98 122/302, 99 132/000, "
    "100 132/001, 101 132/030, 102 132/030, 103 132/100, 104 132/130, 105 132/200, 106 132/201, 107 132/230, 108 "
    "132/231, 109 132/300, 110 132/331, 111 132/330, 112 132/331, 113 132/302, 128 312/100, 129 312/011, 130 "
    "312/012, 131 312/030, 132 312/031, 133 312/032, 134 312/100, 136 312/112, 137 312/130, 138 312/131, 139 "
    "312/132, 140 312/210, 141 312/211, 142 312/212, 143 312/230, 144 312/231, 145 312/232, 146 312/310, 147 "
    "312/311, 148 312/312, 149 312/130, 150 312/331, 151 312/332, 152 322/010, 153 322/111, 154 322/112, 155 "
    "322/111, 156 322/112, 157 322/200, 158 322/211, 159 322/212, 162 322/312, 163 332/000, 164 332/011, 165 "
    "332/030, 166 332/021, 167 332/110, 168 332/130, 169 332/200, 170 332/211, 171 332/230, 172 332/231, 173 "
    "332/300, 174 332/330, 175 332/330, 176 332/331, 177 342/000, 184 310/000",
};

// The classes of the chord types by ranges {first, last, class}; types outside every range are class 0.
constexpr struct {
    // Both ends are inclusive. The ranges do not overlap, so their order has no effect; with an
    // overlap the later range would win. Gaps count as class 0, as for types 12 and 15.
    uint8_t first, last, chordClass;
} kClassRanges[] = {{5, 11, 1},  {13, 14, 1}, {16, 17, 2},  {18, 26, 3},   {32, 32, 5},  {33, 33, 6},
                    {34, 34, 5}, {56, 58, 8}, {59, 60, 7},  {64, 65, 7},   {66, 66, 8},  {67, 68, 7},
                    {69, 69, 8}, {70, 70, 7}, {72, 72, 8},  {73, 74, 7},   {75, 87, 8},  {88, 89, 7},
                    {90, 90, 8}, {91, 91, 7}, {92, 113, 8}, {128, 177, 4}, {184, 184, 4}};

// The voicing records, one row a chord class (0-8) and twelve cells a row, by melody interval. A cell gives the
// basic targets (joined by dots), "aX" the alternate's, "pX" the passing variant's where they differ from the basic
// ones ("p-": no passing variant), "qX" the passing alternate's. Class 9 has every target 0.
constexpr const char* kVoicings[kVoicingCounts][9] = {
    {
        "4 a7 q9 | 4 a7 q9 | 7 a7 p5 q11 | 7 a12 q11 | 7 a12 q12 | 12 a12 p9 q14 | 12 a12 p9 q0 | 12 a16 q0 | 12 a16 "
        "q16 | 12 a16 q17 | 16 a19 p14 q19 | 16 a19 q19",
        "4 a7 q9 | 4 a7 q9 | 7 a11 p5 q11 | 7 a11 q11 | 7 a12 q12 | 12 a12 p9 q14 | 12 a14 p9 q15 | 12 a16 q16 | 12 "
        "a16 q16 | 12 a16 q17 | 16 a19 p14 q19 | 16 a19 q19",
        "3 a7 q7 | 3 a7 q0 | 7 a7 p5 q7 | 7 a12 q12 | 7 a12 q12 | 12 a12 p9 q12 | 12 a15 q15 | 12 a15 q15 | 12 a15 q17 "
        "| 12 a15 q17 | 15 a19 q19 | 15 a19 q19",
        "3 a7 q7 | 3 a7 q10 | 7 a10 p5 q10 | 7 a10 q10 | 7 a10 q10 | 10 a10 q12 | 10 a15 q15 | 10 a15 q15 | 12 a15 q17 "
        "| 12 a15 q17 | 15 a19 q19 | 15 a19 p0 q19",
        "5 a7 q7 | 5 a10 q10 | 5 a10 q10 | 7 a10 q10 | 7 a12 p0 q12 | 10 a14 q14 | 10 a14 q14 | 10 a14 q14 | 12 a17 "
        "q17 | 12 a17 q17 | 17 a19 p14 q19 | 17 a19 q19",
        "3 a6 q6 | 6 a10 p3 q10 | 6 a10 p5 q10 | 6 a10 q10 | 6 a12 q12 | 10 a12 q12 | 10 a15 q15 | 10 a15 q15 | 12 a15 "
        "q15 | 12 a18 q18 | 15 a18 q18 | 15 a18 q18",
        "3 a9 q9 | 3 a9 q9 | 6 a9 p5 q11 | 6 a12 q12 | 6 a12 q12 | 9 a12 p8 q14 | 9 a15 q15 | 9 a15 q15 | 12 a15 p11 "
        "q17 | 12 a18 q18 | 12 a18 q18 | 15 a18 p14 q0",
        "4 a7 q7 | 4 a10 q9 | 7 a10 p5 q10 | 7 a10 q10 | 10 a10 p7 q12 | 10 a12 p9 q12 | 10 a12 q12 | 10 a16 q16 | 12 "
        "a16 q16 | 12 a16 q17 | 16 a19 p14 q19 | 16 a19 q19",
        "4 a7 q7 | 4 a10 q10 | 7 a10 q10 | 7 a10 q10 | 10 a10 p7 q0 | 10 a12 q14 | 10 a12 q12 | 10 a16 q16 | 12 a16 "
        "q16 | 12 a16 q16 | 16 a19 q19 | 16 a19 q19",
    },
    {
        "7.4 | 7.4 p8.4 | 7.4 p9.5 | 12.7 p12.6 | 12.7 | 12.7 p12.9 | 16.12 p12.9 | 16.12 | 16.12 | 16.12 p17.14 | "
        "19.16 | 16.19",
        "7.4 | 7.4 | 7.4 p9.5 | 11.7 p12.6 | 11.7 | 11.7 p12.9 | 14.11 p15.11 | 16.11 | 16.11 | 16.11 p16.12 | 19.16 | "
        "19.16",
        "7.3 | 7.3 | 7.3 p10.5 | 12.7 | 12.7 | 12.7 | 15.12 | 15.12 | 15.12 | 15.12 p17.12 | 19.15 | 19.15",
        "7.3 | 7.3 | 10.3 | 10.7 | 10.7 | 10.7 p14.10 | 15.10 | 15.10 | 15.12 | 15.12 | 19.15 | 15.19",
        "7.5 | 10.7 | 10.5 | 10.7 | 10.7 | 10.7 p14.10 | 14.10 | 14.10 | 14.10 | 14.10 p17.14 | 17.14 | 17.14",
        "6.3 | 10.6 | 10.6 | 10.6 | 10.6 | 10.6 | 15.10 | 15.10 | 15.12 | 15.12 | 18.15 | 18.15",
        "9.3 | 9.3 | 9.3 | 12.6 | 12.6 | 12.6 | 15.9 | 15.9 | 15.9 | 18.12 | 18.12 | 18.12",
        "7.4 | 4.7 | 7.4 p9.5 | 10.7 | 10.7 | 10.7 p12.9 | 16.10 p12.9 | 16.10 | 16.10 | 16.22 p17.12 | 19.16 p7.4 | "
        "19.16",
        "4.7 | 10.4 | 10.7 | 10.7 | 10.7 | 10.7 | 16.10 | 16.10 | 16.12 | 16.12 | 19.16 | 19.16",
    },
    {
        "9.7.4.2 | 9.7.4.11 p10.7.4.9 | 12.7.4.9 p12.9.5.7 | 12.9.7.11 p12.9.6.11 | 12.9.7.11 | 12.9.7.11 p14.12.9.7 | "
        "14.12.19.14 p15.12.9.14 | 16.12.9.14 | 16.12.9.14 p17.14.11.15 | 19.16.12.14 p17.14.12.16 | 19.16.12.14 | "
        "16.19.14.12",
        "9.7.4.2 | 9.7.4.11 p10.7.4.9 | 11.7.4.9 p0.9.5.7 | 11.9.7.11 p12.9.6.11 | 12.9.7.11 | 12.9.7.11 p14.12.9.7 | "
        "14.12.9.14 p15.12.9.14 | 16.12.9.14 | 16.14.11.18 p17.14.11.15 | 19.16.12.14 p17.14.12.16 | 19.16.14.12 | "
        "16.19.14.9",
        "10.7.3.5 | 10.7.3.5 | 12.19.3.10 p10.7.5.9 | 12.10.7.5 | 12.10.7.5 p13.10.7.5 | 15.12.7.10 p14.10.7.10 | "
        "15.12.7.10 p15.12.9.10 | 15.12.10.14 | 15.12.10.14 p17.14.11.15 | 19.15.12.14 p17.14.10.16 | 19.15.12.17 | "
        "19.15.12.17 p20.17.14.15",
        "10.7.3.5 | 10.7.3.5 | 10.19.3.5 p10.7.5.9 | 12.10.7.5 p12.10.7.9 | 12.10.7.5 p13.10.7.5 | 15.10.7.12 "
        "p14.10.7.12 | 15.12.10.14 p15.12.9.14 | 15.12.10.14 | 15.12.10.17 p17.14.11.15 | 19.15.12.10 p17.14.10.15 | "
        "19.15.12.17 | 19.15.12.17 p20.17.14.15",
        "7.5.2.9 | 10.7.5.9 p10.7.4.9 | 10.7.5.9 p12.9.5.7 | 10.7.5.12 p12.9.6.11 | 12.10.7.9 | 14.10.7.12 | "
        "14.10.7.12 p15.12.9.14 | 17.14.10.12 | 17.14.10.12 p17.14.11.16 | 17.14.10.12 p17.14.12.16 | 19.17.14.12 | "
        "19.17.14.12 p20.17.14.19",
        "10.6.3.5 | 10.6.3.5 p10.8.5.3 | 10.6.3.6 p11.8.5.12 | 12.10.6.5 | 12.10.6.5 p1.10.7.12 | 12.10.6.15 "
        "p0.10.6.15 | 15.12.10.15 | 15.12.10.17 p16.1.10.15 | 15.12.10.18 p17.13.10.15 | 18.15.12.10 | 18.15.12.17 | "
        "18.15.12.17 p20.17.14.15",
        "9.6.3.5 | 9.6.3.8 | 9.6.3.12 | 12.21.6.11 | 12.21.6.11 | 12.21.6.15 | 15.12.9.14 | 15.12.9.14 | 15.12.9.18 | "
        "18.15.12.17 | 18.15.12.17 | 18.15.12.21",
        "10.7.4.9 | 10.7.4.9 | 10.7.4.9 p10.7.5.9 | 12.10.7.9 p12.9.6.11 | 12.10.7.9 | 14.10.7.9 p14.10.7.8 | "
        "16.12.10.14 p15.12.9.14 | 16.12.10.14 | 16.12.10.14 p17.14.11.14 | 16.12.22.14 p17.14.12.16 | 19.16.12.14 | "
        "19.16.12.14 p20.17.14.19",
        "10.7.4.8 | 10.7.4.9 | 10.7.4.21 p10.7.5.21 | 10.8.4.12 p12.9.6.11 | 12.10.7.13 | 12.10.7.14 p14.10.7.0 | "
        "16.12.10.13 p15.12.9.13 | 16.12.10.13 | 16.12.10.13 p17.14.11.16 | 16.12.22.14 p17.14.12.16 | 19.16.12.13 | "
        "19.16.12.20 p20.17.14.20",
    },
};
// Presence bytes hold either this value or 0.
constexpr uint8_t kPresent = 50;

// Collects one cell before it is packed into a record. Passing starts out true because a cell that
// says nothing about the passing variant still has one, equal to the basic targets.
struct VoicingParse {
    uint8_t targets[4][4] = {};
    bool alternate = false, passing = true, passingDiffers = false;
};

// Reads up to four numbers separated by dots into consecutive targets. Targets the text does not
// reach keep the 0 they had, so "7.4" gives 7, 4, 0, 0.
void ReadTargets(std::string_view text, uint8_t* targets) {
    int k = 0;
    size_t at = 0;
    while (at < text.size() && k < 4) {
        // The conversion stops at the first character that is not a digit, so handing it the whole
        // rest of the text still yields just the number before the next dot.
        targets[k++] = static_cast<uint8_t>(std::atoi(std::string(text.substr(at)).c_str()));
        const size_t dot = text.find('.', at);
        if (dot == std::string_view::npos)
            break;
        at = dot + 1;
    }
}

// Splits a cell at its spaces and sorts the tokens by their first letter, then packs the four
// variants into 20 bytes. For "4 a7 q9" the basic target is 4, the alternate 7, the passing target
// a copy of the basic 4, and the passing alternate 9; bytes 5 and 10 are set to kPresent. The
// presence bytes of the basic variant and the passing alternate stay 0, so their targets have to
// be read without testing presence.
TheHNote ComposeRecord(std::string_view cell) {
    VoicingParse parse;
    size_t at = 0;
    bool first = true;
    while (at < cell.size()) {
        while (at < cell.size() && cell[at] == ' ')
            ++at;
        size_t end = cell.find(' ', at);
        if (end == std::string_view::npos)
            end = cell.size();
        const std::string_view token = cell.substr(at, end - at);
        at = end;
        // The space before a '|' leaves an empty last token, which must be skipped before token[0]
        // is read.
        if (token.empty())
            continue;
        // The basic targets carry no letter and are known only by coming first, so a cell has to
        // begin with them.
        if (first) {
            ReadTargets(token, parse.targets[kBasic]);
            first = false;
        } else if (token[0] == 'a') {
            parse.alternate = true;
            ReadTargets(token.substr(1), parse.targets[kAlternate]);
        } else if (token == "p-") {
            // This test has to come before the one for a plain 'p', which would read the dash as
            // target 0 and leave the variant present.
            parse.passing = false;
        } else if (token[0] == 'p') {
            parse.passingDiffers = true;
            ReadTargets(token.substr(1), parse.targets[kPassing]);
        } else if (token[0] == 'q') {
            ReadTargets(token.substr(1), parse.targets[kPassingAlternate]);
        }
    }
    // Waits until all tokens are read, because only then is it certain that the cell gives no
    // passing targets of its own.
    if (parse.passing && !parse.passingDiffers)
        std::memcpy(parse.targets[kPassing], parse.targets[kBasic], 4);
    TheHNote record{};
    // Each variant takes five bytes, the presence byte and then four targets, so variant v's
    // targets start at v * 5 + 1: bytes 1, 6, 11 and 16.
    for (int v = 0; v < 4; ++v)
        std::memcpy(record.bytes + v * 5 + 1, parse.targets[v], 4);
    record.bytes[kAlternate * 5] = parse.alternate ? kPresent : 0;
    record.bytes[kPassing * 5] = parse.passing ? kPresent : 0;
    return record;
}

// The cell of the row for the interval.
std::string_view Cell(const char* row, int interval) {
    std::string_view text(row);
    // Each pass drops one cell and its bar. If no bar is left, npos + 1 wraps to 0 and nothing is
    // dropped, so a row with too few cells would repeat its last cell rather than fail.
    for (int i = 0; i < interval; ++i)
        text.remove_prefix(text.find('|') + 1);
    return text.substr(0, text.find('|'));
}

// Null until the records are assigned and again after they are freed; HarmoniesAssigned and
// LookUpVoicing both rely on that.
std::unique_ptr<std::vector<TheHNote>>& HA() {
    static std::unique_ptr<std::vector<TheHNote>> table;
    return table;
}

// Walks the list with a shrinking view: skip separators, read the type number, step past the
// space, take the seven characters of codes. The layout is not checked, so every item needs a type
// below kChordTypes, one space and exactly "abc/def". "5 114/000" stores 1, 1, 4, 0, 0, 0 for type
// 5. Types that are not listed keep six zeros.
std::array<std::array<uint8_t, kTensions>, kChordTypes> BuildTensionMap() {
    std::array<std::array<uint8_t, kTensions>, kChordTypes> map{};
    for (const char* part : kTensionList) {
        std::string_view text(part);
        while (!text.empty()) {
            while (!text.empty() && (text[0] == ' ' || text[0] == ','))
                text.remove_prefix(1);
            // Separators may have been all that was left of the text, and there is then no further
            // item to read.
            if (text.empty())
                break;
            const int type = std::atoi(std::string(text).c_str());
            text.remove_prefix(text.find(' ') + 1);
            // "abc/def": the six codes.
            auto& codes = map[static_cast<size_t>(type)];
            // Index 3 is the slash and is passed over.
            const char digits[6] = {text[0], text[1], text[2], text[4], text[5], text[6]};
            for (int i = 0; i < kTensions; ++i)
                codes[static_cast<size_t>(i)] = static_cast<uint8_t>(digits[i] - '0');
            text.remove_prefix(7);
        }
    }
    return map;
}

} // namespace

const char* const TestChordStrings[28] = {"<none>",  "C",  "CMAJ7", "Dm",   "Dm7",   "Em", "Em7",   "F",   "F6",  "G",
                                          "G7b9b13", "Am", "Am7",   "Bdim", "Bm7b5", "F",  "FMAJ7", "Gm",  "Gm7", "Am",
                                          "Am7",     "Bb", "Bb",    "C7",   "C13",   "Dm", "C7sus", "Edim"};

const std::array<std::array<uint8_t, kTensions>, kChordTypes>& TensionMap() {
    static const auto map = BuildTensionMap();
    return map;
}

// Gives values from 0 to 8. Class 9 is assigned to no chord type, although voicing records exist
// for it.
const std::array<uint8_t, kChordTypes>& HChordType() {
    static const auto classes = [] {
        std::array<uint8_t, kChordTypes> table{};
        // The counter is an int, so a range ending at 255 would still end the loop, where a byte
        // would wrap to 0.
        for (const auto& range : kClassRanges)
            for (int t = range.first; t <= range.last; ++t)
                table[static_cast<size_t>(t)] = range.chordClass;
        return table;
    }();
    return classes;
}

// Adds each tension's offset to its natural position and marks the result within the octave. Type
// 56, "132/000", has a natural 3rd (4), a sharp 5th (7 + 1 = 8) and a flat 7th (11 - 1 = 10), so
// 4, 8 and 10 are marked. Only the low byte of the chord type counts.
std::array<bool, 12> ChordTypePitchClasses(int chordType) {
    std::array<bool, 12> marked{};
    const auto& codes = TensionMap()[static_cast<size_t>(chordType & 0xFF)];
    // Absent tensions are skipped because their offset is 0 and would mark the natural tone. The
    // upper limit keeps the code within the five entries of TensionOffset.
    for (int i = 0; i < kTensions; ++i)
        if (const uint8_t code = codes[static_cast<size_t>(i)]; code != kAbsent && code <= kDoubleFlat)
            marked[static_cast<size_t>((TensionStart[i] + TensionOffset[code] + 12) % 12)] = true;
    return marked;
}

bool ChordTypeHasInterval(int chordType, int interval) {
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // remainder: -2 becomes 10.
    return ChordTypePitchClasses(chordType)[static_cast<size_t>(((interval % 12) + 12) % 12)];
}

// Builds the table in a local vector and hands it over only when complete, so the harmonies never
// count as assigned while half built. A repeated call replaces the earlier records.
void AssignAllTheHarmonies() {
    auto table = std::make_unique<std::vector<TheHNote>>();
    // The loops run voice count, class, interval, with the interval fastest. LookUpVoicing
    // computes its index from that order, so the two must change together.
    table->reserve(kVoicingCounts * kChordClasses * kIntervals);
    for (int count = 0; count < kVoicingCounts; ++count)
        for (int chordClass = 0; chordClass < kChordClasses; ++chordClass)
            for (int interval = 0; interval < kIntervals; ++interval) {
                TheHNote record{};
                // The text rows cover classes 0 to 8 only; reading a row for class 9 would run
                // past the array.
                if (chordClass < 9) {
                    record = ComposeRecord(Cell(kVoicings[count][chordClass], interval));
                } else {
                    // Class None: every target 0, the alternate only for two voices, the passing variant present.
                    record.bytes[kAlternate * 5] = count == 0 ? kPresent : 0;
                    record.bytes[kPassing * 5] = kPresent;
                }
                table->push_back(record);
            }
    HA() = std::move(table);
}

bool HarmoniesAssigned() {
    return HA() != nullptr;
}

void FreeHarmonyVoicings() {
    HA().reset();
}

// Before the harmonies are assigned, or with an argument out of range, the result is a record of
// zeros, in which no variant is marked present. The record is returned by value and so stays valid
// after FreeHarmonyVoicings.
TheHNote LookUpVoicing(int voiceCount, int chordClass, int interval) {
    if (!HA() || voiceCount < 2 || voiceCount > 4 || chordClass < 0 || chordClass >= kChordClasses || interval < 0 ||
        interval >= kIntervals)
        return TheHNote{};
    // Three voices, class 1 and interval 2 give ((3 - 2) * 10 + 1) * 12 + 2 = 134, the record of
    // the cell "7.4 p9.5".
    return (*HA())[static_cast<size_t>(((voiceCount - 2) * kChordClasses + chordClass) * kIntervals + interval)];
}

// The array is indexed from -8, so no sharps is entry 8, key 1, which is also the answer for
// signatures out of range. The two flattest signatures share a number with their enharmonic sharp
// keys: -8 gives 5 like 4 sharps, and -7 gives 12 like 5 sharps.
int MajorKeyOfSignature(int sharps) {
    constexpr int kKeys[17] = {5, 12, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10, 5, 12, 15, 13, 16};
    if (sharps < -8 || sharps > 8)
        return 1;
    return kKeys[sharps + 8];
}

} // namespace harm
