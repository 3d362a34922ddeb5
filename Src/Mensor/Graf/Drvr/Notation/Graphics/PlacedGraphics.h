#pragma once
// A placed graphic while it is shown: the object for one graphic record and its picture file, one class per kind
// of picture, which opens and measures the picture and draws it on the screen, a printer, PostScript and PDF, or
// a placeholder when the picture cannot be shown. The graphic group of the document caches the objects.

#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicAttach.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class GdiImage;
class GdiPdfPage;
class GraphicGroup;
class PrivateTempFolder;

// A picture smaller than this (a quarter inch, MVPU) is scaled up to it, its proportions kept.
inline constexpr int32_t kSmallestGraphicSide = 72;
// The largest side a graphic record holds (MVPU); a larger picture is placed shrunk to it, its proportions kept.
inline constexpr int32_t kLargestGraphicSide = 32767;

// What an EPS file holds: the binary header when it has a valid one, and its bounding box in points.
struct EpsInfo {
    bool hasHeader = false;
    int32_t postScriptOffset = 0, postScriptLength = 0;
    int32_t metafileOffset = 0, metafileLength = 0;
    int32_t tiffOffset = 0, tiffLength = 0;
    RECT box{}; // {llx, ury, urx, lly}
};
// Reads the header (checked by its checksum) and finds the bounding box; false when the file has no box of four
// numbers (a box given "(atend)" is taken from the later line).
bool ReadEpsInfo(XFile& file, EpsInfo& info);
// The checksum of a binary EPS header: the exclusive-or of its first 28 bytes, each sign-extended to 16 bits.
uint16_t EpsHeaderChecksum(const uint8_t header[28]);
// Searches the file from its position for the pattern (line ends inside it skipped) and copies the rest of that
// line (at most 512 bytes); false, with the position back where it was, when there is none.
bool SearchFileText(XFile& file, const char* pattern, std::string& rest);
// A placeable metafile's size in MVPU (576 x 576 for a plain metafile); false when the file cannot be read. The
// file becomes a window after the placeable header.
bool ReadMetafileSize(XFile& file, int32_t& width, int32_t& height, int32_t& dataOffset);

class XGraphic : public Report_Object {
public:
    XGraphic(const GraphicRecord& record, std::unique_ptr<XFile> file, int16_t key1, int16_t key2, const GraphicID* id,
             GraphicGroup* group);
    virtual ~XGraphic();
    XGraphic(const XGraphic&) = delete;
    XGraphic& operator=(const XGraphic&) = delete;

