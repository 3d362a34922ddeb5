// The graphics check: the document's placed graphics listed by whether their file is there, page graphics before
// measure graphics, the two texts of each row (its kind and number; its file, with a "*" when missing), and the
// attributes of a listed graphic edited from the list.

#include "Scv/DataChecks/CheckGraphicsDialog.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/PictureBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Places graphic records in a two-measure, one-staff score and reads them back through the listing
// and the dialogs that edit them. The dialogs are run by a robot, a callback set with
// SetDialogRobot that fills in fields and posts the closing button while the modal call is still
// waiting. The second fixture adds one page graphic and a helper that opens the attributes dialog
// on it. The robot, the template module and the measurement unit outlive a dialog, so whatever
// sets one has to put it back. kSide is the width and height given to each placed graphic.
constexpr int16_t kSide = 144;

class CheckGraphicsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1);
    }

    // A graphic of the file, linked through a descriptor of the document.
    void Place(int16_t tag, int16_t firstKey, int16_t secondKey, const std::string& path) {
        // The descriptor has to be saved first: the record names its file only through the
        // descriptor's number, which goes into fDescID below.
        std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(path.c_str()), 0);
        file->SetWriteDescriptor(true);
        ASSERT_TRUE(file->SaveDescriptorAndPath());
        ::GraphicRecord g;
        g.width = g.height = g.origWidth = g.origHeight = kSide;
        g.fDescID = static_cast<int16_t>(file->DescriptorCmper());
        g.tgraphicVersion = kSizedGraphicVersion;
        // Appending takes the next free incident under the tag and keys, so two calls with the
        // same keys give incidents 0 and 1; the move test below relies on this.
        ASSERT_GE(SaveGraphicRecord(tag, firstKey, secondKey, kAppendGraphic, g), 0);
    }

    // The rows the listing gives for the filter: "name | file".
    static std::vector<std::string> Rows(int filter) {
        std::vector<std::string> rows;
        ListDocumentGraphics(filter, [&](XGraphic& graphic) {
            ScvUString name, file;
            CheckGraphicsRowTexts(graphic, name, file);
            rows.push_back(Utf16ToUtf8(name.GetText()) + " | " + Utf16ToUtf8(file.GetText()));
        });
        return rows;
    }

    ScratchFolder folder;
};

TEST_F(CheckGraphicsTest, GraphicsAreListedByWhetherTheirFileIsThereEachWithItsKindAndFile) {
    const std::string present = folder.File("present.png"), gone = folder.File("gone.png");
    folder.Write("present.png", picture_bytes::Png(8, 8, 8, 0));
    Place(OtherTag::PageGraphic, 0, kNoSecondKey, present);
    // The missing graphic is placed before the present one at the same measure, so the filters
    // have to go by the file and not by the order of placing. gone.png gets a descriptor but is
    // never written to the folder.
    Place(DetailTag::MeasureGraphic, 1, 2, gone);
    Place(DetailTag::MeasureGraphic, 1, 2, present);

    EXPECT_EQ(Rows(GraphicListFilter::Present),
              (std::vector<std::string>{"Page (several pages) | " + present, "Measure 2 | " + present}));
    EXPECT_EQ(Rows(GraphicListFilter::Missing), std::vector<std::string>{"Measure 2 | *" + gone});
}

TEST_F(CheckGraphicsTest, TheAttributesOfAListedGraphicAreEditedAsOneStep) {
    const std::string present = folder.File("present.png");
    folder.Write("present.png", picture_bytes::Png(8, 8, 8, 0));
    Place(OtherTag::PageGraphic, 0, kNoSecondKey, present);
    const int savedUnit = CurrentMeasurementUnit;
    // In this unit the number typed in the dialog is the number stored, so "50" is looked for as
    // left == 50 below.
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    CDialog::SetTemplateModule(ResourceLibraryHandle);
    bool attributesEnabled = false;
    // The robot is called for the list and again for the attributes dialog opened from it, and
    // tells them apart by the template number.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId == static_cast<int>(GraphicAttributesDlgId::kDialog)) {
            SetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange, 2); // all pages
            SetDlgItemTextA(dialog, GraphicAttributesDlgId::kX, "50");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // Should OK find a field in error and keep the dialog open, the test fails rather than waits.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        attributesEnabled = IsWindowEnabled(GetDlgItem(dialog, CheckGraphics::Item::Attributes));
        // Sent, not posted: the call comes back once the click has been handled, with the
        // attributes dialog run and closed in between, so the OK posted next reaches the list
        // after the edit.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CheckGraphics::Item::Attributes, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, CheckGraphics::Item::Attributes)));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const bool changed = RunCheckGraphicsDialog(nullptr);
    // The settings are put back before the expectations, since a failed ASSERT leaves the test at
    // once.
    WindowCore::SetDialogRobot(nullptr);
    CDialog::SetTemplateModule(nullptr);
    CurrentMeasurementUnit = savedUnit;
    EXPECT_TRUE(attributesEnabled) << "the first row is selected";
    EXPECT_TRUE(changed);
    ::GraphicRecord record;
    ASSERT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record));
    EXPECT_EQ(record.left, 50);
    // One undo step takes left from 50 back to 0 while the record itself stays, so the edit is a
    // step apart from the placing.
    UndoStep();
    ASSERT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record));
    EXPECT_EQ(record.left, 0);
}

