/*
 * Finds which font numbers a document uses, and renumbers, restyles, scales and merges them.
 * Marking fills a bit set from the texts, the options, the stem connections and the records;
 * creating and merging font-name records both start from that set. Changes are described by a find
 * font, a replace font and a mask for each, and are carried to the texts by visitors handed to one
 * shared walk. A merge moves the uses of a number first and deletes its record afterwards. Option
 * fonts are edited in the global options, so RunFixMissingFonts saves those before its edit opens
 * and again before it ends.
 */
#include "Scv/DataChecks/FontUtilities.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontMaintenance.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Dyna/ShapeNumbers.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Nutx/TextStyleMask.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/FontInstallation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr UINT kCreateFontCaption = 5914;
constexpr UINT kMissingFontName = 7808;

// The text tags whose fonts count, in the order they are visited (the file-information texts never are).
constexpr int16_t kFontTextTags[] = {TextTag::Block,      TextTag::Verse,      TextTag::Chorus, TextTag::Section,
                                     TextTag::SmartShape, TextTag::Expression, TextTag::Repeat, TextTag::Bookmark};

// A negative number has no bit and is passed over, so callers can hand in a font field without
// checking it.
void Mark(BitVector& fonts, int16_t font) {
    if (font >= 0)
        fonts.SetBit(font, true, false);
}

// The first free record number gives the starting size, raised to 1 when the call returns less;
// marking grows the set for higher numbers.
BitVector FontsInUse() {
    BitVector used(std::max<int>(GetFreeOtherCmper(OtherTag::FontName, 0, 0x7FFF, false), 1), false);
    MarkFontsInUse(used);
    return used;
}

// Every use of font a takes font b; a's record goes.
void MergeFontEverywhere(int16_t a, int16_t b) {
    // The uses move before the record is deleted. In the other order they would for a while carry
    // a number that has no name record.
    ReplaceFontNumberEverywhere(a, b);
    DeleteFontName(a);
}

// The font kinds whose missing default size is a text size; every other kind takes the music size.
constexpr int kTextSizedKinds[] = {4, 6, 8, 9, 10, 11, 13, 14, 15, 30, 31, 32, 33, 39, 40, 41, 42};
constexpr int16_t kFilledTextSize = 12, kFilledMusicSize = 24;

// Kind 4 is in the table and gives 12; kind 5 is not and gives 24.
int16_t FilledSizeOfKind(int kind) {
    return std::find(std::begin(kTextSizedKinds), std::end(kTextSizedKinds), kind) != std::end(kTextSizedKinds)
               ? kFilledTextSize
               : kFilledMusicSize;
}

// The font of each of the five symbols that texts insert inline, handed to the change and stored back when the
// change says it changed; whether any did.
template <class Change> bool ChangeInsertSymbolFonts(Change change) {
    static_assert(sizeof(DOCOPTIONBLOCK::textAccidentals) == kInsertSymbolBytes);
    // The entries are worked on in a local copy, and the whole array is copied back in one go, so
    // the options are not written at all when no font changed.
    InsertSymbolEntry entries[kInsertSymbolEntries];
    std::memcpy(entries, GetDocOptions().textAccidentals, sizeof entries);
    bool any = false;
    for (InsertSymbolEntry& entry : entries) {
        MENSORFONT font = entry.font;
        // Both tests are needed: a change may report success while putting back an equal font, and
        // that must not count as a change.
        if (change(font) && !(font == entry.font)) {
            entry.font = font;
            any = true;
        }
    }
    if (any)
        std::memcpy(GetDocOptions().textAccidentals, entries, sizeof entries);
    return any;
}

// The font and effects of an inserted symbol (its size is the text's) matched through the find mask and taken
// from replace as its mask says.
bool ReplaceFontAndEffects(MENSORFONT& font, const MENSORFONT& find, const MENSORFONT& findMask,
                           const MENSORFONT& replace, const MENSORFONT& replaceMask) {
    // A part that the mask leaves at 0 matches anything. With findMask.efx 1, a font with effects
    // 3 matches a find font with effects 1, because just the lowest bit is compared.
    if ((findMask.font != 0 && font.font != find.font) || (font.efx & findMask.efx) != (find.efx & findMask.efx))
        return false;
    if (replaceMask.font != 0)
        font.font = replace.font;
    // Effect bits outside the mask are kept. Effects 3 with mask 1 and a replacement of 0 give (3
    // & ~1) | 0 = 2.
    font.efx = static_cast<uint16_t>((font.efx & ~replaceMask.efx) | (replace.efx & replaceMask.efx));
    return true;
}

