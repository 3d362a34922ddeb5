// The fretboard editor's tools on a diagram, clicked at the string and fret a musician points at: marks and fingers
// toggled, one mark a string unless several are allowed, barres erased, dragged and deleted; the group item forwards
// them to its current root.
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kToolZoom = 100, kGuitarStrings = 6;

// At turns a string and fret into a device point using the current drawing state, Click hands that
// point to the diagram, and Dump turns the resulting cells and barres into text to compare. The
// points depend on the zoom and origin of the open drawing state, so At works only between SetUp
// and TearDown.
class FretboardToolsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        // No test reads pixels, so one pixel is enough: the bitmap is there to give the drawing
        // state a device for its coordinate conversions.
        bitmap = GdiDC::CreateBitmap(1, 1);
        ASSERT_TRUE(GetGState().BeginDrawingOn(bitmap.get(), static_cast<float>(kToolZoom), OutputType::Screen, 0));
    }
    void TearDown() override {
        GetGState().EndDrawing();
        ScoreTest::TearDown();
    }

    // The device point at the middle of the string's column and the fret's space (at the nut).
    POINT At(int string, int fret) const {
        // String 1 is the rightmost column and the diagram is centred on x = 0: string 6 lies at
        // -2.5 columns, string 1 at +2.5. Before the final negation, y is positive above the nut
        // and negative below it, so fret 0 gives half a pitch and fret 2 gives -1.5 pitches less
        // the nut's width.
        const GState& gs = GetGState();
        const int32_t column = style.stringGap.Get() + style.stringWidth.Get();
        const int32_t pitch = style.fretGap.Get() + style.fretWidth.Get();
        const double scale = GetFretboardScale() / 100;
        const int32_t a = (kGuitarStrings - string) * column + column / 2 - kGuitarStrings * column / 2;
        const int32_t b = fret == 0 ? pitch / 2 : -(fret - 1) * pitch - pitch / 2 - style.nutWidth.Get();
        return POINT{gs.HiResToDeviceX(static_cast<int32_t>(a * scale)),
                     -gs.HiResToDeviceY(static_cast<int32_t>(b * scale))};
    }

    bool Click(int string, int fret, int tool) { return diagram.ApplyTool(At(string, fret), tool, style, guitar); }

    // "string/fret:marks:finger" for every cell, then "barre fret:low-high".
    std::string Dump() const {
        // Each entry ends with a space, so expected texts do too, while an empty diagram gives "".
        std::string text;
        for (int i = 0; i < diagram.cells.GetSize(); ++i) {
            const SVFretCell& c = diagram.cells[i];
            text += std::to_string(c.String()) + "/" + std::to_string(c.Fret()) + ":" + std::to_string(c.Marks()) +
                    ":" + std::to_string(c.Finger()) + " ";
        }
        for (int i = 0; i < diagram.barres.GetSize(); ++i) {
            const SVFretBarre& b = diagram.barres[i];
            text += "barre " + std::to_string(b.barreFret) + ":" + std::to_string(b.LowerString()) + "-" +
                    std::to_string(b.HigherString()) + " ";
        }
        return text;
    }

    std::unique_ptr<GdiDC> bitmap;
    Fretboard diagram;
    // At and the hit tests must share this style, or the computed points would miss their cells.
    FretStyle style;
    FretInst guitar;
};

TEST_F(FretboardToolsTest, EveryStringAndFretIsFoundWhereItIsDrawn) {
    for (int string = 1; string <= kGuitarStrings; ++string)
        for (int fret = 0; fret <= diagram.numFrets; ++fret) {
            // Fret 0 is a valid answer equal to the starting value, so the returned bool must be
            // checked as well.
            int s = 0, f = 0;
            ASSERT_TRUE(diagram.HitTest(At(string, fret), style, guitar, s, f));
            EXPECT_EQ(s, string);
            EXPECT_EQ(f, fret);
        }
    int s = 0, f = 0;
    // String 7 works out at -3.5 columns, half a column beyond the left edge at -3.
    EXPECT_FALSE(diagram.HitTest(At(kGuitarStrings + 1, 1), style, guitar, s, f)) << "left of the lowest string";
}

