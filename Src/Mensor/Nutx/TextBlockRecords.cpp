/*
 * Stores and finds text block definitions and their placements on pages and measures, as records
 * keyed by tag, number and incident. A placement holds a block number, the block's definition
 * holds a text tag and number, and the text itself is kept in the text store. Saves of placements
 * in a linked part first record in a mask which fields the part owns, then write the values; the
 * mask comes from comparing with the stored record, so the order matters. Walks go through keys
 * for the current part, and the searches for users of a block or shape are built on them.
 */
#include "Mensor/Nutx/TextBlockRecords.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/Durations.h"

#include <cstring>
#include <utility>

namespace {

constexpr int16_t kDefinitionTag = OtherTag::TextBlock;
constexpr int16_t kPageTextTag = OtherTag::PageTextAssign;
constexpr int16_t kMeasTextTag = DetailTag::MeasureTextAssign;
constexpr int16_t kIncisPerPageText = 2;
// Larger than the incident numbers in use: as a key it stands behind the last incident of a
// number, as a count it covers them all.
constexpr int16_t kAllIncis = 0x7FFF;
constexpr uint16_t kAllBits = 0xFFFF;
constexpr int16_t kUnchangedDisplacement = -1;
constexpr int kScorePart = 0;

// One row per text tag, read in both directions, so tags and letter pairs must both stay unique.
constexpr struct {
    int16_t tag;
    char first, second;
} kOldCodes[] = {
    {TextTag::Verse, 'v', 'e'},    {TextTag::Chorus, 'c', 'h'},     {TextTag::Section, 's', 'e'},
    {TextTag::Block, 'b', 'l'},    {TextTag::SmartShape, 's', 's'}, {TextTag::Expression, 'x', 'p'},
    {TextTag::FileInfo, 'f', 'i'}, {TextTag::Bookmark, 'b', 'm'},   {TextTag::Repeat, 'r', 'p'},
};

bool InScore() {
    return GetCurrentPartId() == kScorePart;
}

// Null when the manager registered for the tag is not of the partially shared kind; callers check
// before touching masks.
OtherCmperMapPartialSharedMgr* PageTextManager() {
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPageTextTag));
}

DetailCmperMapPartialSharedMgr* MeasTextManager() {
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kMeasTextTag));
}

// Record keys are unsigned while pages are signed; the bits are kept, so -1 becomes 65535 and
// casting the key back gives -1 again.
uint16_t Cmper(int16_t page) {
    return static_cast<uint16_t>(page);
}

// The start of the measure's music in MDUR: the entries' offsets come with the measure records.
int32_t MusicStartOfMeasure(uint16_t, uint16_t) {
    return 0;
}

} // namespace

// The first letter goes into the high byte: 'v' (0x76) and 'e' (0x65) give 0x7665. The casts to
// uint8_t keep a letter from being sign-extended before the shift.
uint16_t TextTagToOldCode(int16_t tag) {
    for (const auto& code : kOldCodes)
        if (code.tag == tag)
            return static_cast<uint16_t>(static_cast<uint8_t>(code.first) << 8 | static_cast<uint8_t>(code.second));
    return 0;
}

// Encodes each row again and compares, so the two directions cannot drift apart.
int16_t OldCodeToTextTag(uint16_t value) {
    for (const auto& code : kOldCodes)
        if (TextTagToOldCode(code.tag) == value)
            return code.tag;
    return 0;
}

// Every word is cleared first, so text number, shape and size fall back to 0 before the document
// options are applied.
void TextBlockDef::SetDefaults() {
    static_cast<TextBlockDefWords&>(*this) = TextBlockDefWords{};
    const DOCOPTIONBLOCK& options = GetDocOptions();
    lineSpacing = options.textBlockLineSpacing;
    flag = TextBlockFlag::Base;
    if (options.textBlockWordWrap)
        flag |= TextBlockFlag::WordWrap;
    if (options.textBlockPercentSpacing)
        flag |= TextBlockFlag::PercentSpacing;
    // The bit has the opposite sense of the option: it is set when the option is off.
    if (!options.textBlockJustifyOption)
        flag |= TextBlockFlag::NoJustifyOption;
    // Only the low three bits come from the justification option. With word wrap on, percent
    // spacing off, the justify option on and justification 2, the result is 0x0208 + 0x0800 + 2 =
    // 0x0A0A.
    flag = static_cast<uint16_t>((flag & ~TextBlockFlag::JustificationMask) |
                                 (options.textBlockJustification & TextBlockFlag::JustificationMask));
    textTag = TextTag::Block;
}

