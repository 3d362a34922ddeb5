// Pictures placed on a page: drawn through the screen, PostScript and PDF contexts at their place, found again after
// their file moved to the score's folder, and drawn as their placeholder (frame and file name) when the file is gone.
#include "OutputContextsFixture.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"
#include "Mensor/Output/Dib.h"
#include "Mensor/Output/GraphicKinds.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Util/ProgramFolders.h"
#include "support/PictureBytes.h"

#include <cmath>
#include <filesystem>

namespace {

// The picture: one inch square, a quarter inch from the page's top left corner (page units, 288 an inch).
constexpr int16_t kPictureSide = 288, kPictureInset = 72;
// At 150 dpi: the picture's left and top edge and its side in pixels.
constexpr double kPictureEdge = kPictureInset * kDpi / 288.0, kPictureSidePixels = kPictureSide * kDpi / 288.0;

// The ink box of the picture's corner of the page inside the screen's page edge: {left, top, right, bottom} pixels,
// -1 when there is no ink.
std::vector<int> PictureInkBox(const Picture& p) {
    std::vector<int> box{-1, -1, -1, -1};
    const int corner = static_cast<int>(kPictureEdge + kPictureSidePixels) + 20;
    constexpr int kPageEdge = 4;
    for (int y = kPageEdge; y < corner; ++y)
        for (int x = kPageEdge; x < corner; ++x)
            if (p.Ink(x, y)) {
                if (box[0] < 0)
                    box = {x, y, x, y};
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
    return box;
}

class PlacedGraphicsTest : public OutputContextsTest {
protected:
    void SetUp() override {
        OutputContextsTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(1).Staff(1);
        RespaceDocument();
        SetShowDefaultStaffNames(false);
    }

    // A picture whose top half is black and bottom half white, so that a picture drawn upside down shows.
    void WritePicture(const std::string& path, int side = 40) {
        std::vector<uint32_t> pixels(static_cast<size_t>(side * side), 0xFFFFFFFF);
        std::fill(pixels.begin(), pixels.begin() + side * side / 2, 0xFF000000);
        auto image = GdiImage::FromPixels(side, side, pixels.data());
        ASSERT_TRUE(image && image->WritePng(path));
    }

    // A graphic of page 1 at the top left of the page, its file linked by a descriptor of the document.
    void PlaceOnPage(const std::string& path, int16_t side = kPictureSide) {
        std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(path.c_str()), 0);
        file->SetWriteDescriptor(true);
        ASSERT_TRUE(file->SaveDescriptorAndPath());
        ::GraphicRecord g;
        g.width = g.height = g.origWidth = g.origHeight = side;
        g.left = kPictureInset, g.bottom = -kPictureInset;
        g.alignFlags = GraphicAlign::OnPage | GraphicAlign::Top | GraphicAlign::AnchorLeft;
        g.displayFlags = PageGraphicFlag::OnStartPage;
        g.start = 1;
        g.fDescID = static_cast<int16_t>(file->DescriptorCmper());
        g.tgraphicVersion = kSizedGraphicVersion;
        ASSERT_TRUE(g.Save(1, 0));
    }

    static void DrawPageOne() { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); }

    std::string ScreenDump() {
        BeginBitmap(72);
        const std::string dump = DrawAndDump(1);
        GetGState().EndDrawing();
        return dump;
    }
};

} // namespace

TEST_F(PlacedGraphicsTest, APictureIsDrawnAtItsPlaceThroughEveryContext) {
    const std::string png = folder.File("picture.png");
    WritePicture(png);
    PlaceOnPage(png);
    // Its black top half: the picture's width, half its height, within two pixels.
    const std::vector<int> expected{static_cast<int>(kPictureEdge), static_cast<int>(kPictureEdge),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels / 2)};
    const std::pair<const char*, Picture> pictures[] = {
        {"screen", Screen(DrawPageOne)}, {"PostScript", PostScript(DrawPageOne)}, {"PDF", Pdf(DrawPageOne)}};
    for (const auto& [name, picture] : pictures) {
        const std::vector<int> box = PictureInkBox(picture);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], expected[i], 2) << name << " edge " << i;
    }
    EXPECT_NE(ScreenDump().find("DLDATA_XGRAPHIC"), std::string::npos);
}