// The font of each clef that draws with a character of its own font handed to the change, stored back when the
// change says it changed; whether any did.
template <class Change> bool ChangeClefFonts(Change change) {
    bool any = false;
    for (ClefDef& clef : GetDocOptions().clefDefs) {
        // The font field of a clef without this flag is neither marked as used nor changed,
        // whatever it holds.
        if (!(clef.flag & ClefDef::kOwnFont))
            continue;
        MENSORFONT font = clef.font;
        if (change(font) && !(font == clef.font)) {
            clef.font = font;
            any = true;
        }
    }
    return any;
}

// The options that follow the music font take the values of the face that the first default font now names.
void ApplyMusicFontDefaultsOfFirstFont() {
    FontOptionsBlock block;
    // The block is filled from the globals first, because ToGlobals later writes it back as a
    // whole: options that the music font does not touch have to be in it already.
    block.FromGlobals();
    char name[kFontNameBufferSize] = {};
    FontNameRecord record;
    LoadFontName(record, block.fonts[FontKind::Music].font, name, sizeof name);
    ApplyMusicFontDefaults(block, name);
    block.ToGlobals();
}

} // namespace

void MarkOptionFonts(BitVector& fonts) {
    const MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        Mark(fonts, table[kind].font);
    // Marking reuses the walkers that change fonts. The visitor returns false, so nothing is
    // stored back and the options stay as they are.
    const auto mark = [&](MENSORFONT& font) {
        Mark(fonts, font.font);
        return false;
    };
    ChangeInsertSymbolFonts(mark);
    ChangeClefFonts(mark);
}

bool ReplaceOptionFontNumber(int16_t from, int16_t to) {
    bool any = false;
    MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        if (table[kind].font == from) {
            table[kind].font = to;
            any = true;
        }
    const auto renumber = [&](MENSORFONT& font) {
        if (font.font != from)
            return false;
        font.font = to;
        return true;
    };
    // The call stands to the left of ||, so it runs even when the table has already changed. With
    // the operands swapped, a change in the default fonts would keep the symbols and the clefs
    // from being renumbered.
    any = ChangeInsertSymbolFonts(renumber) || any;
    return ChangeClefFonts(renumber) || any;
}

// Keeps a reference, not a copy: the set has to outlive the visitor, and marks made during the
// walk land directly in the caller's set.
MarkFontsInUseData::MarkFontsInUseData(BitVector& fonts) : fonts(fonts) {}

void MarkFontsInUseData::ProcessText(int16_t tag, int16_t number) {
    STYLED_TEXT_STREAM text;
    if (text.LoadText(tag, number) <= 0)
        return;
    const int size = text.GetSize();
    TEXT_STYLE_MASK fontOnly;
    fontOnly.SetBit(TextStyleBit::Font, false, false);
    int at = 0;
    // Reads the style at the start of a run and jumps to the next font change. A text of size 10
    // whose font changes at 4 is read at 0 and at 4.
    do {
        TextStyle style;
        if (text.GetStyleAt(at, &style))
            Mark(fonts, style.font.font);
        const int next = text.FindStyleChange(at, size, fontOnly, nullptr);
        // A search that does not move forward ends the walk; without this test the loop would read
        // the same position forever.
        if (next <= at)
            break;
        at = next;
    } while (at < size);
}

// Marking, loading, replacing and scaling all go through this walk; what happens to a text is up
// to the visitor's ProcessText.
void WalkFontTexts(TextChunkBaseClass& visitor) {
    ResetTextParseCache();
    for (int16_t tag : kFontTextTags)
        visitor.ForEachTextNumber(tag);
}

void MarkTextFonts(BitVector& fonts) {
    MarkFontsInUseData marks(fonts);
    WalkFontTexts(marks);
}

// The stream is dropped at once and the result of the load is not looked at: the reading itself is
// the purpose, and a text that is empty or fails to load does not stop the walk.
void TextChunkLoadData::ProcessText(int16_t tag, int16_t number) {
    STYLED_TEXT_STREAM text;
    text.LoadText(tag, number);
}

