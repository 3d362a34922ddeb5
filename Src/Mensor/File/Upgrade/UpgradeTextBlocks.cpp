/*
 * Rebuilds text blocks, their texts and the records that refer to them. Most steps load a block as
 * thirteen raw words, change some of them and save it under the same number; the text itself is
 * reached through the block's tag and text number together. UnshareTextBlocks sets up the rule
 * that each text has one block and each block one assignment, as far as free numbers allow, and
 * DeleteTextBlock relies on the first half of it. The later steps convert texts, lyric assignments
 * and options without going through blocks. Wherever a step adds or rewrites records during a
 * walk, it collects the numbers or keys beforehand.
 */
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeOldShapes.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The thirteen words of a text block (OldWord::TextBlock).
constexpr int kBlockWords = 13;
constexpr int kBlockTextWord = OldWord::TextBlock::Text;
constexpr int kBlockTagWord = OldWord::TextBlock::TextTag;
constexpr uint16_t kLastBlock = 0xFFFF;
constexpr uint16_t kJustification = 0x0007;
constexpr uint16_t kFirstLineFromAscent = 0x0008;
constexpr uint16_t kDefinitionFlags = 0x0200 | 0x0400 | 0x0800 | 0x1000;
// The older text block's flag that its first line hangs from the ascent; its frame's justification bits.
constexpr uint16_t kOldBlockFirstLineFromAscent = 0x0001;
constexpr uint16_t kOldFrameJustification = 0x0003;

// A text block as plain words. A text number of 0 means that the block has no text.
struct Block {
    int16_t w[kBlockWords] = {};
};

Block LoadBlock(uint16_t number) {
    Block b;
    LoadOtherWords(OtherTag::TextBlock, number, b.w, kBlockWords);
    return b;
}
void SaveBlock(uint16_t number, const Block& b) {
    SaveOtherWords(OtherTag::TextBlock, number, b.w, kBlockWords);
}

// A text block with the current defaults, saved under the number.
Block DefaultBlockAt(uint16_t number) {
    // The engine chooses the number of a new block, so the block is moved when that is not the
    // wanted one. If none was made, the result is simply what is read under the wanted number.
    const uint16_t made = Subsystem<TextEngineServices>().CreateTextBlock(TextTag::Block, 0);
    if (made != 0 && made != number)
        MoveOtherCmper(OtherTag::TextBlock, made, number);
    return LoadBlock(number);
}

// A copy of the text under the next free number of its tag; 0 when none could be made.
int16_t CopyText(int16_t tag, int16_t number) {
    return static_cast<int16_t>(DuplicateText(static_cast<uint16_t>(tag), static_cast<uint16_t>(number)));
}

// A copy of the block and of its text under the next free numbers; the new block number.
uint16_t CopyBlock(uint16_t number) {
    Block b = LoadBlock(number);
    const uint16_t copy = GetFreeOtherCmper(OtherTag::TextBlock, 1, kLastBlock, true);
    // With no number left the caller gets the original back and goes on sharing it.
    if (copy == 0)
        return number;
    // Should the text not be copied, the number becomes 0 and the new block is saved without text.
    if (b.w[kBlockTextWord] != 0)
        b.w[kBlockTextWord] = CopyText(b.w[kBlockTagWord], b.w[kBlockTextWord]);
    SaveBlock(copy, b);
    return copy;
}

// The place of one assignment. Only the key that the flag selects is filled in; the record's words
// are read again when its turn comes.
struct Assignment {
    bool page; // a page text (Others) or a measure text (Details)
    eOtherKey other;
    eDetailKey detail;
};

} // namespace

