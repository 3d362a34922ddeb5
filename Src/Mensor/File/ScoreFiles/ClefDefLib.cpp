/*
 * Carries the document's clef definitions to a library file and back. The writer puts out the
 * definition list, then the fonts and shapes the definitions use, then the key records of formats
 * 0 and 1, and closes with a null packet. The reader gathers the definitions and key records in a
 * ClefSection, translating the library's font and shape numbers to the document's as those packets
 * arrive. Only when the null packet is reached does StoreClefSection replace the clef table and
 * the key records, so a read error leaves both as they were.
 */
#include "Mensor/File/ScoreFiles/ClefDefLib.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/BuiltInTables.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/KeyFormatRecords.h"
#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>
#include <vector>

namespace {

// The standard key formats whose records depend on the clef.
constexpr uint16_t kStandardKeyFormats[] = {0, 1};
// The key attributes' word that holds the symbols' font.
constexpr int kKeyAttribFontWord = 2;

bool IsStandardKeyFormat(uint16_t id) {
    return id == kStandardKeyFormats[0] || id == kStandardKeyFormats[1];
}

// A format without an attributes record writes nothing and counts as success. Otherwise the font
// packet goes directly after the attributes, because TakeKeyAttributes looks for it in the very
// next packet; further on it would be taken for a clef's font.
int WriteKeyAttributes(LIBFILE& file, uint16_t format) {
    OTLIB packet(OtherTag::KeySigAttrib, format);
    if (!LoadOtherInci(OtherTag::KeySigAttrib, format, 0, packet.data))
        return 0;
    int16_t font = 0;
    // Word 2 of the record starts at byte 4.
    std::memcpy(&font, packet.data + 2 * kKeyAttribFontWord, sizeof font);
    const int error = packet.Write(file);
    return error != 0 || !FontNameExists(font) ? error : WriteFontPacket(file, font);
}

// What the section carries, held until it is read whole.
struct ClefSection {
    // Matching is done on the loaded numbers and changes go to the working ones. If library font 5
    // maps to 7 and library font 7 to 9, matching on working numbers would carry a clef from 5 to
    // 7 and then on to 9.
    std::array<ClefDef, kClefCount> loaded{};
    std::array<ClefDef, kClefCount> working{};
    std::vector<OTLIB> attributes;
    std::vector<RECORDLIB> octaves;
};

// A font of the section: the definitions drawn from it (as the library had them) take the document's number.
int TakeClefFont(LIBFILE& file, ClefSection& section) {
    const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    int16_t font = 0;
    if (!packet || !MapFontName(*packet, font))
        return MensorError::RecordRefused;
    // Several definitions may share one font, so the loop does not stop at the first match. The
    // writer repeats the packet for each such definition, and taking it again sets the same
    // numbers.
    for (int i = 0; i < kClefCount; ++i)
        if ((section.loaded[i].flag & ClefDef::kOwnFont) && section.loaded[i].font.font == packet->font)
            section.working[i].font.font = font;
    return ReadNextPacket(file);
}

int TakeClefShape(LIBFILE& file, ClefSection& section) {
    uint16_t libraryShape = 0, shape = 0;
    // The group reader already leaves the packet after the shape current, so unlike the other Take
    // functions this one reads no further packet.
    if (int error = ReadAndStoreShapeGroup(file, libraryShape, shape))
        return error;
    for (int i = 0; i < kClefCount; ++i)
        if ((section.loaded[i].flag & ClefDef::kDrawnFromShape) &&
            static_cast<uint16_t>(section.loaded[i].shapeID) == libraryShape)
            section.working[i].shapeID = static_cast<int16_t>(shape);
    return 0;
}

// The attributes of a standard key format, with the font of their symbols by name after them.
int TakeKeyAttributes(LIBFILE& file, ClefSection& section, const OTLIB& packet) {
    // The packet is copied before the next read, because the reference points into the file's
    // current packet, which that read replaces.
    section.attributes.push_back(packet);
    int error = ReadNextPacket(file);
    // Attributes with no font packet behind them keep the font number they came with.
    if (error != 0 || CurrentPacketType(file) != LibPacketType::FontName)
        return error;
    const auto* font = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    int16_t mapped = 0;
    if (!font || !MapFontName(*font, mapped))
        return MensorError::RecordRefused;
    std::memcpy(section.attributes.back().data + 2 * kKeyAttribFontWord, &mapped, sizeof mapped);
    return ReadNextPacket(file);
}

bool StoreClefSection(const ClefSection& section) {
    // The options the document holds only in memory go to its records first, so that reloading them loses none.
    SaveDocumentOptions();
    if (!ClefDefs::Save(section.working.data(), kClefCount))
        return false;
    // The old records of both formats go even when the section brings none, so the result is a
    // replacement and not a merge. Deleting must come before the appends below, which add
    // incidents behind existing ones.
    for (uint16_t format : kStandardKeyFormats) {
        DeleteOtherRecords(OtherTag::KeySigAttrib, format);
        for (int16_t tag : kKeyFormatDetailTags)
            for (uint16_t clef = 0; clef < kKeySigClefSlots; ++clef)
                if (const int count = CountDetailIncis(tag, format, clef); count > 0)
                    DeleteDetailIncis(tag, format, clef, 0, static_cast<int16_t>(count));
    }
    for (const OTLIB& packet : section.attributes)
        if (AppendOtherInci(packet.type, packet.cmper, packet.data) < 0)
            return false;
    for (const RECORDLIB& packet : section.octaves)
        if (AppendDetailInci(packet.type, packet.cmper1, packet.cmper2, packet.data.data()) < 0)
            return false;
    // The records were changed directly in the stores, so the options in memory are loaded again
    // to agree with them.
    LoadDocumentOptions();
    return true;
}

} // namespace