// The four fonts are copied into the order, so the caller's may be temporaries. Numerator and
// denominator matter in scale mode alone.
STBF_INFO::STBF_INFO(int16_t mode, const MENSORFONT& find, const MENSORFONT& findMask, const MENSORFONT& replace,
                     const MENSORFONT& replaceMask, int16_t numerator, int16_t denominator)
    : find(find), replace(replace), findMask(findMask), replaceMask(replaceMask), mode(mode), numerator(numerator),
      denominator(denominator) {}

void STBF_INFO::ProcessText(int16_t tag, int16_t number) {
    constexpr int kAnyCategory = -1;
    STYLED_TEXT_STREAM text;
    if (text.LoadText(tag, number) <= 0)
        return;
    // Every mode other than kScale replaces. Scaling reads neither replace nor replaceMask.
    const bool streamChanged = mode == kScale ? text.ScaleFontSize(find, findMask, numerator, denominator)
                                              : text.ReplaceFont(find, findMask, replace, replaceMask, kAnyCategory);
    // An unchanged text is not written back, and neither is one whose number no longer exists in
    // the store.
    if (!streamChanged || !TextExists(static_cast<uint16_t>(tag), static_cast<uint16_t>(number)))
        return;
    bool saved = false;
    // Counts as changed when the save succeeds and also reports that it stored something. Once
    // set, the flag stays set for the rest of the walk.
    if (text.SaveText(tag, number, &saved))
        changed = changed || saved;
}

// Bits are added and none is cleared, so a caller who wants exactly the fonts in use has to pass
// an empty set, as FontsInUse does.
void MarkFontsInUse(BitVector& fonts) {
    MarkTextFonts(fonts);
    MarkOptionFonts(fonts);
    MarkStemConnectionFonts(fonts);
    MarkFontsInRecords(fonts);
}

int CreateMissingFontRecords() {
    const BitVector used = FontsInUse();
    int created = 0;
    // The counter is an int because the last number tried is INT16_MAX: a 16-bit counter could not
    // go past it, and the loop would not end.
    for (int font = 0; font <= INT16_MAX; ++font) {
        // Skipped are numbers nobody uses, numbers that already have a record, and numbers that
        // stand for a built-in face.
        if (!used.GetBit(font) || FontNameExists(static_cast<int16_t>(font)) ||
            BuiltInFontFaceOf(static_cast<int16_t>(font)))
            continue;
        WCHAR format[64] = {};
        LoadStringResource(kMissingFontName, format, 64);
        char pattern[64] = {};
        // The resource text is narrowed character by character. Stopping at 63 leaves the last
        // byte of the zero-filled pattern as its terminator.
        for (int i = 0; i < 63 && format[i]; ++i)
            pattern[i] = static_cast<char>(format[i]);
        char name[32] = {};
        std::snprintf(name, sizeof name, pattern, font);
        KeptEdit edit(static_cast<int32_t>(kCreateFontCaption));
        if (CreateFontName(static_cast<int16_t>(font), name))
            ++created;
    }
    return created;
}

void MergeFontRecords(FontMergeCounts* counts) {
    // The set is taken once, before anything is merged. It stays good enough for the whole loop,
    // because records are merged into kept ones, and a kept one was itself in use.
    const BitVector used = FontsInUse();
    SCVLIST<DCFONTSTUFF> kept;
    SCVLIST<short> numbers;
    // The numbers are listed up front, since records are deleted while the loop runs.
    ListOtherCmpers(OtherTag::FontName, 0, 0x7FFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
        const int16_t font = numbers[i];
        if (counts)
            ++counts->examined;
        // Font 0 counts as examined, but it is neither deleted nor put on the kept list, so a
        // later record with the same face is not merged into it.
        if (font == 0)
            continue;
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        if (!LoadFontName(record, font, name, sizeof name))
            continue;
        const uint16_t charset = record.GetEncoding();
        bool merged = false;
        // Looks for a duplicate before looking at use. Say 3, 5 and 8 name one face with one
        // character set, and 5 and 8 are in use: 3 has nothing to merge into and goes as unused, 5
        // is kept, and 8 is merged into 5, which makes two removed.
        for (int k = 0; k < kept.GetSize(); ++k)
            if (static_cast<uint16_t>(kept[k].charset) == charset && EqualsNoCaseAscii(kept[k].name, name)) {
                MergeFontEverywhere(font, kept[k].fontNumber);
                merged = true;
                break;
            }
        if (merged) {
            if (counts)
                ++counts->removed;
            continue;
        }
        if (used.GetBit(font)) {
            DCFONTSTUFF stuff;
            stuff.fontNumber = font;
            std::snprintf(stuff.name, sizeof stuff.name, "%s", name);
            stuff.charset = static_cast<int16_t>(charset);
            kept.Append(stuff);
        } else {
            DeleteFontName(font);
            if (counts)
                ++counts->removed;
        }
    }
    // The program's own faces are found again: one whose record went is named again, and a face named for the first
    // time was never removed.
    const int restored = ResetDefaultFontNumbers();
    // Three removed and one restored count as two removed. Restored may be the larger number when
    // faces were named for the first time, hence the floor of 0.
    if (counts)
        counts->removed = std::max(0, counts->removed - restored);
}

