/*
 * Carries text and shape expression definitions, with what they refer to, between a document and
 * library packets; marking categories have only their packets and a group reader here. Writing
 * sends the definition first, then its text block or shape, its executable shape and its remaining
 * records, and the group readers expect that same order. Reading collects a group in memory.
 * Storing then gives the definition, text block and executable shape new numbers, rewrites the
 * references between them and folds the result into an equal definition, so a caller has to go on
 * with the returned number.
 */
#include "Mensor/File/ScoreFiles/ExprDefLib.h"

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>
#include <iterator>

namespace {

constexpr uint16_t kLastTextBlock = 0xFFFF;
// The definition's own words come before this incident; its description starts here and runs to
// the last incident.
constexpr int16_t kDescriptionIncident = 3;

template <class T> int WriteField(LIBFILE& file, const T& value) {
    return file.file.Write(&value, sizeof value);
}

// The count of units that follows a packet's fixed fields; a negative count is a damaged file.
int ReadUnitCount(LIBFILE& file, int16_t& length) {
    if (int error = file.file.Read(&length, sizeof length))
        return error;
    // The count is turned at once and not left to the packet's ByteSwap, because the caller sizes
    // its buffer from it before the packet is swapped.
    if (file.Swapped())
        SwapBytes16(length);
    return length < 0 ? MensorError::LibraryUnreadable : 0;
}

// The body the definitions' and categories' packets share: a number, words of fields, then a count of UTF-16 units
// and the units; a longer text than the packet holds is a damaged file.
template <size_t N>
int ReadNumberedText(LIBFILE& file, int16_t& number, int16_t (&fields)[N], std::u16string& text, size_t maxUnits) {
    int16_t length = 0;
    int error = file.file.Read(&number, sizeof number);
    if (error == 0)
        error = file.file.Read(fields, sizeof fields);
    if (error == 0)
        error = ReadUnitCount(file, length);
    if (error != 0)
        return error;
    // Tested before the text is sized, so a damaged count neither allocates nor reads. The number,
    // fields and units stay in the file's byte order; the packet's Read swaps them afterwards.
    if (static_cast<size_t>(length) > maxUnits)
        return MensorError::LibraryUnreadable;
    text.assign(static_cast<size_t>(length), u'\0');
    return length > 0 ? file.file.Read(text.data(), length * 2) : 0;
}

template <size_t N>
int WriteNumberedText(LIBFILE& file, LIBPACKET& packet, int16_t number, const int16_t (&fields)[N],
                      const std::u16string& text, size_t maxUnits) {
    // A text that is too long is refused before anything is written, so no partial packet is left
    // in the file.
    if (text.size() > maxUnits)
        return MensorError::CannotWrite;
    const auto length = static_cast<int16_t>(text.size());
    // The qualified name calls the base version directly. A plain virtual call would enter the
    // packet's own Write, which called this function, and never end.
    int error = packet.LIBPACKET::Write(file);
    if (error == 0)
        error = WriteField(file, number);
    if (error == 0)
        error = file.file.Write(fields, sizeof fields);
    if (error == 0)
        error = WriteField(file, length);
    if (error == 0 && length > 0)
        error = file.file.Write(text.data(), length * 2);
    return error;
}

// The count of units is not among the arguments: ReadUnitCount has already turned it, and writing
// takes it from the text's size.
template <size_t N> void SwapNumberedText(int16_t& number, int16_t (&fields)[N], std::u16string& text) {
    SwapBytes16(number);
    for (int16_t& field : fields)
        SwapBytes16(field);
    for (char16_t& unit : text)
        unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
}

// The largest count that the int16 length can hold; 32767 units make 65534 bytes, which still fits
// the int passed to the file.
constexpr size_t kMaxUnits = 0x7FFF;

} // namespace

TEXTEXPRLIB::TEXTEXPRLIB() : TEXTEXPRLIB(OtherTag::TextExprDef) {}

// Takes the type so that the shape definition can share this class's body, reading and swapping
// under its own tag.
TEXTEXPRLIB::TEXTEXPRLIB(int16_t type) : LIBPACKET(type, LibPacketForm::OwnLayout) {}

SHAPEEXPRLIB::SHAPEEXPRLIB() : TEXTEXPRLIB(OtherTag::ShapeExprDef) {}

