// The imploded sections of older score files: streams of the format's own example and of the tests' compressor
// come back byte for byte whatever the input and output blocks; damaged streams give their codes and never read or
// write out of bounds.

#include "Mensor/File/Transport/DclExplode.h"
#include "support/Mensor/File/OlderFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

using Bytes = std::string;

struct DclStream {
    Bytes in;
    size_t at = 0;
    int32_t inputBlock = kDclInputBlock;
    int32_t largestAsked = 0;
    Bytes out;
    int32_t largestGiven = 0;
    int refuseAfter = -1; // calls of the output before it refuses
    int outputs = 0;
};

int Explode(DclStream& run) {
    return ExplodeDcl(
        [](void* context, uint8_t* buffer, int32_t room) {
            DclStream& r = *static_cast<DclStream*>(context);
            r.largestAsked = std::max(r.largestAsked, room);
            int32_t n =
                static_cast<int32_t>(std::min<size_t>({size_t(room), size_t(r.inputBlock), r.in.size() - r.at}));
            std::memcpy(buffer, r.in.data() + r.at, static_cast<size_t>(n));
            r.at += static_cast<size_t>(n);
            return n;
        },
        &run,
        [](void* context, const uint8_t* bytes, int32_t count) {
            DclStream& r = *static_cast<DclStream*>(context);
            r.largestGiven = std::max(r.largestGiven, count);
            r.out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            return r.refuseAfter >= 0 && r.outputs++ >= r.refuseAfter ? 1 : 0;
        },
        &run);
}

Bytes RandomBytes(size_t n, unsigned seed, int alphabet) {
    std::mt19937 random(seed);
    Bytes b(n, '\0');
    for (char& c : b)
        c = static_cast<char>('a' + random() % static_cast<unsigned>(alphabet));
    return b;
}

TEST(DclExplodeTest, TheFormatsOwnExampleGivesItsText) {
    DclStream run;
    run.in = Bytes("\x00\x04\x82\x24\x25\x8f\x80\x7f", 8);
    EXPECT_EQ(Explode(run), kDclEnd);
    EXPECT_EQ(run.out, "AIAIAIAIAIAIA");
}

TEST(DclExplodeTest, CompressedStreamsComeBackByteForByte) {
    std::mt19937 random(7);
    Bytes binary(20000, '\0');
    for (char& c : binary)
        c = static_cast<char>(random());
    const struct {
        const char* what;
        Bytes in;
    } inputs[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"text with repeats", "Scorvo score Scorvo score Scorvo score, score after score"},
        {"a run longer than the longest pair", Bytes(3000, 'q')},
        {"pairs of two bytes", "abXabYabZab"},
        {"few letters", RandomBytes(30000, 3, 4)},
        {"every byte value", binary},
        {"far repeats", RandomBytes(5000, 4, 26) + RandomBytes(5000, 4, 26)},
    };
    for (const auto& input : inputs)
        for (int dictionary : {4, 5, 6})
            for (bool matches : {false, true})
                for (int32_t block : {1, 7, kDclInputBlock}) {
                    DclStream run;
                    run.in = OlderFiles::Implode(input.in, dictionary, matches);
                    run.inputBlock = block;
                    EXPECT_EQ(Explode(run), kDclEnd) << input.what << " " << dictionary;
                    EXPECT_TRUE(run.out == input.in)
                        << input.what << " " << dictionary << " " << matches << " " << block;
                    EXPECT_EQ(run.at, run.in.size()) << input.what;
                    EXPECT_LE(run.largestAsked, kDclInputBlock);
                    EXPECT_LE(run.largestGiven, kDclOutputBlock);
                }
    // Repeats make the stream shorter than what it stands for.
    EXPECT_LT(OlderFiles::Implode(Bytes(3000, 'q')).size(), 100u);
}

TEST(DclExplodeTest, AnOutputThatRefusesStopsTheStream) {
    DclStream run;
    run.in = OlderFiles::Implode(RandomBytes(20000, 5, 8));
    run.refuseAfter = 1;
    EXPECT_EQ(Explode(run), kDclOutputRefused);
    EXPECT_EQ(run.out.size(), 2u * kDclOutputBlock);
}

TEST(DclExplodeTest, DamagedStreamsGiveTheirCodes) {
    const Bytes good = OlderFiles::Implode("abcabcabcabc", 4);
    // A pair first: nothing has been written that it could reach back to.
    Bytes tooFar = Bytes("\x00\x04", 2);
    {
        Bytes after = OlderFiles::Implode("aaaaaa", 4); // a literal then a pair of distance 1
        // The same pair without the literal before it: drop the nine bits of the literal.
        Bytes bits;
        for (size_t i = 2; i < after.size(); ++i)
            for (int b = 0; b < 8; ++b)
                bits += ((static_cast<uint8_t>(after[i]) >> b) & 1) ? '1' : '0';
        bits = bits.substr(9) + Bytes(16, '0');
        for (size_t i = 0; i + 8 <= bits.size(); i += 8) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b)
                byte = static_cast<uint8_t>(byte | ((bits[i + static_cast<size_t>(b)] == '1') << b));
            tooFar += static_cast<char>(byte);
        }
    }
    const struct {
        const char* what;
        Bytes in;
        int code;
    } cases[] = {
        {"no head", "", kDclInputEnded},
        {"literal flag 2", "\x02\x04" + good.substr(2), kDclBadLiteralFlag},
        {"dictionary of 3", Bytes("\x00\x03", 2) + good.substr(2), kDclBadDictionary},
        {"dictionary of 7", Bytes("\x00\x07", 2) + good.substr(2), kDclBadDictionary},
        {"no end code", good.substr(0, good.size() - 2), kDclInputEnded},
        {"a pair before any byte", tooFar, kDclDistanceTooFar},
    };
    for (const auto& c : cases) {
        DclStream run;
        run.in = c.in;
        EXPECT_EQ(Explode(run), c.code) << c.what;
    }
    // Cut anywhere, a stream ends with a failure and what it wrote is the start of its text.
    const Bytes text = RandomBytes(4000, 9, 5);
    const Bytes stream = OlderFiles::Implode(text);
    for (size_t cut = 0; cut + 1 < stream.size(); cut += 3) {
        DclStream run;
        run.in = stream.substr(0, cut);
        EXPECT_NE(Explode(run), kDclEnd) << cut;
        EXPECT_EQ(text.compare(0, run.out.size(), run.out), 0) << cut;
    }
    // What was decoded before the cut is handed over, though it never filled the window.
    DclStream cutShort;
    cutShort.in = stream.substr(0, stream.size() * 3 / 4);
    EXPECT_EQ(Explode(cutShort), kDclInputEnded);
    EXPECT_GT(cutShort.out.size(), text.size() / 2);
}

} // namespace
