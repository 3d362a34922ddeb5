/*
 * Turns the header and footer texts and the staff names of older layouts into text blocks, and
 * adapts the text and page records that go with them. RecordText gathers the characters,
 * AddPrefixedText stores them behind their font commands, and AddTextBlock makes the block and its
 * frame; a page assignment or the staff record then takes the block's number.
 * ConvertTextBlocksAndMergeShapes belongs before ConvertHeaderFooterTexts, because it resets the
 * pages and flags of all page assignments, which would undo the ones made there. The old texts are
 * deleted once they have been read.
 */
#include "Mensor/File/Upgrade/UpgradeHeaderTexts.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeLayoutRecords.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DefaultFonts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The older text-block record's flag that its first line hangs from the ascent.
constexpr int16_t kOldBlockFirstLineFromAscent = 1;
constexpr uint16_t kLastBlockCmper = 0x7FFF;
// The older frame record: 100 percent, the frame kind under 0x1E00.
constexpr int16_t kFramePercent = 100;
constexpr uint16_t kFrameWord5 = 0x1E00;
constexpr uint16_t kFrameKindBits = 0x0003;

// Page records of the older layout: flags 0x0100 and 0x0400 went with the older header texts.
constexpr uint16_t kOldPageHeaderFlags = 0x0100 | 0x0400;
// Shape groups: up to six shape numbers an incident.
constexpr int kShapesPerGroupIncident = 6;

// The header and footer records' flags (OldWord::OldHeaderFooter).
constexpr uint16_t kInsertBits = 0x000C;
// The remaining value of the field, 0, is the page number, so a header without an insert has to
// say 12.
constexpr uint16_t kInsertDate = 4, kInsertTime = 8, kInsertNone = 12;
constexpr uint16_t kFromAscent = 0x0080;
constexpr uint16_t kOddPages = 0x2000, kEvenPages = 0x1000, kFromSecondPage = 0x4000;
constexpr uint16_t kAssignFromDescent = 0x0100;
constexpr uint16_t kAssignOddPages = 0x0001, kAssignEvenPages = 0x0002;
constexpr uint16_t kAssignFrameKind1 = 0x14, kAssignFrameKind2 = 0x28;
// A text of 48 characters in four incidents from incident 4 x the header's incident.
constexpr int kHeaderTextIncidents = 4;
// Four incidents of 12 bytes. A text that fills all 48 has no NUL, and the limit ends it.
constexpr size_t kHeaderTextChars = 48;
constexpr size_t kHeaderTextBuffer = 304;

// Staff names: at most 97 characters, the made text at most 352 bytes; the position records' flags.
constexpr size_t kNameChars = 97;
constexpr size_t kNameTextBuffer = 352;
// When one of these bits is missing, the words concerned come from the default record, whatever
// the staff's own record holds there.
constexpr uint16_t kOwnPosition = 0x0004, kOwnFont = 0x0008;
constexpr int kFullNameFontKind = 31, kAbbrvNameFontKind = 32;
// The staff record's words of its name blocks (bytes 30-33).
constexpr int kStaffNameWords = 18;
// Words 15 and 16 lie in the third incident of 12 bytes, which is why 18 words are loaded and
// saved.
constexpr int kFullNameWord = 15, kAbbrvNameWord = 16;

// The bytes of an Others record's incidents up to the first NUL, at most `limit`.
std::string RecordText(int16_t tag, uint16_t cmper, int16_t firstInci, int incidents, size_t limit) {
    std::string text;
    // A missing incident, the first NUL or the limit ends the text, whichever comes first. The
    // limit is tested for each byte because it need not fall on the end of an incident: 97
    // characters end one byte into the ninth.
    for (int i = 0; i < incidents && text.size() < limit; ++i) {
        char bytes[kOtherInciSize];
        if (!LoadOtherInci(tag, cmper, static_cast<int16_t>(firstInci + i), bytes))
            break;
        for (char c : bytes) {
            if (c == 0 || text.size() >= limit)
                return text;
            text += c;
        }
    }
    return text;
}

// The font's commands, then the text, in at most buffer - 1 bytes; a longer text is reported and cut.
uint16_t AddPrefixedText(const MENSORFONT& font, const std::string& body, size_t buffer) {
    std::string text = Subsystem<TextEngineServices>().FontCaretCommands(font) + body;
    // A text of exactly the buffer's size is already too long because of the closing NUL: with
    // 304, at most 303 bytes remain. The cut falls on the end of the text, not on the font
    // commands in front.
    if (text.size() >= buffer) {
        ReportBufferOverrun(static_cast<intptr_t>(text.size()));
        text.resize(buffer - 1);
    }
    return AddText(text.c_str(), TextTag::Block);
}