// On failure the object holds the defaults and remains usable, which the constructor taking an id
// relies on since it drops the result.
bool TextBlockDef::Load(uint16_t id) {
    // Read into a separate record so that a failed read leaves nothing half filled in this object.
    TextBlockDefWords words;
    if (LoadOtherMultiInci(kDefinitionTag, id, 0, &words, sizeof words) <= 0) {
        SetDefaults();
        return false;
    }
    static_cast<TextBlockDefWords&>(*this) = words;
    return true;
}

// Id 0 means "none" throughout, so it can ask for a new id on the way in and report failure on the
// way out, also when no free id is left.
uint16_t TextBlockDef::Save(uint16_t id) const {
    if (id == 0)
        id = GetFreeTextBlockId();
    if (id == 0)
        return 0;
    const TextBlockDefWords& words = *this;
    return SaveOtherMultiInci(kDefinitionTag, id, 0, &words, sizeof words) >= 0 ? id : 0;
}

// The text goes first, because its tag and number are known only from the definition. A block
// without a readable definition still has its records removed.
void TextBlockDef::Delete(uint16_t id) {
    TextBlockDef definition;
    if (definition.Load(id) && definition.textID != 0)
        DeleteText(static_cast<uint16_t>(definition.GetTextTag()), static_cast<uint16_t>(definition.textID));
    DeleteOtherRecords(kDefinitionTag, id);
}

uint16_t TextBlockDef::Duplicate(uint16_t id) {
    TextBlockDef definition;
    if (!definition.Load(id))
        return 0;
    return SaveCopy(definition);
}

// The copy gets a text of its own, so editing or deleting one block's text leaves the other's
// alone. The definition passed in is not changed.
uint16_t TextBlockDef::SaveCopy(const TextBlockDef& definition) {
    TextBlockDef copy = definition;
    // Text numbers are stored signed but used unsigned; a stored -1 addresses text 65535.
    if (copy.textID != 0)
        copy.textID = static_cast<int16_t>(
            DuplicateText(static_cast<uint16_t>(copy.GetTextTag()), static_cast<uint16_t>(copy.textID)));
    return copy.Save(0);
}

bool TextBlockDef::HasText() const {
    return textID != 0 && TextExists(static_cast<uint16_t>(GetTextTag()), static_cast<uint16_t>(textID));
}

// Compares the layout first as raw bytes, then the texts by content, so two blocks with separate
// but equal texts and the same layout do not differ.
bool TextBlockDef::Differs(const TextBlockDef& other) const {
    // From width up to but not including textTag: bytes 2 to 23, eleven words. The comparison
    // depends on the field order and on the packing, which leaves no padding; a field added
    // between the two is included automatically.
    constexpr size_t kLayoutStart = offsetof(TextBlockDefWords, width);
    constexpr size_t kLayoutEnd = offsetof(TextBlockDefWords, textTag);
    if (std::memcmp(reinterpret_cast<const char*>(this) + kLayoutStart,
                    reinterpret_cast<const char*>(&other) + kLayoutStart, kLayoutEnd - kLayoutStart) != 0)
        return true;
    if (textID == other.textID)
        return false;
    // Only one of the two has a text here, as equal numbers, both 0 included, were handled above.
    if (textID == 0 || other.textID == 0)
        return true;
    ScvString mine, theirs;
    LoadText(static_cast<uint16_t>(GetTextTag()), static_cast<uint16_t>(textID), mine);
    LoadText(static_cast<uint16_t>(other.GetTextTag()), static_cast<uint16_t>(other.textID), theirs);
    return std::strcmp(mine.GetText(), theirs.GetText()) != 0;
}