    virtual bool Load(POINT insertion) { return (void)insertion, true; }
    // The picture at the rectangle (MVPU: lower-left corner and size): the placeholder here.
    virtual void DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height);
    virtual void DrawPostScript(int32_t left, int32_t bottom, int32_t width, int32_t height);
    virtual bool IsPostScriptGraphic() const { return false; }
    virtual void SyncFileReference() {}
    virtual int32_t Kind() const;
    std::u16string GetKindName() const;
    virtual void SetPageRect(const RECT& device);
    // A plain copy for hit lists and drags: the record, keys and file reference, no picture.
    std::unique_ptr<Report_Object> Clone() const override;
    // The copy a hit list keeps: a clone whose report rectangle is the graphic's page rectangle, so that a click
    // tests and highlights where the graphic is drawn.
    std::unique_ptr<Report_Object> HitReport();
    int GetToolID() const override { return kCmdGraphicsTool; }

    // Draws the graphic when it is visible (a zero width or height: at the record's place); whether it drew. A
    // hidden graphic shows its outline, one whose file is missing its placeholder.
    bool Draw(uint32_t markerId, int32_t left, int32_t bottom, int32_t width, int32_t height);
    // The picture alone, as the device takes it (PostScript devices get an EPS file's own PostScript).
    void DrawPicture(int32_t left, int32_t bottom, int32_t width, int32_t height);
    void SetNaturalSize(int32_t width, int32_t height, POINT insertion);
    bool IsVisible(int16_t key1, int16_t key2);
    // The graphic's rectangle in 1/64 MVPU at 100 %.
    RECT GetPageRect();
    RECT GetDeviceRect();
    // The graphic takes the attribute record and, given a new id of another place, moves there (its record leaves
    // the old place, and its group follows); with fileChanged it takes the source's file; with save the record is
    // stored.
    void ApplyAttributes(const GraphicRecord& record, const GraphicID* newId, bool fileChanged, const XGraphic* source,
                         bool save, int32_t mode);
    // An edit of the record's fields, saved: the file the same, no source graphic, mode 0.
    void UpdateRecordAndSave(const GraphicRecord& record, const GraphicID* newId = nullptr) {
        ApplyAttributes(record, newId, false, nullptr, true, 0);
    }
    bool Delete(bool keepRecord);
    bool SetEmbedding(bool descriptorOnly, HWND parent, bool embed);
    void SetEmbeddedNumber(uint16_t number);
    std::u16string GetFileName() const;
    void Placeholder(int32_t left, int32_t bottom, int32_t width, int32_t height);

    const GraphicRecord& Record() const { return record; }
    GraphicRecord& Record() { return record; }
    const GraphicID& Id() const { return *id; }
    GraphicID& Id() { return *id; }
    XFile* File() const { return file.get(); }
    Attacher& GetAttacher() { return *attacher; }
    int16_t Key1() const { return key1; }
    int16_t Key2() const { return key2; }
    void SetKeys(int16_t first, int16_t second) { key1 = first, key2 = second; }
    GraphicGroup* Group() const { return group; }
    void SetGroup(GraphicGroup* g) { group = g; }
    bool IsSelected() const { return selected; }
    void SetSelected(bool on) { selected = on; }
    bool createdByGroup = false;

protected:
    void RebuildAttacher();

    std::unique_ptr<GraphicID> id;
    bool selected = false;
    GraphicRecord record;
    GraphicGroup* group = nullptr;
    std::unique_ptr<Attacher> attacher;
    int16_t key1 = 0, key2 = 0;
    std::unique_ptr<XFile> file;
};

class MetafileGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    ~MetafileGraphic() override;
    bool Load(POINT insertion) override;
    // The metafile played into a picture; its placeholder when it could not be played.
    void DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) override;

private:
    std::unique_ptr<GdiImage> image;
};

class PICTGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
};

class NativeGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    ~NativeGraphic() override;
    bool Load(POINT insertion) override;
    void DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) override;
    const GdiImage* Image() const { return image.get(); }

private:
    // The page as pixels for the rectangle's size (one a page unit), fewer when that is more than a picture holds.
    std::unique_ptr<GdiImage> RenderPage(int32_t width, int32_t height) const;

    std::unique_ptr<GdiImage> image;
    std::unique_ptr<GdiPdfPage> pdfPage;
    // An EPS preview's own copy, kept while the picture lives.
    std::unique_ptr<PrivateTempFolder> copyFolder;
};

class EPSGraphic : public XGraphic {
public:
    using XGraphic::XGraphic;
    ~EPSGraphic() override;
    bool Load(POINT insertion) override;
    void DrawOnDevice(int32_t left, int32_t bottom, int32_t width, int32_t height) override;
    void DrawPostScript(int32_t left, int32_t bottom, int32_t width, int32_t height) override;
    bool IsPostScriptGraphic() const override { return true; }
    void SyncFileReference() override;
    void SetPageRect(const RECT& device) override;
    const RECT& BoundingBox() const { return box; }
    XGraphic* Preview() const { return preview.get(); }

private:
    std::unique_ptr<XGraphic> preview;
    RECT box{};
};

// The object of a kind for a file reference, loaded; null when the picture cannot be opened.
std::unique_ptr<XGraphic> CreateGraphicForFile(const GraphicRecord& record, std::unique_ptr<XFile> file, int16_t key1,
                                               int16_t key2, const GraphicID* id, GraphicGroup* group, POINT insertion);