int SHAPEEXPRLIB::Read(LIBFILE& file) {
    const int error = TEXTEXPRLIB::Read(file);
    // The shared reader allows kMaxUnits, so the shorter limit of a shape's description is tested
    // once the text is in. A read error is passed on unchanged.
    return error == 0 && description.size() > kMaxDescription ? MensorError::LibraryUnreadable : error;
}

int TEXTEXPRLIB::Read(LIBFILE& file) {
    const int error = ReadNumberedText(file, number, fields, description, kMaxUnits);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int TEXTEXPRLIB::Write(LIBFILE& file) {
    return WriteNumberedText(file, *this, number, fields, description, kMaxUnits);
}

void TEXTEXPRLIB::ByteSwap() {
    SwapNumberedText(number, fields, description);
}

MARKINGCATEGORYLIB::MARKINGCATEGORYLIB() : LIBPACKET(OtherTag::MarkingCategory, LibPacketForm::OwnLayout) {}

int MARKINGCATEGORYLIB::Read(LIBFILE& file) {
    const int error = ReadNumberedText(file, number, fields, name, kMaxName);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int MARKINGCATEGORYLIB::Write(LIBFILE& file) {
    return WriteNumberedText(file, *this, number, fields, name, kMaxName);
}

void MARKINGCATEGORYLIB::ByteSwap() {
    SwapNumberedText(number, fields, name);
}

// Expects the category's packet to be current and group.fonts to be empty, since fonts already
// there would count towards the limit. On success the first packet that does not belong to the
// group is left current for the caller.
int ReadMarkingCategoryGroup(LIBFILE& file, MarkingCategoryGroup& group) {
    const auto* packet = dynamic_cast<const MARKINGCATEGORYLIB*>(file.current.get());
    if (!packet)
        return MensorError::LibraryUnreadable;
    // Copied before ReadNextPacket, because packet points into file.current, which the next read
    // replaces.
    group.category = *packet;
    int error = ReadNextPacket(file);
    // A font name for each of its fonts at most.
    while (error == 0 && group.fonts.size() < std::size(MARKINGCATEGORYLIB::kFontFields))
        if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get())) {
            group.fonts.push_back(*font);
            error = ReadNextPacket(file);
        } else {
            break;
        }
    return error;
}

EXECSHAPELIB::EXECSHAPELIB() : LIBPACKET(OtherTag::ExecShape, LibPacketForm::OwnLayout) {}

int EXECSHAPELIB::Read(LIBFILE& file) {
    int error = file.file.Read(&number, sizeof number);
    if (error == 0)
        error = file.file.Read(words, sizeof words);
    if (error == 0 && file.Swapped())
        ByteSwap();
    return error;
}

int EXECSHAPELIB::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteField(file, number);
    if (error == 0)
        error = file.file.Write(words, sizeof words);
    return error;
}

// The words are the image of an EXECSHAPEREC, copied in and out with memcpy by the functions
// below, and are reversed one 16-bit word at a time.
void EXECSHAPELIB::ByteSwap() {
    SwapBytes16(number);
    for (int16_t& word : words)
        SwapBytes16(word);
}

TEXTBLOCKLIB::TEXTBLOCKLIB() : LIBPACKET(OtherTag::TextBlock, LibPacketForm::OwnLayout) {}

int TEXTBLOCKLIB::Read(LIBFILE& file) {
    int16_t length = 0;
    int error = file.file.Read(&cmper, sizeof cmper);
    if (error == 0)
        error = file.file.Read(words, sizeof words);
    if (error == 0)
        error = ReadUnitCount(file, length);
    if (error != 0)
        return error;
    // This text is 8-bit, so the length is a count of bytes and is not doubled as for the UTF-16
    // descriptions.
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && (error = file.file.Read(bytes.data(), length)) != 0)
        return error;
    // The length counts the terminator; a text without one is cut at the first NUL, or taken whole.
    text.assign(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
    if (file.Swapped())
        ByteSwap();
    return 0;
}