// Values outside the tag range are taken as a two-letter code: 0x626C is 'b', 'l' and gives
// TextTag::Block. An unknown code gives 0.
int16_t TextBlockDef::GetTextTag() const {
    if (textTag >= kFirstTextTag && textTag <= kLastTextTag)
        return textTag;
    return OldCodeToTextTag(static_cast<uint16_t>(textTag));
}

// Converts on the way in too, so a code passed here is stored as a tag.
void TextBlockDef::SetTextTag(int16_t tag) {
    textTag = tag >= kFirstTextTag && tag <= kLastTextTag ? tag : OldCodeToTextTag(static_cast<uint16_t>(tag));
}

// The search begins at 1 because 0 stands for no block.
uint16_t GetFreeTextBlockId() {
    return GetFreeOtherCmper(kDefinitionTag, 1, kLastTextBlockId, true);
}

bool TextBlockExists(uint16_t id) {
    return OtherInciExists(kDefinitionTag, id, 0);
}

// Starting behind all incidents of id makes the next record found belong to a later id. Id 0
// therefore starts a walk, and an answer of 0 ends it.
uint16_t NextTextBlockId(uint16_t id) {
    eOtherKey key(kDefinitionTag, id, static_cast<int16_t>(GetCurrentPartId()), kAllIncis);
    return NextOtherInci(key, kDefinitionTag) ? static_cast<uint16_t>(key.cmper) : 0;
}

// Going backwards, the last incident of the earlier definition comes first, so the loop runs on
// until it meets incident 0 and answers each id once.
uint16_t PreviousTextBlockId(uint16_t id) {
    eOtherKey key(kDefinitionTag, id, static_cast<int16_t>(GetCurrentPartId()), 0);
    while (PreviousOtherInci(key, kDefinitionTag))
        if (key.inci == 0)
            return static_cast<uint16_t>(key.cmper);
    return 0;
}

// Page texts.

bool PageTextAssign::Load(int16_t page, int16_t index, int16_t* count) {
    // Cleared before the index is tested, so a negative index leaves zeros as well. loadedPage and
    // count change only on success.
    PageTextAssignRecord& words = *this;
    words = PageTextAssignRecord{};
    if (index < 0)
        return false;
    int16_t total = 0;
    // Index 3 reads incidents 6 and 7. A page with 8 incidents reports a count of 4.
    const int read = LoadOtherIncis(kPageTextTag, Cmper(page), static_cast<int16_t>(kIncisPerPageText * index),
                                    kIncisPerPageText, &words, &total);
    if (read != kIncisPerPageText) {
        words = PageTextAssignRecord{};
        return false;
    }
    loadedPage = page;
    if (count)
        *count = static_cast<int16_t>(total / kIncisPerPageText);
    return true;
}

bool PageTextAssign::LoadNext(int16_t& page, int16_t& index) {
    // The key is the second incident of the current assignment, so the search moves on to the next
    // one: index 2 gives key 5, incident 6 follows, and that is index 3. Index -1 keeps key -1,
    // before incident 0.
    eOtherKey key(kPageTextTag, Cmper(page), static_cast<int16_t>(GetCurrentPartId()),
                  static_cast<int16_t>(index < 0 ? -1 : kIncisPerPageText * index + 1));
    while (NextOtherInci(key, kPageTextTag)) {
        if (key.inci % kIncisPerPageText != 0)
            continue;
        page = static_cast<int16_t>(key.cmper);
        index = static_cast<int16_t>(key.inci / kIncisPerPageText);
        return Load(page, index);
    }
    return false;
}

// Starts from the first incident of the current assignment: index 2 gives key 4, incident 3 is
// passed as a second half, and incident 2 gives index 1.
bool PageTextAssign::LoadPrevious(int16_t& page, int16_t& index) {
    eOtherKey key(kPageTextTag, Cmper(page), static_cast<int16_t>(GetCurrentPartId()),
                  static_cast<int16_t>(kIncisPerPageText * index));
    while (PreviousOtherInci(key, kPageTextTag)) {
        if (key.inci % kIncisPerPageText != 0)
            continue;
        page = static_cast<int16_t>(key.cmper);
        index = static_cast<int16_t>(key.inci / kIncisPerPageText);
        return Load(page, index);
    }
    return false;
}

