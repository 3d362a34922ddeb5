/*
 * Writes a document's options as a library section and replaces a document's options from such a
 * section. The fonts and shapes an option names follow it directly, and reading depends on that
 * order: it remembers the option last read and renumbers that one only. Reading first gathers
 * everything up to the null packet in an OptionSection, which keeps tables both as loaded and as
 * they will be stored. Only then are the document's records replaced, upgraded from the file's
 * version and loaded back into the options held in memory.
 */
#include "Mensor/File/ScoreFiles/DocOptionsLib.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/ClefDefLib.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/ScoreFiles/PageLayoutLib.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeLibraryRecords.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int16_t kDefaultFontsTag = OtherTag::OptionBlock24;
constexpr int16_t kMultimeasureRestTag = OtherTag::OptionBlock25;
constexpr int16_t kStemConnectTag = OtherTag::OptionBlock40;
constexpr int16_t kInsertSymbolTag = OtherTag::OptionBlock78;
constexpr int16_t kClefDefsTag = OtherTag::OptionBlock95;
// The records beside the options that the sheet's pages edit: the spacing allotments and the layers.
constexpr int16_t kBesideOptions[] = {OtherTag::DurationAllotment, OtherTag::LayerAttributes};

// Where the option tables name fonts and shapes: a 16-bit number every stride bytes from offset.
struct NumberPlace {
    int16_t tag;
    // Zero for a single place that is read directly at offset; the loops over a table add the
    // stride and would never end with it.
    int stride;
    int offset;
};
// Writing and reading share these places: the fonts found here are sent after their table, and the
// same places are renumbered on loading. WriteTable dereferences the result of FontPlaceOf, so the
// tag of a table packet has to be listed.
constexpr NumberPlace kFontPlaces[] = {{kDefaultFontsTag, static_cast<int>(sizeof(MENSORFONT)), 0},
                                       {kStemConnectTag, static_cast<int>(sizeof(StemConnectEntry)), 0},
                                       {kInsertSymbolTag, static_cast<int>(sizeof(InsertSymbolEntry)),
                                        static_cast<int>(offsetof(InsertSymbolEntry, font))}};
// The multimeasure rest's shape: word 3.
constexpr NumberPlace kShapePlace = {kMultimeasureRestTag, 0, 6};

