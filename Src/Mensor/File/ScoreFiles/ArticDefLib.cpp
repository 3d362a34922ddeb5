/*
 * Moves articulation definitions between library files and the current document. The section
 * reader takes each articulation packet out of the file and calls its Apply, which reads on,
 * consumes the shapes or font names that follow and, with apply set, saves the finished definition
 * under a free number. One-incident packets build theirs up across calls in file.articulations, so
 * they must be read and applied strictly in turn. For clips the work is split:
 * ReadArticulationGroup gathers a definition with its symbols, and StoreArticulation maps the
 * fonts and shapes, saves the result and folds it into an equal definition.
 */
#include "Mensor/File/ScoreFiles/ArticDefLib.h"

#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

// The words of the current layout that a library packet carries (bytes 0-49); the reserved words stay home.
constexpr int kArticDefLibWords = 25;
// The words of the four-incident layout that the packets of 2007-2011 carry, in file order.
constexpr int kNarrowArticWords[] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// Must equal the length of ArticDefLib_Pre2k7b5::words: Apply puts incident n at word 6 * n of the
// staging area.
constexpr int kOldArticIncidentWords = 6;
constexpr uint16_t kLastArticDefNumber = 0xFFFF;

// Lets Read fill a definition word by word, so the start of ArticDef must stay a run of 16-bit
// words in file order.
int16_t* WordsOf(ArticDef& def) {
    return reinterpret_cast<int16_t*>(&def);
}

int FontNotMapped(LIBFILE& file) {
    file.file.lastError = MensorError::FontNotMapped;
    return MensorError::FontNotMapped;
}

// The symbol's shape or font name that follows a definition's packet. 0 or the error.
int ReadSymbolFollower(LIBFILE& file, bool apply, bool isShape, int16_t& shape, int16_t& font) {
    // A missing follower is no error: the current packet stays for the next symbol or for the
    // section loop, which passes over it.
    if (isShape) {
        if (CurrentPacketType(file) != OtherTag::Shape || shape == 0)
            return 0;
        int16_t read = 0;
        int error = 0;
        ReadLibraryShape(file, apply, read, error);
        shape = read;
        // A failed shape leaves the symbol without one; only a broken file stops the section.
        return error == MensorError::RecordRefused ? 0 : error;
    }
    if (CurrentPacketType(file) != LibPacketType::FontName)
        return 0;
    // Reading on replaces file.current, so the name is taken out first and lives in kept until it
    // is mapped. When FontNotMapped is returned, the file already stands behind the name and font
    // has its old value.
    std::unique_ptr<LIBPACKET> kept = file.TakeCurrent();
    if (int error = ReadNextPacket(file))
        return error;
    int16_t mapped = 0;
    if (!MapFontName(static_cast<const FONTNAMELIB&>(*kept), mapped))
        return FontNotMapped(file);
    font = mapped;
    return 0;
}

} // namespace

ArticDefLib::ArticDefLib() : LIBPACKET(OtherTag::ArticDef, LibPacketForm::OwnLayout) {}

ArticDefLib::ArticDefLib(int16_t number) : ArticDefLib() {
    this->number = number;
    def.Load(number);
}

int ArticDefLib::Read(LIBFILE& file) {
    int error = file.file.ReadInt16(number);
    if (error != 0)
        return error;
    if (file.Version() > LibraryVersion::LastNarrowArticulations) {
        int16_t* words = WordsOf(def);
        for (int k = 0; k < kArticDefLibWords && error == 0; ++k)
            error = file.file.ReadInt16(words[k]);
        return error;
    }
    // The old layout has four incidents of six words, 24 in all, of which 19 are in the packet.
    // Words 2 to 4, 12 and 13 are not read and keep what a new ArticDefOld starts with.
    ArticDefOld old;
    for (int word : kNarrowArticWords)
        if ((error = file.file.ReadInt16(old.w[word])) != 0)
            return error;
    // Starts over, so that nothing def held before shows through the conversion.
    def = ArticDef();
    def.FromOld(old, true);
    return 0;
}

int ArticDefLib::Write(LIBFILE& file) {
    int error = LIBPACKET::Write(file);
    if (error == 0)
        error = file.file.Write(&number, sizeof number);
    // 25 words make 50 bytes, exactly what Read takes for the newest versions. The two must change
    // together, or the packets behind this one are read from the wrong place.
    if (error == 0)
        error = file.file.Write(&def, kArticDefLibWords * 2);
    return error;
}

