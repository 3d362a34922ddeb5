// The first page of a score drawn to a PDF through the printer path and to a bitmap of the screen context agree:
// the PDF rendered by pdftoppm and the bitmap differ in few pixels. The bitmaps stay in the test folder as
// page-NAME.png.
#include "PageLayoutFixture.h"

TEST_F(PageLayoutTest, TheFirstPageDrawsTheSameToThePdfKitAndToTheScreenContext) {
    struct Score {
        const char* name;
        void (*build)();
    } scores[] = {
        {"OneStaff",
         [] {
             ScoreBuilder b;
             b.Measures(4).Staff(1);
             for (int16_t m = 1; m <= 4; ++m)
                 b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
         }},
        {"TwoStaves",
         [] {
             ScoreBuilder b;
             b.Measures(12).Staff(1).Staff(2);
             for (int16_t m = 1; m <= 12; ++m) {
                 b.Layer(1, m, 0, {Note(HALF, {64, 112}), Note(QUARTER, {144}), Note(QUARTER, {112})});
                 b.Layer(2, m, 0, {Note(WHOLE, {-112})});
             }
             SetClef(2, 1, kBassClef);
         }},
        {"Quartet",
         [] {
             ScoreBuilder b;
             b.Measures(8).Staff(1).Staff(2).Staff(3).Staff(4);
             for (int16_t m = 1; m <= 8; ++m)
                 for (int16_t s = 1; s <= 4; ++s)
                     b.Layer(s, m, 0, {Note(HALF, {static_cast<int16_t>(16 * (5 - 2 * s))}), Note(HALF, {0})});
             SetClef(3, 1, kAltoClef);
             SetClef(4, 1, kBassClef);
             NameQuartet();
         }},
    };
    for (const Score& score : scores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        score.build();
        RespaceDocument();
        ExpectPdfMatchesScreen(std::string("page-") + score.name);
    }
}
