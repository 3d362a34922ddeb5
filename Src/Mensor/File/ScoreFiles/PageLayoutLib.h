#pragma once
// Library sections that replace a setting of the document instead of adding beside it: the spacing layout (the
// duration allotments with the music-spacing options) and the page format of the score and of the parts. The
// packets of those options have fixed bodies of typed fields.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>
#include <memory>

namespace LibPacketType {
inline constexpr int16_t PageFormatTail = 9010;
inline constexpr int16_t SpacingOptions = 9039;
inline constexpr int16_t PageFormat = 9040;
inline constexpr int16_t PartsPageFormat = 9072;
} // namespace LibPacketType

// Spacing packets of files before this version lack the grace-note distance, the allotment space and the grace
// positioning.
inline constexpr uint32_t kFirstFullSpacingPacketVersion = 0x0A000004;
// The allotment space an older spacing packet gives.
inline constexpr int16_t kOlderPacketAllotmentSpace = 84;

// The music-spacing options: seven words, four 32-bit values (the third the ratio in ten-thousandths), two words.
class LAYOPTLIB : public LIBPACKET {
public:
    LAYOPTLIB() : LIBPACKET(LibPacketType::SpacingOptions, LibPacketForm::OwnLayout) {}
    // An older packet takes the current document's grace distance and positioning.
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<LAYOPTLIB>(*this); }
    // Fields are read in the file's order by typed reads.
    void ByteSwap() override {}

    MusicSpacingOptions options;
};

// The fields of a page format a packet carries: the score's form up to word 24.
struct PacketPageFormat {
    static constexpr int kWords = 21;
    int32_t height = 0;
    int32_t width = 0;
    int16_t words[kWords] = {};

    PacketPageFormat();
    int Read(MENSORFILE& file);
    int Write(MENSORFILE& file) const;
    // These fields over a new document's page format.
    ScorePageFormat Format() const;
};

class PAGEFORMATLIB : public LIBPACKET {
public:
    PAGEFORMATLIB() : LIBPACKET(LibPacketType::PageFormat, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override { return format.Read(file.file); }
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<PAGEFORMATLIB>(*this); }
    void ByteSwap() override {}

    PacketPageFormat format;
};

// The parts' page format: a page format, 17 words, two font descriptions and two words.
class EXTRACTPARTSINFOLIB : public LIBPACKET {
public:
    static constexpr int kPartsWords = 17;
    static constexpr int kFonts = 2;
    static constexpr int kFontWords = 3;
    static constexpr int kLastWords = 2;

    EXTRACTPARTSINFOLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<EXTRACTPARTSINFOLIB>(*this); }
    void ByteSwap() override {}
    // The document's form of these fields.
    PartsPageFormat Format() const;

    PacketPageFormat format;
    int16_t partsWords[kPartsWords] = {};
    int16_t fonts[kFonts][kFontWords] = {};
    int16_t lastWords[kLastWords] = {};
};

// Words 25 and 26 of a page format; the third word is read and then cleared.
class PAGEFORMATLIB2 : public LIBPACKET {
public:
    static constexpr int kWords = 3;
    PAGEFORMATLIB2() : LIBPACKET(LibPacketType::PageFormatTail, LibPacketForm::OwnLayout) {}
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<PAGEFORMATLIB2>(*this); }
    void ByteSwap() override {}

    int16_t words[kWords] = {};
};

// The packet of one of these types, or null for another type.
std::unique_ptr<LIBPACKET> MakePageLayoutPacket(int16_t type);

// With the section's first packet current (an allotment or the spacing options): every allotment of the document
// replaced by the section's; its spacing options, when it has them, replace the document's, else the allotment
// table is switched on. 0, RecordRefused, LibraryUnreadable or the read error; nothing is stored when the section
// cannot be read.
int ReadLayoutSection(LIBFILE& file);
// With the section's page-format packet current: the score's page format replaced, then, as the packets follow, the
// parts' page format, the score's words 25-26 and the parts' words 25-26. What was read before a read error is kept
// and the error returned; 0 or LibraryUnreadable for a packet of another kind after them.
int ReadPageFormatSection(LIBFILE& file);