int TEXTBLOCKLIB::Write(LIBFILE& file) {
    // The terminator is counted too, so the longest text has 32766 bytes and is written with the
    // length 32767, the most an int16 holds.
    if (text.size() >= 0x7FFF)
        return MensorError::CannotWrite;
    // "abc" is written with the length 4, its terminator included; an empty text is written as
    // length 0 with no bytes, not even a terminator.
    const auto length = static_cast<int16_t>(text.empty() ? 0 : text.size() + 1);
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = WriteField(file, cmper);
    if (error == 0)
        error = file.file.Write(words, sizeof words);
    if (error == 0)
        error = WriteField(file, length);
    if (error == 0 && length > 0)
        error = file.file.Write(text.c_str(), length);
    return error;
}

void TEXTBLOCKLIB::ByteSwap() {
    SwapBytes16(cmper);
    for (int16_t& word : words)
        SwapBytes16(word);
}

// Gathers the block's record and the text it points to into one packet. The text is found by tag
// and number together; when the number is 0 or no text is found, the packet goes out with an empty
// text.
int WriteTextBlockPacket(LIBFILE& file, uint16_t number) {
    TEXTBLOCKLIB block;
    block.cmper = number;
    LoadOtherWords(OtherTag::TextBlock, number, block.words, TEXTBLOCKLIB::kWords);
    const int16_t textNumber = block.words[OldWord::TextBlock::Text];
    const auto tag = static_cast<uint16_t>(block.words[OldWord::TextBlock::TextTag]);
    if (const char* text = textNumber != 0 ? GetTextBytes(tag, static_cast<uint16_t>(textNumber)) : nullptr)
        block.text = text;
    return block.Write(file);
}

// Stores the text first and then the block that refers to it, both under numbers of this document,
// and returns the block's number or 0 when no number is free.
uint16_t StoreTextBlock(const TEXTBLOCKLIB& packet) {
    int16_t words[TEXTBLOCKLIB::kWords];
    std::memcpy(words, packet.words, sizeof words);
    const auto tag = static_cast<uint16_t>(words[OldWord::TextBlock::TextTag]);
    const std::string& text = packet.text;
    uint16_t textNumber = 0;
    // The order of the tests matters: a number is asked for only for a text that can be stored. If
    // any step fails, textNumber ends as 0 and the block is still stored, without a text.
    if (!text.empty() && IsStoredTextTag(tag) && (textNumber = NewTextNumber(tag)) != 0 &&
        !SaveText(tag, textNumber, text.data(), static_cast<int>(text.size())))
        textNumber = 0;
    // The number that came with the packet belongs to the document the library was written from,
    // so it is replaced even when it becomes 0.
    words[OldWord::TextBlock::Text] = static_cast<int16_t>(textNumber);
    const uint16_t block = GetFreeOtherCmper(OtherTag::TextBlock, 1, kLastTextBlock, true);
    if (block == 0) {
        // No block will refer to the text just saved, so it is taken out again.
        if (textNumber != 0)
            DeleteText(tag, textNumber);
        return 0;
    }
    SaveOtherWords(OtherTag::TextBlock, block, words, TEXTBLOCKLIB::kWords);
    return block;
}

