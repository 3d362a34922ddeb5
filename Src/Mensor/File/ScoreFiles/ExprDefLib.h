#pragma once
// Text expression definitions travelling in clip and library files: the definition's packet (its number and every
// field but its text block), followed by its text block with the block's text, its enclosure and its playback
// records. Storing one gives it, its block and its text new numbers in the document; a definition equal to one the
// document has already is not kept twice.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>
#include <string>
#include <vector>

class TEXTEXPRLIB : public LIBPACKET {
public:
    static constexpr int kFields = 16;

    TEXTEXPRLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<TEXTEXPRLIB>(*this); }
    void ByteSwap() override;

    int16_t number = 0;
    int16_t fields[kFields] = {};
    std::u16string description;
};

// The text block of a definition: its 13 words and its text (UTF-8, without the terminator the file carries).
class TEXTBLOCKLIB : public LIBPACKET {
public:
    static constexpr int kWords = 13;

    TEXTBLOCKLIB();
    int Read(LIBFILE& file) override;
    int Write(LIBFILE& file) override;
    std::unique_ptr<LIBPACKET> Clone() const override { return std::make_unique<TEXTBLOCKLIB>(*this); }
    void ByteSwap() override;

    uint16_t cmper = 0;
    int16_t words[kWords] = {};
    std::string text;
};

// A definition's packet with the group that followed it, as read.
struct TextExpressionGroup {
    TEXTEXPRLIB definition;
    bool hasBlock = false;
    TEXTBLOCKLIB block;
    std::vector<OTLIB> enclosure;
    std::vector<OTLIB> playback;
};

// The text block of that number with its text; 0 or the error.
int WriteTextBlockPacket(LIBFILE& file, uint16_t number);
// The block stored under a new number with its text under a new number of its text tag; the block's number, 0 when
// nothing could be stored.
uint16_t StoreTextBlock(const TEXTBLOCKLIB& packet);
// Writes the definition's packet and its group; nothing for a definition that does not exist. 0 or the error.
int WriteTextExpressionPackets(LIBFILE& file, uint16_t number);
// With a definition's packet current: it and its group read; the packet after the group is current afterwards.
// 0 or the error.
int ReadTextExpressionGroup(LIBFILE& file, TextExpressionGroup& group);
// The definition stored under a new number with its text block and text under new numbers, or, when the document
// has an equal definition, that one's number (nothing kept twice). 0 when nothing could be stored.
uint16_t StoreTextExpression(const TextExpressionGroup& group);