// A text block record for the text, with a frame record of the kind when it has one; the block's number.
uint16_t AddTextBlock(uint16_t text, uint16_t frameKind) {
    const uint16_t block = GetFreeOtherCmper(OtherTag::OldTextBlockAssign, 1, kLastBlockCmper, true);
    // With no number free the result is 0, which the callers store in place of a block number.
    if (block == 0)
        return 0;
    int16_t frame = 0;
    if (frameKind != 0) {
        const uint16_t number = GetFreeOtherCmper(OtherTag::OldTextDef, 1, kLastBlockCmper, true);
        IncidentWords w;
        w.w[OldWord::OldTextDef::LineSpacing] = kFramePercent;
        w.w[OldWord::OldTextDef::Flags] = static_cast<int16_t>(kFrameWord5 | frameKind);
        // If no number is free or the save fails, the block is still made, with frame 0 as for a
        // text that has no frame.
        if (number != 0 && SaveOtherInci(OtherTag::OldTextDef, number, 0, w.w))
            frame = static_cast<int16_t>(number);
    }
    IncidentWords w;
    w.w[OldWord::OldTextBlock::Text] = static_cast<int16_t>(text);
    w.w[OldWord::OldTextBlock::Frame] = frame;
    w.w[OldWord::OldTextBlock::Flags] = kOldBlockFirstLineFromAscent;
    SaveOtherInci(OtherTag::OldTextBlockAssign, block, 0, w.w);
    return block;
}

// The text with its insert: the first lone '#' (a doubled one stands for itself) becomes the insert command.
std::string WithInsert(const std::string& text, const std::string& insert) {
    // With the insert ^page(0), "No. ##5, #" becomes "No. #5, ^page(0)": the pair gives one '#',
    // and the lone one is replaced.
    std::string before;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#') {
            before += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '#') {
            before += '#';
            ++i;
        } else {
            // The rest is appended as it stands, so a later '#' is not taken for another insert.
            return before + insert + text.substr(i + 1);
        }
    }
    return text;
}

MENSORFONT NameFont(const int16_t* w) {
    namespace P = OldWord::NamePosition;
    return {w[P::Font], w[P::Size], static_cast<uint16_t>(w[P::Effects])};
}
// The last argument is optional; the header conversion asks for it to place texts from the
// descent.
int16_t FontAscent(const MENSORFONT& font, int16_t percent, int16_t* descentLessAscent = nullptr) {
    return Subsystem<DrawingServices>().FontMetricsAtScale(font, percent, descentLessAscent);
}

} // namespace

void ConvertTextBlocksAndMergeShapes() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::OldTextBlockAssign, [](const eOtherKey&, int16_t* w) {
        // Only the words before Width keep their values; the rest of the incident starts at 0.
        std::fill(w + OldWord::OldTextBlock::Width, w + kOtherInciWords, int16_t{0});
    });
    ForEachOtherIncident(OtherTag::PageTextAssign, [](const eOtherKey& key, int16_t* w) {
        // An older assignment belongs to the page it is keyed by, so that page becomes both its
        // first and its last: key 3 gives pages 3 to 3.
        w[OldWord::PageText::StartPage] = w[OldWord::PageText::EndPage] = static_cast<int16_t>(key.cmper);
        w[OldWord::PageText::Flags] = 0;
    });
    ForEachOtherIncident(OtherTag::PageSpec, [](const eOtherKey& key, int16_t* w) {
        int16_t& flags = w[OldWord::OldPageSpec::Flags];
        // The flags are in a page record's first incident. Returning false leaves an incident
        // unsaved.
        if (key.inci != 0 || !(static_cast<uint16_t>(flags) & kOldPageHeaderFlags))
            return false;
        flags = static_cast<int16_t>(flags & ~kOldPageHeaderFlags);
        return true;
    });
    for (uint16_t number : OtherCmpersOf(OtherTag::OldTextDef)) {
        IncidentWords def;
        // A definition without a shape group keeps its shape as it is.
        if (!LoadOtherInci(OtherTag::OldTextDef, number, 0, def.w) || def.w[OldWord::OldTextDef::ShapeGroup] == 0)
            continue;
        Shape merged;
        // The definition's own shape comes first, and the shapes of the group are appended in list
        // order.
        if (merged.Load(static_cast<uint16_t>(def.w[OldWord::OldTextDef::Shape]))) {
            const auto group = static_cast<uint16_t>(def.w[OldWord::OldTextDef::ShapeGroup]);
            for (int16_t i = 0; i < CountOtherIncis(OtherTag::ShapeGroup, group); ++i) {
                IncidentWords ids;
                LoadOtherInci(OtherTag::ShapeGroup, group, i, ids.w);
                // A 0 ends the numbers of an incident: 4, 9, 0, 0, 0, 0 appends shapes 4 and 9. A
                // shape that does not load is left out.
                for (int k = 0; k < kShapesPerGroupIncident && ids.w[k] != 0; ++k) {
                    Shape part;
                    if (part.Load(static_cast<uint16_t>(ids.w[k])))
                        merged.AppendShape(part);
                }
            }
        }
        def.w[OldWord::OldTextDef::Shape] = static_cast<int16_t>(merged.Save(0));
        // With the group at 0 the merge cannot happen twice: the test above skips the record if
        // the step runs again.
        def.w[OldWord::OldTextDef::ShapeGroup] = 0;
        SaveOtherInci(OtherTag::OldTextDef, number, 0, def.w);
    }
}

