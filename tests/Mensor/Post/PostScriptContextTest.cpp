/*
 * Checks what the PostScript context writes for single drawing calls, and what it does when the
 * output fails. Most checks run a few calls through Capture and compare the text, with a bar
 * written between calls so that the output of each can be told apart and silence shows as two bars
 * in a row. The context remembers the pen, gray and dash it last wrote and leaves out what has not
 * changed, so the order of calls inside a capture matters. Colour display and zoom belong to
 * shared state outside the context.
 */
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "PostScriptFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PostScriptNumberTest, NumbersAreRoundedToTheirDecimalsAndLoseTrailingZeros) {
    // Rounding comes before the zeros are removed: 1.00004 becomes 1.0000 and then 1, and 128 /
    // 255 = 0.50196 becomes 0.5020 and then 0.502. A tiny negative value must give 0 without a
    // minus sign.
    struct Case {
        float value;
        int16_t decimals;
        const char* text;
    } cases[] = {{2, 4, "2"},         {0.25f, 4, "0.25"}, {-0.5f, 4, "-0.5"},        {1.00004f, 4, "1"},
                 {2.5f, 4, "2.5"},    {3, 4, "3"},        {0.0625f, 4, "0.0625"},    {-12.1f, 4, "-12.1"},
                 {-0.00001f, 4, "0"}, {12.5f, 6, "12.5"}, {128 / 255.0f, 4, "0.502"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatPostScriptNumber(c.value, c.decimals), c.text) << c.value;
}

class PostScriptContextTest : public PostScriptTest {};

TEST_F(PostScriptContextTest, ARealisedPenStaysRealisedUntilOneOfItsFieldsOrItsScaleChanges) {
    BeginOutput();
    PenStyle pen = DefaultPen();
    context->RealizeHardPen(pen);
    EXPECT_TRUE(context->IsHardPenRealized(pen));
    // Changes one field in a copy and only asks about it. Nothing is realised here, so each check
    // compares with the same realised pen.
    auto changed = [&](auto change) {
        PenStyle other = pen;
        change(other);
        return context->IsHardPenRealized(other);
    };
    EXPECT_FALSE(changed([](PenStyle& p) { p.width += 1; }));
    EXPECT_FALSE(changed([](PenStyle& p) { p.dash1 += 1; }));
    EXPECT_FALSE(changed([](PenStyle& p) { p.dash2 += 1; }));
    EXPECT_FALSE(changed([](PenStyle& p) { p.gray += 1; }));
    EXPECT_FALSE(changed([](PenStyle& p) { p.style = PenScaling::FontScaling; }));
    // A zoom-scaled pen follows the uniform zoom, a font-scaled pen the font scaling.
    GetGState().uniformZoom += 1;
    EXPECT_FALSE(context->IsHardPenRealized(pen));
    // The zoom is put back before the next step, because it is shared state and would otherwise
    // affect the later checks.
    GetGState().uniformZoom -= 1;
    PenStyle font = pen;
    font.style = PenScaling::FontScaling;
    context->RealizeHardPen(font);
    GetGState().fontScaling += 1;
    EXPECT_FALSE(context->IsHardPenRealized(font));
    GetGState().fontScaling -= 1;

    // With colours on, the pen is realised in one colour only.
    SetColorDisplay(true);
    // The pen is realised in the current colour first, so the change to red alone is what makes it
    // stale.
    context->RealizeHardPen(pen);
    COLORREF red = RGBColor(255, 0, 0);
    context->SetColor(&red);
    EXPECT_FALSE(context->IsHardPenRealized(pen));
    context->RealizeHardPen(pen);
    EXPECT_TRUE(context->IsHardPenRealized(pen));
    // With colours off the current colour no longer counts, so choosing blue leaves the pen
    // realised.
    SetColorDisplay(false);
    COLORREF blue = RGBColor(0, 0, 255);
    context->SetColor(&blue);
    EXPECT_TRUE(context->IsHardPenRealized(pen));

    // A wider pen stored without realising is realised by the next line.
    context->pen.width += 1;
    // Writing to the pen's field directly produces no output. The difference is found when a line
    // is drawn, and Line realises the pen before it strokes.
    EXPECT_FALSE(context->IsHardPenRealized(context->pen));
    context->Line(0, 0, 10, 10);
    EXPECT_TRUE(context->IsHardPenRealized(context->pen));
}

