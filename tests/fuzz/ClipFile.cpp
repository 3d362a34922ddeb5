// The packets of a clip file as a damaged or foreign clip may hold them: any types and bodies, in either byte order.
// Reading ends with 0 or an error, never past the file; every entry read holds at most twelve notes and every
// detail belongs to the entry before it; a text-repeat definition's text and enclosure are its own; a shape's lists
// and a measure's composite-meter records are of their own kinds; after the detail-kinds mark the entry details of
// kinds of their own (alterations, articulations, beams, syllables, performance data, note codes, tuplets) are read as
// those kinds and kept as incidents; a staff style is kept under its own number; a measure's graphic is its own and its
// picture no longer than the file; a line style is kept under its own number with at most five texts and two end
// shapes; a shape expression's description is at most 96 units, a marking category's name at most 130 with at most
// three font names; a copied staff's fretboard instrument is a tablature staff's, its drum-staff record and map a
// percussion staff's; a fretboard style is kept under its own number with at most its thirteen incidents, two fonts and
// five shapes; a staff style's notehead rows are its own and at most a table's; a smart shape's measure marks are
// its own, each centre record after them its shape's; a staff's own signatures are one whole record or its two
// incidents. Input: a byte whose low bit says the other byte order, then the chunk's packets.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/ScoreFiles/ClipContents.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiskInputFile disk("music.clip");
    FreshDocuments documents(1);
    InputBytes in(data, size);
    uint8_t order = 0;
    if (!in.Take(order))
        return 0;
    disk.Write(data + 1, size - 1);
    LIBFILE file(disk.WidePath());
    FUZZ_CHECK(file.file.Open(0) == 0);
    file.file.fileVersion = kClipFormatVersion;
    file.file.byteSwap = order & 1;
    ClipContents clip;
    const int result = ReadClipContents(file, clip);
    int32_t position = 0, length = 0;
    FUZZ_CHECK(file.file.Tell(position) == 0 && file.file.GetLength(length) == 0 && position <= length);
    FUZZ_CHECK(result <= 0);
    file.file.Close();
    for (size_t slot = 1; slot < clip.sourceStaffInfo.size(); ++slot) {
        const SRCSTAFFINFO& staff = clip.sourceStaffInfo[slot];
        FUZZ_CHECK(!staff.hasFretInst || staff.style == ClipStaffStyle::Tablature);
        FUZZ_CHECK((!staff.hasDrumStaff && !staff.hasDrumMap) || staff.style == ClipStaffStyle::Percussion);
    }
    FUZZ_CHECK(clip.sourceStaffInfo.empty() || clip.sourceStaffInfo.size() == clip.sourceStaves.size() + 1);
    for (const auto& [number, style] : clip.fretStyles) {
        FUZZ_CHECK(style.number == number && style.incidents.size() <= FretStyleGroup::kMaxIncidents);
        FUZZ_CHECK(style.fonts.size() <= FretStyleGroup::kMaxFonts &&
                   style.shapes.size() <= FretStyleGroup::kMaxShapes);
        for (const ShapeGroup& shape : style.shapes)
            FUZZ_CHECK(shape.header.type == OtherTag::Shape);
    }
    for (const TextRepeatGroup& repeat : clip.textRepeats) {
        FUZZ_CHECK(!repeat.definition.empty());
        for (const auto* incidents : {&repeat.text, &repeat.enclosure})
            for (const OTLIB& incident : *incidents)
                FUZZ_CHECK(static_cast<int16_t>(incident.cmper) == repeat.number);
    }
    const auto checkShape = [](const ShapeGroup& shape) {
        FUZZ_CHECK(shape.header.type == OtherTag::Shape);
        for (const OTLIB& incident : shape.instructions)
            FUZZ_CHECK(incident.type == OtherTag::ShapeInstructions);
        for (const OTLIB& incident : shape.operands)
            FUZZ_CHECK(incident.type == OtherTag::ShapeData);
    };
    for (const auto& [number, shape] : clip.barShapes)
        checkShape(shape);
    for (const auto& [number, style] : clip.staffStyleDefinitions) {
        FUZZ_CHECK(static_cast<int16_t>(style.definition.number) == number);
        FUZZ_CHECK(style.noteShapes.size() <= StaffStyleGroup::kMaxNoteShapeRows);
        for (const NoteShapeStyleLib& row : style.noteShapes)
            FUZZ_CHECK(row.cmper1 == style.definition.number);
    }
    for (const auto& [number, style] : clip.lineStyles) {
        FUZZ_CHECK(static_cast<int16_t>(style.record.cmper1) == number);
        FUZZ_CHECK(style.texts.size() <= kLineStyleTexts && style.endShapes.size() <= 2);
        for (const LYRCLIP& text : style.texts)
            FUZZ_CHECK(text.type == ClipPacketType::LineStyleText);
        for (const ShapeGroup& shape : style.endShapes)
            checkShape(shape);
    }
    for (const auto& [number, category] : clip.categories)
        FUZZ_CHECK(category.category.number == number &&
                   category.category.name.size() <= MARKINGCATEGORYLIB::kMaxName && category.fonts.size() <= 3);
    for (const ShapeExpressionGroup& expression : clip.shapeDefinitions) {
        FUZZ_CHECK(expression.definition.description.size() <= SHAPEEXPRLIB::kMaxDescription);
        if (expression.hasShape)
            checkShape(expression.shape);
        for (const OTLIB& incident : expression.playback)
            FUZZ_CHECK(incident.type == OtherTag::ShapeExprPlayback);
    }
    for (const ArticulationGroup& articulation : clip.articulations) {
        FUZZ_CHECK(!articulation.hasMainShape || !articulation.hasMainFont);
        if (articulation.hasMainShape)
            checkShape(articulation.mainShape);
        if (articulation.hasAltShape)
            checkShape(articulation.altShape);
    }
    for (const auto& [number, measure] : clip.measures) {
        for (const OTLIB& incident : measure.composites)
            FUZZ_CHECK(incident.type == OtherTag::CompositeTimeUpper || incident.type == OtherTag::CompositeTimeLower);
        for (const MEASGRAPHICASSIGNLIB& graphic : measure.graphics)
            FUZZ_CHECK(static_cast<int16_t>(graphic.head.cmper2) == number &&
                       graphic.picture.size() <= static_cast<size_t>(length));
    }
    FUZZ_CHECK(clip.shapeMeasures.size() == clip.shapes.size());
    for (size_t i = 0; i < clip.shapeMeasures.size(); ++i)
        for (const ClipShapeMeasure& measure : clip.shapeMeasures[i]) {
            int16_t shape = 0;
            std::memcpy(&shape, measure.mark.data.data(), sizeof shape);
            FUZZ_CHECK(static_cast<uint16_t>(shape) == clip.shapes[i].cmper1);
            FUZZ_CHECK(!measure.hasCenter || measure.center.cmper1 == clip.shapes[i].cmper1);
        }
    for (const auto& [number, measure] : clip.measures)
        for (const RECORDLIB& item : measure.items)
            FUZZ_CHECK(item.type != DetailTag::IndependentTimeSig || item.Bytes() == kDetailInciSize ||
                       item.Bytes() == FLOATSLib::kBytes);
    for (const RECORDLIB& staff : clip.sourceStaves)
        FUZZ_CHECK(staff.type == OtherTag::InstrumentUseList);
    for (const auto& [number, measure] : clip.measures)
        for (const ClipStaffMeasure& staff : measure.staves)
            for (const auto& layer : staff.layers)
                for (const ClipEntry& entry : layer) {
                    FUZZ_CHECK(entry.entry.noteCount >= 0 && entry.entry.noteCount <= kClipEntryNotes);
                    // Details that travelled as their own kinds are kept as incidents, as older clips carry them.
                    for (const RECORDLIB& detail : entry.details)
                        FUZZ_CHECK(detail.EntryKey() == entry.entry.entry && detail.Bytes() == kDetailInciSize);
                }
    return 0;
}