namespace {

// The definition of either kind as its packet; its first field (the text block or the shape, which travel after
// it) in first. False when it does not exist.
bool LoadExprDefPacket(int16_t tag, uint16_t number, TEXTEXPRLIB& definition, int16_t& first) {
    int16_t w[kExprDefWords] = {};
    if (!OtherInciExists(tag, number, 0))
        return false;
    LoadOtherWords(tag, number, w, kExprDefWords);
    definition.number = static_cast<int16_t>(number);
    // The first word is kept apart because it is a reference that changes on storing. The fields
    // therefore start at word 1, and word n of the record is fields[n - 1].
    first = w[0];
    std::memcpy(definition.fields, w + 1, sizeof definition.fields);
    // The description: UTF-16 units in the incidents after the definition's, as stored.
    const int incidents = CountOtherIncis(tag, number);
    for (int16_t k = kDescriptionIncident; k < incidents; ++k) {
        char16_t units[kOtherInciWords] = {};
        // Whole incidents are appended, so zero units that fill up the last one stay in the
        // description and its size is a multiple of kOtherInciWords.
        if (LoadOtherInci(tag, number, k, units))
            definition.description.append(units, kOtherInciWords);
    }
    return true;
}

// The definition stored under number with its first field and its description; false when it could not be.
bool SaveExprDefPacket(int16_t tag, uint16_t number, const TEXTEXPRLIB& definition, int16_t first) {
    int16_t w[kExprDefWords] = {};
    w[0] = first;
    std::memcpy(w + 1, definition.fields, sizeof definition.fields);
    // Saved before the description, whose incidents are appended after those already there. A
    // false result further down leaves the definition partly stored, and the callers then delete
    // it.
    SaveOtherWords(tag, number, w, kExprDefWords);
    std::u16string description = definition.description;
    // Rounded up to whole incidents and filled with zeros: a single unit takes a full incident, an
    // exact multiple gains nothing, and an empty description adds no incident.
    description.resize((description.size() + kOtherInciWords - 1) / kOtherInciWords * kOtherInciWords, u'\0');
    for (size_t at = 0; at < description.size(); at += kOtherInciWords)
        if (AppendOtherInci(tag, number, description.data() + at) < 0)
            return false;
    return true;
}

// The executable shape the definition plays, when it plays one: its record, its shape and its samples.
int WriteExecShapePackets(LIBFILE& file, const TEXTEXPRLIB& definition) {
    const auto flags = static_cast<uint16_t>(definition.fields[kExprDefFlagWord - 1]);
    const auto number = static_cast<uint16_t>(definition.fields[kExprDefValueWord - 1]);
    EXECSHAPEREC record;
    // A definition without the flag, with the value 0 or with a number that has no record writes
    // nothing, and this counts as success.
    if ((flags & kExprDefExecutesShape) == 0 || number == 0 || !LoadExecShapeRec(record, number))
        return 0;
    EXECSHAPELIB packet;
    packet.number = static_cast<int16_t>(number);
    std::memcpy(packet.words, &record, sizeof packet.words);
    int error = packet.Write(file);
    if (error == 0)
        error = WriteShapePackets(file, record.shapeID);
    // The samples are filed under the number of the executable shape, not under that of the shape
    // it uses, and go only when the record's flag announces them.
    if (error == 0 && (record.flag & EXECSHAPEREC::kHasSampleList))
        error = WriteOthersRecord(file, OtherTag::SampleList, number);
    return error;
}

// With an executable shape's packet current: it, its shape and its samples read; otherwise nothing is read.
int ReadExecShapeGroup(LIBFILE& file, bool& has, ExecShapeGroup& group) {
    const auto* packet = dynamic_cast<const EXECSHAPELIB*>(file.current.get());
    if (!packet)
        return 0;
    // Tells the storing functions that the definition's value has to be redirected to a new
    // executable shape; without it they keep the value as read.
    has = true;
    group.record = *packet;
    int error = ReadNextPacket(file);
    if (error == 0 && CurrentPacketType(file) == OtherTag::Shape) {
        group.hasShape = true;
        error = ReadShapeGroup(file, group.shape);
    }
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::SampleList, group.samples);
    return error;
}

// The executable shape stored under a new number with its shape (an equal one of the document, or a new one) and
// its samples; the definition plays it. False when it could not be stored.
bool StoreExecShape(const ExecShapeGroup& group, TEXTEXPRLIB& definition) {
    EXECSHAPEREC record;
    std::memcpy(&record, group.record.words, sizeof record);
    const uint16_t number = GetFreeExecShapeNumber();
    const uint16_t shape = group.hasShape ? StoreShapeGroup(group.shape) : 0;
    // Number 0 means that none is free. A shape that came with the group must also have been
    // stored, while a group without one goes on with shapeID 0.
    if (number == 0 || (group.hasShape && shape == 0))
        return false;
    record.shapeID = static_cast<int16_t>(shape);
    // Both records are removed when either fails, since a half-stored pair would occupy the number
    // with no definition using it.
    if (!SaveExecShapeRec(record, number) || !StoreOtherRun(OtherTag::SampleList, number, group.samples)) {
        DeleteExecShapeRec(number);
        DeleteOtherRecords(OtherTag::SampleList, number);
        return false;
    }
    // Set last, so that on failure the definition still has the value it came with.
    definition.fields[kExprDefValueWord - 1] = static_cast<int16_t>(number);
    return true;
}

} // namespace

