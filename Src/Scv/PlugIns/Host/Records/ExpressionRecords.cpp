// The dedicated handlers of the records behind expressions, marking categories, repeats and texts, with the caller
// layouts of each layout version: text- and shape-expression definitions, measure assignments and the entry-attached
// form older plug-ins create, marking categories, text-repeat assignments, backward repeats and repeat endings.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Graf/Dyna/TextExpressionPre2K4v10.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Output/FontState.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/Host/Records/RecordEntries.h"
#include "Scv/PlugIns/Host/Records/RecordHandlers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Translates expression, category and repeat records between their stored form and the buffer
// layouts that callers of different versions expect. A handler table per record kind bundles the
// load, save, create, delete and step functions, and FindExpressionHandler picks the table by
// record code. The functions share the RecordCall: its version selects the layout, its keys name
// the record, and its buffer and count bound what may be copied. Loads report the size they need
// before copying, so a call without a buffer can ask for the size alone. Creates settle the key
// and then go through the same writing code as saves, and steps move the key first and then reuse
// the load.
constexpr int kDefinitionWords = 17;
// 34 bytes: the fixed part of a definition in the formatted and wide layouts, and therefore also
// the offset at which the text starts in both.
constexpr int32_t kDefinitionBytes = 2 * kDefinitionWords;

// Layout versions at which the records changed shape.
constexpr uint32_t kFormattedTextVersion = 0x09000000;
// Text repeats, backward repeats and endings all switch layout here; below it their modes are
// folded into one older flag word.
constexpr uint32_t kRepeatWordsVersion = 0x0A000000;
// From this version up to the split offsets an assignment's staff has word 4 to itself; below it
// the staff shares word 5 with the flags.
constexpr uint32_t kIntermediateAssignVersion = 0x0D000000;
constexpr uint32_t kSplitOffsetsVersion = 0x0E000000;
constexpr uint32_t kWideTextVersion = 0x11000000;
// No font: the 8-bit texts of the formatted layouts are in the ANSI code page.
constexpr int16_t kNoFontForKind = -1;

// Below the split-offsets layout a definition's word 13 stands for the sum of its words 15 and 16.
void ReportOlderOffsets(const RecordCall& call, int16_t* words) {
    // With word 15 at 10 and word 16 at -4, an older caller sees 6 in word 13. The words passed in
    // are a local copy of the record, so the stored definition is not changed by this.
    if (call.version < kSplitOffsetsVersion)
        words[13] = static_cast<int16_t>(words[15] + words[16]);
}
void TakeOlderOffsets(const RecordCall& call, int16_t* words) {
    if (call.version < kSplitOffsetsVersion)
        words[15] = words[13];
}

// ---- Text-expression definitions with their text ("SODT"; Others 241).

// The text without its commands in 8-bit form: each character's low byte for a symbol font.
std::string OldestText(const ScvUString& text, int16_t font) {
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(text.GetText());
    ScvUString characters;
    plain.GetTextU(characters);
    const std::u16string_view units(characters.GetText(), static_cast<size_t>(characters.GetStrLength()));
    // A symbol font's characters stand for glyph slots, so they skip the code page conversion and
    // keep just the low byte: a unit of 0xF0A5 becomes the byte 0xA5.
    if (!IsSymbolFont(font))
        return WideToAnsi(units);
    std::string bytes;
    for (char16_t unit : units)
        bytes.push_back(static_cast<char>(unit & 0xFF));
    return bytes;
}

// The style in force at offset 0. The oldest layout has room for one font, size and effects in its
// header, so this one style speaks for the whole text, and its font also decides how OldestText
// converts the characters.
TextStyle StartStyle(const ScvUString& text) {
    STYLED_TEXT_STREAM styled;
    styled.SetTextW(text.GetText());
    TextStyle style;
    styled.GetStyleAt(0, &style);
    return style;
}

// Bytes for the fixed part, the text and its terminator. For a text of 5 units the wide layout
// needs 34 + 10 + 2 = 46 bytes and the formatted one 34 + 5 + 1 = 40. The oldest needs 12 + 1 plus
// the length after the commands are stripped, so that text has to be converted just to be
// measured.
int32_t TextDefinitionSize(const RecordCall& call, const ScvUString& text) {
    const auto units = static_cast<int32_t>(text.GetStrLength());
    if (call.version >= kWideTextVersion)
        return 36 + 2 * units;
    if (call.version >= kFormattedTextVersion)
        return 35 + units;
    return 13 + static_cast<int32_t>(OldestText(text, StartStyle(text).font.font).size());
}

// Unlike the shape and repeat loads, a definition that can't be loaded reports size 0, because the
// size depends on its text. Without a buffer the call succeeds once the size is known.
bool LoadTextDefinition(RecordCall& call) {
    TextExpression expression;
    if (!expression.LoadWithText(call.K(0))) {
        call.ReportSize(0);
        return false;
    }
    const ScvUString text = expression.GetText();
    const int32_t size = TextDefinitionSize(call, text);
    call.ReportSize(size);
    if (!call.buffer)
        return true;
    int16_t words[kDefinitionWords];
    // The cast picks out the TextExprDef part of the expression, whose 17 words are what the
    // layouts exchange. Working on a copy lets word 13 be rewritten for older callers.
    std::memcpy(words, static_cast<const TextExprDef*>(&expression), kDefinitionBytes);
    uint8_t* out = call.Bytes();
    if (call.version >= kWideTextVersion) {
        // The wide layout is all or nothing: a count below the reported size fails, whereas the
        // 8-bit layouts below cut the text to fit.
        if (call.count < size)
            return false;
        std::memcpy(out, words, kDefinitionBytes);
        std::memcpy(out + kDefinitionBytes, text.GetText(), 2 * static_cast<size_t>(text.GetStrLength()));
        // The last two of the reported bytes are the UTF-16 terminator, directly after the copied
        // units.
        std::memset(out + size - 2, 0, 2);
        return true;
    }
    if (call.version >= kFormattedTextVersion) {
        // 35 bytes is the least that can hold the fixed part and an empty, terminated text.
        if (call.count < kDefinitionBytes + 1)
            return false;
        ReportOlderOffsets(call, words);
        std::memcpy(out, words, kDefinitionBytes);
        // Caret commands byte per unit, so that a save of what was loaded gives the same text back.
        const std::string narrow = UnicodeCaretTextToAnsi(std::u16string_view(text.GetText()));
        const int32_t room = call.count - kDefinitionBytes;
        out[kDefinitionBytes] = 0;
        // With a count of 40 the room is 6, so at most 5 bytes of text are copied and the sixth
        // takes the terminator. With a room of 1 only the terminator written above fits.
        if (room >= 2) {
            const size_t copied = std::min(narrow.size(), static_cast<size_t>(room - 1));
            std::memcpy(out + kDefinitionBytes, narrow.data(), copied);
            out[kDefinitionBytes + copied] = 0;
        }
        return true;
    }
    constexpr int32_t kOldestHeader = 12;
    if (call.count < kOldestHeader + 1)
        return false;
    const TextStyle style = StartStyle(text);
    // Point size in the high byte and font number in the low one: size 12 with font 3 gives
    // 0x0C03. SaveTextDefinition unpacks the word the same way.
    call.SetW(0, static_cast<int16_t>((style.font.size & 0xFF) << 8 | (style.font.font & 0xFF)));
    call.SetW(1, static_cast<int16_t>(style.font.efx));
    // Words 2 to 5 sit at the same index in the oldest header and in the current definition, so
    // they pass through unchanged.
    for (int i = 2; i <= 5; ++i)
        call.SetW(i, words[i]);
    const std::string oldest = OldestText(text, style.font.font);
    // The count was checked to be at least 13, so the subtraction can't go negative before it
    // becomes an unsigned size. A longer text is cut, leaving one byte for the terminator.
    const size_t copied = std::min(oldest.size(), static_cast<size_t>(call.count - kOldestHeader - 1));
    std::memcpy(out + kOldestHeader, oldest.data(), copied);
    out[kOldestHeader + copied] = 0;
    return true;
}