// The caller must own this packet, as ReadArticulationsSection does through TakeCurrent: the first
// read replaces file.current and would otherwise destroy the packet while its own method runs.
int ArticDefLib::Apply(LIBFILE& file, bool apply) {
    if (int error = ReadNextPacket(file))
        return error;
    // The main symbol comes first, as WriteArticulation writes it. Two font names or two shapes in
    // a row are told apart only by this order.
    if (int error =
            ReadSymbolFollower(file, apply, (def.flags2 & ArticDef::kMainIsShape) != 0, def.mainShape, def.fontMain))
        return error;
    if (int error =
            ReadSymbolFollower(file, apply, (def.flags2 & ArticDef::kAltIsShape) != 0, def.flipShape, def.fontAlt))
        return error;
    // Without apply the followers have been read all the same, so the file moves on either way.
    // Saving waits until def holds the document's font and shape numbers instead of the file's.
    if (apply) {
        number = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ArticDef, 1, kLastArticDefNumber, true));
        def.Save(number);
    }
    return 0;
}

ArticDefLib_Pre2k7b5::ArticDefLib_Pre2k7b5() : LIBPACKET(OtherTag::ArticDef, LibPacketForm::OwnLayout) {}

int ArticDefLib_Pre2k7b5::Read(LIBFILE& file) {
    int error = file.file.ReadInt16(number);
    if (error != 0)
        return error;
    ArticDefOldStaging& state = file.articulations;
    // Four packets numbered 5 get the counters 0, 1, 2 and 3; a packet numbered 6 starts again at
    // 0. A negative counter starts a definition even when the number matches, and the counter
    // stops at INT16_MAX instead of overflowing.
    if (number == state.lastNumber && state.counter >= 0) {
        if (state.counter < INT16_MAX)
            ++state.counter;
    } else {
        state.lastNumber = number;
        state.counter = 0;
    }
    for (int16_t& word : words)
        if ((error = file.file.ReadInt16(word)) != 0)
            return error;
    return 0;
}

int ArticDefLib_Pre2k7b5::Apply(LIBFILE& file, bool apply) {
    ArticDefOldStaging& stage = file.articulations;
    // Copied before the next packet is read, because reading another one-incident packet moves
    // lastNumber and counter on. From here on sourceNumber and incident describe this packet.
    stage.sourceNumber = stage.lastNumber;
    stage.incident = stage.counter;
    if (stage.incident == 0) {
        // A new definition starts from zeros, never from the words of the one before.
        std::memset(stage.words, 0, sizeof stage.words);
        stage.mappedMainFont = stage.mappedAltFont = -1;
    }
    // Incident 2, for example, fills words 12 to 17. A fifth packet of the same number has
    // incident 4: its words are dropped here, and the switch below does nothing for it.
    if (stage.incident >= 0 && stage.incident < ArticDefOld::kIncis)
        std::memcpy(stage.words + kOldArticIncidentWords * stage.incident, words, sizeof words);
    if (int error = ReadNextPacket(file))
        return error;
    switch (stage.incident) {
    case 0:
        // The number waits in the staging area until incident 3 saves under it. Incident 0 then
        // goes on to read the main symbol's font name, as incident 1 reads the alternate's.
        stage.newNumber = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ArticDef, 1, kLastArticDefNumber, true));
        [[fallthrough]];
    case 1: {
        FontNameRecord record;
        char name[kFontNameBufferSize];
        int error = 0;
        if (!ReadFontNamePacket(file, record, name, sizeof name, nullptr, error))
            return error;
        FONTNAMELIB font;
        font.record = record;
        std::memcpy(font.name, name, sizeof name);
        int16_t mapped = 0;
        if (!MapFontName(font, mapped))
            return FontNotMapped(file);
        (stage.incident == 0 ? stage.mappedMainFont : stage.mappedAltFont) = mapped;
        break;
    }
    case 2:
        // The document's shape number replaces the file's in the staged words, where FromOld finds
        // it at incident 3. A zero word claims no packet, so a shape packet then stays for the
        // other symbol.
        for (int word : {ArticDefOld::kMainShapeWord, ArticDefOld::kAltShapeWord}) {
            if (CurrentPacketType(file) != OtherTag::Shape || stage.words[word] == 0)
                continue;
            int16_t shape = 0;
            int error = 0;
            // Stricter than for whole packets: a refused shape ends the section with
            // LibraryUnreadable, where ReadSymbolFollower goes on without the shape.
            if (!ReadLibraryShape(file, apply, shape, error))
                return error != 0 && error != MensorError::RecordRefused ? error : MensorError::LibraryUnreadable;
            stage.words[word] = shape;
        }
        break;
    case 3:
        // Only now are the words of all four incidents together. A mapped font still at -1 leaves
        // the number that came with the file's words.
        if (apply) {
            ArticDefOld old;
            std::memcpy(old.w, stage.words, sizeof old.w);
            ArticDef def;
            def.FromOld(old, false);
            // The fonts are the document's fonts of the names the file gave, also for the characters' code points.
            if (stage.mappedMainFont >= 0)
                def.fontMain = stage.mappedMainFont;
            if (stage.mappedAltFont >= 0)
                def.fontAlt = stage.mappedAltFont;
            def.ConvertCharsToUnicode();
            def.Save(stage.newNumber);
            // Of the four packets only this last one receives the new number, and the section
            // reader takes it from there.
            number = stage.newNumber;
        }
        break;
    default:
        break;
    }
    return 0;
}