TEST_F(PostScriptContextTest, MovesLinesAndCurvesOfAZeroWidthPenAreMovesOnly) {
    const std::string out = Capture([](EGraphicsContextPostScript& c) {
        // With a width of 0 there is nothing to stroke, but the current point must still follow
        // the calls so that later output starts in the right place.
        c.pen.width = 0;
        c.RealizeHardPen(c.pen);
        c.WriteMoveTo(0, 0, false, false, PSLineKind::Plain);
        c.WriteText("|A|");
        c.WriteMoveTo(0, 0, true, true, PSLineKind::Plain);
        c.WriteText("|B|");
        c.WriteLineTo(5, 6, true, true, PSLineKind::Plain);
        c.WriteText("|C|");
        // Only the end point 5 6 survives as a move; the control points 1 2 and 3 4 do not appear.
        c.WriteCurveTo(1, 2, 3, 4, 5, 6);
        c.WriteText("|D|");
        c.Line(0, 0, 100, 100);
    });
    EXPECT_TRUE(Contains(out, "|A|0 0 elw m\r\n|B|"));
    EXPECT_TRUE(Contains(out, "|B|5 6 elw m\r\n|C|"));
    EXPECT_TRUE(Contains(out, "|C|5 6 elw m\r\n|D|"));
    // The last call is a complete line, and neither a line segment nor a stroke may follow the
    // last bar.
    const std::string tail = out.substr(out.find("|D|"));
    EXPECT_FALSE(Contains(tail, " L\r\n"));
    EXPECT_FALSE(Contains(tail, "S\r\n"));
}

TEST_F(PostScriptContextTest, GraysColoursAndDashesAreWrittenOnlyWhenTheyChange) {
    const std::string out = Capture([](EGraphicsContextPostScript& c) {
        // Black is written twice, as gray and as pure black in CMYK, while the middle gray that
        // follows gets setgray alone.
        c.WriteGray(0);
        c.WriteText("|");
        c.WriteGray(0.5f);
        c.WriteText("|");
        c.WriteColor(RGBColor(255, 128, 0));
        c.WriteText("|");
        c.WriteDash(4.5f, 4.5f);
        c.WriteText("|");
        c.WriteDash(0, 0);
        c.WriteText("|");
        // Solid is already set by the call before, so this one writes nothing and leaves two bars
        // side by side.
        c.WriteDash(0, 0);
        c.WriteText("|");
    });
    EXPECT_TRUE(Contains(out, "0 setgray\r\n0 0 0 1 setcmykcolor\r\n|0.5 setgray\r\n|"));
    EXPECT_TRUE(Contains(out, "|1 0.502 0 setrgbcolor\r\n|"));
    EXPECT_TRUE(Contains(out, "|[4.5 4.5 ] 0 setdash\r\n|[] 0 setdash\r\n||"));
}

TEST_F(PostScriptContextTest, StemsAndPolylinesUseTheirOwnOperators) {
    const std::string out = Capture([](EGraphicsContextPostScript& c) {
        // The values are divided by 3, so 10, 20, 30 become 3.3333, 6.6667 and 10. The operator
        // takes the far end first, then the x position, then the near end. Both left kinds share
        // vlstem, the right kind uses vrstem, and a plain line is an ordinary stroke.
        c.VerticalLineAlt(10, 20, 30, PSLineKind::ShiftLeft);
        c.WriteText("|");
        c.VerticalLineAlt(10, 20, 30, PSLineKind::StemLeft);
        c.WriteText("|");
        c.VerticalLineAlt(10, 20, 30, PSLineKind::ShiftRight);
        c.WriteText("|");
        c.VerticalLineAlt(10, 20, 30, PSLineKind::Plain);
        c.WriteText("|");
        // One point makes no line: the call reports false and writes nothing.
        DPointList one;
        one.Append({1, 1});
        EXPECT_FALSE(c.Polyline(one));
        c.WriteText("|");
    });
    // 96 dpi: 10 MVPU = 3.3333 device units.
    EXPECT_TRUE(Contains(out, "10 3.3333 6.6667 vlstem\r\n|"));
    EXPECT_TRUE(Contains(out, "|10 3.3333 6.6667 vlstem\r\n|10 3.3333 6.6667 vrstem\r\n|"));
    EXPECT_TRUE(Contains(out, "L\r\nS\r\n||"));
}