int WriteTextExpressionPackets(LIBFILE& file, uint16_t number) {
    TEXTEXPRLIB definition;
    int16_t block = 0;
    // A number without a definition writes no packets and is no error, so the result 0 does not
    // prove that something was written.
    if (!LoadExprDefPacket(OtherTag::TextExprDef, number, definition, block))
        return 0;
    int error = definition.Write(file);
    const auto blockNumber = static_cast<uint16_t>(block);
    // Block number 0 means that the definition has no text block; the reader then finds the next
    // kind of packet and leaves hasBlock false.
    if (error == 0 && blockNumber != 0)
        error = WriteTextBlockPacket(file, blockNumber);
    if (error == 0)
        error = WriteExecShapePackets(file, definition);
    // Whatever enclosure and playback records the definition keeps go with it, so that an equal definition in
    // the receiving document is recognised as equal.
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::TextExprEnclosure, number);
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::TextExprPlayback, number);
    return error;
}

int WriteShapeExpressionPackets(LIBFILE& file, uint16_t number) {
    SHAPEEXPRLIB definition;
    int16_t shape = 0;
    if (!LoadExprDefPacket(OtherTag::ShapeExprDef, number, definition, shape))
        return 0;
    // Cut to the limit because SHAPEEXPRLIB::Read refuses a longer description, which would make
    // the library unreadable.
    if (definition.description.size() > SHAPEEXPRLIB::kMaxDescription)
        definition.description.resize(SHAPEEXPRLIB::kMaxDescription);
    int error = definition.Write(file);
    if (error == 0)
        error = WriteShapePackets(file, shape);
    if (error == 0)
        error = WriteExecShapePackets(file, definition);
    if (error == 0)
        error = WriteOthersRecord(file, OtherTag::ShapeExprPlayback, number);
    return error;
}

// Each optional part is recognised by the type of the current packet, so the parts must be tried
// in the order in which WriteShapeExpressionPackets sends them.
int ReadShapeExpressionGroup(LIBFILE& file, ShapeExpressionGroup& group) {
    const auto* packet = dynamic_cast<const SHAPEEXPRLIB*>(file.current.get());
    if (!packet)
        return MensorError::LibraryUnreadable;
    group.definition = *packet;
    int error = ReadNextPacket(file);
    if (error == 0 && CurrentPacketType(file) == OtherTag::Shape) {
        group.hasShape = true;
        error = ReadShapeGroup(file, group.shape);
    }
    if (error == 0)
        error = ReadExecShapeGroup(file, group.hasExecShape, group.execShape);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::ShapeExprPlayback, group.playback);
    return error;
}

uint16_t StoreShapeExpression(const ShapeExpressionGroup& group) {
    const uint16_t number = FirstFreeShapeExprNumber();
    if (number == 0)
        return 0;
    // The shape comes first because the definition's first word needs its number in this document.
    // A shape that was sent but cannot be stored ends the whole store.
    const uint16_t shape = group.hasShape ? StoreShapeGroup(group.shape) : 0;
    if (group.hasShape && shape == 0)
        return 0;
    // A copy, because StoreExecShape writes the new number into its fields while the group stays
    // as it was read.
    SHAPEEXPRLIB definition = group.definition;
    if (group.hasExecShape && !StoreExecShape(group.execShape, definition))
        return 0;
    // An equal definition of the document keeps its own executable shape: the new one goes with the new definition.
    const auto removeNew = [&] {
        DeleteShapeExprDefinition(number);
        if (group.hasExecShape) {
            // Taken from the changed copy, not from group.definition, whose value is still the
            // number used in the library.
            const auto exec = static_cast<uint16_t>(definition.fields[kExprDefValueWord - 1]);
            DeleteExecShapeRec(exec);
            DeleteOtherRecords(OtherTag::SampleList, exec);
        }
    };
    if (!SaveExprDefPacket(OtherTag::ShapeExprDef, number, definition, static_cast<int16_t>(shape)) ||
        !StoreOtherRun(OtherTag::ShapeExprPlayback, number, group.playback)) {
        removeNew();
        return 0;
    }
    // kept goes in as the new number and may come back as that of an equal definition, so the
    // return value can differ from number.
    uint16_t kept = number;
    FoldShapeExprDef(static_cast<uint16_t>(group.definition.number), kept);
    return kept;
}