// A shape that places a graphic draws the picture into its box, where a page graphic of the same place stands.
TEST_F(PlacedGraphicsTest, AShapeDrawsTheGraphicItPlaces) {
    const std::string png = folder.File("in-shape.png");
    WritePicture(png);
    std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(png.c_str()), 0);
    file->SetWriteDescriptor(true);
    ASSERT_TRUE(file->SaveDescriptorAndPath());
    ::GraphicRecord g;
    g.width = g.height = g.origWidth = g.origHeight = kPictureSide;
    g.fDescID = static_cast<int16_t>(file->DescriptorCmper());
    g.tgraphicVersion = kSizedGraphicVersion;
    GraphicID id(OtherTag::ShapeGraphic, 1, kNoSecondKey, 0);
    ASSERT_TRUE(id.Create(g));
    ASSERT_EQ(id.incident, 0);
    Shape shape;
    const HiResRect empty;
    shape.AddObjectStart(0, 0, empty.left, empty.top, empty.right, empty.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                         0);
    shape.AddGraphic(kPictureSide, kPictureSide, 1);
    shape.AddFill();
    shape.AddEnd();
    const uint16_t number = shape.Save(0);
    ASSERT_NE(number, 0);
    const std::vector<int> box = PictureInkBox(Screen([&] {
        // The bitmap's top in page units (288 an inch): the box's top edge a quarter inch below it.
        const auto top = static_cast<int32_t>(std::lround(dc->Height() * 288.0 / kDpi));
        DrawShapeAt(nullptr, kPictureInset, top - kPictureInset - kPictureSide, static_cast<int16_t>(number), nullptr,
                    true, 100, 100);
    }));
    const std::vector<int> expected{static_cast<int>(kPictureEdge), static_cast<int>(kPictureEdge),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels / 2)};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(box[i], expected[i], 2) << "edge " << i;
}

TEST_F(PlacedGraphicsTest, ABmpPictureIsReadByTheBitmapReader) {
    CDib dib;
    ASSERT_TRUE(dib.Create(8, 8, 24, 5906));
    for (int32_t y = 0; y < 8; ++y) {
        // Rows counted from the top: the first four are the top half.
        const std::vector<uint8_t> row(static_cast<size_t>(dib.RowSize()), y < 4 ? 0 : 255);
        dib.SetRow(y, row.data());
    }
    const std::string bmp = folder.File("picture.bmp");
    ASSERT_TRUE(dib.Write(bmp));
    PlaceOnPage(bmp);
    const std::vector<int> box = PictureInkBox(Screen(DrawPageOne));
    EXPECT_NEAR(box[1], kPictureEdge, 2);
    EXPECT_NEAR(box[3], kPictureEdge + kPictureSidePixels / 2, 2);
}

TEST_F(PlacedGraphicsTest, APictureWhoseFileMovedIsFoundInTheScoresFolder) {
    std::filesystem::create_directory(folder.Path() / "old");
    const std::string old = folder.File("old/picture.png");
    WritePicture(old);
    PlaceOnPage(old);
    // The score is saved in the folder, and the picture moves beside it.
    folder.Write("score.scv", "score");
    EDOCREC document(GetCurrentDocumentNumber());
    document.file = MENSORFILE(folder.File("score.scv").c_str());
    document.StoreAt(GetCurrentDocumentNumber());
    std::filesystem::rename(old, folder.File("picture.png"));
    GraphicGroup::FlushDocument(GetCurrentDocumentNumber());

    const std::string dump = ScreenDump();
    EXPECT_NE(dump.find("DLDATA_XGRAPHIC"), std::string::npos) << dump;
    const std::vector<int> box = PictureInkBox(Screen(DrawPageOne));
    EXPECT_NEAR(box[3], kPictureEdge + kPictureSidePixels / 2, 2) << "the picture itself, not its placeholder";
}