TEST_F(PostScriptContextTest, TextCharactersAreEscapedOctalAndLowByteFirst) {
    const std::string out = Capture([](EGraphicsContextPostScript& c) {
        for (int32_t code : std::initializer_list<int32_t>{'(', ')', '\\', 'a', 0xE9, 127, 0x2014, 0xFF41}) {
            // WriteTextChar does not protect the characters that delimit a string, so the caller
            // has to write the backslash before them.
            if (code == '(' || code == ')' || code == '\\')
                c.WriteChar('\\');
            // Codes above one byte are written as two escapes, low byte first: 0x2014 gives 0x14 =
            // \024 and then 0x20 = \040. 0xE9 fits one byte and gives \351, while 127 goes out
            // unescaped.
            c.WriteTextChar(code);
            c.WriteText("|");
        }
    });
    // A character with the high byte 0xFF is a character of its own, never its low byte alone. Escapes have three
    // digits, so that a digit after one is never read as its own.
    EXPECT_EQ(out, "\\(|\\)|\\\\|a|\\351|\x7F|\\024\\040|\\101\\377|");
}

TEST_F(PostScriptContextTest, PostScriptForAPrinterGoesInPiecesOfEightyBytes) {
    std::vector<int> pieces;
    auto printer = GdiDC::CreateBitmap(10, 10);
    static std::vector<int>* seen;
    // The callback captures nothing and reaches the vector through this static pointer, which is
    // set anew on each run because the vector is local.
    seen = &pieces;
    printer->SetPassThrough([](const char*, int count) {
        seen->push_back(count);
        return true;
    });
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    ASSERT_TRUE(g.BeginDrawingOn(printer.get(), 100, OutputType::PostScriptPrinter, 0));
    const std::string bytes(200, 'x');
    EXPECT_TRUE(PostScriptContext().WriteBytes(bytes.data(), 200));
    // 200 bytes are cut into 80 + 80 and a rest of 40; the last piece is not padded.
    EXPECT_EQ(pieces, (std::vector<int>{80, 80, 40}));
    // A printer that refuses: the job's status turns negative and nothing more is sent.
    printer->SetPassThrough([](const char*, int) { return false; });
    EXPECT_FALSE(PostScriptContext().WriteBytes(bytes.data(), 10));
    EXPECT_EQ(GetPrintJobStatus().status, -1);
    g.EndDrawing();
}

TEST_F(PostScriptContextTest, ATextOfTwoCharactersIsOneRunAndWordSpacingMovesInnerBlanks) {
    std::string out = Capture([](EGraphicsContextPostScript& c) {
        SetCurrentFont({2, 12, 0});
        TextRunArgs run;
        c.DeviceTextW(u"ab", 2, 0, 0, run);
        c.WriteText("|");
        // 30 units are 10 on the device at 3 units each. The move is written before the blank, so
        // the blank is drawn after the gap together with the letter that follows.
        run.wordSpacing = 30; // 10 device units
        c.DeviceTextW(u"a b", 3, 0, 0, run);
        c.WriteText("|");
        // Blanks at the start and the end get no extra space, so this text stays a single run even
        // with word spacing set.
        c.DeviceTextW(u" a ", 3, 0, 0, run);
    });
    EXPECT_TRUE(Contains(out, "0 0 elw m\r\n(ab) t\r\n|"));
    EXPECT_TRUE(Contains(out, "|0 0 elw m\r\n(a) t\r\n10 0 rmoveto\r\n( b) t\r\n|"));
    EXPECT_TRUE(Contains(out, "|0 0 elw m\r\n( a ) t\r\n"));
}

