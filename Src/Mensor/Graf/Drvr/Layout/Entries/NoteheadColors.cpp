/*
 * Converts the twelve pitch-class colours to and from their option block, gives the number and
 * glyph size of a notehead's drawing passes, and keeps colours of single notes or whole entries as
 * entry details. One table in memory serves all callers: its getter compares the document's block
 * with the copy it saw last and reloads on a difference. A change made only in memory is therefore
 * lost at the next reload unless it was saved into the block first. Entry colours bypass this
 * table and go to the detail store.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The default colours as 0xRRGGBB, pitch class 0 (C) to 11 (B).
constexpr uint32_t kDefaultRgb[NoteheadColorTable::kColors] = {0xE21C48, 0xF37021, 0xF99D1C, 0xFFCC32,
                                                               0xFFF32B, 0xD5E15B, 0x62BB46, 0x009C95,
                                                               0x0077C0, 0x5B57A6, 0x9665AB, 0xEE4D9B};
constexpr int kFilledNoteheadPasses = 2;
constexpr int kOtherNoteheadPasses = 5;
constexpr int kPassScales[] = {100, 94, 86, 80};
constexpr int kLastPassScale = 90;
constexpr int kFullScale = 100;

// COLORREF keeps red in its low byte, so the parts are taken out and packed again: 0xE21C48
// becomes 0x00481CE2.
COLORREF DefaultColor(int i) {
    const uint32_t rgb = kDefaultRgb[i];
    return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

NoteheadColorTable current;
const GlobalReset noteheadColorsReset([] { current.SetDefaults(); });

uint16_t ReadWord(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void WriteWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

void NoteheadColorTable::SetDefaults() {
    on = 1;
    for (int i = 0; i < kColors; ++i)
        colors[i] = DefaultColor(i);
}

void NoteheadColorTable::LoadBlock(const uint8_t (&block)[kBlockBytes]) {
    on = static_cast<int16_t>(ReadWord(block));
    // Each component has its own run of twelve words: red from byte 2, green from byte 26, blue
    // from byte 50 up to byte 73.
    for (int i = 0; i < kColors; ++i) {
        // Components are stored as byte x 256 and read back as their high byte.
        const uint8_t r = static_cast<uint8_t>(ReadWord(block + 2 + 2 * i) >> 8);
        const uint8_t g = static_cast<uint8_t>(ReadWord(block + 2 + 2 * (kColors + i)) >> 8);
        const uint8_t b = static_cast<uint8_t>(ReadWord(block + 2 + 2 * (2 * kColors + i)) >> 8);
        colors[i] = RGBColor(r, g, b);
    }
}

void NoteheadColorTable::SaveBlock(uint8_t (&block)[kBlockBytes]) const {
    WriteWord(block, static_cast<uint16_t>(on));
    for (int i = 0; i < kColors; ++i) {
        WriteWord(block + 2 + 2 * i, static_cast<uint16_t>(RedOf(colors[i]) << 8));
        WriteWord(block + 2 + 2 * (kColors + i), static_cast<uint16_t>(GreenOf(colors[i]) << 8));
        WriteWord(block + 2 + 2 * (2 * kColors + i), static_cast<uint16_t>(BlueOf(colors[i]) << 8));
    }
}

COLORREF NoteheadColorTable::GetColor(int index) const {
    return index >= 0 && index < kColors ? colors[index] : GetDrawColor();
}

COLORREF NoteheadColorTable::GetPitchClassColor(int n) const {
    // A C++ remainder keeps the sign, so 12 is added before the second one: -1 gives 11 (B), 14
    // gives 2. The index is then in range and GetColor does not fall back to the drawing colour.
    return GetColor(((n % kColors) + kColors) % kColors);
}

void NoteheadColorTable::SetColor(int index, uint8_t r, uint8_t g, uint8_t b) {
    if (index >= 0 && index < kColors)
        colors[index] = RGBColor(r, g, b);
}

bool NoteheadColorTable::ResetColors(COLORREF* table, int n) {
    bool changed = false;
    for (int i = 0; i < std::min(n, kColors); ++i) {
        changed = changed || table[i] != DefaultColor(i);
        table[i] = DefaultColor(i);
    }
    return changed;
}

// The document keeps the table in its option block of tag 113; the global follows that block whenever the block
// changes (a document loaded, an undo), and a document without the record shows the defaults.
NoteheadColorTable& GetNoteheadColorTable() {
    // Starts as zeros, like the block of a document without the record; in that state the first
    // call copies nothing and the table keeps its present defaults.
    static uint8_t seen[NoteheadColorTable::kBlockBytes] = {};
    const auto& block = GetDocOptions().measureNumbers; // the notehead colour block
    static_assert(sizeof block == NoteheadColorTable::kBlockBytes);
    if (std::memcmp(seen, block, sizeof seen) != 0) {
        std::memcpy(seen, block, sizeof seen);
        if (std::all_of(std::begin(block), std::end(block), [](uint8_t b) { return b == 0; }))
            current.SetDefaults();
        else
            current.LoadBlock(block);
    }
    return current;
}

void SaveNoteheadColorTable() {
    current.SaveBlock(GetDocOptions().measureNumbers);
}

int NoteheadColorPassCount(bool coloured, int32_t glyph) {
    if (!coloured)
        return 1;
    return glyph == GetMusicCharacters()[symQuartHead] ? kFilledNoteheadPasses : kOtherNoteheadPasses;
}

int NoteheadColorPassScale(int pass, int32_t glyph) {
    if (pass < 1 || pass > kOtherNoteheadPasses)
        return kFullScale;
    // Tested before the table of scales, because the last pass depends on the glyph: a filled
    // notehead runs 100, 90, any other 100, 94, 86, 80, 90.
    if (pass == NoteheadColorPassCount(true, glyph))
        return kLastPassScale;
    return pass <= static_cast<int>(std::size(kPassScales)) ? kPassScales[pass - 1] : kFullScale;
}

namespace {

constexpr int kEntryColorWords = 6;
constexpr int kMostEntryColors = 32;

// 65535 / 255 is 257, so the byte lands in both halves of the word: 0x80 becomes 0x8080, which is
// negative as int16_t. FindEntryColor reads the words unsigned and takes the high byte, which
// gives 0x80 again.
int16_t ChannelWord(int byte) {
    return static_cast<int16_t>(byte * 65535 / 255);
}

} // namespace

void AddEntryColor(int32_t entry, int16_t noteIndex, COLORREF color) {
    const int16_t words[kEntryColorWords] = {
        noteIndex, ChannelWord(RedOf(color)), ChannelWord(GreenOf(color)), ChannelWord(BlueOf(color)), ChannelWord(255),
        0};
    AppendEntryDetailInci(DetailTag::EntryColor, entry, words);
}

bool FindEntryColor(int32_t entry, int noteId, COLORREF& color) {
    if (entry == 0)
        return false;
    const int count =
        std::min(CountDetailIncis(DetailTag::EntryColor, EntryHigh(entry), EntryLow(entry)), kMostEntryColors);
    for (int16_t inci = 0; inci < count; ++inci) {
        uint16_t words[kEntryColorWords] = {};
        if (!LoadEntryDetailInci(DetailTag::EntryColor, entry, inci, words))
            break;
        // The first match in stored order wins, so a whole-entry colour stored before a note's own
        // colour hides it.
        if (words[0] != noteId && words[0] != kWholeEntryColor)
            continue;
        color = RGBColor(words[1] >> 8, words[2] >> 8, words[3] >> 8);
        return true;
    }
    return false;
}