TEST_F(PlacedGraphicsTest, APictureWhoseFileIsGoneIsDrawnAsItsPlaceholder) {
    const std::string png = folder.File("gone.png");
    WritePicture(png);
    PlaceOnPage(png);
    std::filesystem::remove(png);
    const std::string dump = ScreenDump();
    EXPECT_EQ(dump.find("DLDATA_XGRAPHIC"), std::string::npos);
    EXPECT_NE(dump.find("gone.png"), std::string::npos) << "the placeholder names the file:\n" << dump;
    // The frame: ink along the picture's bottom edge, where a picture of this one would leave white.
    const Picture screen = Screen(DrawPageOne);
    const std::vector<int> box = PictureInkBox(screen);
    EXPECT_NEAR(box[3], kPictureEdge + kPictureSidePixels, 3);
    EXPECT_FALSE(screen.Ink(static_cast<int>(kPictureEdge + kPictureSidePixels / 2),
                            static_cast<int>(kPictureEdge + kPictureSidePixels / 2)));
    // Printed too, never a crash.
    const Picture pdf = Pdf(DrawPageOne);
    EXPECT_NEAR(PictureInkBox(pdf)[3], kPictureEdge + kPictureSidePixels, 3);
}

TEST_F(PlacedGraphicsTest, AMeasureGraphicIsDrawnWithItsStaffMeasureAndPageGraphicsMoveBetweenPages) {
    const std::string png = folder.File("measure.png");
    WritePicture(png);
    std::unique_ptr<XFile> file = XFile::ForFile(MENSORFILE(png.c_str()), 0);
    file->SetWriteDescriptor(true);
    ASSERT_TRUE(file->SaveDescriptorAndPath());
    ::GraphicRecord g;
    g.width = g.height = 144;
    g.fDescID = static_cast<int16_t>(file->DescriptorCmper());
    g.tgraphicVersion = kSizedGraphicVersion;
    ASSERT_EQ(SaveGraphicRecord(DetailTag::MeasureGraphic, 1, 1, kAppendGraphic, g), 0);
    ASSERT_EQ(SaveGraphicRecord(DetailTag::MeasureGraphic, 1, 1, kAppendGraphic, g), 1);
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, 1, 1), 2);
    const std::string dump = ScreenDump();
    for (int n : {0, 1})
        EXPECT_NE(dump.find("DLDATA_XGRAPHIC: tag " + std::to_string(DetailTag::MeasureGraphic) + " (1, 1) #" +
                            std::to_string(n)),
                  std::string::npos)
            << dump;
    // Deleting the first renumbers the second.
    ASSERT_TRUE(DeleteGraphicRecord(DetailTag::MeasureGraphic, 1, 1, 0));
    EXPECT_EQ(CountGraphicRecords(DetailTag::MeasureGraphic, 1, 1), 1);

    // Page graphics copied and moved between page cmpers.
    PlaceOnPage(png);
    EXPECT_EQ(MovePageGraphic(1, 0, 2, true), 0);
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 1, kNoSecondKey), 1);
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 2, kNoSecondKey), 1);
    EXPECT_EQ(MovePageGraphic(1, 0, 2, false), 1);
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 1, kNoSecondKey), 0);
    EXPECT_EQ(CountGraphicRecords(OtherTag::PageGraphic, 2, kNoSecondKey), 2);
}

TEST_F(PlacedGraphicsTest, ARecordedPageReplayedShowsThePictureAgain) {
    const std::string png = folder.File("picture.png");
    WritePicture(png);
    PlaceOnPage(png);
    DISPLIST list;
    const Picture drawn = Screen([&] { RecordPage(list, 1); });
    const Picture replayed = Screen([&] { ASSERT_TRUE(list.PlayDisplayList(100, PlayMode::All, false, 0, false)); });
    const std::vector<int> box = PictureInkBox(replayed);
    EXPECT_EQ(box, PictureInkBox(drawn));
    EXPECT_NEAR(box[3], kPictureEdge + kPictureSidePixels / 2, 2) << "the picture's black half";
}

