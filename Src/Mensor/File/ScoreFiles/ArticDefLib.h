#pragma once
// Articulation definitions in library files: the packet of a whole definition (the newest body of 25 words, or the
// 19 words of the four-incident layout from files up to 2011), the one-incident packets of the oldest files, which
// four in a row make one definition, and the articulation section of a library.

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"

#include <cstdint>
#include <vector>

class ArticDefLib : public LIBPACKET {
public:
    ArticDefLib();
    // The definition of that number in the current document (zeros where missing).
    explicit ArticDefLib(int16_t number);
    ArticDefLib(const ArticDefLib&) = default;
    ArticDefLib& operator=(const ArticDefLib&) = default;

    int Read(LIBFILE& file) override;
    // Always the newest body; the reserved words are not written.
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<ArticDefLib>(*this); }
    // The reader swaps as it reads.
    void ByteSwap() override {}
    // Reads the packets after it: the symbols' shapes or font names, mapped into the document; with apply the
    // definition is stored under the first free number, which becomes the packet's number. 0, FontNotMapped or a
    // read error.
    int Apply(LIBFILE& file, bool apply);

    int16_t number = 0;
    ArticDef def;
};

class ArticDefLib_Pre2k7b5 : public LIBPACKET {
public:
    ArticDefLib_Pre2k7b5();
    ArticDefLib_Pre2k7b5(const ArticDefLib_Pre2k7b5&) = default;
    ArticDefLib_Pre2k7b5& operator=(const ArticDefLib_Pre2k7b5&) = default;

    // The number and one incident; a number equal to the last one read counts as its next incident.
    int Read(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<ArticDefLib_Pre2k7b5>(*this); }
    void ByteSwap() override {}
    // Gathers the incident into the file's staging area and reads what follows it (the font names after incidents
    // 0 and 1, the shapes after incident 2); after incident 3, with apply, stores the definition. 0, FontNotMapped,
    // LibraryUnreadable for a shape that cannot be read, or a read error.
    int Apply(LIBFILE& file, bool apply);

    int16_t number = 0;
    int16_t words[6] = {};
};

// The articulation section of a library: every articulation packet up to the section's null packet is read and
// applied; other packets are passed over. The numbers the definitions were stored under go to stored. 0 or the
// first error.
int LoadLibraryArticulations(LIBFILE& file, bool apply, std::vector<int16_t>* stored = nullptr);
// The same from the section's first packet, which is current.
int ReadArticulationsSection(LIBFILE& file, bool apply, std::vector<int16_t>* stored = nullptr);
// One definition and the shape or font-name packets of its symbols.
int WriteArticulation(LIBFILE& file, int16_t number);
// Every definition of the current document, then the null packet.
int WriteLibraryArticulations(LIBFILE& file);

// A definition's packet with the symbols' shapes or font names that followed it in a clip, as read.
struct ArticulationGroup {
    ArticDefLib definition;
    bool hasMainFont = false, hasAltFont = false;
    FONTNAMELIB mainFont, altFont;
    bool hasMainShape = false, hasAltShape = false;
    ShapeGroup mainShape, altShape;
};

// With a definition's packet current: it and the symbols that follow it read; the packet after them is current.
// 0 or the error.
int ReadArticulationGroup(LIBFILE& file, ArticulationGroup& group);
// The definition stored under the first free number with its fonts and shapes mapped into the document, or, when
// the document has an equal definition, that one's number (nothing kept twice). 0 when nothing could be stored.
int16_t StoreArticulation(const ArticulationGroup& group);