void ConvertHeaderFooterTexts() {
    AdvanceUpgradeProgress();
    IncidentWords dates;
    // The current options stand in for a file without the option record; where the record exists,
    // it replaces both values.
    int16_t dateFormat = GetDocOptions().textDateFormat;
    bool timeFlag = GetDocOptions().textFlagT19W4;
    if (LoadOptionRecord(OldOption::TextDateFormat.record, dates)) {
        dateFormat = dates[OldOption::TextDateFormat];
        timeFlag = dates[OldOption::TextFlagT19W4] != 0;
    }
    struct Header {
        eOtherKey key;
        IncidentWords words;
    };
    // The headers are copied out so that the walk over them has ended before the loop below starts
    // to add records.
    std::vector<Header> headers;
    ForEachOtherIncident(OtherTag::OldHeaderFooter, [&](const eOtherKey& key, int16_t* w) {
        headers.push_back({key, {}});
        std::copy(w, w + kOtherInciWords, headers.back().words.w);
        return false;
    });
    for (const Header& header : headers) {
        const eOtherKey& key = header.key;
        const int16_t* w = header.words.w;
        const auto page = static_cast<uint16_t>(key.cmper);
        // Each header owns four text incidents under its page: the header at incident 2 has its
        // text at incidents 8 to 11.
        const std::string text =
            RecordText(OtherTag::OldHeaderFooterText, page, static_cast<int16_t>(kHeaderTextIncidents * key.inci),
                       kHeaderTextIncidents, kHeaderTextChars);
        // A header without text gets neither a block nor a page assignment.
        if (text.empty())
            continue;
        namespace H = OldWord::OldHeaderFooter;
        // One word holds both: the font in the low byte, the size in the high byte. 0x0C03 is font
        // 3 at size 12.
        const MENSORFONT font{static_cast<int16_t>(w[H::FontAndSize] & 0xFF),
                              static_cast<int16_t>((w[H::FontAndSize] >> 8) & 0xFF),
                              static_cast<uint16_t>(w[H::Effects])};
        const auto flags = static_cast<uint16_t>(w[H::Flags]);
        std::string body = text;
        // With 12 the text is taken as it is, any '#' included. Otherwise its '#' gives way to a
        // caret command that carries the date format, the time flag or the page argument.
        if (const uint16_t insert = flags & kInsertBits; insert != kInsertNone) {
            char command[32];
            if (insert == kInsertDate)
                std::snprintf(command, sizeof command, "^date(%d)", dateFormat);
            else if (insert == kInsertTime)
                std::snprintf(command, sizeof command, "^time(%d)", timeFlag ? 1 : 0);
            else
                std::snprintf(command, sizeof command, "^page(%d)", w[H::InsertArgument]);
            body = WithInsert(text, command);
        }
        const uint16_t textNumber = AddPrefixedText(font, body, kHeaderTextBuffer);
        const uint16_t frameKind = flags & kFrameKindBits;
        namespace T = OldWord::PageText;
        int16_t a[kOtherInciWords] = {};
        a[T::Block] = static_cast<int16_t>(AddTextBlock(textNumber, frameKind));
        a[T::XDisplacement] = w[H::XDisplacement];
        int16_t descentLessAscent = 0;
        const int16_t ascent = FontAscent(font, OldPageResizePercent(page), &descentLessAscent);
        uint16_t assign = 0;
        // Both branches use the font's metrics to turn the stored offset into the block's. From
        // the ascent, an ascent of 40 and a stored 100 give -60; otherwise descentLessAscent is
        // subtracted, and the assignment is flagged as placed from the descent.
        if (flags & kFromAscent) {
            a[T::YDisplacement] = static_cast<int16_t>(ascent - w[H::YDisplacement]);
        } else {
            a[T::YDisplacement] = static_cast<int16_t>(w[H::YDisplacement] - descentLessAscent);
            assign |= kAssignFromDescent;
        }
        // A header with a page number is for that page alone, and its odd, even and second-page
        // bits are not looked at. Key 0 stands for a range: it starts at page 1 or 2, and EndPage
        // 0 names no last page. If both the odd and the even bit are set, odd wins.
        if (page != 0) {
            a[T::StartPage] = a[T::EndPage] = static_cast<int16_t>(page);
        } else {
            a[T::StartPage] = (flags & kFromSecondPage) ? 2 : 1;
            a[T::EndPage] = 0;
            if (flags & kOddPages)
                assign |= kAssignOddPages;
            else if (flags & kEvenPages)
                assign |= kAssignEvenPages;
        }
        if (frameKind == 1)
            assign |= kAssignFrameKind1;
        else if (frameKind == 2)
            assign |= kAssignFrameKind2;
        a[T::Flags] = static_cast<int16_t>(assign);
        // Appended because a page can have several headers and may already have assignments; each
        // keeps an incident of its own.
        AppendOtherInci(OtherTag::PageTextAssign, page, a);
    }
    // The loop looks the texts up header by header, so both tags can be deleted only after it.
    DeleteAllOthersOfTag(OtherTag::OldHeaderFooter);
    DeleteAllOthersOfTag(OtherTag::OldHeaderFooterText);
}