// Adds a zeroed assignment and answers its index, to be filled by a later Save; -1 when nothing
// was added.
int16_t PageTextAssign::Append(int16_t page) {
    const PageTextAssignRecord empty;
    const int first = AppendOtherIncis(kPageTextTag, Cmper(page), kIncisPerPageText, &empty);
    return first < 0 ? -1 : static_cast<int16_t>(first / kIncisPerPageText);
}

bool PageTextAssign::Save(int16_t page, int16_t index, bool reset, int linkMode) {
    if (index < 0)
        return false;
    const auto inci = static_cast<int16_t>(kIncisPerPageText * index);
    if (InScore()) {
        if (reset)
            SetPartDefaults(0, loadedPage, index, linkMode);
    } else if (!reset) {
        OtherCmperMapPartialSharedMgr* manager = PageTextManager();
        PageTextAssignRecord stored, mask;
        // The stored record must be read before the save at the end of this method; afterwards it
        // would equal the new values and no difference would be found.
        LoadOtherIncis(kPageTextTag, Cmper(page), inci, kIncisPerPageText, &stored);
        const auto part = static_cast<int16_t>(GetCurrentPartId());
        // The part's present mask is the starting point, so fields it already owns stay its own
        // even when this save does not change them.
        if (manager)
            manager->LoadOtherIncisMask(Cmper(page), part, inci, kIncisPerPageText, &mask, nullptr);
        // A position is owned as a pair: with 10, 20 stored and 10, 25 saved, both words are
        // marked although only y changed.
        if (xdisp != stored.xdisp || ydisp != stored.ydisp)
            mask.xdisp = mask.ydisp = static_cast<int16_t>(kAllBits);
        // Switching the separate right-page position on or off counts as changing it, so the flag
        // bit and both coordinates are marked together.
        if ((flag ^ stored.flag) & PageTextFlag::RightPagePosition || rightpgXdisp != stored.rightpgXdisp ||
            rightpgYdisp != stored.rightpgYdisp) {
            mask.rightpgXdisp = mask.rightpgYdisp = static_cast<int16_t>(kAllBits);
            mask.flag |= PageTextFlag::RightPagePosition;
        }
        if ((flag ^ stored.flag) & PageTextFlag::Hidden)
            mask.flag |= PageTextFlag::Hidden;
        if (manager)
            manager->SaveOtherIncisMaskRaw(eOtherKey(kPageTextTag, Cmper(page), part, inci), kIncisPerPageText, &mask,
                                           manager->GetUndoTarget());
    }
    // Only the 24-byte record is written; loadedPage belongs to the object and is never stored.
    const PageTextAssignRecord& words = *this;
    return SaveOtherIncis(kPageTextTag, Cmper(page), inci, kIncisPerPageText, &words);
}

void PageTextAssign::SetPartDefaults(int mode, int16_t page, int16_t index, int linkMode) const {
    OtherCmperMapPartialSharedMgr* manager = PageTextManager();
    if (!manager || index < 0)
        return;
    PageTextAssignRecord values, mask;
    const bool zeroPosition = mode == 1 || linkMode == 1;
    values.xdisp = values.ydisp = zeroPosition ? 0 : kUnchangedDisplacement;
    values.rightpgXdisp = values.rightpgYdisp = zeroPosition ? 0 : kUnchangedDisplacement;
    // Mode 1 gives no flags. Otherwise linkMode 1 gives Hidden, 0 gives Hidden with
    // RightPagePosition, and other values give RightPagePosition alone.
    values.flag = mode == 1 ? 0 : linkMode == 1 ? 0x0080 : linkMode == 0 ? 0x0880 : 0x0800;
    mask.block = mask.startPage = mask.endPage = static_cast<int16_t>(kAllBits);
    for (int16_t& word : mask.reserved)
        word = static_cast<int16_t>(kAllBits);
    const int16_t position = linkMode == 1 ? static_cast<int16_t>(kAllBits) : 0;
    mask.xdisp = mask.ydisp = mask.rightpgXdisp = mask.rightpgYdisp = position;
    // The clear bits are the ones the mask leaves out: Hidden and RightPagePosition for linkMode
    // 0, Hidden for 1, RightPagePosition for other values.
    mask.flag = linkMode == 0 ? 0xF77F : linkMode == 1 ? 0xFF7F : 0xF7FF;
    const eOtherKey key(kPageTextTag, Cmper(page), static_cast<int16_t>(GetCurrentPartId()),
                        static_cast<int16_t>(kIncisPerPageText * index));
    manager->SaveOtherIncisRaw(key, kIncisPerPageText, &values, manager->GetUndoTarget());
    manager->SaveOtherIncisMaskRaw(key, kIncisPerPageText, &mask, manager->GetUndoTarget());
}