int ReadArticulationsSection(LIBFILE& file, bool apply, std::vector<int16_t>* stored) {
    file.articulations.StartSection();
    int error = 0;
    // The null packet ends the section and is left current.
    while (error == 0 && file.current && CurrentPacketType(file) != LibPacketType::Null) {
        if (CurrentPacketType(file) != OtherTag::ArticDef) {
            error = ReadNextPacket(file);
            continue;
        }
        std::unique_ptr<LIBPACKET> packet = file.TakeCurrent();
        // Both classes carry the tag OtherTag::ArticDef, so only the object's type tells a whole
        // definition from a single incident.
        if (auto* whole = dynamic_cast<ArticDefLib*>(packet.get())) {
            if ((error = whole->Apply(file, apply)) == 0 && apply && stored)
                stored->push_back(whole->number);
        } else if (auto* part = dynamic_cast<ArticDefLib_Pre2k7b5*>(packet.get())) {
            // Tested before Apply, which reads on and can change the counter: behind the fourth
            // packet of definition 5, the first packet of definition 6 sets it to 0.
            const bool last = file.articulations.counter == ArticDefOld::kIncis - 1;
            if ((error = part->Apply(file, apply)) == 0 && apply && last && stored)
                stored->push_back(part->number);
        }
    }
    return error;
}

int LoadLibraryArticulations(LIBFILE& file, bool apply, std::vector<int16_t>* stored) {
    const int error = ReadNextPacket(file);
    return error != 0 ? error : ReadArticulationsSection(file, apply, stored);
}

int WriteArticulation(LIBFILE& file, int16_t number) {
    ArticDefLib packet(number);
    int error = packet.Write(file);
    const ArticDef& def = packet.def;
    // The packet holds this document's own font and shape numbers. The name or shape written
    // behind it lets a reader replace them with numbers of its document.
    if (error == 0)
        error = def.flags2 & ArticDef::kMainIsShape ? WriteShapePackets(file, def.mainShape)
                                                    : WriteFontPacket(file, def.fontMain);
    if (error == 0)
        error = def.flags2 & ArticDef::kAltIsShape ? WriteShapePackets(file, def.flipShape)
                                                   : WriteFontPacket(file, def.fontAlt);
    return error;
}

int WriteLibraryArticulations(LIBFILE& file) {
    int error = 0;
    int16_t number = 0;
    while (error == 0 && NextArticDefNumber(number))
        error = WriteArticulation(file, number);
    // The null packet is written only when every definition went out without an error.
    return error == 0 ? NULLPACKET().Write(file) : error;
}