// The caller's text at byte 34: UTF-16 from the wide layout on, else 8-bit (its caret commands read byte per unit
// when formatted), each up to its terminator within the caller's count.
ScvUString CallerText(const RecordCall& call, int32_t offset) {
    // A caller that passes just the fixed part gets an empty text, not an error.
    if (call.count <= offset)
        return ScvUString();
    const uint8_t* at = call.Bytes() + offset;
    const auto room = static_cast<size_t>(call.count - offset);
    if (call.version >= kWideTextVersion) {
        std::u16string text;
        // Stops before a lone last byte when the room is odd. The units are copied out one at a
        // time because the buffer need not be aligned for char16_t.
        for (size_t i = 0; i + 1 < room; i += 2) {
            char16_t unit;
            std::memcpy(&unit, at + i, sizeof unit);
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return ScvUString(text.c_str());
    }
    // strnlen bounds the scan, so a text without a terminator ends at the caller's count and
    // nothing past it is read.
    const std::string narrow(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), room));
    if (call.version < kFormattedTextVersion)
        return ScvUString(AnsiToWide(narrow).c_str());
    ScvUString text;
    FontCaretTextToUnicode(narrow.c_str(), kNoFontForKind, TextKindWindows, text, true);
    return text;
}

// A nonzero text key means the definition already has a text, which is replaced. With a key of 0
// the text is set together with the default expression font, so callers must settle textIDKey
// before they come here.
void StoreExpressionText(TextExpression& expression, const ScvUString& text) {
    if (expression.textIDKey != 0)
        expression.SetText(text);
    else
        expression.SetTextFromFont(DefaultFontOfKind(kExpressionFontKind), text);
}

// Works in three ways: without a buffer it resets the definition, from the formatted layouts on it
// takes the caller's 17 words and text, and below them it builds an older expression and converts
// that. The id must be positive, but the definition need not exist yet, which is why
// CreateTextDefinition can end here too.
bool SaveTextDefinition(RecordCall& call) {
    const int16_t id = call.K(0);
    if (id <= 0)
        return false;
    TextExpression expression;
    const bool existed = expression.LoadWithText(id);
    // Without data the definition goes back to its defaults with an empty text. The text key and
    // block are carried over, so an existing definition goes on using its own text record.
    if (!call.buffer) {
        TextExpression fresh;
        fresh.textIDKey = existed ? expression.textIDKey : 0;
        fresh.textBlock = expression.textBlock;
        StoreExpressionText(fresh, ScvUString());
        fresh.Save(id);
        return true;
    }
    if (call.version >= kFormattedTextVersion) {
        // The text is optional: a count of exactly 34 is accepted and stores an empty text through
        // CallerText.
        if (call.count < kDefinitionBytes)
            return false;
        int16_t words[kDefinitionWords];
        std::memcpy(words, call.buffer, kDefinitionBytes);
        TakeOlderOffsets(call, words);
        // The text block stays the definition's own: a plug-in's word 0 never points it at another's.
        words[0] = existed ? expression.textIDKey : 0;
        // Overwrites the TextExprDef part alone, so whatever else LoadWithText brought into the
        // expression stays. This has to come before the text is stored, since StoreExpressionText
        // looks at the key held in word 0.
        std::memcpy(static_cast<TextExprDef*>(&expression), words, kDefinitionBytes);
        StoreExpressionText(expression, CallerText(call, kDefinitionBytes));
        expression.Save(id);
        return true;
    }
    // The oldest layout: six header words and a text without commands, as an older expression converted.
    constexpr int32_t kOldestHeader = 12;
    if (call.count < kOldestHeader)
        return false;
    // What exists is noted before anything is saved, because the cleanup at the end removes just
    // those side records that were not there before this call.
    const bool hadPlayback = OtherInciExists(OtherTag::TextExprPlayback, static_cast<uint16_t>(id), 0);
    const bool hadEnclosure = OtherInciExists(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id), 0);
    const uint16_t flags = static_cast<uint16_t>(call.W(5));
    const int16_t executable = existed ? expression.value : 0;
    // The executable shape is looked up through the existing definition's value, so a new
    // definition counts as having none.
    const bool hadExecShape = (flags & TextExprFlag::HasEnclosure) && executable > 0 &&
                              OtherInciExists(OtherTag::ExecShape, static_cast<uint16_t>(executable), 0);
    TextExpression_Pre2K4v10 older;
    older.id = id;
    older.definition.fontNumber = static_cast<uint8_t>(call.W(0) & 0xFF);
    older.definition.pointSize = static_cast<uint8_t>((call.W(0) >> 8) & 0xFF);
    older.definition.efx = call.W(1);
    older.definition.value = call.W(2);
    older.definition.auxdata1 = call.W(3);
    older.definition.playPass = call.W(4);
    older.definition.flag = flags;
    // CallerText has decoded the bytes to UTF-16; the older expression holds 8-bit text, so it is
    // converted back through the same ANSI code page.
    const std::string text = WideToAnsi(std::u16string_view(CallerText(call, kOldestHeader).GetText()));
    std::strncpy(older.text, text.c_str(), kOlderExprTextMax);
    TextExpression converted(older);
    if (existed) {
        // The oldest layout knows nothing of words 6 to 16. For an existing definition those
        // eleven words are taken from the stored record, and words 0 to 5 come from the
        // conversion.
        int16_t kept[kDefinitionWords];
        int16_t made[kDefinitionWords];
        std::memcpy(kept, static_cast<const TextExprDef*>(&expression), kDefinitionBytes);
        std::memcpy(made, static_cast<const TextExprDef*>(&converted), kDefinitionBytes);
        std::copy(kept + 6, kept + kDefinitionWords, made + 6);
        std::memcpy(static_cast<TextExprDef*>(&converted), made, kDefinitionBytes);
    }
    // Set after the merge above, so a definition that already existed ends up in this category as
    // well.
    converted.category = static_cast<uint16_t>(ExprCategoryWord::Miscellaneous);
    // A stored enclosure is reused when the flag asks for one; the defaults are used only when
    // none can be loaded.
    if ((flags & TextExprFlag::HasEnclosure) &&
        !converted.enclosure.Load(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id)))
        converted.enclosure.SetDefaults();
    converted.Save(id);
    // The conversion and its save may leave playback, enclosure or shape records behind. Those
    // noted as absent at the start are deleted again, and ones that existed before are left in
    // place.
    if (!hadPlayback)
        DeleteOtherRecords(OtherTag::TextExprPlayback, static_cast<uint16_t>(id));
    if (!hadEnclosure)
        DeleteOtherRecords(OtherTag::TextExprEnclosure, static_cast<uint16_t>(id));
    // The value is read from the converted expression after its save, since that is the number
    // under which a shape made by this call would be stored.
    if ((flags & TextExprFlag::HasEnclosure) && !hadExecShape && converted.value > 0)
        DeleteOtherRecords(OtherTag::ExecShape, static_cast<uint16_t>(converted.value));
    return true;
}

