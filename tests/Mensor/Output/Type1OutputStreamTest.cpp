// The Type 1 font program writer: both encryptions against vectors of the format's algorithm, and the charstring
// number encoding at the limits of its one-, two- and five-byte forms, writing every value.

#include "Mensor/Output/Type1OutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the font writer into a string and checks the exact bytes that come out. The writer's
// callback appends to the string beside it through the object's own address, so a Collected has to
// stay where it was built. Charstrings are read back through two layers: the hex digits under the
// eexec key, then the bytes between RD and ND under the charstring key. Both keys change with each
// byte, so decoding must begin at a layer's first byte.
struct Collected {
    std::string bytes;
    Type1OutputStream writer{[this](const char* data, int32_t count) {
        bytes.append(data, static_cast<size_t>(count));
        return true;
    }};
};

// The plain bytes of an eexec section written as hexadecimal digits.
std::vector<uint8_t> DecryptHex(const std::string& hex) {
    std::vector<uint8_t> plain;
    uint16_t key = kEexecKey;
    // Type1Decrypt moves the key on at each byte; a single digit left at the end is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        plain.push_back(Type1Decrypt(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)), key));
    return plain;
}

// The charstring the writer built, as the plain bytes it encrypted.
std::vector<uint8_t> CharStringOf(Collected& out) {
    out.writer.WriteCharString("a");
    out.writer.Flush();
    const std::vector<uint8_t> entry = DecryptHex(out.bytes);
    const std::string text(entry.begin(), entry.end());
    // The first RD stands before the encrypted bytes and the last ND after them, so a chance match
    // inside the binary part does no harm.
    const size_t start = text.find("RD ") + 3, end = text.rfind(" ND");
    std::vector<uint8_t> plain;
    uint16_t key = kCharStringKey;
    for (size_t i = start; i < end; ++i)
        plain.push_back(Type1Decrypt(entry[i], key));
    out.bytes.clear();
    return plain;
}

TEST(Type1OutputStreamTest, EexecBytesAreEncryptedAsUpperCaseHexDigits) {
    Collected out;
    out.writer.SetMode(Type1Mode::Eexec);
    out.writer.PutString("Scorvo");
    ASSERT_TRUE(out.writer.Flush());
    // The high byte of the starting key 55665 (0xD971) masks the first letter: 0x53 ^ 0xD9 = 0x8A.
    EXPECT_EQ(out.bytes, "8A41CCB44A5D");
}

TEST(Type1OutputStreamTest, CharStringsStartFromTheirKeyEachTime) {
    Collected out;
    for (int round = 0; round < 2; ++round) {
        out.writer.SetMode(Type1Mode::CharString);
        for (int i = 0; i < 4; ++i)
            out.writer.PutByte(0);
        EXPECT_EQ(out.writer.CharStringLength(), 4) << "a new glyph program starts with an empty buffer";
        out.writer.WriteCharString("a");
    }
    ASSERT_TRUE(out.writer.Flush());
    // The eexec key runs on across both entries, so they are decoded in one pass; only the
    // charstring key starts again.
    const std::vector<uint8_t> plain = DecryptHex(out.bytes);
    const std::string text(plain.begin(), plain.end());
    size_t at = 0;
    for (int round = 0; round < 2; ++round) {
        at = text.find("RD ", at);
        ASSERT_NE(at, std::string::npos);
        at += 3;
        // Four zero bytes under key 4330, in each glyph program.
        EXPECT_EQ(
            std::vector<uint8_t>(plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at) + 4),
            (std::vector<uint8_t>{0x10, 0xBF, 0x31, 0x70}));
    }
}

TEST(Type1OutputStreamTest, NumbersTakeTheirFormAtTheLimitsAndEveryValueIsWritten) {
    // One byte holds value + 139, so 107 gives 246. Two bytes hold the distance from 108: 1131
    // leaves 1023 = 3 * 256 + 255, hence 250, 255, and negatives count from 251 instead of 247.
    // Beyond that, 255 leads a big-endian 32-bit value.
    const struct {
        int32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {107, {246}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {1132, {255, 0, 0, 4, 108}},
        {-107, {32}},
        {-108, {251, 0}},
        {-1131, {254, 255}},
        {-1132, {255, 255, 255, 251, 148}},
        {32767, {255, 0, 0, 127, 255}},
        {-32768, {255, 255, 255, 128, 0}},
        {70000, {255, 0, 1, 17, 112}},
    };
    for (const auto& c : cases) {
        Collected out;
        out.writer.SetMode(Type1Mode::CharString);
        out.writer.PutNumber(c.value);
        EXPECT_EQ(CharStringOf(out), c.bytes) << c.value;
    }
}

TEST(Type1OutputStreamTest, RealsAreTruncatedTowardZeroWithoutWrapping) {
    // -1.9 becomes -1, and -1 + 139 = 138; -5e12 is held at the lowest 32-bit integer.
    const std::pair<double, std::vector<uint8_t>> cases[] = {
        {-1.9, {138}},
        {107.99, {246}},
        {40000.5, {255, 0, 0, 156, 64}},
        {-5e12, {255, 128, 0, 0, 0}},
    };
    for (const auto& [value, bytes] : cases) {
        Collected out;
        out.writer.SetMode(Type1Mode::CharString);
        out.writer.PutReal(value);
        EXPECT_EQ(CharStringOf(out), bytes) << value;
    }
}

TEST(Type1OutputStreamTest, BytesGoOutByTheModeAndNowhereInAModeTheFormatDoesNotKnow) {
    Collected out;
    const uint8_t bytes[] = {'S', 'c', 'o', 'r', 'v', 'o'};
    out.writer.PutBytes(bytes, 2);
    // Bytes put in the unknown mode are dropped without moving the eexec key: the digits below
    // equal those of a fresh section.
    out.writer.SetMode(3);
    out.writer.PutBytes(bytes, 6);
    out.writer.PutString("abc", 2);
    out.writer.SetMode(Type1Mode::Eexec);
    out.writer.PutBytes(bytes, 6);
    out.writer.SetMode(Type1Mode::Plain);
    out.writer.PutBytes(nullptr, 4);
    out.writer.PutBytes(bytes + 2, 0);
    ASSERT_TRUE(out.writer.Flush());
    EXPECT_EQ(out.bytes, "Sc8A41CCB44A5D");
}

} // namespace