namespace {

// An empty result means that no record could be loaded for the number; FindNextFontNumberByName
// takes it as having no face to look for.
std::string FontName(int16_t font) {
    FontNameRecord record;
    char name[kFontNameBufferSize] = {};
    return LoadFontName(record, font, name, sizeof name) ? std::string(name) : std::string();
}

} // namespace

// The order of the four fonts differs between these functions: here each mask follows its font,
// ReplaceIfMatches takes both fonts before both masks, and ScaleOptionFonts begins with
// replaceMask. All have one type, so the compiler does not notice a swap.
bool ReplaceOptionFonts(const MENSORFONT& find, const MENSORFONT& findMask, const MENSORFONT& replace,
                        const MENSORFONT& replaceMask) {
    bool any = false;
    MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        any = table[kind].ReplaceIfMatches(find, replace, findMask, replaceMask) || any;
    any = ChangeInsertSymbolFonts(
              [&](MENSORFONT& font) { return ReplaceFontAndEffects(font, find, findMask, replace, replaceMask); }) ||
          any;
    return ChangeClefFonts(
               [&](MENSORFONT& font) { return font.ReplaceIfMatches(find, replace, findMask, replaceMask); }) ||
           any;
}

bool ScaleOptionFonts(const MENSORFONT& replaceMask, const MENSORFONT& find, const MENSORFONT& replace,
                      const MENSORFONT& findMask, int num, int den) {
    bool any = false;
    MENSORFONT* table = CurrentDefaultFonts();
    // A ratio of -1 to -1 is a signal and not a scale: it asks for missing sizes to be filled,
    // provided the replace mask names the size.
    const bool fill = num == -1 && den == -1 && replaceMask.size != 0;
    for (int kind = 0; kind < kFontKindCount; ++kind) {
        if (!fill) {
            any = table[kind].ReplaceIfMatchesScaled(find, replace, findMask, replaceMask, num, den) || any;
            continue;
        }
        // A size that is set stays; a missing one takes the size of its kind.
        if (table[kind].size != 0)
            continue;
        // The match is tried on a copy, so an entry that does not match stays untouched. For one
        // that does, the size from the call is overwritten with that of the kind: a size of 0
        // becomes 12 for kind 4 and 24 for kind 5.
        MENSORFONT font = table[kind];
        if (font.ReplaceIfMatchesScaled(find, replace, findMask, replaceMask, num, den)) {
            font.size = FilledSizeOfKind(kind);
            table[kind] = font;
            any = true;
        }
    }
    // The inserted symbols take the size of their text: only their font and effects change.
    any = ChangeInsertSymbolFonts(
              [&](MENSORFONT& font) { return ReplaceFontAndEffects(font, find, findMask, replace, replaceMask); }) ||
          any;
    // The clefs' own fonts are scaled as the default fonts are.
    return ChangeClefFonts([&](MENSORFONT& font) {
               return font.ReplaceIfMatchesScaled(find, replace, findMask, replaceMask, num, den);
           }) ||
           any;
}

bool ReplaceFontInTexts(const MENSORFONT& findMask, const MENSORFONT& find, const MENSORFONT& replace,
                        const MENSORFONT& replaceMask) {
    STBF_INFO order(STBF_INFO::kReplace, find, findMask, replace, replaceMask);
    WalkFontTexts(order);
    return order.changed;
}