// The page range is tested against page and the odd or even rule against side, so the two numbers
// may differ. Mask values other than 1 and 2 show the text on both sides.
bool PageTextAssign::ShowsOnPage(int16_t page, int16_t side) const {
    if (page < startPage || (endPage != 0 && page > endPage))
        return false;
    switch (flag & PageTextFlag::PageSideMask) {
    case PageTextFlag::OddSidesOnly:
        // Compared with 0 rather than 1 because the remainder of a negative odd number is -1.
        return side % 2 != 0;
    case PageTextFlag::EvenSidesOnly:
        return side % 2 == 0;
    default:
        return true;
    }
}

void PageTextAssign::GetPosition(int16_t& x, int16_t& y, bool rightPage) const {
    const bool right = rightPage && (flag & PageTextFlag::RightPagePosition);
    x = right ? rightpgXdisp : xdisp;
    y = right ? rightpgYdisp : ydisp;
}

// Without the RightPagePosition flag a right page shares the common position, so moving the text
// there moves it on left pages too. GetPosition uses the same rule.
void PageTextAssign::SetPosition(int16_t x, int16_t y, bool rightPage) {
    if (rightPage && (flag & PageTextFlag::RightPagePosition)) {
        rightpgXdisp = x;
        rightpgYdisp = y;
    } else {
        xdisp = x;
        ydisp = y;
    }
}

void PageTextAssign::SetHidden(bool hidden) {
    flag = hidden ? static_cast<uint16_t>(flag | PageTextFlag::Hidden)
                  : static_cast<uint16_t>(flag & ~PageTextFlag::Hidden);
}

// A negative index removes all assignments of the page; otherwise both incidents go together,
// since half a pair would upset the even and odd numbering.
void DeletePageTextAssign(int16_t page, int16_t index) {
    if (index < 0)
        DeleteOtherIncis(kPageTextTag, Cmper(page), 0, kAllIncis);
    else
        DeleteOtherIncis(kPageTextTag, Cmper(page), static_cast<int16_t>(kIncisPerPageText * index), kIncisPerPageText);
}

bool PageTextAssignExists(int16_t page, int16_t index) {
    return index >= 0 && OtherInciExists(kPageTextTag, Cmper(page), static_cast<int16_t>(kIncisPerPageText * index));
}

// The page number is kept inside the record as well as in its key. A text moved from page 3 to 5
// with its range still 3 to 3 would fail ShowsOnPage on page 5.
void ResavePageTexts(int16_t page) {
    PageTextAssign text;
    int16_t count = 0;
    for (int16_t index = 0; text.Load(page, index, &count) && index < count; ++index) {
        text.startPage = text.endPage = page;
        text.Save(page, index, false, 0);
    }
}

void MovePageTexts(int16_t from, int16_t to) {
    MoveOtherCmper(kPageTextTag, Cmper(from), Cmper(to));
    ResavePageTexts(to);
}

void CopyPageTexts(int16_t from, int16_t to) {
    CopyOtherCmper(kPageTextTag, Cmper(from), Cmper(to));
    ResavePageTexts(to);
}