// Definitions have a single key, so a positive second key is refused. When the caller leaves the
// choice open, the free id is written into the call before saving, which is how the caller learns
// it.
bool CreateTextDefinition(RecordCall& call) {
    if (call.K(1) > 0)
        return false;
    if (call.K(0) == kChooseKey)
        call.SetK(0, TextExprDef::GetFreeId());
    return call.K(0) > 0 && SaveTextDefinition(call);
}

bool DeleteTextDefinition(RecordCall& call) {
    return call.K(0) > 0 && TextExpression::DeleteById(call.K(0));
}

// The key moves first because LoadTextDefinition reads it from the call. Without a buffer the step
// only moves the key and reports no size. At the end of the list it fails and leaves the key as it
// was.
template <bool Forward> bool StepTextDefinition(RecordCall& call) {
    int16_t id = call.K(0);
    if (!(Forward ? TextExprDef::GetNextId(id) : TextExprDef::GetPreviousId(id)))
        return false;
    call.SetK(0, id);
    return !call.buffer || LoadTextDefinition(call);
}

// The order of the entries is load, save, create, delete, previous, next; the step template's
// false instance is the backward one.
constexpr RecordHandler kTextDefinitionHandler{LoadTextDefinition,        SaveTextDefinition,
                                               CreateTextDefinition,      DeleteTextDefinition,
                                               StepTextDefinition<false>, StepTextDefinition<true>};

// ---- Shape-expression definitions ("otDO", and the counted code whose steps always use layout 0x09000000;
// Others 235).

constexpr int32_t kOlderShapeDefinitionSize = 12;

int32_t ShapeDefinitionSize(const RecordCall& call) {
    return call.version >= kFormattedTextVersion ? kDefinitionBytes : kOlderShapeDefinitionSize;
}

// The size depends on the version alone, so it is reported even when the definition doesn't exist.
bool LoadShapeDefinition(RecordCall& call) {
    call.ReportSize(ShapeDefinitionSize(call));
    ShapeExprDef definition;
    if (!definition.Load(call.K(0)))
        return false;
    if (!call.buffer)
        return true;
    int16_t words[kDefinitionWords];
    std::memcpy(words, definition.RecordBytes(), kDefinitionBytes);
    if (call.version >= kFormattedTextVersion) {
        // Only an exact count of 34 gets the older meaning of word 13. Any other count gets a
        // plain prefix of the record: 20 copies 20 bytes, 100 copies 34 and a negative count
        // copies nothing.
        if (call.count == kDefinitionBytes) {
            ReportOlderOffsets(call, words);
            std::memcpy(call.buffer, words, kDefinitionBytes);
        } else {
            std::memcpy(call.buffer, words, static_cast<size_t>(std::clamp(call.count, 0, kDefinitionBytes)));
        }
        return true;
    }
    if (call.count < kOlderShapeDefinitionSize)
        return false;
    // Word 1 is reported as 0 in the 12-byte layout, and the save skips it in turn, so a load
    // followed by a save can't wipe the stored word.
    const int16_t older[6] = {words[0], 0, words[2], words[3], words[4], words[5]};
    std::memcpy(call.buffer, older, sizeof older);
    return true;
}

bool SaveShapeDefinition(RecordCall& call) {
    const int16_t id = call.K(0);
    if (id <= 0 || !call.Holds(ShapeDefinitionSize(call)))
        return false;
    ShapeExprDef definition;
    if (call.buffer) {
        int16_t words[kDefinitionWords];
        if (call.version >= kFormattedTextVersion) {
            std::memcpy(words, call.buffer, kDefinitionBytes);
            TakeOlderOffsets(call, words);
        } else {
            // The 12-byte layout covers only part of the record. Loading first lets word 1 and
            // words 6 to 16 keep their stored values while words 0 and 2 to 5 are replaced.
            definition.Load(id);
            std::memcpy(words, definition.RecordBytes(), kDefinitionBytes);
            words[0] = call.W(0);
            for (int i = 2; i <= 5; ++i)
                words[i] = call.W(i);
        }
        std::memcpy(definition.RecordBytes(), words, kDefinitionBytes);
    }
    definition.Save(id);
    return true;
}

bool CreateShapeDefinition(RecordCall& call) {
    if (call.K(1) > 0)
        return false;
    if (call.K(0) == kChooseKey)
        call.SetK(0, ShapeExprDef::GetFreeNumber());
    return call.K(0) > 0 && SaveShapeDefinition(call);
}

bool DeleteShapeDefinition(RecordCall& call) {
    return call.K(0) > 0 && ShapeExpression::Delete(call.K(0));
}

template <bool Forward> bool StepShapeDefinition(RecordCall& call) {
    int16_t id = call.K(0);
    if (!(Forward ? ShapeExprDef::GetNextId(id) : ShapeExprDef::GetPreviousId(id)))
        return false;
    call.SetK(0, id);
    return !call.buffer || LoadShapeDefinition(call);
}

constexpr RecordHandler kShapeDefinitionHandler{LoadShapeDefinition,        SaveShapeDefinition,
                                                CreateShapeDefinition,      DeleteShapeDefinition,
                                                StepShapeDefinition<false>, StepShapeDefinition<true>};

// The counted code's steps see the 34-byte layout whatever the caller's version.
template <bool Forward> bool StepCountedShapeDefinition(RecordCall& call) {
    RecordCall fixed = call;
    fixed.version = kFormattedTextVersion;
    return StepShapeDefinition<Forward>(fixed);
}

// Only the steps are pinned to one layout; load, save, create and delete are shared with the plain
// shape handler and go by the caller's version.
constexpr RecordHandler kCountedShapeDefinitionHandler{LoadShapeDefinition,
                                                       SaveShapeDefinition,
                                                       CreateShapeDefinition,
                                                       DeleteShapeDefinition,
                                                       StepCountedShapeDefinition<false>,
                                                       StepCountedShapeDefinition<true>};

// ---- Expression assignments ("otDY", "SODY"; Others 177, key measure and assignment number).

constexpr int32_t kAssignmentSize = 24;
// The six words of the layouts before the split offsets.
constexpr int32_t kOlderAssignmentSize = 12;
// Added to the flags of each assignment reported in an older layout and stripped again in
// AssignmentFromCaller, so it isn't stored from there.
constexpr uint16_t kOlderAssignMark = 0x1000;
constexpr uint16_t kEveryStaffForm = 0x0800;
// The low ten bits of the flag word, which hold the staff below the intermediate version. Staff 5
// together with the older mark reads 0x1005.
constexpr uint16_t kOldestStaffMask = 0x03FF;