// Copies the bytes because a byte vector promises no alignment for a 16-bit read. Nothing is
// checked here: the caller makes sure that at + 2 does not pass the end.
int16_t WordAt(const std::vector<unsigned char>& bytes, int at) {
    int16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void SetWordAt(std::vector<unsigned char>& bytes, int at, int16_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The bytes of an option as the document stores it (its incidents one after another).
std::vector<unsigned char> StoredBytes(int16_t tag) {
    std::vector<unsigned char> bytes;
    // Three stored incidents give 36 bytes. An incident that does not load adds nothing, so the
    // ones after it move down; an option without records gives an empty vector.
    const int count = CountOtherIncis(tag, kOptionBlockCmper);
    for (int16_t k = 0; k < count; ++k) {
        unsigned char incident[12] = {};
        if (LoadOtherInci(tag, kOptionBlockCmper, k, incident))
            bytes.insert(bytes.end(), std::begin(incident), std::end(incident));
    }
    return bytes;
}

// The distinct fonts, with a record, that a table names.
std::set<int16_t> FontsOf(const NumberPlace& place, const std::vector<unsigned char>& bytes) {
    // A set, so that a font named by several entries is written once.
    std::set<int16_t> fonts;
    // The bound drops an entry cut off before its font number is complete, and an empty record
    // gives no fonts.
    for (int at = place.offset; at + 2 <= static_cast<int>(bytes.size()); at += place.stride)
        if (const int16_t font = WordAt(bytes, at); font != 0 && FontNameExists(font))
            fonts.insert(font);
    return fonts;
}

int WriteFonts(LIBFILE& file, const std::set<int16_t>& fonts) {
    for (int16_t font : fonts)
        if (int error = WriteFontPacket(file, font))
            return error;
    return 0;
}

const NumberPlace* FontPlaceOf(int16_t tag) {
    for (const NumberPlace& place : kFontPlaces)
        if (place.tag == tag)
            return &place;
    return nullptr;
}

// The definitions come from GetClefDef rather than from the record's bytes, so the table is
// written without looking whether a record exists.
int WriteClefTable(LIBFILE& file) {
    ClefDefListLib list;
    for (int i = 0; i < kClefCount; ++i)
        list.definitions[i] = GetClefDef(i);
    int error = list.Write(file);
    std::set<int16_t> fonts, shapes;
    for (const ClefDef& definition : list.definitions) {
        // The font number counts only under its flag, as the shape number does below; without the
        // flag it may hold anything and must not bring a packet along. RenumberFont and
        // RenumberShape test the same flags when the table is read.
        if ((definition.flag & ClefDef::kOwnFont) && definition.font.font != 0 && FontNameExists(definition.font.font))
            fonts.insert(definition.font.font);
        if ((definition.flag & ClefDef::kDrawnFromShape) && definition.shapeID != 0)
            shapes.insert(definition.shapeID);
    }
    if (error == 0)
        error = WriteFonts(file, fonts);
    for (int16_t shape : shapes)
        if (error == 0)
            error = WriteShapePackets(file, shape);
    return error;
}

// A table of the document's options in its own packet, with the fonts it names after it.
template <class Packet> int WriteTable(LIBFILE& file) {
    const int16_t tag = Packet().type;
    // An option without a first incident is left out of the section, and a document that loads the
    // section then keeps its own.
    if (!OtherInciExists(tag, kOptionBlockCmper, 0))
        return 0;
    Packet packet;
    const std::vector<unsigned char> bytes = StoredBytes(tag);
    // A record shorter than the table leaves the remaining entries as the packet's constructor set
    // them; a longer one is cut to the table's size.
    std::memcpy(&packet.list, bytes.data(), std::min(sizeof packet.list, bytes.size()));
    const int error = packet.Write(file);
    return error != 0 ? error : WriteFonts(file, FontsOf(*FontPlaceOf(tag), bytes));
}

// An option record with the fonts and shape it names after it.
int WriteOption(LIBFILE& file, int16_t tag) {
    if (tag == kClefDefsTag)
        return WriteClefTable(file);
    if (tag == kStemConnectTag)
        return WriteTable<StemConnectListLib>(file);
    if (tag == kInsertSymbolTag)
        return WriteTable<InsertSymbolInfoListLib>(file);
    if (int error = WriteOthersRecord(file, tag, kOptionBlockCmper))
        return error;
    const std::vector<unsigned char> bytes = StoredBytes(tag);
    if (const NumberPlace* place = FontPlaceOf(tag))
        return WriteFonts(file, FontsOf(*place, bytes));
    // The length is tested before the word is read: the shape number takes bytes 6 and 7, so the
    // record must have at least 8.
    if (tag == kShapePlace.tag && static_cast<int>(bytes.size()) >= kShapePlace.offset + 2)
        return WriteShapePackets(file, WordAt(bytes, kShapePlace.offset));
    return 0;
}

int WriteEveryIncident(LIBFILE& file, int16_t tag) {
    eOtherKey key;
    key.tag = tag;
    // The walk crosses all cmpers and incidents of the tag; the second test ends it if the next
    // key belongs to another tag.
    while (NextOtherInci(key, tag) && key.tag == tag) {
        OTLIB packet(tag, key.cmper);
        if (!LoadOtherInciByKey(key, packet.data))
            continue;
        if (int error = packet.Write(file))
            return error;
    }
    return 0;
}

// An option as the section carries it: the bytes as the library had them, and the document's numbers of the fonts
// and shapes they name.
struct LibraryOptionBytes {
    // Never changed by a renumbering: the tests for a library number read these bytes, while the
    // document's numbers go into working, which is what gets stored.
    std::vector<unsigned char> loaded;
    std::vector<unsigned char> working;
};

struct OptionSection {
    std::map<int16_t, LibraryOptionBytes> options; // by tag, the clef table aside
    // Empty when the section brought no clef table; the document's clefs are then not saved over.
    std::optional<std::array<ClefDef, kClefCount>> loadedClefs;
    std::array<ClefDef, kClefCount> workingClefs{};
    std::map<int16_t, std::vector<OTLIB>> beside;
    std::optional<MusicSpacingOptions> spacing;
    // While it is 0, a font or shape packet finds no place to renumber and changes no option.
    int16_t current = 0; // the option whose fonts and shapes follow
};

bool IsBesideOptions(int16_t tag) {
    return std::find(std::begin(kBesideOptions), std::end(kBesideOptions), tag) != std::end(kBesideOptions);
}

// Makes the option current and creates its entry if there is none. Having an entry means that the
// document's record of this tag will be deleted and replaced, so it is called only for options
// whose bytes follow at once.
LibraryOptionBytes& StartOption(OptionSection& section, int16_t tag) {
    section.current = tag;
    return section.options[tag];
}

void TakeTable(OptionSection& section, int16_t tag, const void* table, size_t size) {
    LibraryOptionBytes& block = StartOption(section, tag);
    const auto* bytes = static_cast<const unsigned char*>(table);
    block.loaded.assign(bytes, bytes + size);
    block.working = block.loaded;
}

// Every place of the current option that named the library's font takes the document's number; each test reads
// the table as the library had it, so one renumbering never feeds another.
void RenumberFont(OptionSection& section, int16_t from, int16_t to) {
    if (section.current == kClefDefsTag && section.loadedClefs) {
        for (int i = 0; i < kClefCount; ++i)
            if (((*section.loadedClefs)[i].flag & ClefDef::kOwnFont) && (*section.loadedClefs)[i].font.font == from)
                section.workingClefs[i].font.font = to;
        return;
    }
    const NumberPlace* place = FontPlaceOf(section.current);
    const auto found = section.options.find(section.current);
    if (!place || found == section.options.end())
        return;
    LibraryOptionBytes& block = found->second;
    // If one packet maps font 5 to 7 and the next maps 7 to 9, an entry loaded as 5 ends as 7,
    // because the second pass still reads 5 in loaded. Testing working instead would carry it on
    // to 9.
    for (int at = place->offset; at + 2 <= static_cast<int>(block.loaded.size()); at += place->stride)
        if (WordAt(block.loaded, at) == from)
            SetWordAt(block.working, at, to);
}

// Shape numbers are compared unsigned although the records hold them as signed words: shape 40000
// is stored as -25536 and matches only after the cast.
void RenumberShape(OptionSection& section, uint16_t from, uint16_t to) {
    if (section.current == kClefDefsTag && section.loadedClefs) {
        for (int i = 0; i < kClefCount; ++i)
            if (((*section.loadedClefs)[i].flag & ClefDef::kDrawnFromShape) &&
                static_cast<uint16_t>((*section.loadedClefs)[i].shapeID) == from)
                section.workingClefs[i].shapeID = static_cast<int16_t>(to);
        return;
    }
    const auto found = section.options.find(kShapePlace.tag);
    if (section.current != kShapePlace.tag || found == section.options.end() ||
        static_cast<int>(found->second.loaded.size()) < kShapePlace.offset + 2)
        return;
    if (static_cast<uint16_t>(WordAt(found->second.loaded, kShapePlace.offset)) == from)
        SetWordAt(found->second.working, kShapePlace.offset, static_cast<int16_t>(to));
}

int TakeFont(LIBFILE& file, OptionSection& section) {
    const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    int16_t font = 0;
    if (!packet || !MapFontName(*packet, font))
        return MensorError::RecordRefused;
    // The packet belongs to file.current, so its number is used before ReadNextPacket moves on.
    RenumberFont(section, packet->font, font);
    return ReadNextPacket(file);
}

int TakeShape(LIBFILE& file, OptionSection& section) {
    uint16_t libraryShape = 0, shape = 0;
    if (int error = ReadAndStoreShapeGroup(file, libraryShape, shape))
        return error;
    // No ReadNextPacket follows, unlike in TakeFont: the section loop relies on the group reader
    // leaving the packet after the group as the current one.
    RenumberShape(section, libraryShape, shape);
    return 0;
}

// Takes the current packet into the section and moves to the next. Fonts and shapes are recognised
// first by type since they belong to the option before them; a packet that fits no case ends the
// load with LibraryUnreadable.
int TakePacket(LIBFILE& file, OptionSection& section) {
    const LIBPACKET* packet = file.current.get();
    if (packet->type == LibPacketType::FontName)
        return TakeFont(file, section);
    if (packet->type == OtherTag::Shape)
        return TakeShape(file, section);
    if (const auto* clefs = dynamic_cast<const ClefDefListLib*>(packet)) {
        // Set directly rather than through StartOption, which would create an empty entry in
        // options and so have the stored clef record deleted as an ordinary option.
        section.current = kClefDefsTag;
        section.loadedClefs = clefs->definitions;
        section.workingClefs = clefs->definitions;
    } else if (const auto* stems = dynamic_cast<const StemConnectListLib*>(packet))
        TakeTable(section, kStemConnectTag, &stems->list, sizeof stems->list);
    else if (const auto* symbols = dynamic_cast<const InsertSymbolInfoListLib*>(packet))
        TakeTable(section, kInsertSymbolTag, &symbols->list, sizeof symbols->list);
    else if (const auto* other = dynamic_cast<const OTLIB*>(packet); other && IsBesideOptions(other->type))
        section.beside[other->type].push_back(*other);
    else if (other && IsDocumentOptionTag(other->type) && other->cmper == kOptionBlockCmper) {
        // A run of one option's incidents; a new tag starts a new option.
        LibraryOptionBytes& block =
            other->type == section.current ? section.options[other->type] : StartOption(section, other->type);
        // Incidents are appended in file order, 12 bytes each. Copying loaded over working again
        // loses no renumbering, because the option's fonts and shape come only after its last
        // incident.
        block.loaded.insert(block.loaded.end(), std::begin(other->data), std::end(other->data));
        block.working = block.loaded;
    } else if (const auto* spacing = dynamic_cast<const LAYOPTLIB*>(packet))
        section.spacing = spacing->options;
    else
        return MensorError::LibraryUnreadable;
    return ReadNextPacket(file);
}

bool StoreOptionSection(const OptionSection& section) {
    // The options the document holds only in memory go to its records first, so that reloading them loses none.
    SaveDocumentOptions();
    for (const auto& [tag, block] : section.options) {
        // Deleted first so that no incidents of a longer old record remain behind a shorter new
        // one.
        DeleteOtherRecords(tag, kOptionBlockCmper);
        if (!block.working.empty())
            SaveOtherMultiInci(tag, kOptionBlockCmper, 0, block.working.data(), static_cast<int>(block.working.size()));
    }
    if (section.loadedClefs && !ClefDefs::Save(section.workingClefs.data(), kClefCount))
        return false;
    // Only tags that the section contained are cleared; the document keeps its allotments or
    // layers when the library brought none. Appending in file order keeps the order of the
    // incidents.
    for (const auto& [tag, incidents] : section.beside) {
        DeleteAllOthersOfTag(tag);
        for (const OTLIB& incident : incidents)
            if (AppendOtherInci(tag, incident.cmper, incident.data) < 0)
                return false;
    }
    LoadDocumentOptions();
    // The spacing options in their own packet stand for their option record.
    if (section.spacing) {
        // Set after LoadDocumentOptions, which would otherwise overwrite it from the records, and
        // saved at once so that the later reload finds it.
        GetDocOptions().musicSpacing = *section.spacing;
        SaveDocumentOptions();
    }
    return true;
}

} // namespace

// Characters are 32 bits wide among 16-bit fields, so the table has to be swapped field by field
// and not as a run of words.
template <> void StemConnectListLib::ByteSwap() {
    for (StemConnectEntry& entry : list.entries) {
        SwapBytes16(entry.font);
        SwapBytes32(entry.character);
        for (int16_t& value : entry.values)
            SwapBytes16(value);
    }
}

template <> void InsertSymbolInfoListLib::ByteSwap() {
    for (InsertSymbolEntry& entry : list.entries) {
        for (int16_t& value : entry.values)
            SwapBytes16(value);
        SwapBytes16(entry.font.font);
        SwapBytes16(entry.font.size);
        SwapBytes16(entry.font.efx);
        SwapBytes32(entry.character);
    }
}

// Null for every other tag, the clef table's included.
std::unique_ptr<LIBPACKET> MakeOptionTablePacket(int16_t type) {
    if (type == kStemConnectTag)
        return std::make_unique<StemConnectListLib>();
    if (type == kInsertSymbolTag)
        return std::make_unique<InsertSymbolInfoListLib>();
    return nullptr;
}

int WriteDocumentOptionsSection(LIBFILE& file) {
    // The writers below read mostly from the stored records, so changes held only in memory must
    // reach them first.
    SaveDocumentOptions();
    int error = 0;
    // Counts through the tags, which relies on the option blocks being numbered in one run;
    // WriteOption picks the form for each.
    for (int16_t tag = OtherTag::OptionBlock01; error == 0 && tag <= OtherTag::OptionBlock99; ++tag)
        error = WriteOption(file, tag);
    for (int16_t tag : kBesideOptions)
        if (error == 0)
            error = WriteEveryIncident(file, tag);
    // The null packet is what ends the reading loop, so it is written even when the document had
    // no options to send.
    return error != 0 ? error : NULLPACKET().Write(file);
}

// Expects the section's first packet to be current already and leaves the closing null packet
// current. An error while gathering returns before any option record is replaced.
int ReadDocumentOptionsSection(LIBFILE& file) {
    OptionSection section;
    int error = 0;
    while (error == 0 && CurrentPacketType(file) != LibPacketType::Null)
        error = TakePacket(file, section);
    if (error != 0)
        return error;
    if (!StoreOptionSection(section))
        return MensorError::RecordRefused;
    // The option records of an older layout, once stored: each record's conversion, then the option group's.
    for (const auto& [tag, block] : section.options)
        UpgradeLibraryItemRecord(file.Version(), tag, kOptionBlockCmper);
    UpgradeLibraryOptionGroup(file.Version(), LibraryKind::DocumentOptions,
                              [&section](int16_t tag) { return section.options.count(tag) != 0; });
    // Loaded a second time because the upgrades work on the stored records, after
    // StoreOptionSection had filled the options in memory.
    LoadDocumentOptions();
    return 0;
}