int GetPageTextLinkState(int16_t page, int16_t index) {
    OtherCmperMapPartialSharedMgr* manager = PageTextManager();
    if (!manager)
        return 3;
    PageTextAssignRecord pattern, selector;
    selector.block = selector.startPage = selector.endPage = static_cast<int16_t>(kAllBits);
    for (int16_t& word : selector.reserved)
        word = static_cast<int16_t>(kAllBits);
    // Leaves out Hidden and RightPagePosition, and the displacements stay 0 in the selector, so
    // the fields a part may change on its own are not selected.
    selector.flag = 0xF77F;
    return manager->GetOtherLinkStates(Cmper(page), static_cast<int16_t>(GetCurrentPartId()),
                                       static_cast<int16_t>(kIncisPerPageText * index), kIncisPerPageText, &pattern,
                                       &selector);
}

// Measure texts.

bool MeasTextAssign::Load(uint16_t staff, uint16_t measure, int16_t incident, int16_t* count) {
    int32_t buffer[3] = {}; // the record buffer is cleared as three words before loading
    const bool loaded = LoadDetailInci(kMeasTextTag, staff, measure, incident, buffer, count);
    // The buffer has 12 bytes and the record takes the first 10. The copy is made after a failed
    // load too, so values from an earlier load do not linger.
    std::memcpy(static_cast<MeasTextAssignRecord*>(this), buffer, sizeof(MeasTextAssignRecord));
    return loaded;
}

int16_t MeasTextAssign::Append(uint16_t staff, uint16_t measure) {
    const MeasTextAssignRecord empty;
    return static_cast<int16_t>(AppendDetailInci(kMeasTextTag, staff, measure, &empty));
}

bool MeasTextAssign::Save(uint16_t staff, uint16_t measure, int16_t incident, bool reset) const {
    if (incident < 0)
        return false;
    if (InScore()) {
        if (reset)
            HideInPart(staff, measure, incident);
    } else if (!reset) {
        DetailCmperMapPartialSharedMgr* manager = MeasTextManager();
        // Same order as for page texts: compare with the stored record, extend the part's existing
        // mask, then write the values. Only the displacement pair and the Hidden bit can become
        // the part's own here.
        MeasTextAssignRecord stored, mask;
        LoadDetailInci(kMeasTextTag, staff, measure, incident, &stored);
        const auto part = static_cast<int16_t>(GetCurrentPartId());
        if (manager)
            manager->LoadMaskInci(staff, measure, part, incident, &mask, nullptr);
        if (xdisp != stored.xdisp || ydisp != stored.ydisp)
            mask.xdisp = mask.ydisp = static_cast<int16_t>(kAllBits);
        if ((flag ^ stored.flag) & MeasTextFlag::Hidden)
            mask.flag |= MeasTextFlag::Hidden;
        if (manager)
            manager->SaveMaskInci(eDetailKey(kMeasTextTag, staff, measure, part, incident), &mask,
                                  manager->GetUndoTarget());
    }
    const MeasTextAssignRecord& words = *this;
    return SaveDetailInci(kMeasTextTag, staff, measure, incident, &words);
}

// Gives the part its own block number 0 instead of setting the Hidden flag. The loaded mask and
// values keep whatever else the part already owns. Does nothing in the score.
void MeasTextAssign::HideInPart(uint16_t staff, uint16_t measure, int16_t incident) {
    DetailCmperMapPartialSharedMgr* manager = MeasTextManager();
    if (!manager || InScore())
        return;
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    MeasTextAssignRecord values, mask;
    LoadDetailInci(kMeasTextTag, staff, measure, incident, &values);
    manager->LoadMaskInci(staff, measure, part, incident, &mask, nullptr);
    mask.block = static_cast<int16_t>(kAllBits);
    values.block = 0;
    manager->SaveMaskInci(eDetailKey(kMeasTextTag, staff, measure, part, incident), &mask, manager->GetUndoTarget());
    SaveDetailInci(kMeasTextTag, staff, measure, incident, &values);
}

// Relies on the incidents of a measure being numbered without gaps. Any negative incident starts
// at 0, and the argument is left alone when there is no next record.
bool NextMeasTextInPair(uint16_t staff, uint16_t measure, int16_t& incident) {
    const int16_t next = static_cast<int16_t>(incident < 0 ? 0 : incident + 1);
    if (!DetailInciExists(kMeasTextTag, staff, measure, next))
        return false;
    incident = next;
    return true;
}