void UpgradeTextBlockAssignments() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::OldTextBlockAssign)) {
        IncidentWords pt;
        LoadOtherInci(OtherTag::OldTextBlockAssign, number, 0, pt.w);
        namespace Old = OldWord::OldTextBlock;
        namespace Frame = OldWord::OldTextDef;
        namespace New = OldWord::TextBlock;
        // Starting from a default block gives a value to every field the old records lack, among
        // them the text tag, which is not set below.
        Block b = DefaultBlockAt(number);
        b.w[New::Text] = pt.w[Old::Text];
        b.w[New::Width] = pt.w[Old::Width];
        b.w[New::Height] = pt.w[Old::Height];
        // The default's own ascent bit is dropped, because the old block alone decides it further
        // down.
        auto flags = static_cast<uint16_t>(b.w[New::Flags] & ~kFirstLineFromAscent);
        IncidentWords td;
        const auto frame = static_cast<uint16_t>(pt.w[Old::Frame]);
        // Without a frame, or with one that cannot be read, the block keeps the default shape,
        // spacing, shifts and justification.
        if (frame != 0 && LoadOtherInci(OtherTag::OldTextDef, frame, 0, td.w)) {
            b.w[New::Shape] = td.w[Frame::Shape];
            b.w[New::LineSpacing] = td.w[Frame::LineSpacing];
            b.w[New::XShift] = td.w[Frame::XShift];
            b.w[New::YShift] = td.w[Frame::YShift];
            const auto tdFlags = static_cast<uint16_t>(td.w[Frame::Flags]);
            // The frame replaces the default's bits instead of adding to them. It has two
            // justification bits where the block has three, so all three are cleared first:
            // default flags 0x0204 with frame flags 0x0402 give 0x0402.
            flags = static_cast<uint16_t>((flags & ~(kDefinitionFlags | kJustification)) |
                                          (tdFlags & kDefinitionFlags) | (tdFlags & kOldFrameJustification));
        }
        if (pt.w[Old::Flags] & kOldBlockFirstLineFromAscent)
            flags |= kFirstLineFromAscent;
        b.w[New::Flags] = static_cast<int16_t>(flags);
        SaveBlock(number, b);
    }
    // The frames go only after the loop, as several blocks may name the same one.
    DeleteAllOthersOfTag(OtherTag::OldTextBlockAssign);
    DeleteAllOthersOfTag(OtherTag::OldTextDef);
    DeleteAllDetailsOfTag(DetailTag::TagLD);
}

// Works in two passes: first each block gets a text of its own, then each assignment a block of
// its own. In the second pass CopyBlock copies the text too, so the result of the first is kept.
void UnshareTextBlocks() {
    AdvanceUpgradeProgress();
    const std::vector<uint16_t> blocks = OtherCmpersOf(OtherTag::TextBlock);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block first = LoadBlock(blocks[i]);
        if (first.w[kBlockTextWord] == 0)
            continue;
        // The first block keeps the text and every later one gets a copy. If blocks 1, 2 and 3 all
        // name text 5, then 2 and 3 are changed, and nothing is left to match when the outer loop
        // reaches them.
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            Block later = LoadBlock(blocks[j]);
            // Texts are numbered within their tag, so equal numbers under different tags are
            // different texts.
            if (later.w[kBlockTextWord] != first.w[kBlockTextWord] || later.w[kBlockTagWord] != first.w[kBlockTagWord])
                continue;
            later.w[kBlockTextWord] = CopyText(later.w[kBlockTagWord], later.w[kBlockTextWord]);
            SaveBlock(blocks[j], later);
        }
    }
    // The assignments in order: page texts, then measure texts; each later one naming a block already named gets
    // a copy of it.
    std::vector<Assignment> assignments;
    {
        eOtherKey key;
        key.tag = kNoTag;
        // A page text is two incidents: the block is named in the first.
        while (NextOtherInci(key, OtherTag::PageTextAssign))
            if (key.inci % 2 == 0)
                assignments.push_back({true, key, {}});
        eDetailKey detail;
        detail.tag = kNoTag;
        while (NextDetailInci(detail, DetailTag::MeasureTextAssign))
            assignments.push_back({false, {}, detail});
    }
    // Blocks that already belong to an assignment. If two page texts and a measure text name block
    // 4, the first page text keeps it and the other two get copies.
    std::vector<uint16_t> named;
    for (const Assignment& a : assignments) {
        IncidentWords w;
        if (a.page ? !LoadOtherInciByKey(a.other, w.w) : !LoadDetailInciByKey(a.detail, w.w))
            continue;
        // A reference into the loaded words, so the new number set below is part of what is saved.
        int16_t& blockWord = w.w[a.page ? OldWord::PageText::Block : OldWord::MeasureText::Block];
        const auto block = static_cast<uint16_t>(blockWord);
        if (block == 0)
            continue;
        if (std::find(named.begin(), named.end(), block) == named.end()) {
            named.push_back(block);
            continue;
        }
        // When no block number is free this is the old number again, and the assignment stays
        // shared.
        blockWord = static_cast<int16_t>(CopyBlock(block));
        if (a.page)
            SaveOtherInci(OtherTag::PageTextAssign, static_cast<uint16_t>(a.other.cmper), a.other.inci, w.w);
        else
            SaveDetailInci(DetailTag::MeasureTextAssign, static_cast<uint16_t>(a.detail.cmper1),
                           static_cast<uint16_t>(a.detail.cmper2), a.detail.inci, w.w);
    }
}