ClefDefListLib::ClefDefListLib() : LIBPACKET(OtherTag::OptionBlock95, LibPacketForm::OwnLayout) {}

int ClefDefListLib::Read(LIBFILE& file) {
    for (ClefDef& definition : definitions)
        if (int error = definition.Read(file.file))
            return error;
    return 0;
}

int ClefDefListLib::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    for (const ClefDef& definition : definitions)
        if (error == 0)
            error = definition.Write(file.file);
    return error;
}

int WriteClefDefinitionsSection(LIBFILE& file) {
    // The key records below are read from the stores, so options held in memory must reach them
    // first.
    SaveDocumentOptions();
    ClefDefListLib list;
    for (int i = 0; i < kClefCount; ++i)
        list.definitions[i] = GetClefDef(i);
    int error = list.Write(file);
    for (const ClefDef& definition : list.definitions) {
        // A number without a font record has no name to go by and stays as it is.
        if (error == 0 && (definition.flag & ClefDef::kOwnFont) && FontNameExists(definition.font.font))
            error = WriteFontPacket(file, definition.font.font);
        if (error == 0 && (definition.flag & ClefDef::kDrawnFromShape))
            error = WriteShapePackets(file, definition.shapeID);
    }
    for (uint16_t format : kStandardKeyFormats) {
        for (int16_t tag : kKeyFormatDetailTags)
            for (uint16_t clef = 0; error == 0 && clef < kKeySigClefSlots; ++clef)
                error = WriteDetailRun(file, tag, format, clef);
        if (error == 0)
            error = WriteKeyAttributes(file, format);
    }
    return error != 0 ? error : NULLPACKET().Write(file);
}

int ReadClefDefinitionsSection(LIBFILE& file) {
    const auto* list = dynamic_cast<const ClefDefListLib*>(file.current.get());
    if (!list)
        return MensorError::LibraryUnreadable;
    // Both copies are taken before the first ReadNextPacket, which replaces the packet that list
    // points to.
    ClefSection section;
    section.loaded = list->definitions;
    section.working = list->definitions;
    int error = ReadNextPacket(file);
    // Each branch must leave the following packet current when it succeeds, or the loop would
    // handle the same packet again.
    while (error == 0 && CurrentPacketType(file) != LibPacketType::Null) {
        const LIBPACKET* packet = file.current.get();
        const auto* other = dynamic_cast<const OTLIB*>(packet);
        const auto* detail = dynamic_cast<const RECORDLIB*>(packet);
        if (packet->type == LibPacketType::FontName)
            error = TakeClefFont(file, section);
        else if (packet->type == OtherTag::Shape)
            error = TakeClefShape(file, section);
        else if (other && other->type == OtherTag::KeySigAttrib && IsStandardKeyFormat(other->cmper))
            error = TakeKeyAttributes(file, section, *other);
        else if (detail && detail->IsDetails() &&
                 (detail->type == DetailTag::KeyClefOctavesFlat || detail->type == DetailTag::KeyClefOctavesSharp) &&
                 IsStandardKeyFormat(detail->cmper1) && detail->cmper2 < kKeySigClefSlots) {
            section.octaves.push_back(*detail);
            error = ReadNextPacket(file);
        } else
            // Records of other kinds have no place in this section.
            error = ReadNextPacket(file);
    }
    if (error != 0)
        return error;
    return StoreClefSection(section) ? 0 : MensorError::RecordRefused;
}