// Makes the block for one name of a staff and settles whether the staff still needs its own
// position record. The defaults must be in their old form, because height is added to them here;
// ConvertStaffNamesToTextBlocks therefore shifts the stored defaults only after the last staff.
uint16_t ConvertNameToTextBlock(int16_t nameTag, const int16_t* defaults, uint16_t staff, int16_t positionTag,
                                int16_t height, int16_t percent) {
    const std::string name =
        RecordText(nameTag, staff, 0, static_cast<int>(kNameChars / kOtherInciSize) + 1, kNameChars);
    // 0 means no block; the staff's position record is not touched in that case.
    if (name.empty())
        return 0;
    namespace P = OldWord::NamePosition;
    IncidentWords r;
    // These are references into r, so the load fills them and every change below reaches the
    // record that is saved.
    int16_t& x = r.w[P::XDisplacement];
    int16_t& y = r.w[P::YDisplacement];
    int16_t& flagWord = r.w[P::Flags];
    if (LoadOtherInci(positionTag, staff, 0, r.w)) {
        const auto flags = static_cast<uint16_t>(flagWord);
        // The font is completed from the defaults before anything is measured, so that the ascent
        // taken below is that of the font the name is shown in. Font to Effects are copied as one
        // run of words.
        if (!(flags & kOwnFont))
            std::copy(defaults + P::Font, defaults + P::Effects + 1, r.w + P::Font);
        if (!(flags & kOwnPosition)) {
            x = defaults[P::XDisplacement];
            y = defaults[P::YDisplacement];
            // The frame kind goes with the position, so it comes from the defaults together with x
            // and y; the other flag bits remain those of the staff.
            flagWord = static_cast<int16_t>((flags & ~kFrameKindBits) | (defaults[P::Flags] & kFrameKindBits));
        }
    } else {
        std::copy(defaults, defaults + kOtherInciWords, r.w);
    }
    // The first line of the new block hangs from the ascent, so y is shifted by the ascent of the
    // name's own font.
    y = static_cast<int16_t>(y + FontAscent(NameFont(r.w), percent));
    const auto kind = static_cast<uint16_t>(flagWord & kFrameKindBits);
    // Compares with the defaults after their own shift. A default y of -60 and a height of 30 make
    // -30: a name at -60 whose font has ascent 30 matches and, with the same x and frame kind,
    // loses the flag, while one with ascent 36 ends at -24 and does not match.
    if (y == defaults[P::YDisplacement] + height && x == defaults[P::XDisplacement] &&
        kind == (defaults[P::Flags] & kFrameKindBits))
        flagWord = static_cast<int16_t>(flagWord & ~kOwnPosition);
    // Must come before the font words are cleared below, because the font is written into the
    // text's commands here.
    const uint16_t block = AddTextBlock(AddPrefixedText(NameFont(r.w), name, kNameTextBuffer), kind);
    // The record is kept only for a position of its own other than 0, 0, and then without font
    // words, as the font is now in the text. In all other cases it is deleted.
    if ((flagWord & kOwnPosition) && (x != 0 || y != 0)) {
        std::fill(r.w + P::Font, r.w + P::Effects + 1, int16_t{0});
        flagWord = static_cast<int16_t>(flagWord & ~kOwnFont);
        SaveOtherInci(positionTag, staff, 0, r.w);
    } else {
        DeleteOtherCmper(positionTag, staff);
    }
    return block;
}