// The result can be the number passed in, when no other was free, so a caller must compare the two
// before it treats the result as a new block.
uint16_t CopyTextBlock(uint16_t number) {
    return CopyBlock(number);
}

// The text goes first, while the block can still name it. Another block with the same text would
// lose it as well, so the block must not share its text; UnshareTextBlocks brings that about.
void DeleteTextBlock(uint16_t number) {
    const Block b = LoadBlock(number);
    if (b.w[kBlockTextWord] != 0)
        DeleteText(static_cast<uint16_t>(b.w[kBlockTagWord]), static_cast<uint16_t>(b.w[kBlockTextWord]));
    DeleteOtherCmper(OtherTag::TextBlock, number);
}

// The text numbers may differ, as the texts are compared by content. A block from CopyTextBlock
// therefore equals its source when the text was copied too.
bool TextBlocksEqual(uint16_t a, uint16_t b) {
    const Block x = LoadBlock(a), y = LoadBlock(b);
    // Every word after the text number equal, and the texts of the same bytes.
    if (!std::equal(x.w + kBlockTextWord + 1, x.w + kBlockWords, y.w + kBlockTextWord + 1))
        return false;
    const int16_t textX = x.w[kBlockTextWord], textY = y.w[kBlockTextWord];
    // A block with a text never equals one without.
    if ((textX == 0) != (textY == 0))
        return false;
    // Two blocks without text are equal before anything is loaded. Otherwise both loads must give
    // the same result, and the lengths are compared before the bytes so that memcmp stays within
    // both texts.
    ScvString tx, ty;
    const auto tag = static_cast<uint16_t>(x.w[kBlockTagWord]);
    return textX == 0 ||
           (LoadTextRaw(tag, static_cast<uint16_t>(textX), tx) == LoadTextRaw(tag, static_cast<uint16_t>(textY), ty) &&
            tx.GetLength() == ty.GetLength() &&
            std::memcmp(tx.GetText(), ty.GetText(), static_cast<size_t>(tx.GetLength())) == 0);
}

// The old tag is overwritten whatever it was. Run before UpgradeTextBlockTags, this would wipe out
// the two-letter codes which that step reads.
void RetagTextBlocks() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::TextBlock)) {
        Block b = LoadBlock(number);
        b.w[kBlockTagWord] = TextTag::Block;
        SaveBlock(number, b);
    }
}

void UpgradeTextBlockTags() {
    AdvanceUpgradeProgress();
    const struct {
        char code[3];
        int16_t tag;
    } codes[] = {{"bl", TextTag::Block},      {"bm", TextTag::Bookmark}, {"ch", TextTag::Chorus},
                 {"fi", TextTag::FileInfo},   {"rp", TextTag::Repeat},   {"se", TextTag::Section},
                 {"ss", TextTag::SmartShape}, {"ve", TextTag::Verse},    {"xp", TextTag::Expression}};
    for (uint16_t number : OtherCmpersOf(OtherTag::TextBlock)) {
        Block b = LoadBlock(number);
        const auto word = static_cast<uint16_t>(b.w[kBlockTagWord]);
        for (const auto& c : codes)
            if (word == ((static_cast<uint16_t>(c.code[0]) << 8) | static_cast<uint16_t>(c.code[1]))) {
                b.w[kBlockTagWord] = c.tag;
                SaveBlock(number, b);
                break;
            }
    }
}

void ConvertAllTextsToStyledText() {
    // The default font kind of each tag; the other tags take kind 8.
    const struct {
        int16_t tag;
        int kind;
    } tags[] = {{TextTag::Block, 8},    {TextTag::Verse, 9},      {TextTag::Chorus, 10},
                {TextTag::Section, 11}, {TextTag::SmartShape, 8}, {TextTag::Expression, 15}};
    for (const auto& t : tags) {
        // Progress advances for each tag, six times in this step.
        AdvanceUpgradeProgress();
        Subsystem<TextEngineServices>().ConvertTextsToStyledText(static_cast<uint16_t>(t.tag),
                                                                 MENSORFONT::OfKind(t.kind));
    }
}