// An EPS file with a TIFF preview: PostScript output embeds its PostScript, the screen and PDF show its preview; both
// are a square whose top half is black.
TEST_F(PlacedGraphicsTest, AnEpsPictureIsItsPostScriptInPostScriptAndItsPreviewElsewhere) {
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n%%EndComments\n0 36 72 36 rectfill\n";
    auto preview = GdiDC::CreateBitmap(72, 72, 72, 72);
    ASSERT_TRUE(preview);
    preview->FillRect(0, 0, 72, 72, 0xFFFFFF);
    preview->FillRect(0, 0, 72, 36, 0x000000);
    ASSERT_TRUE(SaveBitmap(*preview, ImageFormat::Tiff, folder.File("preview.tif"), 72, 72));
    const std::string tiff = folder.Read("preview.tif");
    uint32_t header[7] = {0xC6D3D0C5,
                          30,
                          static_cast<uint32_t>(ps.size()),
                          0,
                          0,
                          static_cast<uint32_t>(30 + ps.size()),
                          static_cast<uint32_t>(tiff.size())};
    std::string eps(reinterpret_cast<const char*>(header), sizeof header);
    eps += "\xFF\xFF" + ps + tiff; // no checksum
    folder.Write("picture.eps", eps);
    PlaceOnPage(folder.File("picture.eps"));

    const std::vector<int> expected{static_cast<int>(kPictureEdge), static_cast<int>(kPictureEdge),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels),
                                    static_cast<int>(kPictureEdge + kPictureSidePixels / 2)};
    const std::pair<const char*, Picture> pictures[] = {
        {"screen", Screen(DrawPageOne)}, {"PostScript", PostScript(DrawPageOne)}, {"PDF", Pdf(DrawPageOne)}};
    for (const auto& [name, picture] : pictures) {
        const std::vector<int> box = PictureInkBox(picture);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(box[i], expected[i], 2) << name << " edge " << i;
    }
    EXPECT_NE(folder.Read("page.ps").find("0 36 72 36 rectfill"), std::string::npos) << "the EPS's own PostScript";
}

// Moving and resizing a graphic on the screen changes its record: the offset from its anchor and its size.
TEST_F(PlacedGraphicsTest, AGraphicMovedOrResizedOnTheScreenKeepsItsNewPlaceInItsRecord) {
    const std::string png = folder.File("picture.png");
    WritePicture(png);
    PlaceOnPage(png);
    BeginBitmap(72);
    DrawAndDump(1);
    const GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 0);
    XGraphic* graphic = GetDocumentGraphicGroup().GetOrCreate(id, 1, 1, POINT{0, 0});
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->GetKindName(), GetGraphicKindName(GraphicKind::Png));
    // 72 dpi: one pixel is 4 page units.
    RECT device = graphic->GetDeviceRect();
    EXPECT_EQ(device.right - device.left, kPictureSide / 4);
    device.left += 10, device.right += 10, device.top += 5, device.bottom += 5;
    graphic->SetPageRect(device);
    GraphicRecord record;
    ASSERT_TRUE(id.Load(record));
    EXPECT_EQ(record.left, kPictureInset + 40);
    EXPECT_EQ(record.bottom, -kPictureInset - 20);
    EXPECT_EQ(record.width, kPictureSide);
    // Wider by 10 pixels, the left edge kept.
    device = graphic->GetDeviceRect();
    device.right += 10;
    graphic->SetPageRect(device);
    ASSERT_TRUE(id.Load(record));
    EXPECT_EQ(record.left, kPictureInset + 40);
    EXPECT_EQ(record.width, kPictureSide + 40);
    EXPECT_EQ(record.height, kPictureSide);
    GetGState().EndDrawing();
}

// An embedded picture is kept by the document: it still draws after its file is gone.
TEST_F(PlacedGraphicsTest, AnEmbeddedPictureDrawsWithoutItsFile) {
    const std::string png = folder.File("embedded.png");
    WritePicture(png);
    PlaceOnPage(png);
    const GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 0);
    XGraphic* graphic = GetDocumentGraphicGroup().GetOrCreate(id, 1, 1, POINT{0, 0});
    ASSERT_TRUE(graphic && graphic->File());
    ASSERT_TRUE(graphic->SetEmbedding(false, nullptr, true));
    GraphicRecord record;
    ASSERT_TRUE(id.Load(record));
    EXPECT_NE(record.graphicCmper, 0) << "the document's copy";
    std::filesystem::remove(png);
    GraphicGroup::FlushDocument(GetCurrentDocumentNumber());
    const std::vector<int> box = PictureInkBox(Screen(DrawPageOne));
    EXPECT_NEAR(box[3], kPictureEdge + kPictureSidePixels / 2, 2) << "the picture, not its placeholder";
}

