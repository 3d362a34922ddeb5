/*
 * Checks saving and loading of byte blocks, strings and zero-terminated arrays that run over
 * several 12-byte incidents of one record. The tests save from a chosen first incident, then load
 * the same range and compare the contents, the returned length or end, and the number of incidents
 * left. The edge cases are sizes around a multiple of 12, short records, small buffers and a
 * missing document.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/OtherMultiInci.h"

namespace {

constexpr int16_t kMultiInciTag = OtherTag::ExpressionOrder;

class OtherMultiInciTest : public DatabaseTest {};

std::vector<unsigned char> ByteRun(int n) {
    std::vector<unsigned char> v(static_cast<size_t>(n));
    // The step of 7 gives 256 different values before the run repeats, so an incident stored in
    // the wrong place shows up in the comparison.
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
    return v;
}

TEST_F(OtherMultiInciTest, BlocksSpanIncidentsWithAZeroPaddedLastOne) {
    struct Case {
        int bytes;
        int16_t first;
        int16_t end;
    };
    // The end is the first incident plus the size divided by 12, rounded up: 70 bytes from 0 need
    // 6 incidents, and 12 bytes from 2 end at 3.
    for (Case c : {Case{70, 0, 6}, Case{1792, 0, 150}, Case{48, 0, 4}, Case{12, 2, 3}}) {
        ClearDocument(document);
        // The old record is longer than any block and filled with 0xFF bytes, so the test notices
        // both incidents that were not deleted and padding that was not cleared.
        for (int16_t i = 0; i < 200; ++i)
            PutOther(kMultiInciTag, 1, i, {-1, -1, -1, -1, -1, -1});
        std::vector<unsigned char> v = ByteRun(c.bytes);
        EXPECT_EQ(SaveOtherMultiInci(kMultiInciTag, 1, c.first, v.data(), c.bytes), c.end) << c.bytes;
        EXPECT_EQ(CountOtherIncis(kMultiInciTag, 1), c.end);
        std::vector<unsigned char> back(static_cast<size_t>(c.bytes));
        EXPECT_EQ(LoadOtherMultiInci(kMultiInciTag, 1, c.first, back.data(), c.bytes), c.bytes);
        EXPECT_EQ(back, v);
        Inci12 last = Other(kMultiInciTag, 1, static_cast<int16_t>(c.end - 1));
        int tail = c.bytes % 12;
        // With 70 bytes the tail is 10, so bytes 10 and 11 must be zero. A full last incident has
        // a tail of 0 and nothing to check.
        for (int b = tail ? tail : 12; b < 12; ++b) {
            EXPECT_EQ(reinterpret_cast<unsigned char*>(last.data())[b], 0);
        }
    }
}

TEST_F(OtherMultiInciTest, ShortRecordsReadAsZerosAndEmptySavesDelete) {
    for (int16_t i = 0; i < 3; ++i)
        PutOther(kMultiInciTag, 2, i, {1, 1, 1, 1, 1, 1});
    // Filled with 0xEE, so the zeros after byte 36 must come from the load.
    std::vector<unsigned char> buffer(70, 0xEE);
    EXPECT_EQ(LoadOtherMultiInci(kMultiInciTag, 2, 0, buffer.data(), 70), 36);
    for (int b = 36; b < 70; ++b)
        EXPECT_EQ(buffer[static_cast<size_t>(b)], 0);
    unsigned char none = 0;
    // An empty save deletes from its first incident on: from 3 there is nothing to delete, from 0
    // the whole record goes.
    EXPECT_EQ(SaveOtherMultiInci(kMultiInciTag, 2, 3, &none, 0), 3);
    EXPECT_EQ(CountOtherIncis(kMultiInciTag, 2), 3);
    EXPECT_EQ(SaveOtherMultiInci(kMultiInciTag, 2, 0, &none, 0), 0);
    EXPECT_EQ(CountOtherIncis(kMultiInciTag, 2), 0);
}

TEST_F(OtherMultiInciTest, StringsAcrossIncidentBoundaries) {
    struct Case {
        int length;
        int16_t first;
    };
    // The terminator takes a place too: 11 characters fill one incident exactly and 12 need a
    // second. The lengths around 768 test the same edge after 64 full incidents.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{11, 0}, Case{12, 0}, Case{13, 1}, Case{767, 0}, Case{768, 0},
                   Case{769, 2}, Case{2000, 0}}) {
        ClearDocument(document);
        std::string text(static_cast<size_t>(c.length), 'x');
        for (int i = 0; i < c.length; ++i)
            text[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
        SaveOtherString(kMultiInciTag, 4, c.first, text.c_str());
        std::vector<char> buffer(static_cast<size_t>(c.length + 1), '?');
        EXPECT_EQ(LoadOtherString(kMultiInciTag, 4, c.first, buffer.data(), c.length + 1), c.length) << c.length;
        EXPECT_EQ(std::string(buffer.data()), text);
        // Without a buffer the call just measures the string.
        EXPECT_EQ(LoadOtherString(kMultiInciTag, 4, c.first, nullptr, 0), c.length);
        ScvString s;
        EXPECT_EQ(LoadOtherScvString(kMultiInciTag, 4, c.first, s), c.length);
        if (c.length > 0) {
            EXPECT_STREQ(s.GetText(), text.c_str());
        }

        std::u16string wide(static_cast<size_t>(c.length), u'\u00E9');
        SaveOtherWString(kMultiInciTag, 5, c.first, wide.c_str());
        std::vector<WCHAR> wbuffer(static_cast<size_t>(c.length + 1), u'?');
        // Lengths are counted in characters here, not in bytes.
        EXPECT_EQ(LoadOtherWString(kMultiInciTag, 5, c.first, wbuffer.data(), c.length + 1), c.length) << c.length;
        EXPECT_EQ(std::u16string(wbuffer.data()), wide);
    }
}

TEST_F(OtherMultiInciTest, TooSmallABufferIsCutAndStaysTerminated) {
    SaveOtherString(kMultiInciTag, 6, 0, "abcdefghijklmnopqrstuvwxyz");
    char small[10];
    // Ten bytes hold nine letters and the terminator, and the result counts the letters.
    int n = LoadOtherString(kMultiInciTag, 6, 0, small, sizeof small);
    EXPECT_EQ(n, 9);
    EXPECT_STREQ(small, "abcdefghi");
}

TEST_F(OtherMultiInciTest, StringStartPastTheRecordLeavesTheStringAlone) {
    SaveOtherString(kMultiInciTag, 7, 0, "abc");
    ScvString s("keep");
    // The text fits in incident 0, so nothing starts at 1.
    EXPECT_EQ(LoadOtherScvString(kMultiInciTag, 7, 1, s), 0);
    EXPECT_STREQ(s.GetText(), "keep");
}

TEST_F(OtherMultiInciTest, NullTerminatedArrays) {
    PutOther(kMultiInciTag, 8, 0, {5, 6, 7, 0, 9, 9});
    int16_t out[10] = {};
    // The limit is reached before the zero, so three values come back unterminated. With room for
    // ten, the result is 4 because the zero is counted, and the nines after it are not.
    EXPECT_EQ(LoadOtherNullTermArray(kMultiInciTag, 8, 0, out, 3), 3);
    EXPECT_EQ(LoadOtherNullTermArray(kMultiInciTag, 8, 0, out, 10), 4);
    EXPECT_EQ(out[3], 0);
    PutOther(kMultiInciTag, 9, 0, {1, 2, 3, 4, 5, 6});
    PutOther(kMultiInciTag, 9, 1, {7, 0});
    // Six values from the first incident plus 7 and the zero from the second.
    EXPECT_EQ(LoadOtherNullTermArray(kMultiInciTag, 9, 0, out, 10), 8);
}

TEST_F(OtherMultiInciTest, WithoutADocumentLoadsAreZeroAndSavesChangeNothing) {
    SetCurrentDocument(0);
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(LoadOtherMultiInci(kMultiInciTag, 1, 0, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LoadOtherString(kMultiInciTag, 1, 0, buffer, 8), 0);
    // The result is still the end the string would have had: four bytes with the terminator, hence
    // one incident.
    EXPECT_EQ(SaveOtherString(kMultiInciTag, 1, 0, "abc"), 1);
}

} // namespace
