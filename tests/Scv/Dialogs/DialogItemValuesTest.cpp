// Small values in dialog items: MIDI offsets, hexadecimal and decimal numbers, times, characters and throttling.

#include "Scv/Dialogs/DialogItemValues.h"

#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include "DialogTestSupport.h"

#include <thread>

using DialogItemValuesTest = DialogFrameworkTest;

// Writes a text into one edit control of the dialog from DialogFrameworkTest and reads it back
// through the typed getters, or writes through a typed setter and checks the resulting text. Most
// steps reuse that control, so each write replaces the value of the step before. The last test
// also depends on real time passing between updates.
TEST_F(DialogItemValuesTest, MidiNumbersReadWithTheirOffsetsAndClamps) {
    struct Case {
        const char16_t* text;
        int byteOneBased;
        int minusOneNone;
        int minusOne;
        int pitchBend;
    };
    // One text goes through four readings. Below 1 the first gives 127, the second -1 for none and
    // the third 0; above 128 all three stop at 127. The pitch bend adds 8192 and clamps to
    // 0..16383: "300" gives 8492, "-9000" gives 0 and "9000" gives 16383.
    const Case cases[] = {
        {u"1", 0, 0, 0, 8193},         {u"128", 127, 127, 127, 8320},   {u"129", 127, 127, 127, 8321},
        {u"300", 127, 127, 127, 8492}, {u"", 127, -1, 0, 8192},         {u"0", 127, -1, 0, 8192},
        {u"-9000", 127, -1, 0, 0},     {u"8191", 127, 127, 127, 16383}, {u"9000", 127, 127, 127, 16383},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, kEdit, c.text);
        EXPECT_EQ(GetDlgItemByteOneBased(dialog, kEdit), c.byteOneBased);
        EXPECT_EQ(GetDlgItemMinusOne7(dialog, kEdit, true), c.minusOneNone);
        EXPECT_EQ(GetDlgItemMinusOne7(dialog, kEdit, false), c.minusOne);
        EXPECT_EQ(GetDlgItemPitchBend(dialog, kEdit), c.pitchBend);
    }
    // The setter takes the offset off again: 0 - 8192 is shown as -8192.
    SetDlgItemPitchBend(dialog, kEdit, 0);
    EXPECT_EQ(GetDlgItemShort(dialog, kEdit), -8192);
}

TEST_F(DialogItemValuesTest, HexadecimalAndDecimalTexts) {
    SetDlgItemHex(dialog, kEdit, 255, 4);
    char text[40];
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "$00FF");
    struct Case {
        const char* text;
        long value;
    };
    // A bad hexadecimal digit discards the whole number, so "$1G" is 0 and not 1, whereas a
    // decimal number ends at the first blank after its digits, so "12 34" is 12.
    for (Case c : {Case{"0x1f", 31}, Case{"$1G", 0}, Case{" -12", -12}, Case{"$00FF", 255}, Case{"12 34", 12}}) {
        SetDlgItemTextA(dialog, kEdit, c.text);
        EXPECT_EQ(GetDlgItemHexOrDecimal(dialog, kEdit), c.value) << c.text;
    }
    bool clean = false;
    EXPECT_EQ(ParseSignedDecimal(" 42 ", clean, false), 42);
    EXPECT_TRUE(clean);
    // With the last argument false a minus sign is refused and the value is 0. With true, "-3x"
    // still yields -3, but clean turns false for the trailing x. Blanks around a number leave
    // clean true.
    EXPECT_EQ(ParseSignedDecimal("-3", clean, false), 0);
    EXPECT_FALSE(clean);
    EXPECT_EQ(ParseSignedDecimal("-3x", clean, true), -3);
    EXPECT_FALSE(clean);
    SetLocaleDecimalSeparator(',');
    // Up to three decimals are allowed but trailing zeros are dropped, and the reader must accept
    // the same comma that the writer used.
    SetDlgItemDouble(dialog, kEdit, 2.5, 3);
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "2,5");
    EXPECT_DOUBLE_EQ(GetDlgItemDouble(dialog, kEdit), 2.5);
    SetDlgItemHundredths(dialog, kEdit, -125);
    EXPECT_EQ(GetDlgItemHundredths(dialog, kEdit), -125);
}

TEST_F(DialogItemValuesTest, TimesCharactersAndCheckStates) {
    SetDlgItemTextA(dialog, kEdit, "1:02:03.5");
    EXPECT_EQ(GetDlgItemTimeMs(dialog, kEdit), 3600000 + 2 * 60000 + 3500);
    // This character lies above 0xFFFF, so the control holds two UTF-16 units that the getter has
    // to join.
    SetDlgItemChar(dialog, kEdit, 0x1D11E);
    EXPECT_EQ(GetDlgItemChar(dialog, kEdit), 0x1D11Eu) << "a surrogate pair is one character";
    SetDlgItemStringId(dialog, kEdit, 100);
    EXPECT_FALSE(IsDlgItemEmpty(dialog, kEdit));
    // String id 0 empties the item rather than leaving the former text.
    SetDlgItemStringId(dialog, kEdit, 0);
    EXPECT_TRUE(IsDlgItemEmpty(dialog, kEdit));
    SetDlgItemCheckState(dialog, 103, CheckState::Indeterminate);
    EXPECT_EQ(GetDlgItemCheckState(dialog, 103), CheckState::Indeterminate);
    EXPECT_EQ(SelectRadioDlgItem(dialog, 111, 110), 111);
    EXPECT_EQ(GetDlgItemCheckState(dialog, 111), CheckState::Checked);
    EXPECT_FALSE(RejectDlgItem(dialog, kEdit, false));
    // Exactly one beep, from the rejection; none of the calls before it may beep.
    EXPECT_EQ(ui->beeps.size(), 1u);
}

TEST_F(DialogItemValuesTest, AThrottledItemIsWrittenAtMostEveryHundredMilliseconds) {
    ThrottledDlgItem item(dialog, kEdit);
    char text[16];
    item.UpdateText("first");
    // Comes within 100 ms of the first update and is held back, so nothing slow may be put between
    // the two calls.
    item.UpdateText("second");
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "first");
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    item.UpdateText("third");
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "third");
    // Without Clear the 7 would follow "third" too closely and be held back as well.
    item.Clear();
    item.UpdateNumber(7);
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "7") << "the first update after Clear always writes";
}