// Replaces the full and the abbreviated name of each staff by blocks named in the staff record,
// then shifts the stored default positions to match. The defaults have to be complete before the
// first staff, because each name is filled in from them and compared with them.
void ConvertStaffNamesToTextBlocks() {
    AdvanceUpgradeProgress();
    // A file without a default record keeps the current default position and the name font kind: zeros would
    // place every name at the staff's corner in font 0.
    struct Defaults {
        int16_t record;
        int fontKind;
        const int16_t* position;
        IncidentWords words;
        bool stored;
        // Ascent of the default font at the percent of page 1, the shift that the default position
        // gets.
        int16_t height;
    };
    const DOCOPTIONBLOCK& options = GetDocOptions();
    Defaults defaults[] = {
        {OldOption::FullNamePosition, kFullNameFontKind, options.fullNamePosition, {}, false, 0},
        {OldOption::AbbreviatedNamePosition, kAbbrvNameFontKind, options.abbreviatedNamePosition, {}, false, 0}};
    const int16_t percent = OldPageResizePercent(1);
    for (Defaults& d : defaults) {
        d.stored = LoadOptionRecord(d.record, d.words);
        if (d.stored) {
            // The font also becomes the current default of its kind, because the font words of the
            // option record are cleared at the end.
            StoreDefaultFont(d.fontKind, NameFont(d.words.w));
        } else {
            namespace P = OldWord::NamePosition;
            const MENSORFONT font = MENSORFONT::OfKind(d.fontKind);
            d.words = IncidentWords{};
            d.words.w[P::XDisplacement] = d.position[0];
            d.words.w[P::YDisplacement] = d.position[1];
            d.words.w[P::Font] = font.font;
            d.words.w[P::Size] = font.size;
            d.words.w[P::Effects] = static_cast<int16_t>(font.efx);
        }
        d.height = FontAscent(NameFont(d.words.w), percent);
    }
    const Defaults& full = defaults[0];
    const Defaults& abbrv = defaults[1];
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec)) {
        int16_t spec[kStaffNameWords];
        LoadOtherWords(OtherTag::StaffSpec, staff, spec, kStaffNameWords);
        const auto fullBlock = static_cast<int16_t>(ConvertNameToTextBlock(
            OtherTag::OldStaffFullName, full.words.w, staff, OtherTag::StaffFullNamePos, full.height, percent));
        const auto abbrvBlock = static_cast<int16_t>(ConvertNameToTextBlock(
            OtherTag::OldStaffAbbrvName, abbrv.words.w, staff, OtherTag::StaffAbbrvNamePos, abbrv.height, percent));
        // A staff record too short to hold the names is left as it is when it has none.
        if (spec[kFullNameWord] == fullBlock && spec[kAbbrvNameWord] == abbrvBlock)
            continue;
        // Both words are written together; a name that the staff does not have is stored as 0.
        spec[kFullNameWord] = fullBlock;
        spec[kAbbrvNameWord] = abbrvBlock;
        SaveOtherWords(OtherTag::StaffSpec, staff, spec, kStaffNameWords);
    }
    // Each staff looks up its names in the loop, so the old texts can go only after it.
    DeleteAllOthersOfTag(OtherTag::OldStaffFullName);
    DeleteAllOthersOfTag(OtherTag::OldStaffAbbrvName);
    for (Defaults& d : defaults) {
        // Only a record that the file had is rewritten; defaults taken from the current options
        // are not added to the file.
        if (!d.stored)
            continue;
        namespace P = OldWord::NamePosition;
        // The same shift that the names got: -60 with a height of 30 is stored as -30, the value
        // names were compared with.
        d.words.w[P::YDisplacement] = static_cast<int16_t>(d.words.w[P::YDisplacement] + d.height);
        std::fill(d.words.w + P::Font, d.words.w + P::Effects + 1, int16_t{0});
        SaveOptionRecord(d.record, d.words);
    }
}