// Shapes and texts keep their alignment in different fields, but the same mode test applies to
// both. An id without a definition counts as not note-aligned.
bool IsNoteAlignedDefinition(int16_t id, bool shape) {
    if (shape) {
        ShapeExprDef definition;
        return definition.Load(id) && TextExprDef::IsNoteAlignedMode(definition.horzAlign);
    }
    TextExprDef definition;
    return definition.Load(id) && TextExprDef::IsNoteAlignedMode(definition.measAlign);
}

// The assignment's place in the measure as a position: its stored position plus its page offset mapped to time.
int32_t AssignmentPosition(const ScoreExpressionRecord& record, int16_t measure) {
    const int16_t staff = std::max<int16_t>(GetExpressionStaff(record), 1);
    const int32_t width = MSPEC::MeasureExists(measure) ? MSPEC(measure).measpace : 0;
    const int32_t offset = width > 0 ? MeasureXToMDUR(width, record.horzMvpuOff, staff, measure, 0, 0) : 0;
    return record.GetPosition() + offset;
}

int32_t AssignmentSize(const RecordCall& call) {
    return call.version >= kSplitOffsetsVersion ? kAssignmentSize : kOlderAssignmentSize;
}

bool LoadAssignment(RecordCall& call) {
    call.ReportSize(AssignmentSize(call));
    // A size query succeeds here without checking that the assignment exists.
    if (!call.buffer)
        return true;
    ScoreExpression assignment;
    if (!assignment.Load(call.K(0), call.K(1)) || !call.Holds(AssignmentSize(call)))
        return false;
    if (call.version >= kSplitOffsetsVersion) {
        std::memcpy(call.buffer, static_cast<const ScoreExpressionRecord*>(&assignment), kAssignmentSize);
        return true;
    }
    // The older layouts have one horizontal word: a position for note-aligned assignments, a page
    // offset for others. Only the low 16 bits fit, so position 40000 is passed as -25536, and
    // AssignmentFromCaller reads it back as unsigned to get 40000 again.
    const int16_t first = assignment.IsNoteAligned()
                              ? static_cast<int16_t>(AssignmentPosition(assignment, call.K(0)) & 0xFFFF)
                              : assignment.horzMvpuOff;
    const auto flags = static_cast<int16_t>(assignment.flag | kOlderAssignMark);
    call.SetW(0, assignment.dynumber);
    call.SetW(1, first);
    call.SetW(2, assignment.vertOff);
    call.SetW(3, 0);
    if (call.version >= kIntermediateAssignVersion) {
        call.SetW(4, assignment.staffAssign);
        call.SetW(5, flags);
    } else {
        call.SetW(5, static_cast<int16_t>(flags | (assignment.staffAssign & kOldestStaffMask)));
    }
    return true;
}

// Turns the caller's words into a record and leaves the size check to its caller, so the buffer
// must already be known to hold the layout. From the split offsets on the bytes are the record
// itself.
ScoreExpressionRecord AssignmentFromCaller(const RecordCall& call) {
    ScoreExpressionRecord record;
    if (call.version >= kSplitOffsetsVersion) {
        std::memcpy(&record, call.buffer, kAssignmentSize);
        return record;
    }
    uint16_t flags = static_cast<uint16_t>(call.W(5));
    int16_t staff = call.W(4);
    // Below the intermediate version the staff comes from the flag word and word 4 is ignored. The
    // staff bits are then cleared so that they aren't stored as flags.
    if (call.version < kIntermediateAssignVersion) {
        staff = static_cast<int16_t>(flags & kOldestStaffMask);
        flags &= ~kOldestStaffMask;
    }
    record.dynumber = call.W(0);
    record.vertOff = call.W(2);
    // Staff 0 means the caller named none, and the staff at the first score slot stands in.
    record.staffAssign = staff != 0 ? staff : ScoreStaffAtSlot(1);
    record.flag = static_cast<uint16_t>(flags & ~(kEveryStaffForm | kOlderAssignMark));
    // The definition number and flags must be in place by now: they decide which definition is
    // looked up, and with it whether word 1 is a position or an offset.
    if (IsNoteAlignedDefinition(record.dynumber, record.IsShape()))
        record.SetPosition(static_cast<uint16_t>(call.W(1)));
    else
        record.horzMvpuOff = call.W(1);
    return record;
}

// Shared by save and create. A negative number appends to the measure, any other writes at that
// number. A record with definition number 0 is refused before anything is stored.
bool WriteAssignment(RecordCall& call, int16_t measure, int16_t number) {
    if (!call.buffer || !call.Holds(AssignmentSize(call)) || measure <= 0)
        return false;
    const ScoreExpression assignment(AssignmentFromCaller(call));
    if (assignment.dynumber == 0)
        return false;
    if (number < 0)
        return assignment.AppendAndMark(measure) >= 0;
    assignment.Save(measure, number, true);
    // A write at a given number has to refresh the measure's expression flag itself. Success is
    // then judged by whether the assignment is really there.
    UpdateMeasureExpressionFlag(measure);
    return ScoreExpression::Exists(measure, number);
}

bool SaveAssignment(RecordCall& call) {
    return WriteAssignment(call, call.K(0), call.K(1));
}

bool CreateAssignment(RecordCall& call) {
    const int16_t measure = call.K(0);
    if (call.K(1) > 0 || measure == 0 || measure == kChooseKey)
        return false;
    // The count serves as the next number: with 0 to 2 in use it gives 3. It is put in the call so
    // that the caller can find the new assignment.
    if (call.K(1) == kChooseKey)
        call.SetK(1, static_cast<int16_t>(ScoreExpression::Count(measure)));
    return WriteAssignment(call, measure, call.K(1));
}

// Existence is checked up front, because it is the only thing the result is based on.
bool DeleteAssignment(RecordCall& call) {
    if (!ScoreExpression::Exists(call.K(0), call.K(1)))
        return false;
    ScoreExpression::DeleteAndMark(call.K(0), call.K(1));
    return true;
}

template <bool Forward> bool StepAssignment(RecordCall& call) {
    int16_t measure = call.K(0);
    int number = call.K(1);
    if (!(Forward ? ScoreExpression::GetNext(measure, number) : ScoreExpression::GetPrevious(measure, number)))
        return false;
    call.SetK(0, measure);
    call.SetK(1, static_cast<int16_t>(number));
    return !call.buffer || LoadAssignment(call);
}

constexpr RecordHandler kAssignmentHandler{LoadAssignment,   SaveAssignment,        CreateAssignment,
                                           DeleteAssignment, StepAssignment<false>, StepAssignment<true>};

// ---- The entry-attached expressions of older plug-ins ("edED", create only): made a measure assignment at the
// entry's place.

