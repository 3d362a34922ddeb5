// Placed graphics for plug-ins: a picture file placed as a page, shape or measure graphic from a placement record,
// and the picture file behind a placed graphic.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Platform/Win32/ExportGuard.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInPaths.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"

#include <cstring>
#include <memory>

namespace {

// Callers from the host's layout on pass and receive a picture's path in UTF-16, older ones in 8-bit text. (A path
// query in UTF-16 from an older layout on would write 520 bytes into the 260 of a caller that asks with the older
// layout for 8-bit text.)
constexpr uint32_t kWideCreatePathVersion = kPlugInHostVersion;
constexpr uint32_t kWideQueryPathVersion = kPlugInHostVersion;

// The graphic tag a record code names (page and shape graphics of the Others, measure graphics of the details);
// 0 for any other code.
int16_t GraphicTagOfCode(uint32_t code) {
    if (IsOthersRecordCode(code)) {
        const int16_t tag = OthersTagOfCode(code);
        return tag == OtherTag::PageGraphic || tag == OtherTag::ShapeGraphic ? tag : int16_t{0};
    }
    if (IsDetailsRecordCode(code) && DetailsTagOfCode(code) == DetailTag::MeasureGraphic)
        return DetailTag::MeasureGraphic;
    return 0;
}

bool IsPlaceableKind(int32_t kind) {
    switch (kind) {
    case GraphicKind::Tiff:
    case GraphicKind::Metafile:
    case GraphicKind::Eps:
    case GraphicKind::Pict:
        return true;
    default:
        return kind >= GraphicKind::Bmp && kind <= GraphicKind::Pdf;
    }
}

int IncidentWordOf(int16_t tag) {
    return tag == DetailTag::MeasureGraphic ? 2 : 1;
}

// A placed graphic as a plug-in's key block addresses it: {cmper, inci} of a page or shape graphic (Others),
// {cmper1, cmper2, inci} of a measure graphic (details).
struct PlacedGraphicId : GraphicID {
    PlacedGraphicId(int16_t tag, const int16_t* words)
        : GraphicID(tag, words[0], tag == DetailTag::MeasureGraphic ? words[1] : kNoSecondKey,
                    words[IncidentWordOf(tag)]) {}
};

// The file record the placed graphic refers to; false when there is none, or when its stored copy is gone.
bool LoadFileRecord(std::unique_ptr<XFile>& file, const GraphicRecord& record) {
    file = XFile::ForGraphic(static_cast<uint16_t>(record.fDescID), static_cast<uint16_t>(record.graphicCmper));
    return file && !(record.graphicCmper != 0 && file->IsMissing());
}

// The picture copied into the document and placed with the record's geometry; its graphic number, -1 when the
// picture cannot be read or placed.
int16_t PlacePicture(const std::u16string& path, int32_t kind, const PlacedGraphicId& key,
                     const GraphicRecord& placement) {
    MENSORFILE picture(path.c_str());
    picture.fileType = kind;
    std::unique_ptr<XFile> reference = XFile::ForFile(picture, 0);
    if (path.empty() || reference->IsMissing())
        return -1;
    const uint16_t embedded = reference->SetEmbedded(nullptr, true);
    if (embedded == 0)
        return -1;
    reference->File().fileType = kind;
    GraphicRecord record = placement;
    record.fDescID = static_cast<int16_t>(kNoDescriptor);
    record.graphicCmper = static_cast<int16_t>(embedded);
    const GraphicID id(key.tag, key.firstKey, key.secondKey, -1);
    GraphicGroup& group = GetDocumentGraphicGroup();
    std::unique_ptr<XGraphic> graphic =
        CreateGraphicForFile(record, std::move(reference), 0, 0, &id, &group, POINT{0, 0});
    // A picture that sized itself has its record already; one placed at the caller's size is stored here.
    if (graphic && graphic->Id().incident < 0)
        graphic->UpdateRecordAndSave(graphic->Record());
    if (!graphic || graphic->Id().incident < 0) {
        DeleteGraphic(embedded);
        return -1;
    }
    const int16_t number = graphic->Id().incident;
    group.AddToCache(std::move(graphic));
    return number;
}

} // namespace

SX_EXPORT int32_t SX_CreateGraphic(const void* path, int16_t kind, int32_t code, void* key, const void* placement,
                                   int32_t size, uint32_t version) {
    return GuardExport("SX_CreateGraphic", int32_t{0}, [&]() -> int32_t {
        const int16_t tag = GraphicTagOfCode(static_cast<uint32_t>(code));
        if (size != kOtherGraphicSize || tag == 0 || !IsPlaceableKind(kind))
            return 0;
        if (!placement)
            return 1;
        if (!key)
            return 0;
        auto* words = static_cast<int16_t*>(key);
        GraphicRecord record;
        // The placement fills the page graphic's 36 bytes; the measure graphic's two further words stay 0.
        std::memcpy(static_cast<void*>(&record), placement, kOtherGraphicSize);
        // Whether the record was saved and which stored picture it shows are the host's to set.
        record.savedRecord = 0;
        record.graphicCmper = 0;
        const int16_t number = PlacePicture(CallerPath(path, version >= kWideCreatePathVersion), kind,
                                            PlacedGraphicId(tag, words), record);
        if (number < 0)
            return 0;
        words[IncidentWordOf(tag)] = number;
        RefreshAfterPlugInChange();
        return 1;
    });
}

SX_EXPORT int16_t SX_GetGraphicPath(void* path, int16_t* kind, const void* key, uint32_t code, uint32_t version) {
    return GuardExport("SX_GetGraphicPath", int16_t{0}, [&]() -> int16_t {
        const int16_t tag = GraphicTagOfCode(code);
        if (tag == 0 || !key || !path)
            return 0;
        GraphicRecord record;
        std::unique_ptr<XFile> file;
        if (!PlacedGraphicId(tag, static_cast<const int16_t*>(key)).Load(record) || !LoadFileRecord(file, record))
            return 0;
        // The kind as the file-kind detection names it; a picture it knows only by its extension (a stored copy has
        // none) keeps the kind it was placed with.
        MENSORFILE picture = file->File();
        int32_t detected = FileKind::Unknown;
        if (picture.Open(0) == 0) {
            DetermineFileType(picture, detected);
            picture.Close();
        }
        if (detected == FileKind::Unknown)
            detected = file->FileType();
        WriteCallerPath(path, file->GetPath(), version >= kWideQueryPathVersion);
        if (kind)
            *kind = static_cast<int16_t>(detected);
        return 1;
    });
}