// Walks across staves and measures; start with 0, 0 and -1. The arguments keep their last values
// when the walk ends.
bool NextMeasTextAssign(uint16_t& staff, uint16_t& measure, int16_t& incident) {
    eDetailKey key(kMeasTextTag, staff, measure, static_cast<int16_t>(GetCurrentPartId()), incident);
    if (!NextDetailInci(key, kMeasTextTag))
        return false;
    staff = static_cast<uint16_t>(key.cmper1);
    measure = static_cast<uint16_t>(key.cmper2);
    incident = key.inci;
    return true;
}

void DeleteMeasTextAssign(uint16_t staff, uint16_t measure, int16_t incident) {
    if (incident < 0)
        DeleteDetailIncis(kMeasTextTag, staff, measure, 0, kAllIncis);
    else
        DeleteDetailInci(kMeasTextTag, staff, measure, incident);
}

bool DeleteMeasTextsInRange(uint16_t staff, uint16_t measure, int32_t from, int32_t to) {
    // The whole measure is cleared in one call, and the count has to be taken before the records
    // go.
    if (from == 0 && to == kEndOfMeasure) {
        const bool any = CountDetailIncis(kMeasTextTag, staff, measure) > 0;
        DeleteDetailIncis(kMeasTextTag, staff, measure, 0, kAllIncis);
        return any;
    }
    bool deleted = false;
    MeasTextAssign text;
    // The incident advances only when nothing was deleted. With positions 0, 1024 and 2048 and the
    // range 1000 to 2000, incident 1 is deleted, 2048 takes its place and is tested as incident 1,
    // and incident 2 then fails to load. A failed deletion advances as well, so the loop ends.
    for (int16_t incident = 0; text.Load(staff, measure, incident);) {
        const int32_t position = text.position >= 0 ? text.position : MusicStartOfMeasure(staff, measure);
        // Both ends of the range are included. For a negative position only the lower bound is
        // tested.
        const bool inRange = text.position >= 0 ? from <= position && position <= to : from <= position;
        if (inRange && DeleteDetailInci(kMeasTextTag, staff, measure, incident))
            deleted = true; // the next record moved into this place
        else
            ++incident;
    }
    return deleted;
}

int CountMeasTextAssigns(uint16_t staff, uint16_t measure) {
    return CountDetailIncis(kMeasTextTag, staff, measure);
}

bool CopyMeasTextsAppend(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure) {
    return CopyDetailAppend(kMeasTextTag, staff, measure, toStaff, toMeasure);
}

bool CopyMeasTextsReplace(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure) {
    return CopyDetailReplace(kMeasTextTag, staff, measure, toStaff, toMeasure);
}

bool MoveMeasTextsAppend(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure) {
    return MoveDetailAppend(kMeasTextTag, staff, measure, toStaff, toMeasure);
}

bool MoveMeasTextsReplace(uint16_t staff, uint16_t measure, uint16_t toStaff, uint16_t toMeasure) {
    return MoveDetailReplace(kMeasTextTag, staff, measure, toStaff, toMeasure);
}

int GetMeasTextLinkState(uint16_t staff, uint16_t measure, int16_t incident) {
    DetailCmperMapPartialSharedMgr* manager = MeasTextManager();
    if (!manager)
        return 3;
    MeasTextAssignRecord pattern, selector;
    // Only the block number is selected, the field HideInPart gives to a part; displacements and
    // flags play no role in this state.
    selector.block = static_cast<int16_t>(kAllBits);
    return manager->GetLinkState(staff, measure, static_cast<int16_t>(GetCurrentPartId()), incident, &pattern,
                                 &selector);
}