constexpr uint16_t kEntryAboveBit = 0x8000;
constexpr uint16_t kEntrySettingBit = 0x0100;
constexpr uint16_t kEntryFlagBits = 0x00F0;
constexpr uint16_t kAssignFlagBits = 0x0070;
constexpr uint16_t kAssignOwnSetting = 0x0100;
constexpr int32_t kEntryExpressionSize = 10;

bool CreateEntryExpression(RecordCall& call) {
    // The record is known only below the split-offsets version, so newer callers are refused.
    if (call.version >= kSplitOffsetsVersion || !call.buffer || !call.Holds(kEntryExpressionSize))
        return false;
    const EntryPlace place = FindEntryInScore(call.Entry());
    if (!place.found)
        return false;
    const auto bits = static_cast<uint16_t>(call.W(4));
    ScoreExpression assignment;
    assignment.dynumber = call.W(0);
    assignment.horzMvpuOff = call.W(1);
    assignment.vertOff = call.W(2);
    // The top bit chooses the kind: set for a text expression, clear for a shape. With bits of
    // 0x8130 the shape flag is cleared, the setting 0x0100 is added and 0x0030 is carried over as
    // it is.
    if (bits & kEntryAboveBit)
        assignment.flag &= ~ScoreExpressionFlag::Shape;
    else
        assignment.flag |= ScoreExpressionFlag::Shape;
    if (bits & kEntrySettingBit)
        assignment.flag |= kAssignOwnSetting;
    assignment.flag = static_cast<uint16_t>((assignment.flag & ~kAssignFlagBits) | (bits & kEntryFlagBits));
    // Comes after the flags, since whether the definition is a shape decides where it is looked
    // up. A note-aligned expression takes the entry's own position.
    if (IsNoteAlignedDefinition(assignment.dynumber, assignment.IsShape()))
        assignment.SetPosition(place.position);
    assignment.staffAssign = place.staff > 0 ? place.staff : ScoreStaffAtSlot(1);
    return assignment.AppendAndMark(place.measure) >= 0;
}

constexpr RecordHandler kEntryExpressionHandler{nullptr, nullptr, CreateEntryExpression, nullptr, nullptr, nullptr};

// ---- Marking categories ("SOMC"): the name and 17 of the record's words; save only.

constexpr int32_t kWideCategorySize = 296;
constexpr int32_t kCategorySize = 104;
constexpr int kCategoryNameUnits = 128;
constexpr int kCategoryNameBytes = 64;
constexpr int kCategoryWords = 16;
constexpr int kCategoryFlagsWord = 16;

struct CategoryLayout {
    // The number takes 2 bytes and the name 256 or 64, which puts the words at 258 or 66. The 16
    // words end at 290 or 98, so four bytes separate them from the flag word; neither load nor
    // save touches that gap.
    int32_t size, wordsAt, flagsAt;
};
CategoryLayout CategoryLayoutOf(const RecordCall& call) {
    return call.version >= kWideTextVersion ? CategoryLayout{kWideCategorySize, 258, 294}
                                            : CategoryLayout{kCategorySize, 66, 102};
}