// Moves each old lyric assignment to its new tag, first the score's values and then what each part
// has of its own. The part that is current on entry is taken as the score and made current again
// after each part.
void CopyLyricAssignmentsToParts() {
    AdvanceUpgradeProgress();
    const uint16_t score = GetCurrentPartId();
    const int highestPart = GetHighestPartId();
    for (int16_t old :
         {DetailTag::OldVerseLyricAssign, DetailTag::OldChorusLyricAssign, DetailTag::OldSectionLyricAssign}) {
        const int16_t tag = LyricTagToAssignmentTag(old);
        // A manager of another type gives null; the score's values are still moved then, but
        // nothing is carried for the parts.
        auto* from = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(old));
        auto* to = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
        std::vector<eDetailKey> keys;
        eDetailKey key;
        key.tag = kNoTag;
        while (NextDetailInci(key, old))
            keys.push_back(key);
        for (const eDetailKey& k : keys) {
            const auto c1 = static_cast<uint16_t>(k.cmper1), c2 = static_cast<uint16_t>(k.cmper2);
            int16_t words[kDetailInciWords];
            if (!LoadDetailInci(old, c1, c2, k.inci, words))
                continue;
            // The new incident number can differ from the old one, since the record is appended.
            // The part's data must therefore be saved under this number, while it is read under
            // the old one.
            const int copy = AppendDetailInci(tag, c1, c2, words);
            if (copy < 0 || !from || !to)
                continue;
            // A part whose mask is clear shows the score's version: it has nothing of its own to carry.
            for (int part = 1; part <= highestPart; ++part) {
                const auto p = static_cast<int16_t>(part);
                int16_t mask[kDetailInciWords] = {};
                if (!PartDefinitionExists(static_cast<uint16_t>(part)) ||
                    !from->LoadMaskInci(c1, c2, p, k.inci, mask, nullptr) ||
                    std::all_of(std::begin(mask), std::end(mask), [](int16_t m) { return m == 0; }))
                    continue;
                // The load below answers for the current part, so the part is switched in just for
                // that call. Without the switch back, the next assignment's score values would be
                // read from this part.
                SetCurrentPart(static_cast<uint16_t>(part), false);
                int16_t own[kDetailInciWords];
                if (LoadDetailInci(old, c1, c2, k.inci, own)) {
                    const eDetailKey at(tag, c1, c2, p, static_cast<int16_t>(copy));
                    to->SaveMaskInci(at, mask, to->GetUndoTarget());
                    to->SavePartValueIncis(at, 1, own, to->GetUndoTarget());
                }
                SetCurrentPart(score, false);
            }
        }
        // Masks and part values are still read from the old records in the loop, so they are
        // deleted only once all keys are done.
        DeleteAllDetailsOfTag(old);
    }
}

void UpgradeOptionText71() {
    AdvanceUpgradeProgress();
    constexpr int16_t kPunctuationIncident = 1;
    ScvUString punctuation;
    if (!LoadOtherScvUString(OtherTag::OptionBlock57, kOptionBlockCmper, kPunctuationIncident, punctuation))
        return;
    // The text passes through ScvString and back, so what is saved is what that string type can
    // hold. When there is no text to load, the function has already returned and nothing is
    // written.
    SaveOtherUString(OtherTag::OptionBlock57, kOptionBlockCmper, kPunctuationIncident,
                     ScvUString(ScvString(punctuation)));
}

void ConvertTextBlockTexts2012() {
    AdvanceUpgradeProgress();
    constexpr WCHAR kLineFeed = u'\n';
    const auto tag = static_cast<uint16_t>(TextTag::Block);
    // All are found before any is written: a rewritten text must not move the walk.
    std::vector<uint16_t> kept;
    // Number 0 both starts the walk and ends it.
    for (uint16_t number = GetAdjacentTextNumber(tag, 0, true); number != 0;
         number = GetAdjacentTextNumber(tag, number, true)) {
        ScvUString text;
        if (!LoadTextUString(tag, number, text))
            continue;
        const WCHAR* units = text.GetText();
        // Only texts that contain a line feed are noted; the others are never written.
        if (std::find(units, units + text.GetStrLength(), kLineFeed) != units + text.GetStrLength())
            kept.push_back(number);
    }
    // Just the numbers were kept, so each text is loaded again here.
    for (uint16_t number : kept) {
        ScvUString text;
        if (!LoadTextUString(tag, number, text))
            continue;
        std::u16string units(text.GetText(), static_cast<size_t>(text.GetStrLength()));
        // Every line feed goes and nothing takes its place: A, CR, LF, B becomes A, CR, B.
        std::erase(units, kLineFeed);
        SaveTextW(tag, number, ScvUString(units.c_str(), static_cast<int>(units.size())));
    }
}
