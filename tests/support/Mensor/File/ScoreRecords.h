#pragma once
// The one way tests build scores in memory, as records: a fresh document, Others and Details incidents with part
// masks, raw entry records, measure records, texts, graphic and preset files, as a file reader writes them (without
// undo steps), and a text dump of every record of a document, to compare with expected files kept beside the tests.
// The database's level of the score builder (support/Mensor/ScoreBuilder.h adds frames, and
// support/Mensor/Graf/Drvr/Layout the layout's records); each builder returns itself from every step.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/FieldLayout.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/MensorFile.h"

#include "support/CleanState.h"
#include "support/Mensor/File/RecordDump.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

template <class Self> class ScoreRecordsT {
public:
    ScoreRecordsT() = default;
    ~ScoreRecordsT() {
        if (switchedPart)
            SetCurrentPart(0, false);
    }
    ScoreRecordsT(const ScoreRecordsT&) = delete;
    ScoreRecordsT& operator=(const ScoreRecordsT&) = delete;

    // Records, each written without an undo step.
    using Words12 = std::array<int16_t, 6>;
    using Words10 = std::array<int16_t, 5>;

    // Makes the part current until the builder goes.
    Self& Part(uint16_t part) {
        SetCurrentPart(part, false);
        switchedPart = true;
        return static_cast<Self&>(*this);
    }
    Self& Other(int16_t tag, uint16_t cmper, int16_t inci, Words12 words) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = SaveOtherInci(tag, cmper, inci, words.data()) && ok;
        return static_cast<Self&>(*this);
    }
    Self& OtherMask(int16_t tag, uint16_t cmper, int16_t inci, Words12 mask) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
        ok = partial &&
             partial->SaveOtherInciMask(eOtherKey(tag, cmper, static_cast<int16_t>(GetCurrentPartId()), inci),
                                        mask.data(), nullptr) &&
             ok;
        return static_cast<Self&>(*this);
    }
    Self& Detail(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, Words10 words) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = SaveDetailInci(tag, c1, c2, inci, words.data()) && ok;
        return static_cast<Self&>(*this);
    }
    Self& DetailMask(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, Words10 mask) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
        ok = partial &&
             partial->SaveMaskInci(eDetailKey(tag, c1, c2, static_cast<int16_t>(GetCurrentPartId()), inci), mask.data(),
                                   nullptr) &&
             ok;
        return static_cast<Self&>(*this);
    }
    Self& Measure(uint8_t seed) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        uint8_t spec[kMeasureSpecSize];
        for (int i = 0; i < kMeasureSpecSize; ++i)
            spec[i] = static_cast<uint8_t>(seed + i);
        GetMeasSpecListMgr()->AppendMeasure(spec, false);
        return static_cast<Self&>(*this);
    }
    // The current part's own values of an existing measure.
    Self& PartMeasure(int16_t measure, uint8_t seed) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        uint8_t spec[kMeasureSpecSize];
        for (int i = 0; i < kMeasureSpecSize; ++i)
            spec[i] = static_cast<uint8_t>(seed + i);
        ok = GetMeasSpecListMgr()->StoreMeasure(measure, spec) && ok;
        return static_cast<Self&>(*this);
    }
    // An entry of n notes chained after the previous one.
    Self& Entry(int32_t number, int16_t notes, int32_t previous = 0, int32_t next = 0) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ENTRYREC r{};
        r.number = number;
        r.previous = previous;
        r.next = next;
        r.wordA = static_cast<int16_t>(number * 3);
        r.wordB = -7;
        r.flags = kEntryValidFlag | static_cast<uint32_t>(number);
        r.wordC = 0x1234;
        r.count = notes;
        for (int i = 0; i < notes; ++i)
            r.notes[i] = {{static_cast<uint16_t>(60 + i), static_cast<uint16_t>(0x1000 * i + 1),
                           static_cast<uint16_t>(0x8000 | i)}};
        ok = SaveEntry(r) && ok;
        return static_cast<Self&>(*this);
    }
    Self& Text(int16_t tag, uint16_t number, const char* text) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = SaveTextZ(static_cast<uint16_t>(tag), number, text) && ok;
        return static_cast<Self&>(*this);
    }
    // A file of the bytes added as a graphic (or a preset, whose first two bytes are its number).
    // A font-name record: its encoding word and its name.
    Self& FontName(int16_t font, uint16_t encoding, const char* name) {
        Other(OtherTag::FontName, static_cast<uint16_t>(font), 0, {static_cast<int16_t>(encoding)});
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(font), 1, name) >= 0 && ok;
        return static_cast<Self&>(*this);
    }
    Self& Graphic(const std::string& path, const std::string& bytes, int32_t kind) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = AddFile(path, bytes, kind, false) && ok;
        return static_cast<Self&>(*this);
    }
    Self& Preset(const std::string& path, const std::string& bytes) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = AddFile(path, bytes, 0, true) && ok;
        return static_cast<Self&>(*this);
    }
    Self& Worksheet(const char* text) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        ok = SaveOtherString(OtherTag::WorksheetText, 1, 0, text) > 0 && ok;
        return static_cast<Self&>(*this);
    }
    // A page graphic on a page naming an embedded graphic file.
    Self& PageGraphic(uint16_t page, uint16_t graphicFile) {
        int16_t at = static_cast<int16_t>(CountOtherIncis(OtherTag::PageGraphic, page));
        Other(OtherTag::PageGraphic, page, at, {256, 10, 20, 300, 400, -1});
        Other(OtherTag::PageGraphic, page, static_cast<int16_t>(at + 1), {0, 0, 0x149, 1, 0, 1});
        return Other(OtherTag::PageGraphic, page, static_cast<int16_t>(at + 2),
                     {300, 400, 0, 0, 0, static_cast<int16_t>(graphicFile)});
    }

    // A score with every storage class, part masks, entries of 1, 3 and 12 notes, every text tag, a worksheet, a
    // graphic named by a page graphic and a preset; files go to the folder.
    static bool BuildFullScore(const std::string& folder) {
        Self b;
        b.Other(OtherTag::ExpressionOrder, 2, 0, {1, 2, 3, 4, 5, 6})
            .Other(OtherTag::ExpressionOrder, 2, 1, {-1, -2, -3, 0x7FFF, -32768, 0})
            .Other(OtherTag::ExpressionOrder, 0xFFFF, 0, {9})
            .Other(OtherTag::BeatChart, 3, 0, {30, 31})
            .Other(OtherTag::MeasureExpression, 4, 0, {40, 41})
            .Other(OtherTag::MeasureExpression, 4, 1, {42})
            .Other(OtherTag::OptionBlock01, kOptionBlockCmper, 0, {0, 1, 6, 6, 17, 24})
            .Detail(DetailTag::BeamStartList, 1, 5, 0, {10, 11, 12, 13, 14})
            .Detail(DetailTag::SmartShapeCenter, 1, 1, 0, {20})
            .Detail(DetailTag::ArticAssign, 0, 8, 0, {60, 61})
            .Detail(DetailTag::ArticAssign, 0, 8, 1, {62})
            .Measure(40)
            .Measure(80)
            .Entry(1, 1, 0, 2)
            .Entry(2, 3, 1, 3)
            .Entry(3, 12, 2, 0)
            .Worksheet("Worksheet text")
            .Graphic(folder + "/picture.bmp", "BM picture bytes", FileKind_Bitmap)
            .PageGraphic(1, 1)
            .Preset(folder + "/slot.preset", std::string("\x05\x00preset state", 14))
            .Other(OtherTag::PartDefinition, 2, 0, {0, 2, 1, 0x0102, -1, 0});
        static const int16_t kTextTags[] = {TextTag::Verse,    TextTag::Chorus,     TextTag::Section,
                                            TextTag::Block,    TextTag::SmartShape, TextTag::Expression,
                                            TextTag::FileInfo, TextTag::Bookmark,   TextTag::Repeat};
        for (int16_t tag : kTextTags) {
            std::string text = "Text \xC3\xA9 of " + std::to_string(tag) + "^^ line\r\nnext ^font(Arial,12)";
            b.Text(tag, 1, text.c_str()).Text(tag, 7, "seven");
        }
        b.Part(2)
            .Other(OtherTag::BeatChart, 3, 0, {32})
            .Other(OtherTag::MeasureExpression, 4, 1, {-42, -43})
            .OtherMask(OtherTag::MeasureExpression, 4, 1, {-1, 0, 0x00FF})
            .Detail(DetailTag::SmartShapeCenter, 2, 2, 0, {23, 24})
            .Detail(DetailTag::ArticAssign, 0, 8, 1, {-62, -63})
            .DetailMask(DetailTag::ArticAssign, 0, 8, 1, {-1, 0x0F0F})
            .PartMeasure(2, 120)
            .Part(0);
        // The option records, font table and lyric texts as an opened score holds them.
        LoadDocumentOptions();
        SaveDocumentOptions();
        FinishReadDocument();
        return b.ok;
    }

    // Two incidents of every Others and Details tag that files keep (those the stores take), of letters, which
    // every field of every layout carries, strings included; a measure record. The number of records stored.
    static int BuildEveryRecordKind() {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        auto letters = [](int tag, int inci, int16_t* words, int count) {
            for (int k = 0; k < count; ++k) {
                const int first = 'A' + (tag + 7 * inci + 2 * k) % 26, second = 'a' + (tag + inci + k) % 26;
                words[k] = static_cast<int16_t>(first | second << 8);
            }
        };
        int stored = 0;
        for (int tag = kFirstOtherTag; tag <= kLastOtherTag; ++tag) {
            if (!IsOtherTagSaved(static_cast<int16_t>(tag)) || IsMeasureSpecTag(tag))
                continue;
            bool all = true;
            for (int16_t inci : {0, 1}) {
                int16_t words[6];
                letters(tag, inci, words, 6);
                all = SaveOtherInci(static_cast<int16_t>(tag), 3, inci, words) && all;
            }
            stored += all;
        }
        for (int tag = kFirstDetailTag; tag <= kLastDetailTag; ++tag) {
            if (IsScratchDetailTag(static_cast<int16_t>(tag)))
                continue;
            bool all = true;
            for (int16_t inci : {0, 1}) {
                int16_t words[5];
                letters(tag, inci, words, 5);
                all = SaveDetailInci(static_cast<int16_t>(tag), 3, 4, inci, words) && all;
            }
            stored += all;
        }
        Self().Measure(9);
        return stored + 1;
    }

    // Every record of the current document (RecordDump.h).
    static std::string Dump() { return DumpDocumentRecords(); }
    static std::string Contents(const MENSORFILE& file) { return FileContents(file); }

    // Reverses the incidents of a record as a machine of the other byte order holds them, by their tag's field
    // layouts (incident by incident, the mask alike); records with a routine of their own are reversed word by word.
    static void ReverseIncidents(bool detail, int16_t tag, uint16_t cmper, unsigned char* bytes, unsigned char* mask,
                                 int length) {
        const int size = detail ? kDetailInciSize : kOtherInciSize;
        for (int i = 0; i * size < length; ++i) {
            const FIELDLAYOUT* layout = detail ? GetDetailFieldLayout(tag, static_cast<int16_t>(i),
                                                                      kCurrentLayoutVersion, kProgramReleaseVersion)
                                               : GetOtherFieldLayout(tag, cmper, static_cast<int16_t>(i),
                                                                     kCurrentLayoutVersion, kProgramReleaseVersion);
            for (unsigned char* p : {bytes, mask}) {
                if (!p)
                    continue;
                unsigned char* at = p + i * size;
                if (layout->kinds[0] == kFieldOwnRoutine) {
                    for (int w = 0; w + 1 < size; w += 2)
                        std::swap(at[w], at[w + 1]);
                    continue;
                }
                int offset = 0;
                for (int k = 0; k < layout->count && layout->kinds[0] != kFieldEnd; ++k) {
                    int32_t code = layout->kinds[k];
                    int width = FieldWidth(code);
                    if (width == 0 || offset + width > size)
                        break;
                    if (code == kFieldWord || code == kFieldLong)
                        std::reverse(at + offset, at + offset + width);
                    offset += width;
                }
            }
        }
    }

    bool ok = true;