// The attributes dialog run on a page graphic placed at the left with x 40: the robot acts on the open dialog
// and then presses OK (or Cancel).
class GraphicAttributesRobotTest : public CheckGraphicsTest {
protected:
    void SetUp() override {
        CheckGraphicsTest::SetUp();
        folder.Write("present.png", picture_bytes::Png(8, 8, 8, 0));
        Place(OtherTag::PageGraphic, 0, kNoSecondKey, folder.File("present.png"));
        ::GraphicRecord record;
        ASSERT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record));
        // The record is stored again over incident 0 with x 40, which differs from the 0 of a
        // reset, so a test can tell a kept position from a reset one.
        record.alignFlags = 0x0001 | 0x0008 | 0x0040;
        record.left = 40;
        ASSERT_GE(SaveGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record), 0);
        savedUnit = CurrentMeasurementUnit;
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    }
    // Run leaves its robot set, holding references to Run's own parameters, so it is removed here,
    // also after a test that an ASSERT ended early.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CurrentMeasurementUnit = savedUnit;
        CheckGraphicsTest::TearDown();
    }

    // The graphic of the document's group; null when it cannot be read.
    static XGraphic* Graphic() {
        // Obtain returns a graphic the group keeps, or hands a fresh one to held. A held graphic
        // would be destroyed on return, so null is given instead of a dangling pointer.
        std::unique_ptr<XGraphic> held;
        XGraphic* graphic =
            GetDocumentGraphicGroup().Obtain(GraphicID(OtherTag::PageGraphic, 0, kNoSecondKey, 0), 0, 0, held);
        return held ? nullptr : graphic;
    }

    // Runs the attributes dialog: act works on it, then the button is posted, then a Cancel that
    // ends the dialog should OK refuse a field. False means that nothing was changed or that the
    // graphic could not be obtained; handles may be null.
    bool Run(const std::function<void(HWND)>& act, int button, GraphicAttributeHandles* handles) {
        WindowCore::SetDialogRobot([&](HWND dialog, int) {
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, button, 0);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        XGraphic* graphic = Graphic();
        bool fileChanged = false;
        return graphic && EditGraphicAttributes(fileChanged, nullptr, *graphic, handles);
    }

    static std::string Text(HWND dialog, int item) {
        char text[64] = {};
        GetDlgItemTextA(dialog, item, text, sizeof text);
        return text;
    }

    int savedUnit = 0;
};

TEST_F(GraphicAttributesRobotTest, AnAlignmentNotStoredPutsThePositionBackAtItsAnchor) {
    struct Case {
        int horizontalItem;
        std::string x;
    } cases[] = {{2, "0"}, {3, "0"}, {1, "40"}};
    // Items 2 and 3 are not the stored alignment, so x 40 gives way to 0; item 1 is the stored one
    // and shows 40. Each run ends with Cancel, so the record still holds 40 for the next case.
    for (const Case& c : cases) {
        std::string shown;
        Run(
            [&](HWND dialog) {
                SetDlgComboSelection(dialog, GraphicAttributesDlgId::kHorizontal, c.horizontalItem);
                // Windows sends no CBN_SELCHANGE when code sets a combo's selection, so the dialog
                // is told by hand; x is up to date when SendMessageW returns.
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GraphicAttributesDlgId::kHorizontal, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, GraphicAttributesDlgId::kHorizontal)));
                shown = Text(dialog, GraphicAttributesDlgId::kX);
            },
            IDCANCEL, nullptr);
        EXPECT_EQ(shown, c.x) << "horizontal item " << c.horizontalItem;
    }
}