bool ReplaceFontNumberInTexts(int16_t from, int16_t to) {
    // The 1 selects the font number; the zeros leave size and effects out of both the match and
    // the change. Going from 3 to 7, a 12 point bold run in font 3 becomes 12 point bold in font
    // 7.
    constexpr MENSORFONT kFontOnly{1, 0, 0};
    return ReplaceFontInTexts(kFontOnly, MENSORFONT{from, 0, 0}, MENSORFONT{to, 0, 0}, kFontOnly);
}

bool ReplaceFontNumberEverywhere(int16_t from, int16_t to) {
    bool any = ReplaceFontNumberInRecords(from, to);
    any = ReplaceOptionFontNumber(from, to) || any;
    // Only the stem connections drawn in the font: without the font filter every entry would take it.
    constexpr MENSORFONT kByFont{1, 0, 0};
    ReplaceStemConnectionFont(&kByFont, nullptr, from, to);
    // The texts are renumbered even when any is already true, since the call comes first. The
    // result of the stem connection pass does not enter the return value.
    return ReplaceFontNumberInTexts(from, to) || any;
}

bool ScaleFontsInTexts(const MENSORFONT& findMask, const MENSORFONT& find, const MENSORFONT& replace,
                       const MENSORFONT& replaceMask, int num, int den) {
    // The order holds the ratio in 16 bits, so num and den have to fit that range.
    STBF_INFO order(STBF_INFO::kScale, find, findMask, replace, replaceMask, static_cast<int16_t>(num),
                    static_cast<int16_t>(den));
    WalkFontTexts(order);
    return order.changed;
}

bool ChangeFontEverywhere(const MENSORFONT& find, const MENSORFONT& replace, bool includeShapes,
                          const MENSORFONT* findMask, const MENSORFONT* replaceMask) {
    const MENSORFONT match = findMask ? *findMask : kWholeFontMask;
    const MENSORFONT take = replaceMask ? *replaceMask : kWholeFontMask;
    ReplaceFontInRecords(find, replace, match, take);
    ReplaceOptionFonts(find, match, replace, take);
    if (includeShapes)
        ReplaceShapeFonts(find, replace, match, take);
    // Stem connections are handed just the two font numbers, so they are told separately whether
    // the replace mask takes the font at all.
    const bool fontTaken = take.font != 0;
    ReplaceStemConnectionFont(&match, &fontTaken, find.font, replace.font);
    ReplaceFontInTexts(match, find, replace, take);
    // The result says nothing about whether a font matched; it is true in either case.
    return true;
}

bool ScaleFontsEverywhere(const MENSORFONT& find, bool includeShapes, const MENSORFONT& findMask, int num, int den) {
    // With this mask find can serve as its own replacement: font number and effects stay, and just
    // the size is scaled. Because the mask names the size, passing -1 for both num and den makes
    // ScaleOptionFonts fill sizes of 0.
    constexpr MENSORFONT kSizeOnly{0, 1, 0};
    ScaleFontsInRecords(find, find, findMask, kSizeOnly, num, den);
    ScaleOptionFonts(kSizeOnly, find, find, findMask, num, den);
    if (includeShapes)
        ScaleShapeFonts(find, find, findMask, kSizeOnly, num, den);
    ScaleFontsInTexts(findMask, find, find, kSizeOnly, num, den);
    return true;
}

int16_t FindFontNumberByName(const char* name, const FontNameRecord& record) {
    return FindCompatibleFontNumber(record, name, 0);
}

void MergeDuplicateFontNames() {
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::FontName, 0, 0x7FFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
        const int16_t font = numbers[i];
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        if (!LoadFontName(record, font, name, sizeof name))
            continue;
        // A record whose character set did not change is left alone, even if another record names
        // the same face.
        if (!record.RefreshCharset(font))
            continue;
        const int16_t lower = FindFontNumberByName(name, record);
        // The lookup may come back with the record itself, so the number has to be strictly lower.
        // If 9 was refreshed and 4 names the face, 9 is merged into 4; if 9 is the lowest, nothing
        // happens.
        if (lower >= 0 && lower < font)
            MergeFontEverywhere(font, lower);
    }
}

// Passing -1 for after starts from number 0 and can return the font itself. The name is read anew
// at each call, so the record of font has to stay in place while a caller steps through the
// matches.
int16_t FindNextFontNumberByName(int16_t font, int16_t after) {
    const std::string name = FontName(font);
    if (name.empty())
        return -1;
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::FontName, 0, 0x7FFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i)
        if (numbers[i] > after && EqualsNoCaseAscii(FontName(numbers[i]), name))
            return numbers[i];
    return -1;
}