private:
    static constexpr int32_t FileKind_Bitmap = 64;

    static bool AddFile(const std::string& path, const std::string& bytes, int32_t kind, bool preset) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        MENSORFILE file(path.c_str());
        file.fileType = kind;
        return (preset ? ImportPresetFile(file, false) : ImportGraphicFile(file, false)) != 0;
    }

    bool switchedPart = false;
};

// The builder of records alone.
class ScoreRecords : public ScoreRecordsT<ScoreRecords> {};

// A test with a fresh current document.
class ScoreTest : public CleanStateTest {
protected:
    void SetUp() override;
    int16_t document = 0;
};

// Compares text with the expected file (a path below tests/); with SCV_WRITE_EXPECTED set, writes it instead.
void ExpectMatchesFile(const std::string& text, const std::string& path);

// The document's records as before once the edits are undone (to step 0, or the last step), and as after once they
// are redone.
void ExpectUndoneToStartAndRedone(const std::string& before, const std::string& after);
void ExpectLastStepUndoneAndRedone(const std::string& before, const std::string& after);

// A shape whose instruction and operand lists (numbered as the shape) hold one incident naming content.
void PutShape(uint16_t number, int16_t content);
// A filled triangle side units wide and high standing on the origin, stored as shape number; the number used, 0
// when it could not be stored.
uint16_t SaveFilledTriangle(uint16_t number, int32_t side);
// The content the shape's instruction list names; -1 without one.
int16_t ShapeContent(int16_t shape);
