// The graphics check: the document's placed graphics listed by whether their file is there, page graphics before
// measure graphics, and the two texts of each row (its kind and number; its file, with a "*" when missing).

#include "Scv/DCROTS/CheckGraphicsDialog.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/PlacedGraphics.h"
#include "Mensor/Output/FileReference.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/PictureBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int16_t kSide = 144;

class CheckGraphicsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1);
    }

    // A graphic of the file, linked through a descriptor of the document.
    void Place(int16_t tag, int16_t firstKey, int16_t secondKey, const std::string& path) {
        std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(path.c_str()), 0);
        file->SetWriteDescriptor(true);
        ASSERT_TRUE(file->SaveDescriptorAndPath());
        ::GraphicRecord g;
        g.width = g.height = g.origWidth = g.origHeight = kSide;
        g.fDescID = static_cast<int16_t>(file->DescriptorCmper());
        g.tgraphicVersion = kSizedGraphicVersion;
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
    Place(DetailTag::MeasureGraphic, 1, 2, gone);
    Place(DetailTag::MeasureGraphic, 1, 2, present);

    EXPECT_EQ(Rows(GraphicListFilter::Present),
              (std::vector<std::string>{"Page (several pages) | " + present, "Measure 2 | " + present}));
    EXPECT_EQ(Rows(GraphicListFilter::Missing), std::vector<std::string>{"Measure 2 | *" + gone});
}

} // namespace