bool ChooseReplacementFont(int16_t font, HWND parent, int16_t& newNumber) {
    // The 12 is just the size the dialog starts with; of the answer, only the font number is used.
    MENSORFONT chosen{font, 12, 0};
    if (!RunFontDialog(parent, chosen, ScvUString(), false, false) || chosen.font == font)
        return false;
    // Picking the same font again counts as no choice, and newNumber is written on success alone.
    // After that the record of font is deleted, so the caller must have read what it needs from it
    // beforehand.
    newNumber = chosen.font;
    MergeFontEverywhere(font, newNumber);
    return true;
}

void LoadAllTexts() {
    TextChunkLoadData load;
    WalkFontTexts(load);
}

bool FixMissingFonts(HWND parent) {
    // The dialog's callback is given the address of this variable, which is how a press of Cancel
    // reaches the loop below.
    int pressed = 0;
    const HWND progress = CreateModelessDialog(parent, FixMissingFontsProgress::kTemplate, CommandCatcherCallback,
                                               &pressed, CDialog::TemplateModule());
    if (!progress)
        return false;
    // The loop pumps messages while it works; a parent left enabled could start another command in
    // the middle of the replacement.
    if (parent)
        EnableWindow(parent, FALSE);
    bool changed = false;
    {
        const StWaitAndSpinCursor wait;
        // The texts have to be read before the numbers are listed, or fonts that they name by face
        // might not have a record yet and would be missed.
        LoadAllTexts();
        SCVLIST<short> numbers;
        ListOtherCmpers(OtherTag::FontName, 0, 0x7FFF, numbers);
        for (int i = 0; i < numbers.GetSize(); ++i) {
            // Pumping comes right before the test, so a press of Cancel or a closed progress
            // window is noticed before the next font is looked at.
            PumpPendingMessages();
            if (pressed == IDCANCEL || !IsWindow(progress))
                break;
            const int16_t font = numbers[i];
            FontNameRecord record;
            char name[kFontNameBufferSize] = {};
            // A record merged into an earlier replacement is gone.
            if (!LoadFontName(record, font, name, sizeof name))
                continue;
            SetDlgItemTextW(progress, FixMissingFontsProgress::kFontName, ScvUString(ScvString(name)).GetText());
            if (IsFontInstalled(name, record.GetEncoding()))
                continue;
            // The later records of the same face go with it, as one choice.
            std::vector<int16_t> sameFace;
            // Collected before the choice, because the search goes by the name in the record of
            // font, and a successful choice deletes that record. The loop ends when the search
            // returns -1.
            for (int16_t other = FindNextFontNumberByName(font, font); other > 0;
                 other = FindNextFontNumberByName(font, other))
                sameFace.push_back(other);
            int16_t chosen = 0;
            // Cancelling one choice does not end the run: the font stays as it is and the next
            // record is looked at.
            if (!ChooseReplacementFont(font, parent, chosen))
                continue;
            changed = true;
            // This has to follow the choice: by now the music entry of the default fonts carries
            // the new number, and its name is what the defaults are taken from.
            if (font == kMusicFontNumber)
                ApplyMusicFontDefaultsOfFirstFont();
            for (int16_t other : sameFace)
                MergeFontEverywhere(other, chosen);
        }
    }
    // The parent is enabled before the progress window closes, so that Windows can give it the
    // activation back; otherwise another window could come to the front.
    if (parent)
        EnableWindow(parent, TRUE);
    CloseModelessWindow(progress);
    return changed;
}

bool RunFixMissingFonts(HWND parent) {
    constexpr UINT kFixMissingFontsCaption = 63711;
    SaveDocumentOptions();
    // Read before the edit is started, since afterwards the depth would count this edit too.
    const bool wasOpen = GetEditTransactionDepth() > 0;
    StartEditTransaction(static_cast<int32_t>(kFixMissingFontsCaption), EditRecording::Forced);
    const bool replaced = FixMissingFonts(parent);
    SaveDocumentOptions();
    // Inside an outer edit, this one is ended even when nothing was replaced; it is cancelled only
    // when it stood alone and no font was replaced.
    if (replaced || wasOpen) {
        if (EndEditTransaction(true, true))
            UpdateScoreViews(0);
    } else {
        CancelEditTransaction();
    }
    return replaced;
}
