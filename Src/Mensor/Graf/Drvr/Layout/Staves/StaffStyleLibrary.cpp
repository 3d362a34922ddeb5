/*
 * Carries staff styles between documents as packets. A style goes out as its definition, then its
 * font name, its text blocks and its notehead rows, each only when the style sets it, and
 * ReadStaffStylesSection takes them back in that same order. The mask bits inside the definition
 * tell the reader which text blocks to expect, so writer and reader must change together. While
 * reading, file.current holds the packet not yet used, and each step leaves it on the next one.
 * Record numbers of the source document mean nothing in the target, so fonts are mapped by name
 * and text blocks and noteheads are stored anew.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleLibrary.h"

#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/ScoreFiles/ExprDefLib.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <iterator>

namespace {

// The style's names: the mask bit that says it sets one, and the field of its text block.
struct StyleNameField {
    uint16_t mask;
    // A member pointer, so that one loop can write or read both names.
    int16_t StaffSpecData::*block;
};
// The order is part of the file layout: WriteStaffStyle emits the text blocks in it and
// ReadStaffStylesSection expects them in it.
constexpr StyleNameField kStyleNames[] = {{StyleMask2::FullName, &StaffSpecData::fullName},
                                          {StyleMask2::AbbrvName, &StaffSpecData::abbrvName}};

// Ties the section to its writer and reader in the StartUp round of resets.
const GlobalReset staffStyleSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::StaffStyles, OtherTag::StaffStyle, WriteStaffStylesSection,
                               ReadStaffStylesSection);
    },
    ResetRound::StartUp);

// A notehead table's characters of a row in the order a row's packet carries them.
constexpr uint32_t NoteShapes::*kNoteShapeClasses[] = {&NoteShapes::breve, &NoteShapes::whole, &NoteShapes::half,
                                                       &NoteShapes::quarter};
// The loops below index this table by character up to kCharacters, so the two sizes must agree.
static_assert(std::size(kNoteShapeClasses) == NoteShapeStyleLib::kCharacters);
// The closing flag of a notehead table travels as a row of its own: no characters, the last value 1.
constexpr uint32_t kFlagRow[NoteShapeStyleLib::kCharacters] = {0, 0, 0, 1};

// True only when every character matches kFlagRow: 0, 0, 0, 1 is the flag, while 0, 0, 5, 1 is an
// ordinary row.
bool IsFlagRow(const NoteShapeStyleLib& row) {
    for (int cls = 0; cls < NoteShapeStyleLib::kCharacters; ++cls)
        if (row.Character(cls) != kFlagRow[cls])
            return false;
    return true;
}

// The rows of the style's notehead table up to its last one that holds a character, then the flag's row when set.
int WriteNoteShapeRows(LIBFILE& file, int16_t number) {
    NoteShapesList table;
    if (!table.Load(DetailTag::ShapeNotesStyle, static_cast<uint16_t>(number), false))
        return 0;
    int rows = 0;
    // Finds the end of the used part. If rows 0 and 4 alone hold characters, rows becomes 5 and
    // the empty rows 1 to 3 are written too, because a row's place in the sequence is its only
    // index.
    for (int row = 0; row < table.GetSize(); ++row)
        for (int cls = 0; cls < NoteShapeStyleLib::kCharacters; ++cls)
            if (table.At(row).*kNoteShapeClasses[cls] != 0)
                rows = row + 1;
    NoteShapeStyleLib packet;
    packet.cmper1 = static_cast<uint16_t>(number);
    for (int row = 0; row < rows; ++row) {
        for (int cls = 0; cls < NoteShapeStyleLib::kCharacters; ++cls)
            packet.SetCharacter(cls, table.At(row).*kNoteShapeClasses[cls]);
        if (int error = packet.Write(file))
            return error;
    }
    // The flag's row comes last and is written even when no other row was, so a table with nothing
    // but its flag still travels.
    if (!table.flag)
        return 0;
    for (int cls = 0; cls < NoteShapeStyleLib::kCharacters; ++cls)
        packet.SetCharacter(cls, kFlagRow[cls]);
    return packet.Write(file);
}

// Steps from number to the next existing style; number stays unchanged when there is none.
bool NextStaffStyle(uint16_t& number) {
    StaffStyle style;
    auto id = static_cast<int16_t>(number);
    if (!style.LoadNext(id, kLoadEveryStyle))
        return false;
    number = static_cast<uint16_t>(id);
    return true;
}

// The flags derived from the staves a style is assigned to are not among what it sets.
bool StaffStylesEqual(uint16_t a, uint16_t b) {
    const auto first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
    const StaffStyle x(first);
    StaffStyle y(second);
    // Only the local copy y takes the flags over, so they cannot count as a difference and the
    // stored style is not touched.
    y.sfflag = x.sfflag;
    return StaffStyle::Exists(first) && StaffStyle::Exists(second) && !x.DiffersFrom(first, second, y);
}

void EraseStaffStyle(uint16_t number) {
    StaffStyle::Delete(static_cast<int16_t>(number));
}

// The shared duplicate search reaches styles through these three functions, which convert its
// unsigned numbers to the signed ids StaffStyle takes.
constexpr DefinitionFoldKind kStaffStyleFold{OtherTag::StaffStyle, false, NextStaffStyle, StaffStylesEqual,
                                             EraseStaffStyle};

} // namespace

bool FoldStaffStyle(uint16_t source, uint16_t& number) {
    return FoldDuplicateDefinition(kStaffStyleFold, source, number);
}

// Every step after the definition runs only while error is 0, so the first failure ends the output
// and is returned. With names false the definition still carries its name bits although no text
// blocks follow; a section must therefore be written with names true, since its reader expects a
// block for each bit.
int WriteStaffStyle(LIBFILE& file, int16_t number, bool names) {
    const StaffStyle style(number);
    STAFFSTYLELIB definition;
    static_assert(sizeof(StaffStyleData) == kStaffStyleRecordBytes);
    definition.number = static_cast<uint16_t>(number);
    // Only the StaffStyleData part of the style is stored; the assertion above keeps this copy
    // within both buffers.
    std::memcpy(definition.style.data(), static_cast<const StaffStyleData*>(&style), kStaffStyleRecordBytes);
    int error = definition.Write(file);
    if (error == 0 && (style.mask1 & StyleMask1::OwnFont) != 0)
        error = WriteFontPacket(file, style.spec.mfont);
    for (const StyleNameField& name : kStyleNames)
        if (error == 0 && names && (style.mask2 & name.mask) != 0)
            error = WriteTextBlockPacket(file, static_cast<uint16_t>(style.spec.*name.block));
    if (error == 0 && (style.mask3 & StyleMask3::ShapeNotes) != 0)
        error = WriteNoteShapeRows(file, number);
    return error;
}

StaffStyle StyleOfPacket(const StaffStyleGroup& packet) {
    StaffStyle style;
    std::memcpy(static_cast<StaffStyleData*>(&style), packet.definition.style.data(), kStaffStyleRecordBytes);
    // When the font cannot be mapped the style gives up its font bit, because mfont would
    // otherwise still be a number from the source document.
    if (packet.hasFont && !MapFontName(packet.font, style.spec.mfont))
        style.mask1 &= static_cast<uint16_t>(~StyleMask1::OwnFont);
    return style;
}

// Clears mask bits only; the values behind them stay in the style but are no longer marked as set.
// The two name position bits go in every case, whatever keepNames says.
void LeaveOwnRecordsToStaff(StaffStyle& style, bool keepNames, const StaffStyleGroup& packet) {
    const uint16_t names = keepNames ? 0 : StyleMask2::FullName | StyleMask2::AbbrvName;
    style.mask2 &= static_cast<uint16_t>(~(names | StyleMask2::FullNamePos | StyleMask2::AbbrvNamePos));
    if (packet.noteShapes.empty())
        style.mask3 &= static_cast<uint16_t>(~StyleMask3::ShapeNotes);
}

void SaveNoteShapesOfPacket(const StaffStyleGroup& packet, int16_t number) {
    if (packet.noteShapes.empty() || number <= 0)
        return;
    NoteShapesList table;
    if (!table.Load(DetailTag::ShapeNotesStyle, static_cast<uint16_t>(number), false))
        return;
    // Rows are emptied first, so that those beyond the packet's rows do not keep characters from
    // the loaded table.
    for (int row = 0; row < table.GetSize(); ++row)
        table.At(row) = NoteShapes{};
    int row = 0;
    for (const NoteShapeStyleLib& packetRow : packet.noteShapes) {
        // The flag's row is not counted, so it does not shift the rows of characters.
        if (IsFlagRow(packetRow)) {
            table.flag = true;
            continue;
        }
        // Rows beyond the table's size are dropped.
        if (row < table.GetSize())
            for (int cls = 0; cls < NoteShapeStyleLib::kCharacters; ++cls)
                table.At(row).*kNoteShapeClasses[cls] = packetRow.Character(cls);
        ++row;
    }
    table.Save(DetailTag::ShapeNotesStyle, static_cast<uint16_t>(number));
}

int WriteStaffStylesSection(LIBFILE& file) {
    StaffStyle style;
    // LoadNext moves id on to the style it loads, so starting from 0 visits the styles in turn.
    for (int16_t id = 0; style.LoadNext(id, kLoadEveryStyle);)
        if (int error = WriteStaffStyle(file, id, true))
            return error;
    // The null packet marks the end of the section; without it the reader reports the library as
    // unreadable.
    return NULLPACKET().Write(file);
}

int ReadStaffStylesSection(LIBFILE& file) {
    while (const auto* definition = dynamic_cast<const STAFFSTYLELIB*>(file.current.get())) {
        StaffStyleGroup group;
        // Copied before the next read, since definition points into the packet that file.current
        // is about to give up.
        group.definition = *definition;
        int error = ReadNextPacket(file);
        // The font packet is recognised by its type, not by the style's font bit, so a style
        // without one simply goes on to its names.
        if (const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get()); error == 0 && font) {
            group.hasFont = true;
            group.font = *font;
            error = ReadNextPacket(file);
        }
        if (error != 0)
            return error;
        StaffStyle style = StyleOfPacket(group);
        // Each name the style sets follows as its text block; a style that names no block sets no name.
        for (const StyleNameField& name : kStyleNames) {
            if ((style.mask2 & name.mask) == 0)
                continue;
            const auto* block = dynamic_cast<const TEXTBLOCKLIB*>(file.current.get());
            if (!block)
                return MensorError::LibraryUnreadable;
            // A block number of 0 means the source style had no text, yet its packet is still in
            // the file and is read past below. If nothing is stored, the name bit is cleared so
            // that the style does not set an empty name.
            const int16_t stored = style.spec.*name.block != 0 ? static_cast<int16_t>(StoreTextBlock(*block)) : 0;
            style.spec.*name.block = stored;
            if (stored == 0)
                style.mask2 &= static_cast<uint16_t>(~name.mask);
            if (int error = ReadNextPacket(file))
                return error;
        }
        while (TakeNoteShapeRow(file, group))
            if (int error = ReadNextPacket(file))
                return error;
        // Names are kept because the style now points to text blocks of this document.
        LeaveOwnRecordsToStaff(style, true, group);
        const int16_t number = StaffStyle::GetFreeId();
        if (number <= 0 || !style.Save(number))
            return MensorError::RecordRefused;
        // Needs the id the style was just saved under, as the notehead table is stored by that
        // number.
        SaveNoteShapesOfPacket(group, number);
    }
    // The loop stops at the first packet that is not a style definition; only the null packet is a
    // proper end.
    return CurrentPacketType(file) == LibPacketType::Null ? 0 : MensorError::LibraryUnreadable;
}