TEST_F(PostScriptContextTest, AUtf8RunOfTheTextEngineIsWrittenAsItsUtf16Run) {
    const std::string utf8 = Capture([](EGraphicsContextPostScript& c) {
        SetCurrentFont({2, 12, 0});
        TextRunArgs run;
        run.encoding = 2;
        // The length passed below is in bytes, not characters: 1 for the a, 2 for the accented e
        // and 3 for the dash make 6.
        const char* text = "a\xC3\xA9\xE2\x80\x94"; // a, e acute, em dash
        c.DeviceText8(reinterpret_cast<const unsigned char*>(text), 6, 0, 0, run);
    });
    const std::string utf16 = Capture([](EGraphicsContextPostScript& c) {
        SetCurrentFont({2, 12, 0});
        TextRunArgs run;
        run.encoding = 1;
        c.DeviceTextW(u"a\u00E9\u2014", 3, 0, 0, run);
    });
    // The first run also selects the font; the characters are written alike.
    EXPECT_EQ(utf16, "0 0 elw m\r\n(a\\351\\024\\040) t\r\n");
    // Fatal, because the subtraction below is unsigned and would wrap if the first text were the
    // shorter one.
    ASSERT_GE(utf8.size(), utf16.size());
    EXPECT_EQ(utf8.substr(utf8.size() - utf16.size()), utf16);
}

TEST_F(PostScriptContextTest, AGlyphInAColourOfItsOwnIsColouredOnlyWhenColoursAreOutput) {
    bool colours = false;
    // The flag is captured by reference, so the same drawing can run once without and once with
    // colours.
    auto draw = [&colours](EGraphicsContextPostScript& c) {
        SetColorDisplay(colours);
        SetCurrentFont({2, 12, 0});
        SetDrawColor(RGBColor(255, 0, 0));
        c.DrawChar('A', 0, 0, true, 1, 0, 0);
    };
    const std::string black = Capture(draw);
    EXPECT_FALSE(Contains(black, "setrgbcolor"));
    colours = true;
    const std::string red = Capture(draw);
    EXPECT_TRUE(Contains(red, "1 0 0 setrgbcolor\r\n"));
    // Black is set again right after the glyph, so its colour does not spread to what is drawn
    // next.
    EXPECT_TRUE(Contains(red, "(A) t\r\n0 0 0 setrgbcolor\r\n"));
}

TEST_F(PostScriptContextTest, AFailedWriteDeletesTheFileAndKeepsItsError) {
    BeginOutput();
    // A file that is no longer open for writing: the next write of the buffer fails.
    context->OutputFile().Close();
    // The text is large enough to force a write to the file within this call; a short one could
    // wait in the buffer and the failure would show only later.
    const std::string big(70000, 'x');
    EXPECT_FALSE(context->WriteBytes(big.data(), static_cast<int32_t>(big.size())));
    EXPECT_TRUE(context->HasOutputError());
    EXPECT_FALSE(EGraphicsContextPostScript::IsOutputOpen());
    // After the failure further writes report success and are dropped, so drawing code can run to
    // its end. The error stays recorded in the context.
    EXPECT_TRUE(context->WriteText("more")); // goes nowhere
    EndOutput();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PostScriptContextTest, AnOutputFileThatCannotBeOpenedLeavesTheOutputClosed) {
    BeginOutput();
    EndOutput();
    EGraphicsContextPostScript& ps = PostScriptContext();
    // The folder in this path does not exist, so the file cannot be created and opening must
    // report an error.
    const std::string missing = folder.File("no such folder/out.ps");
    ps.OutputFile().SetPathAnsi(missing.c_str());
    EXPECT_EQ(ps.OpenOutputFile(2), MensorError::CannotOpen);
    EXPECT_FALSE(EGraphicsContextPostScript::IsOutputOpen());
    // Nothing to close: no file appears.
    ps.CloseOutput(false);
    EXPECT_FALSE(std::filesystem::exists(missing));
}
