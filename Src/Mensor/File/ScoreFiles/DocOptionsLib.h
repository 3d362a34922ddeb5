#pragma once
// The document-options section of library files: every option record of the document (with the fonts its tables
// name by name and the shapes they draw with), the duration allotments and the layer attributes. Loading replaces
// the document's records of each option the library carries; fonts are mapped by name and shapes folded into
// equal shapes of the document.

#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

// An option table in one packet, without a number: the stem connections (128 entries) or the five accidentals
// that text inserts.
template <class Table, int16_t Tag> class OptionTableLib : public LIBPACKET {
public:
    OptionTableLib() : LIBPACKET(Tag, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override {
        const int error = file.file.Read(&list, sizeof list);
        if (error == 0 && file.Swapped())
            ByteSwap();
        return error;
    }
    int Write(LIBFILE& file) override {
        const int error = LIBPACKET::Write(file);
        return error != 0 ? error : file.file.Write(&list, sizeof list);
    }
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<OptionTableLib>(*this); }
    // Each field of each entry reversed.
    void ByteSwap() override;

    Table list{};
};
using StemConnectListLib = OptionTableLib<StemConnectList, OtherTag::OptionBlock40>;
using InsertSymbolInfoListLib = OptionTableLib<InsertSymbolInfoList, OtherTag::OptionBlock78>;
template <> void StemConnectListLib::ByteSwap();
template <> void InsertSymbolInfoListLib::ByteSwap();

// Older files carry those tables as one-incident packets, which are not read.
inline constexpr uint32_t kFirstOptionTableVersion = 0x11000220;
// The packet of those two tables' type, or null for another type.
std::unique_ptr<LIBPACKET> MakeOptionTablePacket(int16_t type);

// The section of the current document's options, ended by its null packet; it begins with the first option
// record. 0 or the first write error.
int WriteDocumentOptionsSection(LIBFILE& file);
// With the section's first packet current: the section read whole up to its null packet, then stored over the
// document's records of the options it carries, and the option variables reloaded. 0, LibraryUnreadable,
// RecordRefused or the read error; nothing is stored when the section cannot be read.
int ReadDocumentOptionsSection(LIBFILE& file);