bool LoadCategory(RecordCall& call) {
    const CategoryLayout layout = CategoryLayoutOf(call);
    call.ReportSize(layout.size);
    MarkingCategory category;
    if (!MarkingCategory::Exists(call.K(0)) || !category.Load(call.K(0)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(layout.size))
        return false;
    uint8_t* out = call.Bytes();
    call.SetW(0, call.K(0));
    const ScvUString& name = category.GetName();
    if (call.version >= kWideTextVersion) {
        // The whole name field is cleared first and at most 127 units are copied, so the name ends
        // in a zero and nothing of the caller's old buffer remains behind it.
        std::memset(out + 2, 0, 2 * kCategoryNameUnits);
        const auto units = std::min<int>(name.GetStrLength(), kCategoryNameUnits - 1);
        std::memcpy(out + 2, name.GetText(), 2 * static_cast<size_t>(units));
    } else {
        std::memset(out + 2, 0, kCategoryNameBytes);
        const std::string narrow = WideToAnsi(std::u16string_view(name.GetText()));
        std::memcpy(out + 2, narrow.data(), std::min<size_t>(narrow.size(), kCategoryNameBytes - 1));
    }
    int16_t words[kMarkingCategoryFields];
    const MarkingCategoryRecord record = category.GetRecord();
    std::memcpy(words, &record, sizeof words);
    std::memcpy(out + layout.wordsAt, words, 2 * kCategoryWords);
    std::memcpy(out + layout.flagsAt, &words[kCategoryFlagsWord], 2);
    return true;
}

bool SaveCategory(RecordCall& call) {
    const CategoryLayout layout = CategoryLayoutOf(call);
    const int16_t number = call.K(0);
    // Word 0 must repeat the number in the key, and the category must already exist: this handler
    // changes categories but never makes one.
    if (!call.buffer || !call.Holds(layout.size) || call.W(0) != number || number <= 0 ||
        !MarkingCategory::Exists(number))
        return false;
    MarkingCategory category;
    category.Load(number);
    const uint8_t* in = call.Bytes();
    if (call.version >= kWideTextVersion) {
        std::u16string name;
        // A name that fills all 128 units without a terminator is accepted whole.
        for (int i = 0; i < kCategoryNameUnits; ++i) {
            char16_t unit;
            std::memcpy(&unit, in + 2 + 2 * i, sizeof unit);
            if (unit == 0)
                break;
            name.push_back(unit);
        }
        category.SetName(ScvUString(name.c_str()));
    } else {
        const auto* text = reinterpret_cast<const char*>(in + 2);
        category.SetName(ScvUString(AnsiToWide(std::string_view(text, strnlen(text, kCategoryNameBytes))).c_str()));
    }
    MarkingCategoryRecord record = category.GetRecord();
    int16_t words[kMarkingCategoryFields];
    // Starting from the category's own record keeps any words beyond the 17 that the caller's
    // layout carries.
    std::memcpy(words, &record, sizeof words);
    std::memcpy(words, in + layout.wordsAt, 2 * kCategoryWords);
    std::memcpy(&words[kCategoryFlagsWord], in + layout.flagsAt, 2);
    std::memcpy(&record, words, sizeof words);
    category.SetRecord(record);
    return category.Save(number) == number;
}

template <bool Forward> bool StepCategory(RecordCall& call) {
    int16_t number = call.K(0);
    if (!(Forward ? MarkingCategory::GetNextNumber(number) : MarkingCategory::GetPreviousNumber(number)))
        return false;
    call.SetK(0, number);
    return !call.buffer || LoadCategory(call);
}

constexpr RecordHandler kCategoryHandler{LoadCategory, SaveCategory,        nullptr,
                                         nullptr,      StepCategory<false>, StepCategory<true>};

// ---- Repeats of the older layouts: the flag word that stood for the modes and settings.

constexpr uint16_t kFirstModeOne = 0x0400;
constexpr uint16_t kFirstModeTwo = 0x0800;
constexpr uint16_t kFirstModeBoth = kFirstModeOne | kFirstModeTwo;
constexpr uint16_t kSecondModeTwo = 0x1000;
constexpr int kPassConditionShift = 10;
constexpr uint16_t kPassConditionMask = 0x0C00;
constexpr uint16_t kJumpModeMask = 0x0070;
constexpr int kJumpModeShift = 4;
constexpr int16_t kUnsetTarget = -1;

int JumpMode(uint16_t flags) {
    return (flags & kJumpModeMask) >> kJumpModeShift;
}
// Replaces both mode fields and keeps the other bits. Pass condition 2 and jump mode 3 give 0x0800
// | 0x0030 = 0x0830.
uint16_t WithModes(uint16_t flags, int passCondition, int jumpMode) {
    flags = static_cast<uint16_t>((flags & ~(kPassConditionMask | kJumpModeMask)) |
                                  ((passCondition << kPassConditionShift) & kPassConditionMask) |
                                  ((jumpMode << kJumpModeShift) & kJumpModeMask));
    return flags;
}
// The older bits of the first mode (the pass condition) and the second (the jump): both first-mode bits mean mode 4
// with the target unset.
struct OlderModes {
    int passCondition, jumpMode;
    bool unsetTarget;
};
// For example 0x0C00 gives pass condition 1, jump mode 4 and an unset target; 0x1800 gives pass
// condition 2 and jump mode 2; with none of these bits set the result is 0 and 1.
OlderModes ReadOlderModes(uint16_t older) {
    if ((older & kFirstModeBoth) == kFirstModeBoth)
        return {1, 4, true};
    const int first = (older & kFirstModeOne) ? 1 : (older & kFirstModeTwo) ? 2 : 0;
    return {first, (older & kSecondModeTwo) ? 2 : 1, false};
}

// Settings whose bits moved: (older bit, current bit).
struct MovedBit {
    uint16_t older, current;
};
// Builds the older word from nothing, so flags that aren't in the list are dropped. With the
// backward-repeat list a current 0x0004 comes out as 0x0040.
uint16_t ToOlderBits(uint16_t flags, std::initializer_list<MovedBit> bits) {
    uint16_t older = 0;
    for (const MovedBit& bit : bits)
        if (flags & bit.current)
            older |= bit.older;
    return older;
}
// Each listed setting is set or cleared to match the older word, and bits outside the list keep
// their value from the flags passed in. Saves rely on this to preserve settings that an older
// caller can't express.
uint16_t FromOlderBits(uint16_t flags, uint16_t older, std::initializer_list<MovedBit> bits) {
    for (const MovedBit& bit : bits)
        flags = static_cast<uint16_t>((older & bit.older) ? flags | bit.current : flags & ~bit.current);
    return flags;
}

// ---- Text-repeat assignments ("otRU", "SORU"; Others 243).

constexpr int32_t kTextRepeatSize = 14;
constexpr int32_t kOlderTextRepeatSize = 12;
constexpr int kTextRepeatWords = 7;
constexpr uint16_t kOlderRepeatTarget = 0x0200;
constexpr uint16_t kOlderPlayback = 0x0040;
const std::initializer_list<MovedBit> kTextRepeatBits = {{0x2000, 0x2000},
                                                         {kOlderPlayback, TextRepeatAssign::kPlaybackFlag},
                                                         {0x0001, SEPARATE_USER::kIndividualPositioning},
                                                         {0x0008, TextRepeatAssign::kUsesDefinitionPasses}};

int32_t TextRepeatSize(const RecordCall& call) {
    return call.version >= kRepeatWordsVersion ? kTextRepeatSize : kOlderTextRepeatSize;
}

// The pass condition has the same bits in both forms and is copied, while the jump mode is spelled
// out. Pass condition 1 with jump mode 2 gives 0x0400 | 0x1000 = 0x1400. Jump modes 0 and 1 add no
// bit, so both read back as 1.
uint16_t OlderTextRepeatFlags(uint16_t flags) {
    uint16_t older = ToOlderBits(flags, kTextRepeatBits);
    older |= static_cast<uint16_t>(flags & kPassConditionMask);
    switch (JumpMode(flags)) {
    case 2:
        older |= kSecondModeTwo;
        break;
    case 3:
        older |= kOlderRepeatTarget;
        break;
    case 4:
        older |= kFirstModeBoth;
        break;
    default:
        break;
    }
    return older;
}

bool LoadTextRepeat(RecordCall& call) {
    call.ReportSize(TextRepeatSize(call));
    TextRepeatAssign assignment;
    if (!assignment.Load(static_cast<uint16_t>(call.K(0)), call.K(1)))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(TextRepeatSize(call)))
        return false;
    if (call.version >= kRepeatWordsVersion) {
        std::memcpy(call.buffer, assignment.words, kTextRepeatSize);
        return true;
    }
    // The older layout has six words, of which word 0 is reported as 0 and word 4 isn't written.
    // The flags go to word 5.
    call.SetW(0, 0);
    for (int i = 1; i <= 3; ++i)
        call.SetW(i, assignment.words[i]);
    call.SetW(5, static_cast<int16_t>(OlderTextRepeatFlags(assignment.Flags())));
    return true;
}

bool WriteTextRepeat(RecordCall& call, int16_t measure, int16_t index) {
    if (!call.buffer || !call.Holds(TextRepeatSize(call)) || measure <= 0)
        return false;
    TextRepeatAssign assignment;
    // An existing assignment is loaded first because the older layout replaces only some of its
    // words. The current layout overwrites all seven, and a negative index means a new assignment
    // with nothing to load.
    if (index >= 0)
        assignment.Load(static_cast<uint16_t>(measure), index);
    if (call.version >= kRepeatWordsVersion) {
        std::memcpy(assignment.words, call.buffer, kTextRepeatSize);
    } else {
        for (int i = 0; i <= 3; ++i)
            assignment.words[i] = call.W(i);
        const auto older = static_cast<uint16_t>(call.W(5));
        OlderModes modes = ReadOlderModes(older);
        // The target bit counts only when neither first-mode bit is set. An older word of 0x0200
        // therefore gives jump mode 3, while 0x0C00 stays with mode 4 and an unset target.
        if (!(older & kFirstModeBoth) && (older & kOlderRepeatTarget))
            modes.jumpMode = 3;
        // Done after the caller's words are copied, so that the unset mark isn't overwritten by
        // them.
        if (modes.unsetTarget)
            assignment.target() = kUnsetTarget;
        uint16_t flags = FromOlderBits(assignment.Flags(), older, kTextRepeatBits);
        assignment.SetFlags(WithModes(flags, modes.passCondition, modes.jumpMode));
    }
    const auto cmper = static_cast<uint16_t>(measure);
    if (index < 0)
        return assignment.Append(cmper) >= 0;
    return assignment.Save(cmper, index);
}

bool SaveTextRepeat(RecordCall& call) {
    return WriteTextRepeat(call, call.K(0), call.K(1));
}

// A text repeat is keyed by measure and index. The measure must be given, but an open index
// becomes the current count, which is the place after the last one, and is handed back in the
// call.
bool CreateTextRepeat(RecordCall& call) {
    if (call.K(0) == kChooseKey)
        return false;
    if (call.K(1) == kChooseKey)
        call.SetK(1, static_cast<int16_t>(TextRepeatAssign::Count(static_cast<uint16_t>(call.K(0)))));
    return WriteTextRepeat(call, call.K(0), call.K(1));
}