// Expects a definition packet to be current. The cast also accepts a SHAPEEXPRLIB, which derives
// from TEXTEXPRLIB, so the caller must tell the two kinds apart by packet type beforehand.
int ReadTextExpressionGroup(LIBFILE& file, TextExpressionGroup& group) {
    const auto* packet = dynamic_cast<const TEXTEXPRLIB*>(file.current.get());
    if (!packet)
        return MensorError::LibraryUnreadable;
    group.definition = *packet;
    int error = ReadNextPacket(file);
    if (error == 0)
        if (const auto* block = dynamic_cast<const TEXTBLOCKLIB*>(file.current.get())) {
            group.hasBlock = true;
            group.block = *block;
            error = ReadNextPacket(file);
        }
    if (error == 0)
        error = ReadExecShapeGroup(file, group.hasExecShape, group.execShape);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::TextExprEnclosure, group.enclosure);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::TextExprPlayback, group.playback);
    return error;
}

uint16_t StoreTextExpression(const TextExpressionGroup& group) {
    const uint16_t number = FirstFreeTextExprNumber();
    if (number == 0)
        return 0;
    int16_t block = 0;
    // Without a block the definition is stored with 0 as its first word; with one, a failure to
    // store it ends the call before anything else is saved.
    if (group.hasBlock && (block = static_cast<int16_t>(StoreTextBlock(group.block))) == 0)
        return 0;
    TEXTEXPRLIB definition = group.definition;
    if (group.hasExecShape && !StoreExecShape(group.execShape, definition)) {
        // No definition refers to the block yet, so it must be deleted by itself here; after the
        // definition is saved, deleting that is enough.
        if (block != 0)
            DeleteTextBlock(static_cast<uint16_t>(block));
        return 0;
    }
    // Deleting the definition takes its text block and executable shape with it.
    if (!SaveExprDefPacket(OtherTag::TextExprDef, number, definition, block) ||
        !StoreOtherRun(OtherTag::TextExprEnclosure, number, group.enclosure) ||
        !StoreOtherRun(OtherTag::TextExprPlayback, number, group.playback)) {
        DeleteTextExprDefinition(number);
        return 0;
    }
    uint16_t kept = number;
    // The number from the library is passed as the source beside the new one, and the fold may
    // change kept to an equal definition already in the document.
    FoldTextExprDef(static_cast<uint16_t>(group.definition.number), kept);
    return kept;
}

namespace {

bool NextTextExprDefNumber(uint16_t& number) {
    return NextOtherDefinitionNumber(OtherTag::TextExprDef, number);
}
bool NextShapeExprDefNumber(uint16_t& number) {
    return NextOtherDefinitionNumber(OtherTag::ShapeExprDef, number);
}
// A shape definition goes with the executable shape it runs; the shape it draws may be another's too and stays.
void DeleteShapeExprDefWithExecShape(uint16_t number) {
    int16_t words[kOtherInciWords] = {};
    // The flag and value are read before the definition is deleted, as they are the only way here
    // to its executable shape. These are indexes into the whole record, so they lack the - 1 used
    // with fields.
    if (LoadOtherInci(OtherTag::ShapeExprDef, number, 0, words) &&
        (static_cast<uint16_t>(words[kExprDefFlagWord]) & kExprDefExecutesShape) != 0) {
        const auto exec = static_cast<uint16_t>(words[kExprDefValueWord]);
        DeleteExecShapeRec(exec);
        DeleteOtherRecords(OtherTag::SampleList, exec);
    }
    DeleteShapeExprDefinition(number);
}

} // namespace

bool FoldTextExprDef(uint16_t source, uint16_t& number) {
    static constexpr DefinitionFoldKind kKind{OtherTag::TextExprDef, true, NextTextExprDefNumber, TextExprDefsEqual,
                                              DeleteTextExprDefinition};
    return FoldDuplicateDefinition(kKind, source, number);
}

// The deletion given here also removes the executable shape. With the plain
// DeleteShapeExprDefinition, folding away a duplicate would leave its executable shape and samples
// behind.
bool FoldShapeExprDef(uint16_t source, uint16_t& number) {
    static constexpr DefinitionFoldKind kKind{OtherTag::ShapeExprDef, false, NextShapeExprDefNumber, ShapeExprDefsEqual,
                                              DeleteShapeExprDefWithExecShape};
    return FoldDuplicateDefinition(kKind, source, number);
}