TEST_F(FretboardToolsTest, MarksAndFingersToggleAndLeaveNoEmptyCells) {
    struct Case {
        const char* what;
        // Rows that a case leaves out are zero-filled, and the loop skips them by their tool 0.
        int clicks[3][3]; // string, fret, tool; tool 0 ends
        bool multipleMarks;
        const char* dump;
    };
    // A finger tool is the finger's number plus one: tool 3 followed by a dot dumps as "4/1:1:2",
    // finger 2.
    const Case cases[] = {
        {"open twice", {{3, 0, FretTool::Open}, {3, 0, FretTool::Open}}, false, ""},
        {"a second dot on the string", {{2, 2, FretTool::Dot}, {2, 4, FretTool::Dot}}, false, "2/4:1:0 "},
        {"a second dot with several marks", {{2, 2, FretTool::Dot}, {2, 4, FretTool::Dot}}, true, "2/2:1:0 2/4:1:0 "},
        {"finger 3 twice", {{4, 1, 4}, {4, 1, 4}}, false, ""},
        {"a dot keeps its finger", {{4, 1, 3}, {4, 1, FretTool::Dot}}, true, "4/1:1:2 "},
        {"muted replaces open", {{6, 0, FretTool::Open}, {6, 0, FretTool::Muted}}, false, "6/0:4:0 "},
    };
    for (const Case& c : cases) {
        // Cells and flags would otherwise carry over into the next case; the several-marks setting
        // lives outside the diagram, so it is set each time too.
        diagram = Fretboard();
        SetFretMultipleMarks(c.multipleMarks, false);
        for (const auto& click : c.clicks) {
            if (click[2] != 0) {
                // A click that takes a mark away also returns true.
                EXPECT_TRUE(Click(click[0], click[1], click[2])) << c.what;
            }
        }
        EXPECT_EQ(Dump(), c.dump) << c.what;
        // The flag stays set even when the second click has emptied the diagram.
        EXPECT_TRUE(diagram.fretFlags & Fretboard::kEntered) << c.what;
    }
}

TEST_F(FretboardToolsTest, ErasingTakesTheBarresOfItsFretOnly) {
    diagram.AddBarre(1, 5, 1);
    diagram.AddBarre(1, 5, 2);
    diagram.AddCell(3, 1, 0, SVFretCell::kDot);
    // One click removes both the dot and the barre at fret 1, though the barre spans five strings.
    EXPECT_TRUE(Click(3, 1, FretTool::Erase));
    EXPECT_EQ(Dump(), "barre 2:1-5 ");
    EXPECT_FALSE(Click(6, 3, FretTool::Erase)) << "nothing there";
}

TEST_F(FretboardToolsTest, BarresAreDraggedAcrossStringsAndDeleted) {
    EXPECT_FALSE(diagram.AddBarreByDrag(At(2, 2), At(2, 3), style, guitar)) << "one string";
    // The barre takes its fret from the drag's start, 2 rather than 3, and its strings are put in
    // order, so 5 to 1 is stored as 1-5.
    EXPECT_TRUE(diagram.AddBarreByDrag(At(5, 2), At(1, 3), style, guitar));
    EXPECT_EQ(Dump(), "barre 2:1-5 ");
    EXPECT_FALSE(diagram.DeleteBarreAt(At(6, 2), style, guitar)) << "outside its strings";
    EXPECT_FALSE(diagram.DeleteBarreAt(At(3, 1), style, guitar)) << "another fret";
    EXPECT_TRUE(diagram.DeleteBarreAt(At(3, 2), style, guitar));
    EXPECT_EQ(Dump(), "");
}

TEST_F(FretboardToolsTest, TheItemWorksOnItsCurrentRootOnly) {
    FretItem item;
    item.currentRoot = 3;
    EXPECT_FALSE(item.ApplyTool(At(2, 1), FretTool::Dot, 0)) << "the root's diagram is not loaded";
    // Called for its effect: it loads the diagram of root 3, without which ApplyTool refuses the
    // same click.
    item.CurrentDiagram();
    EXPECT_TRUE(item.ApplyTool(At(2, 1), FretTool::Dot, 0));
    EXPECT_TRUE(item.AddBarreByDrag(At(6, 3), At(1, 3), 0));
    int16_t notes[8] = {};
    // Only the dot sounds; the barre across the strings at fret 3 adds no notes.
    ASSERT_EQ(item.GetMidiNotes(notes, 8, 0), 1);
    // The open B string of a guitar is MIDI note 59, and one fret raises it to 60.
    EXPECT_EQ(notes[0], 60) << "the second string at the first fret";
    EXPECT_EQ(item.Diagram(4).cells.GetSize(), 0);
    // Root 12 has no diagram to work on, so the tool is refused and no notes come back, despite
    // the dot entered under root 3.
    item.currentRoot = 12;
    EXPECT_FALSE(item.ApplyTool(At(2, 1), FretTool::Dot, 0));
    EXPECT_EQ(item.GetMidiNotes(notes, 8, 0), 0);
}

} // namespace