// A picture placed at its own size gets the size its pixels and resolution give, fitted into what a record holds:
// a resolution of a hundred-millionth of a dot per inch or a bounding box of a dozen miles gives the largest size,
// its proportions kept, and every side at least one unit.
TEST_F(PlacedGraphicsTest, APictureOfAnyResolutionIsPlacedAtASizeTheRecordHolds) {
    using picture_bytes::Tiff;
    const std::string strip(64, '\0');
    const struct {
        const char* name;
        std::string bytes;
        int16_t width, height;
    } cases[] = {
        // A quarter inch at least.
        {"72 dpi", Tiff(8, 8, strip, 72, 1, 72, 1), 72, 72},
        {"96 dpi", Tiff(96, 48, std::string(96 * 48, '\0'), 96, 1, 96, 1), 288, 144},
        {"a hundred-millionth of a dot per inch", Tiff(8, 8, strip, 1, 100000000, 1, 100000000), 32767, 32767},
        {"that across only", Tiff(8, 8, strip, 1, 100000000, 72, 1), 32767, 1},
        {"a box of a dozen miles", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 900000 450000\n", 32767, 16383},
    };
    for (const auto& c : cases) {
        folder.Write("natural", c.bytes);
        PlaceOnPage(folder.File("natural"), 0);
        GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 0);
        ASSERT_TRUE(GetDocumentGraphicGroup().GetOrCreate(id, 1, 1, POINT{0, 0})) << c.name;
        GraphicRecord record;
        ASSERT_TRUE(id.Load(record));
        EXPECT_EQ(record.width, c.width) << c.name;
        EXPECT_EQ(record.height, c.height) << c.name;
        GraphicGroup::FlushDocument(GetCurrentDocumentNumber());
        ASSERT_TRUE(id.Delete());
    }
}

// The copies a picture needs on disk (an EPS file's TIFF preview, a page placed into a PDF) are written only inside
// a folder that this process made for itself, never under a name another user could guess in the shared folder,
// and go with the picture.
TEST_F(PlacedGraphicsTest, APicturesTemporaryCopiesLiveInAFolderOfItsOwn) {
    ScratchFolder shared;
    ASSERT_TRUE(SetProgramFolderPath(kFolderTemp, 0, shared.Path().u16string().c_str()));
    auto preview = GdiDC::CreateBitmap(8, 8, 72, 72);
    ASSERT_TRUE(preview);
    preview->FillRect(0, 0, 8, 8, 0x000000);
    ASSERT_TRUE(SaveBitmap(*preview, ImageFormat::Tiff, folder.File("preview.tif"), 72, 72));
    const std::string tiff = folder.Read("preview.tif");
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n0 0 72 72 rectfill\n";
    const uint32_t header[7] = {0xC6D3D0C5,
                                30,
                                static_cast<uint32_t>(ps.size()),
                                0,
                                0,
                                static_cast<uint32_t>(30 + ps.size()),
                                static_cast<uint32_t>(tiff.size())};
    folder.Write("picture.eps",
                 std::string(reinterpret_cast<const char*>(header), sizeof header) + "\xFF\xFF" + ps + tiff);
    PlaceOnPage(folder.File("picture.eps"));
    const GraphicID id(OtherTag::PageGraphic, 1, kNoSecondKey, 0);
    ASSERT_TRUE(GetDocumentGraphicGroup().GetOrCreate(id, 1, 1, POINT{0, 0}));
    std::vector<std::filesystem::path> entries(std::filesystem::directory_iterator(shared.Path()), {});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(entries[0]));
    EXPECT_EQ(std::filesystem::status(entries[0]).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(entries[0] / "preview.tif"));
    // Drawn into a PDF the preview goes through a PNG copy of its own, gone after the page.
    Pdf(DrawPageOne);
    entries.assign(std::filesystem::directory_iterator(shared.Path()), {});
    EXPECT_EQ(entries.size(), 1u);
    GraphicGroup::FlushDocument(GetCurrentDocumentNumber());
    EXPECT_TRUE(std::filesystem::is_empty(shared.Path()));
}