namespace {

// One symbol of a clip's definition: its shape, or its font name (none when its font is 0, as the writer does).
int ReadGroupSymbol(LIBFILE& file, bool isShape, int16_t shape, int16_t font, bool& hasShape, ShapeGroup& group,
                    bool& hasFont, FONTNAMELIB& name) {
    if (isShape) {
        // With no shape to read, hasShape stays false without an error, and StoreArticulation
        // later sets the symbol's shape to 0.
        if (shape == 0 || CurrentPacketType(file) != OtherTag::Shape)
            return 0;
        hasShape = true;
        return ReadShapeGroup(file, group);
    }
    const auto* packet = dynamic_cast<const FONTNAMELIB*>(file.current.get());
    if (font == 0 || !packet)
        return 0;
    hasFont = true;
    // Copied before reading on, which replaces the packet that the pointer refers to.
    name = *packet;
    return ReadNextPacket(file);
}

// The definition's words, its symbols' shapes compared by content.
bool SameArticulation(const ArticDef& a, const ArticDef& b) {
    // Shapes 4 and 9 are the same when their contents are; shape 0 equals only another 0.
    const auto sameShape = [](int16_t x, int16_t y) {
        return x == y || (x != 0 && y != 0 && !ShapesDiffer(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
    };
    // Equal flags come first, so that testing a's flags below settles for both definitions whether
    // a symbol is a shape.
    if (a.flags2 != b.flags2)
        return false;
    if ((a.flags2 & ArticDef::kMainIsShape) && !sameShape(a.mainShape, b.mainShape))
        return false;
    if ((a.flags2 & ArticDef::kAltIsShape) && !sameShape(a.flipShape, b.flipShape))
        return false;
    // Works on copies with the shape numbers cleared: they were compared by content above, and for
    // a symbol that is not a shape they do not count. The reserved words are cleared too, because
    // library packets do not carry them.
    ArticDef x = a, y = b;
    x.mainShape = y.mainShape = x.flipShape = y.flipShape = 0;
    std::memset(x.reserved, 0, sizeof x.reserved);
    std::memset(y.reserved, 0, sizeof y.reserved);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

int ReadArticulationGroup(LIBFILE& file, ArticulationGroup& group) {
    const auto* packet = dynamic_cast<const ArticDefLib*>(file.current.get());
    if (!packet)
        return MensorError::LibraryUnreadable;
    group.definition = *packet;
    // Refers to the copy in the group, since the packet itself is gone after the next read.
    const ArticDef& def = group.definition.def;
    int error = ReadNextPacket(file);
    if (error == 0)
        error = ReadGroupSymbol(file, (def.flags2 & ArticDef::kMainIsShape) != 0, def.mainShape, def.fontMain,
                                group.hasMainShape, group.mainShape, group.hasMainFont, group.mainFont);
    if (error == 0)
        error = ReadGroupSymbol(file, (def.flags2 & ArticDef::kAltIsShape) != 0, def.flipShape, def.fontAlt,
                                group.hasAltShape, group.altShape, group.hasAltFont, group.altFont);
    return error;
}

int16_t StoreArticulation(const ArticulationGroup& group) {
    ArticDef def = group.definition.def;
    // The fonts are mapped before any shape is stored, so a font that cannot be mapped returns 0
    // without leaving shapes behind.
    if ((group.hasMainFont && !MapFontName(group.mainFont, def.fontMain)) ||
        (group.hasAltFont && !MapFontName(group.altFont, def.fontAlt)))
        return 0;
    // A shape the clip does not carry leaves the symbol without one.
    if (def.flags2 & ArticDef::kMainIsShape)
        def.mainShape = group.hasMainShape ? static_cast<int16_t>(StoreShapeGroup(group.mainShape)) : int16_t{0};
    if (def.flags2 & ArticDef::kAltIsShape)
        def.flipShape = group.hasAltShape ? static_cast<int16_t>(StoreShapeGroup(group.altShape)) : int16_t{0};
    // The shapes were folded into equal ones, so an equal definition already uses them: nothing is left over.
    const auto number = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ArticDef, 1, kLastArticDefNumber, true));
    // The number is signed here: 0x8000 would become -32768 and is refused like 0.
    if (number <= 0 || !def.Save(number))
        return 0;
    // Goes in as the new definition's number and comes back as the number to use, which is the
    // equal definition's if one was found.
    auto kept = static_cast<uint16_t>(number);
    FoldArticulationDef(static_cast<uint16_t>(group.definition.number), kept);
    return static_cast<int16_t>(kept);
}

bool FoldArticulationDef(uint16_t source, uint16_t& number) {
    // Gives the shared folding code its way to walk, compare and delete articulations. The
    // comparison loads both definitions from the document by number, so a definition must be saved
    // before it can be folded.
    static constexpr DefinitionFoldKind kKind{OtherTag::ArticDef, false,
                                              [](uint16_t& n) {
                                                  auto at = static_cast<int16_t>(n);
                                                  const bool found = NextArticDefNumber(at);
                                                  n = static_cast<uint16_t>(at);
                                                  return found;
                                              },
                                              [](uint16_t a, uint16_t b) {
                                                  return SameArticulation(ArticDef(static_cast<int16_t>(a)),
                                                                          ArticDef(static_cast<int16_t>(b)));
                                              },
                                              [](uint16_t n) { DeleteArticDef(static_cast<int16_t>(n)); }};
    return FoldDuplicateDefinition(kKind, source, number);
}