bool DeleteTextRepeat(RecordCall& call) {
    return TextRepeatAssign::Delete(static_cast<uint16_t>(call.K(0)), call.K(1));
}

// StepPairedOthers moves the call's keys, and the load runs only if that succeeded and there is a
// buffer to fill.
template <bool Forward> bool StepTextRepeat(RecordCall& call) {
    return StepPairedOthers(call, OtherTag::TextRepeatAssign, Forward) && (!call.buffer || LoadTextRepeat(call));
}

constexpr RecordHandler kTextRepeatHandler{LoadTextRepeat,   SaveTextRepeat,        CreateTextRepeat,
                                           DeleteTextRepeat, StepTextRepeat<false>, StepTextRepeat<true>};

// ---- Backward repeats (O, 2, BR; Others 203, key measure).
// The exchanged words start at the record's actuate (its word 1; word 0 is reserved): from 0x0A000000 words 0-5 are
// actuate, target, the bracket's end, the flag word and the staff list, words 6-7 the bracket's other end (record
// words 9-10); below it word 0 is the reserved word, 1-4 actuate to line1, 5 the older flag word, 9-10 the other end.

constexpr int32_t kBackRepeatSize = 16;
constexpr int32_t kOlderBackRepeatSize = 24;
constexpr int kFirstExchangedWord = 1, kExchangedWords = 6, kFirstEndWord = 9;
constexpr int kEndWords = 2, kCurrentEndAt = 6, kOlderEndAt = 9;
const std::initializer_list<MovedBit> kBackRepeatBits = {{0x2000, 0x2000}, {0x0040, 0x0004}, {0x0001, 0x0001}};

int32_t BackRepeatSize(const RecordCall& call) {
    return call.version >= kRepeatWordsVersion ? kBackRepeatSize : kOlderBackRepeatSize;
}

bool LoadBackRepeat(RecordCall& call) {
    call.ReportSize(BackRepeatSize(call));
    RepeatBack repeat;
    if (!repeat.Load(static_cast<uint16_t>(call.K(0))))
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(BackRepeatSize(call)))
        return false;
    const int16_t* w = repeat.words;
    if (call.version >= kRepeatWordsVersion) {
        for (int i = 0; i < kExchangedWords; ++i)
            call.SetW(i, w[kFirstExchangedWord + i]);
        for (int i = 0; i < kEndWords; ++i)
            call.SetW(kCurrentEndAt + i, w[kFirstEndWord + i]);
        return true;
    }
    const uint16_t flags = repeat.Flags();
    const int first = repeat.GetPassCondition(), second = repeat.GetMode();
    uint16_t older = ToOlderBits(flags, kBackRepeatBits);
    if (first == 1)
        older |= kFirstModeOne;
    else if (first == 2)
        older |= kFirstModeTwo;
    if (second == 1 || second == 2)
        older |= kSecondModeTwo;
    call.SetW(0, 0);
    for (int i = 1; i <= 4; ++i)
        call.SetW(i, w[i]);
    // A repeat of mode 0 reports no target: word 2, just copied from the record, is cleared again,
    // so this must follow the loop.
    if (second == 0)
        call.SetW(2, 0);
    call.SetW(5, static_cast<int16_t>(older));
    for (int i = 0; i < kEndWords; ++i)
        call.SetW(kOlderEndAt + i, w[kFirstEndWord + i]);
    return true;
}

bool SaveBackRepeat(RecordCall& call) {
    const auto measure = static_cast<uint16_t>(call.K(0));
    if (measure == 0 || !call.Holds(BackRepeatSize(call)))
        return false;
    RepeatBack repeat;
    // The result is ignored on purpose of sharing: the same code serves CreateBackRepeat, where no
    // record exists yet. For an existing one, loading keeps the words that the caller's layout
    // doesn't carry.
    repeat.Load(measure);
    // Without a buffer the record is saved as loaded, or in its initial state when the measure had
    // none.
    if (!call.buffer)
        return repeat.Save(measure);
    int16_t* w = repeat.words;
    if (call.version >= kRepeatWordsVersion) {
        for (int i = 0; i < kExchangedWords; ++i)
            w[kFirstExchangedWord + i] = call.W(i);
        for (int i = 0; i < kEndWords; ++i)
            w[kFirstEndWord + i] = call.W(kCurrentEndAt + i);
        return repeat.Save(measure);
    }
    for (int i = 1; i <= 4; ++i)
        w[i] = call.W(i);
    const auto older = static_cast<uint16_t>(call.W(5));
    const OlderModes modes = ReadOlderModes(older);
    // The target is word 2, which the loop above has just filled, so the unset mark has to be
    // written afterwards.
    if (modes.unsetTarget)
        repeat.target() = kUnsetTarget;
    w[RepeatBack::kFlagWord] = static_cast<int16_t>(
        WithModes(FromOlderBits(repeat.Flags(), older, kBackRepeatBits), modes.passCondition, modes.jumpMode));
    for (int i = 0; i < kEndWords; ++i)
        w[kFirstEndWord + i] = call.W(kOlderEndAt + i);
    return repeat.Save(measure);
}

// An existing repeat is not an obstacle: creating on such a measure updates it, because the save
// makes no distinction.
bool CreateBackRepeat(RecordCall& call) {
    return call.K(1) <= 0 && call.K(0) != 0 && SaveBackRepeat(call);
}

bool DeleteBackRepeat(RecordCall& call) {
    return RepeatBack::Delete(static_cast<uint16_t>(call.K(0)));
}

// Shared by backward repeats and endings, which both allow one record per measure. The load is
// passed in so that the step can fill the buffer for either kind once the key has moved.
template <typename Repeat, bool Forward> bool StepRepeatMeasure(RecordCall& call, bool (*load)(RecordCall&)) {
    auto measure = static_cast<uint16_t>(call.K(0));
    if (!(Forward ? Repeat::NextMeasure(measure) : Repeat::PreviousMeasure(measure)))
        return false;
    call.SetK(0, static_cast<int16_t>(measure));
    return !call.buffer || load(call);
}

constexpr RecordHandler kBackRepeatHandler{
    LoadBackRepeat,
    SaveBackRepeat,
    CreateBackRepeat,
    DeleteBackRepeat,
    [](RecordCall& call) { return StepRepeatMeasure<RepeatBack, false>(call, LoadBackRepeat); },
    [](RecordCall& call) { return StepRepeatMeasure<RepeatBack, true>(call, LoadBackRepeat); },
};

// ---- Repeat endings ("SOES"; Others 204 with its passes in Others 206, key measure).

constexpr int32_t kEndingSize = 24;
constexpr int32_t kOlderEndingSize = 28;
constexpr int kMostPasses = 256;
const std::initializer_list<MovedBit> kEndingBits = {{0x2000, RepeatEndingTraits::kHidden}, {0x0001, 0x0001}};
constexpr uint16_t kEndingOwnBit = 0x0400;