namespace {
// Swaps the two bytes of each word, 0x1234 to 0x3412, so it suits only records made entirely of
// 16-bit fields. A second call restores the record.
template <class Record> void SwapWords(Record& record) {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i + 1 < sizeof record; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// Calls visit for every definition of the current part in id order, loaded (defaults when unreadable); stops
// when visit answers true.
template <class Visit> void ForEachTextBlock(Visit visit) {
    // The next id is looked up after visit returns, from the id alone, so visit may save the
    // definition it was given.
    for (uint16_t id = NextTextBlockId(0); id != 0; id = NextTextBlockId(id)) {
        TextBlockDef definition;
        definition.Load(id);
        if (visit(id, definition))
            return;
    }
}

// A placement matches by block number or by showing the same text through another block.
bool BlockMatches(uint16_t assigned, uint16_t block, int16_t tag, int16_t number) {
    if (assigned == block)
        return true;
    TextBlockDef definition;
    // A placement whose definition cannot be read counts as an empty Block text, so it matches
    // only a search for TextTag::Block and number 0.
    if (!definition.Load(assigned)) {
        definition.textTag = TextTag::Block;
        definition.textID = 0;
    }
    return definition.GetTextTag() == tag && definition.textID == number;
}
} // namespace

void SwapTextBlockDefBytes(TextBlockDef& definition) {
    SwapWords(static_cast<TextBlockDefWords&>(definition));
}

void SwapMeasTextBytes(MeasTextAssignRecord& record) {
    SwapWords(record);
}

bool FindPageTextForBlock(uint16_t block, int16_t tag, int16_t number) {
    PageTextAssign text;
    int16_t page = 0, index = -1;
    while (text.LoadNext(page, index))
        if (BlockMatches(static_cast<uint16_t>(text.block), block, tag, number))
            return true;
    return false;
}

bool FindMeasTextForBlock(uint16_t block, int16_t tag, int16_t number) {
    uint16_t staff = 0, measure = 0;
    int16_t incident = -1;
    MeasTextAssign text;
    // A record that fails to load is passed over and the walk goes on.
    while (NextMeasTextAssign(staff, measure, incident))
        if (text.Load(staff, measure, incident) && BlockMatches(static_cast<uint16_t>(text.block), block, tag, number))
            return true;
    return false;
}

// A block also counts as used when another placed block shares its text, which matters because
// TextBlockDef::Delete removes the text along with the definition.
bool IsTextBlockInUse(uint16_t block) {
    TextBlockDef definition;
    definition.Load(block);
    return FindPageTextForBlock(block, definition.GetTextTag(), definition.textID) ||
           FindMeasTextForBlock(block, definition.GetTextTag(), definition.textID);
}

bool ReplaceTextBlockShape(int16_t oldShape, int16_t newShape) {
    bool saved = false;
    if (oldShape == newShape)
        return false;
    ForEachTextBlock([&](uint16_t id, TextBlockDef& definition) {
        if (definition.shapeID == oldShape) {
            definition.shapeID = newShape;
            // Save stands first so that it runs for every match; with saved in front, the first
            // success would skip the later saves. The result tells whether at least one save
            // succeeded.
            saved = definition.Save(id) != 0 || saved;
        }
        return false;
    });
    return saved;
}

bool IsShapeUsedByTextBlock(int16_t shape) {
    bool found = false;
    // The assignment is also the answer, so the walk stops at the first block using the shape.
    ForEachTextBlock([&](uint16_t, TextBlockDef& definition) { return found = definition.shapeID == shape; });
    return found;
}

// Renumbers shape references: with first 10 and amount -2, shape 12 becomes 10 and 9 stays. Each
// definition is visited once, so none is shifted twice. A first of 0 or less would also move 0,
// the value of a block without a shape.
bool ShiftTextBlockShapes(int16_t first, int16_t amount) {
    bool saved = false;
    if (amount == 0)
        return false;
    ForEachTextBlock([&](uint16_t id, TextBlockDef& definition) {
        if (definition.shapeID >= first) {
            definition.shapeID = static_cast<int16_t>(definition.shapeID + amount);
            saved = definition.Save(id) != 0 || saved;
        }
        return false;
    });
    return saved;
}

bool ClearTextBlockShape(int16_t shape) {
    return shape != 0 && ReplaceTextBlockShape(shape, 0);
}
