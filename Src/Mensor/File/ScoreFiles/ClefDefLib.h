#pragma once
// The clef-definition section of library files: the document's table of eighteen clef definitions, the font or
// shape each one draws with, and the clef-dependent key records of the major and minor key formats (their
// attributes, and the accidentals' octaves on each clef). Loading replaces the document's table and those
// records; fonts are mapped by name and shapes folded into equal shapes of the document.

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <array>
#include <cstdint>

class ClefDefListLib : public LIBPACKET {
public:
    ClefDefListLib();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<ClefDefListLib>(*this); }
    // The definitions are swapped as they are read.
    void ByteSwap() override {}

    std::array<ClefDef, kClefCount> definitions{};
};

// The section of the current document's clef definitions, ended by its null packet. 0 or the first write error.
int WriteClefDefinitionsSection(LIBFILE& file);
// With the section's clef-definition packet current: the section read up to its null packet and stored over the
// document's table and records. 0, LibraryUnreadable, RecordRefused or the read error.
int ReadClefDefinitionsSection(LIBFILE& file);