TEST_F(GraphicAttributesRobotTest, OnlyThePercentagesDecideTheSize) {
    ASSERT_TRUE(Run(
        [](HWND dialog) {
            SetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange, 2); // all pages
            // The typed width of 999 has no effect and the width stays 144, while 50 percent of
            // the height of 144 gives 72.
            SetDlgItemTextA(dialog, GraphicAttributesDlgId::kWidth, "999");
            SetDlgItemTextA(dialog, GraphicAttributesDlgId::kHeightPercent, "50");
        },
        IDOK, nullptr));
    ::GraphicRecord record;
    ASSERT_TRUE(LoadGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record));
    EXPECT_EQ(record.width, kSide);
    EXPECT_EQ(record.height, kSide / 2);
}

TEST_F(GraphicAttributesRobotTest, TheHandlesAreHiddenWhileTheGraphicMovesAndShownWhereItWent) {
    struct Recorder : GraphicAttributeHandles {
        void Hide(bool erase) override { seen.push_back(std::string("hide ") + (erase ? "erasing " : "") + Place()); }
        void Show(bool redraw) override { seen.push_back(std::string("show ") + (redraw ? "drawing " : "") + Place()); }
        // Asks the store at the moment of the call, so each entry in seen tells where the graphic
        // was when its handles were hidden or shown.
        static std::string Place() {
            ::GraphicRecord record;
            return LoadGraphicRecord(OtherTag::PageGraphic, 0, kNoSecondKey, 0, record) ? "page 0"
                   : LoadGraphicRecord(DetailTag::MeasureGraphic, 1, 2, 0, record)      ? "measure 2"
                                                                                        : "nowhere";
        }
        std::vector<std::string> seen;
    } handles;
    EXPECT_FALSE(Run([](HWND) {}, IDCANCEL, &handles));
    EXPECT_TRUE(handles.seen.empty()) << "Cancel leaves the handles alone";
    ASSERT_TRUE(Run(
        [](HWND dialog) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GraphicAttributesDlgId::kMeasureRadio, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, GraphicAttributesDlgId::kMeasureRadio)));
            SetDlgItemTextA(dialog, GraphicAttributesDlgId::kMeasure, "2");
        },
        IDOK, &handles));
    // Hide has to come while the record is still under page 0, and Show once it is under measure
    // 2; the other order would erase or draw at the wrong place.
    EXPECT_EQ(handles.seen, (std::vector<std::string>{"hide erasing page 0", "show drawing measure 2"}));
}

// A measure graphic moved to another measure leaves its old place: the record is stored at the new measure only,
// and the document's graphics still find both it there and the graphic that came after it at the old measure.
TEST_F(GraphicAttributesRobotTest, AGraphicMovedToAnotherMeasureLeavesItsOldPlace) {
    Place(DetailTag::MeasureGraphic, 1, 2, folder.File("present.png"));
    Place(DetailTag::MeasureGraphic, 1, 2, folder.File("present.png"));
    GraphicGroup& group = GetDocumentGraphicGroup();
    std::unique_ptr<XGraphic> held;
    XGraphic* moved = group.Obtain(GraphicID(DetailTag::MeasureGraphic, 1, 2, 0), 0, 0, held);
    XGraphic* second = group.Obtain(GraphicID(DetailTag::MeasureGraphic, 1, 2, 1), 0, 0, held);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(second, nullptr);
    // Both graphics must belong to the group, for their pointers are compared with what Find gives
    // after the move.
    ASSERT_EQ(held, nullptr) << "cached";
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        SetDlgItemTextA(dialog, GraphicAttributesDlgId::kMeasure, "1");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    bool fileChanged = false;
    ASSERT_TRUE(EditGraphicAttributes(fileChanged, nullptr, *moved, nullptr));
    ::GraphicRecord record;
    // The move takes incident 0 of measure 2 to incident 0 of measure 1; the graphic that was at
    // incident 1 slides down to 0, leaving nothing at 1.
    EXPECT_TRUE(LoadGraphicRecord(DetailTag::MeasureGraphic, 1, 1, 0, record));
    EXPECT_FALSE(LoadGraphicRecord(DetailTag::MeasureGraphic, 1, 1, 1, record)) << "stored once";
    EXPECT_TRUE(LoadGraphicRecord(DetailTag::MeasureGraphic, 1, 2, 0, record)) << "the other one";
    EXPECT_FALSE(LoadGraphicRecord(DetailTag::MeasureGraphic, 1, 2, 1, record)) << "the moved one left";
    // Find gives the very objects obtained before the move, so the group files them under their
    // new ids instead of loading them anew.
    EXPECT_EQ(group.Find(GraphicID(DetailTag::MeasureGraphic, 1, 1, 0), 0), moved);
    EXPECT_EQ(group.Find(GraphicID(DetailTag::MeasureGraphic, 1, 2, 0), 0), second);
    EXPECT_EQ(second->Id().incident, 0);
}

} // namespace