struct EndingLayout {
    // The base size already includes room for one pass number: the passes start at byte 22 of 24,
    // or at byte 26 of 28 in the older layout.
    int32_t base;
    int countWord;
    int passesAt;
};
EndingLayout EndingLayoutOf(const RecordCall& call) {
    return call.version >= kRepeatWordsVersion ? EndingLayout{kEndingSize, 10, 22}
                                               : EndingLayout{kOlderEndingSize, 12, 26};
}
// Only passes after the first add to the size. With three passes the current layout needs 24 + 4 =
// 28 bytes; with none or one it needs 24.
int32_t EndingSize(const EndingLayout& layout, size_t passes) {
    return layout.base + 2 * static_cast<int32_t>(passes > 1 ? passes - 1 : 0);
}

bool LoadEnding(RecordCall& call) {
    const EndingLayout layout = EndingLayoutOf(call);
    RepeatEndingStart ending;
    const auto measure = static_cast<uint16_t>(call.K(0));
    const bool found = ending.Load(measure);
    const std::vector<int16_t> passes = found ? RepeatEndingStart::LoadPassNumbers(measure) : std::vector<int16_t>();
    // For a measure without an ending the pass list is empty, so the base size is reported before
    // the call fails.
    const int32_t size = EndingSize(layout, passes.size());
    call.ReportSize(size);
    if (!found)
        return false;
    if (!call.buffer)
        return true;
    if (!call.Holds(size))
        return false;
    const int16_t* w = ending.words;
    if (call.version >= kRepeatWordsVersion) {
        // The current layout leaves out record word 6: buffer words 6 to 9 are record words 7 to
        // 10, which makes room for the pass count in word 10. SaveEnding applies the same shift
        // backwards.
        for (int i = 0; i <= 5; ++i)
            call.SetW(i, w[i]);
        for (int i = 6; i <= 9; ++i)
            call.SetW(i, w[i + 1]);
    } else {
        const uint16_t flags = ending.Flags();
        const int kind = ending.GetMode();
        uint16_t older = static_cast<uint16_t>(ToOlderBits(flags, kEndingBits) | (flags & kEndingOwnBit));
        if (kind == 2)
            older |= kSecondModeTwo;
        else if (kind == 4)
            older |= kFirstModeBoth;
        call.SetW(0, 0);
        for (int i = 1; i <= 4; ++i)
            call.SetW(i, w[i]);
        // In these two modes the ending has no target to report, so word 1 is cleared after the
        // copy.
        if (kind == 0 || kind == 5)
            call.SetW(1, 0);
        call.SetW(5, static_cast<int16_t>(older));
        call.SetW(6, 0);
        for (int i = 7; i <= 10; ++i)
            call.SetW(i, w[i]);
        call.SetW(11, 0);
    }
    call.SetW(layout.countWord, static_cast<int16_t>(passes.size()));
    // passesAt is a byte offset, so half of it is the word index: the first pass goes to word 11,
    // or to word 13 in the older layout.
    for (size_t i = 0; i < passes.size(); ++i)
        call.SetW(layout.passesAt / 2 + static_cast<int>(i), passes[i]);
    return true;
}

bool SaveEnding(RecordCall& call) {
    const EndingLayout layout = EndingLayoutOf(call);
    const auto measure = static_cast<uint16_t>(call.K(0));
    // The base must fit before the count can be read, as the count lies inside it. The full size
    // is checked once the count is known.
    if (measure == 0 || !call.buffer || !call.Holds(layout.base))
        return false;
    const int count = call.W(layout.countWord);
    // The count comes from the caller, so it is limited to 0 to 256 before it enters the size
    // calculation. A count of 3 in the current layout then requires 28 bytes.
    if (count < 0 || count > kMostPasses || !call.Holds(EndingSize(layout, static_cast<size_t>(count))))
        return false;
    std::vector<int16_t> passes;
    for (int i = 0; i < count; ++i)
        passes.push_back(call.W(layout.passesAt / 2 + i));
    RepeatEndingStart::SavePassNumbers(measure, passes);
    RepeatEndingStart ending;
    // Loading first keeps the words that the layouts don't carry, such as record word 6, for an
    // ending that already exists.
    ending.Load(measure);
    int16_t* w = ending.words;
    if (call.version >= kRepeatWordsVersion) {
        for (int i = 0; i <= 5; ++i)
            w[i] = call.W(i);
        for (int i = 6; i <= 9; ++i)
            w[i + 1] = call.W(i);
        return ending.Save(measure);
    }
    for (int i = 1; i <= 4; ++i)
        w[i] = call.W(i);
    for (int i = 7; i <= 10; ++i)
        w[i] = call.W(i);
    const auto older = static_cast<uint16_t>(call.W(5));
    // 0x1000 alone gives mode 2, and neither form gives mode 1. Both first-mode bits win over it:
    // they give mode 4 and unset the target in word 1, which is why this follows the copying of
    // the words.
    int kind = (older & kSecondModeTwo) ? 2 : 1;
    if ((older & kFirstModeBoth) == kFirstModeBoth) {
        kind = 4;
        w[1] = kUnsetTarget;
    }
    const uint16_t flags = FromOlderBits(ending.Flags(), older, kEndingBits);
    w[RepeatEndingStart::kFlagWord] = static_cast<int16_t>((flags & ~kJumpModeMask) | (kind << kJumpModeShift));
    return ending.Save(measure);
}

bool CreateEnding(RecordCall& call) {
    return call.K(1) <= 0 && call.K(0) != 0 && SaveEnding(call);
}

// The pass numbers live in a record of their own, so they are removed too, but only after the
// ending itself was deleted. A failed delete leaves them in place.
bool DeleteEnding(RecordCall& call) {
    const auto measure = static_cast<uint16_t>(call.K(0));
    if (!RepeatEndingStart::Delete(measure))
        return false;
    DeleteOtherRecords(OtherTag::RepeatEndingPasses, measure);
    return true;
}

constexpr RecordHandler kEndingHandler{
    LoadEnding,
    SaveEnding,
    CreateEnding,
    DeleteEnding,
    [](RecordCall& call) { return StepRepeatMeasure<RepeatEndingStart, false>(call, LoadEnding); },
    [](RecordCall& call) { return StepRepeatMeasure<RepeatEndingStart, true>(call, LoadEnding); },
};

} // namespace

// The returned pointer refers to a constant table that lives as long as the program, so the caller
// must not free it. A null result means that none of these handlers deals with the code. Two codes
// may share one table, as both assignment codes do.
const RecordHandler* FindExpressionHandler(uint32_t code) {
    switch (code) {
    case RecordCode::SODT:
        return &kTextDefinitionHandler;
    case RecordCode::otDO:
        return &kShapeDefinitionHandler;
    case RecordCode::O3DO:
        return &kCountedShapeDefinitionHandler;
    case RecordCode::otDY:
    case RecordCode::SODY:
        return &kAssignmentHandler;
    case RecordCode::edED:
        return &kEntryExpressionHandler;
    case RecordCode::SOMC:
        return &kCategoryHandler;
    case RecordCode::otRU:
    case RecordCode::SORU:
        return &kTextRepeatHandler;
    case RecordCode::O2BR:
        return &kBackRepeatHandler;
    case RecordCode::SOES:
        return &kEndingHandler;
    default:
        return nullptr;
    }
}
