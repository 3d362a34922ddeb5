/*
 * Checks that the two record families, others keyed by tag and cmper and details keyed by tag and
 * two cmpers, survive the way into their file forms and back. Populate fills a document, Write or
 * WriteSections walks it into a TransferStream, Read or ReadSections stores that stream in a fresh
 * document, and Contents turns either document into a string to compare. Part definitions have to
 * be stored before records of linked parts, unless HeldPartRecords holds those back. The helpers
 * that change the global UndoRecordingState put it back at their end. Further tests cover block
 * walks, copies, size caps and byte swapping one by one.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Transport/HeldPartRecords.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>

namespace {

constexpr int32_t kVersion = kCurrentDataVersion;

// Swaps the bytes of each 16-bit word in place. The length n is in bytes, and an odd last byte is
// left alone: with n = 5 the pairs 0/1 and 2/3 are swapped and byte 4 stays.
void SwapWords(void* bytes, int n) {
    auto* p = static_cast<uint8_t*>(bytes);
    for (int i = 0; i + 1 < n; i += 2)
        std::swap(p[i], p[i + 1]);
}
void SwapWord(int16_t& v) {
    SwapWords(&v, 2);
}

// What a score-file writer puts out: the score's incidents as 16-byte records, the records of linked parts
// whole, scratch tags left out.
struct TransferStream {
    // The 16-byte records have room for the key and one incident but no part number, so values of
    // linked parts travel in the two block lists, whose keys name the part and which can carry
    // masks.
    std::vector<OtherRecPre2007> others;
    std::vector<OtherRec> otherBlocks;
    std::vector<DetailRecPre2007> details;
    std::vector<DetailRec> detailRecords;

    // The same stream as a file of the other byte order has it: every number reversed by its tag's field layout,
    // the 16-byte records with the two-character tags.
    void ToOtherByteOrder() {
        for (OtherRecPre2007& r : others) {
            // The incident data goes first, because its field layout is looked up by the tag and
            // cmper in native form; the lines after this one turn both into their file form.
            ScoreRecords::ReverseIncidents(false, r.tag, static_cast<uint16_t>(r.cmper),
                                           reinterpret_cast<unsigned char*>(r.inci), nullptr, kOtherInciSize);
            r.tag = NewOtherTagToOld(r.tag);
            SwapWord(r.tag);
            SwapWord(r.cmper);
        }
        // Whole blocks keep the newer tag and only have its bytes swapped. Their masks are
        // reversed by the same layout as the values, so that a mask bit still covers the same
        // value bit.
        for (OtherRec& b : otherBlocks) {
            ScoreRecords::ReverseIncidents(false, b.key.tag, static_cast<uint16_t>(b.key.cmper), b.Values(), b.Masks(),
                                           b.Length());
            SwapWord(b.key.tag);
            SwapWord(b.key.cmper);
            SwapWord(b.key.part);
        }
        // As with the others, the data is reversed while the tag is still readable; the layout of
        // a detail is looked up without a cmper, so 0 is passed.
        for (DetailRecPre2007& r : details) {
            ScoreRecords::ReverseIncidents(true, r.tag, 0, reinterpret_cast<unsigned char*>(r.inci), nullptr,
                                           kDetailInciSize);
            r.tag = NewDetailTagToOld(r.tag);
            SwapWord(r.tag);
            SwapWord(r.cmper1);
            SwapWord(r.cmper2);
        }
        for (DetailRec& d : detailRecords) {
            ScoreRecords::ReverseIncidents(true, d.key.tag, 0, d.Values(), d.Masks(), d.Length());
            for (int16_t* w : {&d.key.tag, &d.key.cmper1, &d.key.cmper2, &d.key.part})
                SwapWord(*w);
        }
    }
};

// Collects the current document's stream by four walks. In each the record passed in is also the
// cursor, so it must not be changed between calls.
TransferStream Write() {
    TransferStream s;
    OtherRecPre2007 r{};
    // An incident number of -1 starts the walk, and a negative result ends it.
    for (int inci = NextOtherFileRecordAllTags(r, -1); inci >= 0; inci = NextOtherFileRecordAllTags(r, inci))
        if (IsOtherTagSaved(r.tag))
            s.others.push_back(r);
    OtherRec block;
    // Tag 0 starts the walk before the first tag. Score blocks, which have part 0, are skipped
    // because their incidents are already in the 16-byte records.
    block.key.tag = 0;
    while (NextOtherBlockAllTags(block))
        if (block.key.part > 0 && IsOtherTagSaved(block.key.tag))
            s.otherBlocks.push_back(block);
    DetailRecPre2007 d{};
    for (int inci = eDocList::NextDetailFileRecord(d, -1); inci >= 0; inci = eDocList::NextDetailFileRecord(d, inci))
        if (!IsScratchDetailTag(d.tag))
            s.details.push_back(d);
    DetailRec record;
    record.key.tag = 0;
    while (eDocList::NextDetailRecord(record))
        if (record.key.part > 0 && !IsScratchDetailTag(record.key.tag))
            s.detailRecords.push_back(record);
    return s;
}

// What a score-file reader does with the stream: recording off, the no-undo stores.
void Read(TransferStream s, bool otherByteOrder) {
    // The stream is taken by value because swapping works in place; the caller's copy stays as it
    // was for the next pass.
    int32_t saved = UndoRecordingState;
    UndoRecordingState = kUndoRecordingBulk;
    // The swap functions number the records of one key as they come in. The memory of that count
    // is cleared so that records of an earlier stream are not counted on.
    ResetOtherSwapMemory();
    ResetDetailSwapMemory();
    // The score's records go first: they include the part definitions, and a block of a part not
    // yet defined would be refused further down.
    for (OtherRecPre2007& r : s.others) {
        if (otherByteOrder)
            SwapOlderOtherRecord(r, kVersion, kVersion);
        ASSERT_GE(AppendOtherInciRecord(r, kVersion), 0);
    }
    for (OtherRec& b : s.otherBlocks) {
        if (otherByteOrder)
            ByteSwapOtherRecBlock(b, kVersion, kVersion, 0x8000);
        ASSERT_GE(b.StoreInDocument(kVersion), 0);
    }
    for (DetailRecPre2007& r : s.details) {
        if (otherByteOrder)
            SwapOlderDetailRecord(r, kVersion, kVersion);
        ASSERT_GE(AppendDetailInciRecord(r, kVersion), 0);
    }
    for (DetailRec& d : s.detailRecords) {
        if (otherByteOrder)
            ByteSwapDetailRecBlock(d, kVersion, kVersion);
        ASSERT_EQ(d.StoreInDocument(kVersion), 1);
    }
    UndoRecordingState = saved;
}

// The file records as whole sections of `chunk` records each.
TransferStream WriteSections(int chunk) {
    // The blocks of the parts are taken over from Write; just the two lists of 16-byte records are
    // built again, section by section.
    TransferStream s = Write();
    s.others.clear();
    s.details.clear();
    std::vector<OtherRecPre2007> others(static_cast<size_t>(chunk));
    OtherRecPre2007 cursor{};
    int inci = -1;
    // The cursor record and inci carry the position from one call to the next, so a section may
    // end between two incidents of the same key. The result is the number of records filled in,
    // and 0 ends the walk.
    for (int n; (n = NextOtherFileRecordsAllTags(others.data(), chunk, cursor, inci)) > 0;)
        for (int i = 0; i < n; ++i)
            if (!IsScratchOtherTag(others[static_cast<size_t>(i)].tag))
                s.others.push_back(others[static_cast<size_t>(i)]);
    // Details are gathered the same way with a cursor of their own.
    std::vector<DetailRecPre2007> details(static_cast<size_t>(chunk));
    DetailRecPre2007 at{};
    int index = -1;
    for (int n; (n = NextDetailFileRecordsAllTags(details.data(), chunk, at, index)) > 0;)
        for (int i = 0; i < n; ++i)
            if (!IsScratchDetailTag(details[static_cast<size_t>(i)].tag))
                s.details.push_back(details[static_cast<size_t>(i)]);
    return s;
}

// Stores whole sections in native byte order. The return values have to equal the number of
// records passed in, so a record left out shows up here. As in Read, the sections with the part
// definitions come before the blocks of the parts.
void ReadSections(const TransferStream& s) {
    int32_t saved = UndoRecordingState;
    UndoRecordingState = kUndoRecordingBulk;
    EXPECT_EQ(StoreOtherFileRecs(s.others.data(), static_cast<int>(s.others.size()), kVersion),
              static_cast<int>(s.others.size()));
    EXPECT_EQ(StoreDetailFileRecords(s.details.data(), static_cast<int>(s.details.size()), kVersion),
              static_cast<int>(s.details.size()));
    for (const OtherRec& b : s.otherBlocks)
        b.StoreInDocument(kVersion);
    for (const DetailRec& d : s.detailRecords)
        d.StoreInDocument(kVersion);
    UndoRecordingState = saved;
}

template <typename T> bool SameRecords(const std::vector<T>& a, const std::vector<T>& b) {
    // The sizes are compared first, so memcmp never reads past the shorter list. Comparing raw
    // bytes suits the 16-byte records, which are filled by key and incident without gaps.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

class FileTransferTest : public DatabaseTest {
protected:
    // Records of every storage class, with parts, masks and measure records.
    void Populate() {
        // Recording is off while the document is filled, so that no undo steps pile up. The score
        // is filled first, then part 2, then part 1, and part 0 is current again at the end, as
        // the callers expect.
        int32_t saved = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        // Defines the score and parts 1 and 2. Without these records the blocks of the parts would
        // be refused when read back.
        for (uint16_t part = 0; part <= 2; ++part)
            PutOther(OtherTag::PartDefinition, part, 0, {0, static_cast<int16_t>(part)});
        PutOther(kShared, 2, 0, {1, 2, 3, 4, 5, 6});
        PutOther(kShared, 2, 1, {7, 8});
        PutOther(kShared, 9, 0, {9});
        // The largest 16-bit cmper shows that the walks reach the end of the range; as a signed
        // word it reads as -1.
        PutOther(kShared, 0xFFFF, 0, {-1, -2});
        PutOther(kUnshared, 3, 0, {30});
        PutOther(kUnshared, 3, 1, {31});
        PutOther(kPartial, 4, 0, {40, 41});
        PutOther(kPartial, 4, 1, {42});
        PutOther(kPartial, 4, 2, {43, 44, 45});
        PutDetail(kDetailShared, 1, 5, 0, {10, 11});
        PutDetail(kDetailShared, 1, 5, 1, {12});
        PutDetail(kDetailShared, 0xFFFF, 0, 0, {-3});
        PutDetail(kDetailUnshared, 1, 1, 0, {20});
        PutDetail(kDetailPartial, 0, 8, 0, {60, 61});
        PutDetail(kDetailPartial, 0, 8, 1, {62});
        PutDetail(kDetailPartial, 0, 8, 2, {63});
        MeasSpecListMgr* specs = GetMeasSpecListMgr();
        uint8_t spec[kMeasureSpecSize];
        for (int m = 1; m <= 3; ++m) {
            // Each measure gets bytes of its own, starting at 40, 80 and 120, so that measures
            // mixed up on the way would show. After the loop spec still holds those of measure 3.
            for (int i = 0; i < kMeasureSpecSize; ++i)
                spec[i] = static_cast<uint8_t>(m * 40 + i);
            specs->AppendMeasure(spec, false);
        }
        SetCurrentPart(2, false);
        // Record 3 now differs between score and part 2, and record 5, stored next, exists in part
        // 2 alone, which the 16-byte score records cannot carry.
        PutOther(kUnshared, 3, 0, {32});
        PutOther(kUnshared, 5, 0, {50, 51});
        PutOther(kPartial, 4, 2, {-7, -8, -9});
        // Masks are saved through the manager class for partially shared tags, hence the cast from
        // the general one.
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartial));
        // A set mask bit takes the part's value and a clear one the score's: here word 0 is the
        // part's own, word 1 follows the score, and of word 2 the low byte is the part's. The
        // split word makes sure that masks travel bit by bit.
        ASSERT_TRUE(partial->SaveOtherInciMask(eOtherKey(kPartial, 4, 2, 2), Inci12{-1, 0, 0x00FF}.data(), nullptr));
        PutDetail(kDetailUnshared, 1, 1, 0, {22});
        PutDetail(kDetailUnshared, 2, 2, 0, {23, 24});
        auto* detailPartial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kDetailPartial));
        ASSERT_TRUE(
            detailPartial->SaveMaskInci(eDetailKey(kDetailPartial, 0, 8, 2, 1), Inci10{-1, 0x0F0F}.data(), nullptr));
        PutDetail(kDetailPartial, 0, 8, 1, {-62, -63});
        // Gives part 2 the bytes of measure 3 as its own measure 2, so this record differs from
        // the score's.
        specs->StoreMeasure(2, spec);
        SetCurrentPart(1, false);
        PutOther(kPartial, 4, 0, {-40});
        ASSERT_TRUE(partial->SaveOtherInciMask(eOtherKey(kPartial, 4, 1, 0), Inci12{-1, -1}.data(), nullptr));
        ASSERT_TRUE(detailPartial->SaveMaskInci(eDetailKey(kDetailPartial, 0, 8, 1, 0), Inci10{0, -1}.data(), nullptr));
        PutDetail(kDetailPartial, 0, 8, 0, {-60, -61});
        specs->StoreMeasure(3, spec);
        SetCurrentPart(0, false);
        UndoRecordingState = saved;
    }

    // Every stored record of the current document, part by part, with its masks; then what readers see.
    static std::string Contents() {
        // Each record becomes a line of kind, tag, cmpers and part followed by its raw bytes, for
        // example O177:4@2= and then the values, a slash and the masks. The bytes may include
        // zeros, so they are appended with their length and the result is to be compared as a
        // std::string, not as C text. The walks go by the current document.
        std::string out;
        OtherRec block;
        block.key.tag = 0;
        while (NextOtherBlockAllTags(block)) {
            out += "O" + std::to_string(block.key.tag) + ":" + std::to_string(block.key.cmper) + "@" +
                   std::to_string(block.key.part) + "=";
            out.append(reinterpret_cast<const char*>(block.Values()), static_cast<size_t>(block.Length()));
            if (block.Masks())
                out.append("/").append(reinterpret_cast<const char*>(block.Masks()),
                                       static_cast<size_t>(block.Length()));
            out += "\n";
        }
        DetailRec record;
        record.key.tag = 0;
        while (eDocList::NextDetailRecord(record)) {
            out += "D" + std::to_string(record.key.tag) + ":" + std::to_string(record.key.cmper1) + "," +
                   std::to_string(record.key.cmper2) + "@" + std::to_string(record.key.part) + "=";
            out.append(reinterpret_cast<const char*>(record.Values()), static_cast<size_t>(record.Length()));
            if (record.Masks())
                out.append("/").append(reinterpret_cast<const char*>(record.Masks()),
                                       static_cast<size_t>(record.Length()));
            out += "\n";
        }
        // Dump adds what is read through the ordinary accessors, so a record stored properly but
        // not found by readers would differ too.
        return out + Dump();
    }
};

TEST_F(FileTransferTest, EveryRecordComesBackFromItsFileForm) {
    Populate();
    std::string original = Contents();
    // These three make sure that the document really holds a masked other, a detail of part 1 and
    // a measure of part 2; otherwise equal contents would prove little.
    ASSERT_NE(original.find("O177:4@2="), std::string::npos);
    ASSERT_NE(original.find("D1009:0,8@1="), std::string::npos);
    ASSERT_NE(original.find("O176:2@2="), std::string::npos);
    TransferStream stream = Write();
    for (bool otherByteOrder : {false, true}) {
        SCOPED_TRACE(otherByteOrder);
        // ToOtherByteOrder works in place, and stream is needed unchanged for the second pass and
        // for the section comparison.
        TransferStream copy = stream;
        if (otherByteOrder)
            copy.ToOtherByteOrder();
        int16_t target = CreateDocumentSlot();
        ASSERT_GT(target, 0);
        Read(copy, otherByteOrder);
        EXPECT_EQ(Contents(), original);
        EXPECT_EQ(GetMeasSpecListMgr()->GetDataVersion(), kVersion);
        // The new slot became current, so the source document has to be chosen again before it is
        // written another time.
        SetCurrentDocument(document);
    }
    // Whole sections give the same records and the same store, whatever the section size.
    for (int chunk : {1, 3, 1000}) {
        SCOPED_TRACE(chunk);
        // Sections of 1 and 3 records cut through the incidents of one key, while 1000 allows far
        // more than one key in a call.
        TransferStream sections = WriteSections(chunk);
        EXPECT_TRUE(SameRecords(sections.others, stream.others));
        EXPECT_TRUE(SameRecords(sections.details, stream.details));
        ASSERT_GT(CreateDocumentSlot(), 0);
        ReadSections(sections);
        EXPECT_EQ(Contents(), original);
        SetCurrentDocument(document);
    }
}

// Whole records of every part in the writers' order (by tag: the part definitions come after the records of lower
// tags), read back through the holding of records of parts not yet defined.
TEST_F(FileTransferTest, WholeRecordsComeBackWhenTheirPartIsDefinedLaterInTheStream) {
    Populate();
    std::string original = Contents();
    std::vector<OtherRec> blocks;
    OtherRec block;
    block.key.tag = 0;
    while (NextOtherBlockAllTags(block))
        if (IsOtherTagSaved(block.key.tag))
            blocks.push_back(block);
    std::vector<DetailRec> records;
    DetailRec record;
    record.key.tag = 0;
    while (eDocList::NextDetailRecord(record))
        if (!IsScratchDetailTag(record.key.tag))
            records.push_back(record);
    // Makes sure that some block of a part does come before the first part definition; without
    // that nothing would need holding.
    ASSERT_LT(std::find_if(blocks.begin(), blocks.end(), [](const OtherRec& b) { return b.key.part > 0; }),
              std::find_if(blocks.begin(), blocks.end(),
                           [](const OtherRec& b) { return b.key.tag == OtherTag::PartDefinition; }));
    for (bool strayPart : {false, true}) {
        SCOPED_TRACE(strayPart);
        ASSERT_GT(CreateDocumentSlot(), 0);
        UndoRecordingState = kUndoRecordingBulk;
        HeldPartRecords held;
        // A block stored at once and one held for later both give a result of at least 0, so only
        // a refusal fails here.
        for (const OtherRec& b : blocks)
            EXPECT_GE(held.Store(b, kVersion), 0);
        if (strayPart) {
            // Populate defines parts 0 to 2, so part 7 never turns up. Its block is held until
            // Finish, which reports it as refused and lets go of it without touching what was
            // stored.
            OtherRec stray = blocks.back();
            stray.key.part = 7;
            EXPECT_EQ(held.Store(stray, kVersion), HeldPartRecords::kHeld);
        }
        for (const DetailRec& r : records)
            EXPECT_GE(held.Store(r, kVersion), 0);
        EXPECT_EQ(held.Finish(), strayPart ? MensorError::RecordRefused : 0);
        EXPECT_TRUE(held.Empty());
        UndoRecordingState = kUndoRecordingOn;
        EXPECT_EQ(Contents(), original);
    }
}

// A part id that the document does not define is refused before any storage grows for it: a few bytes naming
// part 32767 would otherwise make dense part lists of 32768 entries.
TEST_F(FileTransferTest, RecordsOfPartsTheDocumentDoesNotDefineAreRefused) {
    Populate();
    std::string before = Contents();
    const eDocRec* doc = eDocList::GetCurrentDocRec(false);
    // The bytes in use are taken before the attempts and compared after them, as a list that grew
    // without getting a record would not show in Contents.
    int32_t bytes = doc->otherTags.GetBytesInUse() + doc->detailTags.GetBytesInUse();
    const int16_t values[kOtherInciWords] = {1, 2, 3, 4, 5, 6};
    const int16_t masks[kOtherInciWords] = {-1, -1, -1, -1, -1, -1};
    struct OtherCase {
        int16_t tag;
        int16_t part;
        bool masked;
        int32_t length;
    };
    // Part 3 is the first number past those defined, 32767 the largest and -2 a negative one.
    // Measure records take their own way into the store and are tried both with the length
    // kMeasSpecPartSize and with just 4 bytes.
    for (const OtherCase& c :
         {OtherCase{kUnshared, 3, false, kOtherInciSize}, OtherCase{kUnshared, 32767, false, kOtherInciSize},
          OtherCase{kPartial, 32767, true, kOtherInciSize}, OtherCase{kShared, -2, false, kOtherInciSize},
          OtherCase{OtherTag::MeasureSpec, 32767, false, kMeasSpecPartSize},
          OtherCase{OtherTag::MeasureSpec, 3, false, 4}}) {
        SCOPED_TRACE(testing::Message() << c.tag << "@" << c.part);
        OtherRec block;
        // Measure 2 exists in the score, so there it is the part alone that gets the record
        // refused.
        block.key = eOtherKey(c.tag, c.tag == OtherTag::MeasureSpec ? 2 : 4, c.part, 0);
        ASSERT_TRUE(block.SetBlock(values, c.masked ? masks : nullptr, c.length));
        EXPECT_EQ(block.StoreInDocument(kVersion), MensorError::RecordRefused);
        // The measure manager refuses by itself as well when called directly, with -1 in place of
        // the error code.
        if (c.tag == OtherTag::MeasureSpec) {
            EXPECT_EQ(GetMeasSpecListMgr()->StoreFromFile(block.key, values, c.length, kVersion), -1);
        }
    }
    for (int16_t part : {int16_t{3}, int16_t{32767}, int16_t{-1}}) {
        SCOPED_TRACE(part);
        DetailRec record;
        record.key = eDetailKey(kDetailUnshared, 1, 1, part, 0);
        ASSERT_TRUE(record.SetData(values, nullptr, kDetailInciSize));
        EXPECT_EQ(record.StoreInDocument(kVersion), MensorError::RecordRefused);
        // The same key under the partially shared tag, now with masks, goes to another kind of
        // manager and has to be refused there too.
        record.key.tag = kDetailPartial;
        ASSERT_TRUE(record.SetData(values, masks, kDetailInciSize));
        EXPECT_EQ(record.StoreInDocument(kVersion), MensorError::RecordRefused);
    }
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(doc->otherTags.GetBytesInUse() + doc->detailTags.GetBytesInUse(), bytes);
    // A defined part takes its record.
    OtherRec block;
    block.key = eOtherKey(kUnshared, 4, 2, 0);
    ASSERT_TRUE(block.SetBlock(values, nullptr, kOtherInciSize));
    EXPECT_EQ(block.StoreInDocument(kVersion), 1);
}

TEST_F(FileTransferTest, SectionsStoredWhileRecordingAreUndoneAndRedoneLikeSingleRecords) {
    Populate();
    TransferStream sections = WriteSections(4);
    // The section stores take 16-byte records only, so the blocks of the parts are left out of
    // both documents being compared.
    sections.otherBlocks.clear();
    sections.detailRecords.clear();
    // Measure records read from a file record no undo steps.
    std::erase_if(sections.others, [](const OtherRecPre2007& r) { return r.tag == OtherTag::MeasureSpec; });
    std::string empty;
    std::string single;
    {
        ASSERT_GT(CreateDocumentSlot(), 0);
        // Taken from the fresh document because a new one need not give an empty string; undo has
        // to come back to exactly this.
        empty = Contents();
        for (const OtherRecPre2007& r : sections.others)
            AppendOtherInciRecord(r, kVersion);
        for (const DetailRecPre2007& r : sections.details)
            AppendDetailInciRecord(r, kVersion);
        single = Contents();
    }
    ASSERT_GT(CreateDocumentSlot(), 0);
    // Both section stores fall into one edit transaction, so a single undo to step 0 takes back
    // all their records and a single redo restores them.
    StartEditTransaction(4100);
    StoreOtherFileRecs(sections.others.data(), static_cast<int>(sections.others.size()), kVersion);
    StoreDetailFileRecords(sections.details.data(), static_cast<int>(sections.details.size()), kVersion);
    EndEditTransaction(false, true);
    EXPECT_EQ(Contents(), single);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Contents(), empty);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(Contents(), single);
}

TEST_F(FileTransferTest, FileRecordsOfASharedTagComeInCmperAndIncidentOrder) {
    PutOther(kShared, 2, 0, {1});
    PutOther(kShared, 2, 1, {2});
    PutOther(kShared, 9, 0, {3});
    OtherRecClassicMgr* mgr = GetOtherRecClassicMgr(kShared);
    OtherRecPre2007 r{};
    std::vector<std::pair<int, int>> seen;
    // The manager's own walk stays within its tag: it puts the cmper into r and returns the
    // incident number, so cmper 2 gives 0 and 1 before 9 starts again at 0.
    for (int inci = mgr->NextFileRecord(r, -1); inci >= 0; inci = mgr->NextFileRecord(r, inci))
        seen.emplace_back(r.cmper, inci);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {9, 0}}));
}

TEST_F(FileTransferTest, BlockWalksVisitEveryPartListAndOnlyTheScoreGoesToFileRecords) {
    PutOther(kUnshared, 3, 0, {1});
    // Part 3 is filled before part 2, so the order of the parts in the walk cannot come from the
    // order of storing.
    SetCurrentPart(3, false);
    PutOther(kUnshared, 3, 0, {3});
    // Stored from a part with no score record there yet. The walk later finds 6@0 as well, so the
    // store makes the score's record along with the part's.
    PutOther(kPartial, 6, 0, {6});
    SetCurrentPart(2, false);
    PutOther(kPartial, 6, 0, {7});
    SetCurrentPart(0, false);
    PutOther(kUnshared, 8, 0, {8});
    for (int16_t tag : {kUnshared, kPartial}) {
        SCOPED_TRACE(tag);
        OtherRecMgr* mgr = GetOtherRecMgr(tag);
        OtherRec block;
        block.key.tag = tag;
        // Part -1 stands before the score, so the first step does not pass over part 0.
        block.key.part = -1;
        std::vector<std::string> forward;
        // The labels end in m where a block has masks: the parts' blocks of the partially shared
        // tag do, while its score block and the unshared blocks do not.
        while (mgr->NextBlock(block))
            forward.push_back(std::to_string(block.key.cmper) + "@" + std::to_string(block.key.part) +
                              (block.Masks() ? "m" : ""));
        std::vector<std::string> expected = tag == kUnshared ? std::vector<std::string>{"3@0", "3@3", "8@0"}
                                                             : std::vector<std::string>{"6@0", "6@2m", "6@3m"};
        EXPECT_EQ(forward, expected);
        std::vector<std::string> backward;
        // The way back starts past the last possible key, with the largest cmper and kInciToEnd
        // for both incident and part.
        block.key.cmper = static_cast<int16_t>(0xFFFF);
        block.key.inci = block.key.part = kInciToEnd;
        while (mgr->PreviousBlock(block))
            backward.push_back(std::to_string(block.key.cmper) + "@" + std::to_string(block.key.part) +
                               (block.Masks() ? "m" : ""));
        EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));
        OtherRecPre2007 r{};
        std::vector<int> cmpers;
        // Record 3 is stored in the score and in part 3 but comes once, and record 6 comes once
        // for its score block.
        for (int inci = mgr->NextFileRecord(r, -1); inci >= 0; inci = mgr->NextFileRecord(r, inci))
            cmpers.push_back(r.cmper);
        EXPECT_EQ(cmpers, (tag == kUnshared ? std::vector<int>{3, 8} : std::vector<int>{6}));
    }
}

TEST_F(FileTransferTest, BlocksAfterAndLoadKeepTheirPlace) {
    PutOther(kShared, 2, 0, {1});
    PutOther(kShared, 5, 0, {2});
    OtherRec block;
    block.key.tag = kShared;
    block.key.cmper = 2;
    // Incident -1 lies before the start of block 2, so the first call finds that block itself; the
    // call after it goes on to 5.
    block.key.inci = -1;
    ASSERT_TRUE(NextOtherBlockAfterAllTags(block));
    EXPECT_EQ(block.key.cmper, 2);
    ASSERT_TRUE(NextOtherBlockAfterAllTags(block));
    EXPECT_EQ(block.key.cmper, 5);
    // The key is noted because a walk that finds nothing more must leave it as it was, so that the
    // caller keeps its place.
    eOtherKey before = block.key;
    EXPECT_FALSE(GetOtherRecMgr(kShared)->NextBlockAfter(block));
    EXPECT_EQ(block.key.cmper, before.cmper);
    EXPECT_EQ(block.key.inci, before.inci);

    OtherRec loaded;
    loaded.key = eOtherKey(kShared, 5, 0, 0);
    ASSERT_TRUE(LoadOtherBlock(loaded));
    // One incident of six words makes 12 bytes.
    EXPECT_EQ(loaded.Length(), 12);
    EXPECT_EQ(reinterpret_cast<int16_t*>(loaded.Values())[0], 2);
    // A load asks for exactly this key and does not go on to the next stored one, 5.
    loaded.key.cmper = 4;
    EXPECT_FALSE(LoadOtherBlock(loaded));
}

TEST_F(FileTransferTest, SwappedRecordsAreNumberedByKeyInFileOrder) {
    struct Row {
        uint16_t cmper;
        int expected;
    };
    // The expected number is the incident under which each record is appended. Record 7 starts
    // again at 0 in the fourth row because its incidents are deleted once row 8 is done.
    const Row rows[] = {{7, 0}, {7, 1}, {8, 0}, {7, 0}, {7, 1}, {7, 2}};
    // A layout that swaps by incident would show the numbering; the count itself is what the records carry.
    for (const Row& row : rows) {
        OtherRecPre2007 r{};
        // Builds the file form by hand: old tag and cmper with their bytes swapped, and a data
        // word 0x0102 that has to come out as 0x0201.
        r.tag = NewOtherTagToOld(kShared);
        SwapWord(r.tag);
        r.cmper = static_cast<int16_t>(row.cmper);
        SwapWord(r.cmper);
        r.inci[0] = 0x0102;
        SwapOlderOtherRecord(r, kVersion, kVersion);
        EXPECT_EQ(r.tag, kShared);
        EXPECT_EQ(r.cmper, row.cmper);
        EXPECT_EQ(r.inci[0], 0x0201);
        EXPECT_EQ(AppendOtherInciRecord(r, kVersion), row.expected);
        if (row.cmper == 8)
            DeleteOtherIncis(kShared, 7, 0, kInciToEnd);
    }
    OtherRecPre2007 unknown{};
    // Both bytes of this tag are the same, so it reads alike in either byte order. No known tag
    // matches, the swap sets it to 0, and the append then answers -1.
    unknown.tag = 0x7A7A;
    SwapOlderOtherRecord(unknown, kVersion, kVersion);
    EXPECT_EQ(unknown.tag, 0);
    EXPECT_EQ(AppendOtherInciRecord(unknown, kVersion), -1);
}

TEST_F(FileTransferTest, MeasureNumberRegionsAreSwappedByTheirOwnRule) {
    OtherRec block;
    std::vector<int16_t> words(100);
    for (int i = 0; i < 100; ++i)
        words[static_cast<size_t>(i)] = static_cast<int16_t>(0x0100 + i);
    block.key = eOtherKey(OtherTag::MeasNumbRegion, 1, 0, 0);
    SwapWord(block.key.tag);
    SwapWord(block.key.cmper);
    ASSERT_TRUE(block.SetBlock(words.data(), nullptr, 200));
    // Copied before the first call, because the swap works in place and would leave nothing to try
    // the second data version on.
    OtherRec newer = block;
    ByteSwapOtherRecBlock(block, 0x11000229, 0, 0x8000);
    const int16_t* old = reinterpret_cast<const int16_t*>(block.Values());
    EXPECT_EQ(block.key.tag, OtherTag::MeasNumbRegion);
    // At data version 0x11000229 these words are swapped, while those in the next list keep their
    // bytes. Among them 28, 61 and 94 lie 33 words apart.
    for (int w : {0, 27, 29, 32, 33, 60, 62, 65, 66, 70, 95, 97})
        EXPECT_EQ(old[w], static_cast<int16_t>((0x0100 + w) << 8 | 1)) << w;
    for (int w : {28, 61, 71, 94, 98, 99})
        EXPECT_EQ(old[w], 0x0100 + w) << w;
    // One data version later words 28, 61 and 99 are swapped as well, so the rule depends on this
    // exact boundary.
    ByteSwapOtherRecBlock(newer, 0x1100022A, 0, 0x8000);
    const int16_t* now = reinterpret_cast<const int16_t*>(newer.Values());
    for (int w : {28, 61, 99})
        EXPECT_EQ(now[w], static_cast<int16_t>((0x0100 + w) << 8 | 1)) << w;
}

TEST_F(FileTransferTest, OtherRecBlocksAreCappedCopiedDeeplyAndCompared) {
    OtherRec a;
    std::vector<uint8_t> big(400000, 7);
    // Data beyond the cap is cut off and the call still succeeds, so a caller has to look at
    // Length to learn what was kept.
    ASSERT_TRUE(a.SetBlock(big.data(), nullptr, 400000));
    EXPECT_EQ(a.Length(), kMaxOtherBlockBytes);
    uint8_t bytes[24] = {1, 2, 3}, mask[24] = {0xFF};
    ASSERT_TRUE(a.SetBlock(bytes, mask, 24));
    OtherRec b = a;
    EXPECT_TRUE(a == b);
    // The copy has its own buffer; if it shared one, the write to b on the next line would change
    // a too and the two would still be equal.
    EXPECT_NE(a.Values(), b.Values());
    b.Values()[0] = 9;
    EXPECT_FALSE(a == b);
    b = a;
    // The source is the block's own buffer, which SetBlock has to cope with. The null mask removes
    // the masks, and as the values are the same, that alone makes a and b differ.
    ASSERT_TRUE(b.SetBlock(b.Values(), nullptr, 24));
    EXPECT_EQ(b.Masks(), nullptr);
    EXPECT_FALSE(a == b);
    // Growing the block grows the mask with it.
    std::vector<uint8_t> longer(48, 1), longerMask(48, 2);
    ASSERT_TRUE(a.SetBlock(longer.data(), longerMask.data(), 48));
    EXPECT_EQ(std::count(a.Masks(), a.Masks() + 48, 2), 48);
    // A length of 0 gives the storage back: no capacity and a null pointer remain, not an empty
    // buffer.
    ASSERT_TRUE(a.SetBlock(nullptr, nullptr, 0));
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.Values(), nullptr);
}

TEST_F(FileTransferTest, DetailRecordWalksVisitPartsInOrderBothWays) {
    PutDetail(kDetailShared, 1, 1, 0, {1});
    PutDetail(kDetailShared, 3, 0, 0, {2});
    SetCurrentPart(2, false);
    PutDetail(kDetailUnshared, 1, 1, 0, {3});
    // As with the others, storing a partially shared detail from part 2 makes a score record too,
    // seen below as 4,4@0 beside 4,4@2m.
    PutDetail(kDetailPartial, 4, 4, 0, {4});
    SetCurrentPart(0, false);
    PutDetail(kDetailUnshared, 5, 5, 0, {5});
    auto label = [](const DetailRec& r) {
        return std::to_string(r.key.tag) + ":" + std::to_string(r.key.cmper1) + "," + std::to_string(r.key.cmper2) +
               "@" + std::to_string(r.key.part) + (r.Masks() ? "m" : "");
    };
    std::vector<std::string> forward, after, backward;
    DetailRec r;
    r.key.tag = 0;
    while (eDocList::NextDetailRecord(r))
        forward.push_back(label(r));
    DetailRec a;
    a.key.tag = 0;
    while (eDocList::NextDetailRecordAfter(a)) {
        after.push_back(label(a));
        EXPECT_EQ(a.key.inci, 0);
    }
    DetailRec b;
    // Tag 0 starts this walk as well, but for the walk backwards it stands for the end.
    b.key.tag = 0;
    while (eDocList::PreviousDetailRecord(b))
        backward.push_back(label(b));
    auto at = [](int16_t tag, const char* rest) { return std::to_string(tag) + rest; };
    // The order is by tag, then the two cmpers, then the part, whatever the order of storing: 5,5
    // of the score comes after 1,1 of part 2.
    std::vector<std::string> expected = {at(kDetailPartial, ":4,4@0"),  at(kDetailPartial, ":4,4@2m"),
                                         at(kDetailShared, ":1,1@0"),   at(kDetailShared, ":3,0@0"),
                                         at(kDetailUnshared, ":1,1@2"), at(kDetailUnshared, ":5,5@0")};
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(backward, std::vector<std::string>(expected.rbegin(), expected.rend()));

    // The file walk leaves out the unshared pair that only part 2 holds.
    DetailRecPre2007 f{};
    std::vector<std::string> file;
    for (int i = eDocList::NextDetailFileRecord(f, -1); i >= 0; i = eDocList::NextDetailFileRecord(f, i))
        file.push_back(std::to_string(f.tag) + ":" + std::to_string(f.cmper1));
    EXPECT_EQ(file, (std::vector<std::string>{at(kDetailPartial, ":4"), at(kDetailShared, ":1"),
                                              at(kDetailShared, ":3"), at(kDetailUnshared, ":5")}));

    DetailRec one;
    one.key = eDetailKey(kDetailPartial, 4, 4, 2, 0);
    // Load takes the part from the key and not from the current part: part 2 has masks, the
    // score's record of the same pair has none.
    ASSERT_TRUE(one.Load());
    EXPECT_NE(one.Masks(), nullptr);
    one.key.part = 0;
    ASSERT_TRUE(one.Load());
    EXPECT_EQ(one.Masks(), nullptr);
    // This pair is held by part 2 alone, and an unshared record of a part is not given out for the
    // score.
    one.key = eDetailKey(kDetailUnshared, 1, 1, 0, 0);
    EXPECT_FALSE(one.Load());
}

TEST_F(FileTransferTest, DetailRecCapsItsDataAndComparesMasks) {
    DetailRec a;
    std::vector<uint8_t> big(400000, 3);
    // Here too the excess is cut off without an error.
    ASSERT_TRUE(a.SetData(big.data(), nullptr, 400000));
    EXPECT_EQ(a.Length(), kMaxDetailRecordBytes);
    uint8_t values[20] = {1}, masks[20] = {2};
    ASSERT_TRUE(a.SetData(values, masks, 20));
    DetailRec b = a;
    EXPECT_TRUE(DetailRec::Equals(a, b));
    // Equal values are not enough: a record with masks differs from one without.
    ASSERT_TRUE(b.SetData(values, nullptr, 20));
    EXPECT_FALSE(DetailRec::Equals(a, b));
    b = a;
    // The document number in the key is left out of the comparison, so records of two documents
    // can be equal; the incident number does count.
    b.key.document = 99;
    EXPECT_TRUE(DetailRec::Equals(a, b));
    b.key.inci = 4;
    EXPECT_FALSE(DetailRec::Equals(a, b));
}

TEST_F(FileTransferTest, DetailCopiesWithinATag) {
    DetailRecMgr* mgr = GetDetailRecMgr(kDetailShared);
    PutDetail(kDetailShared, 1, 1, 0, {1});
    PutDetail(kDetailShared, 1, 1, 1, {2});
    for (int16_t i = 0; i < 3; ++i)
        PutDetail(kDetailShared, 2, 2, i, {static_cast<int16_t>(10 + i)});
    UndoTransactionList& undo = eDocList::GetCurrentDocRec(true)->undoList;
    StartEditTransaction(4100);
    // The destination has incidents 0 to 2, so the two copies become 3 and 4, and 4 holds the
    // source's second value, 2. With an undo target passed the change is recorded, while the null
    // passed in the calls further down records nothing.
    ASSERT_TRUE(mgr->CopyAppend(kDetailShared, 1, 1, 2, 2, 0, mgr->GetUndoTarget()));
    EndEditTransaction(false, true);
    EXPECT_EQ(CountDetailIncis(kDetailShared, 2, 2), 5);
    EXPECT_EQ(Detail(kDetailShared, 2, 2, 4)[0], 2);
    // Only the two appended incidents were recorded.
    EXPECT_EQ(undo.GetPointer(undo.GetSize() - 1)->details.GetSize(), 2);

    int32_t pairs = mgr->GetPairCount();
    // The source 7,7 does not exist, so replacing empties the destination. The pair itself stays
    // in the list, which is why the count of pairs does not change.
    ASSERT_TRUE(mgr->CopyReplace(kDetailShared, 7, 7, 2, 2, 0, nullptr));
    EXPECT_EQ(CountDetailIncis(kDetailShared, 2, 2), 0);
    EXPECT_EQ(mgr->GetPairCount(), pairs);

    // Incident 4 is missing from the source, so the result is -1, yet the destination pair 9,9 has
    // been added by then and counts.
    EXPECT_EQ(mgr->CopyInci(kDetailShared, 1, 1, 4, 9, 9, 0, nullptr), -1);
    EXPECT_EQ(mgr->GetPairCount(), pairs + 1);
}

// Appended copies of a partially shared record keep each part's own value on the copy of the incident it
// overrides, whatever the length of the destination's part list.
TEST_F(FileTransferTest, PartialDetailCopyAppendKeepsPartValuesOnTheirIncidents) {
    struct Case {
        int16_t destination; // score incidents of the destination
        int16_t overridden;  // the source incident that part 1 overrides
        bool destinationOwn; // part 1 overrides the destination's last incident too
    };
    // The destination is shorter than, as long as or longer than the source, or missing when its
    // count is 0. Take the case 3, 0, true: the score then reads 20, 21, 22, 10, 11, and part 1
    // reads 20, 21, -2, -1, 11.
    const Case cases[] = {{1, 1, false}, {1, 0, false}, {0, 1, false}, {3, 1, false}, {3, 0, true}, {2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.destination) + "/" + std::to_string(c.overridden) + "/" +
                     std::to_string(c.destinationOwn));
        ResetAllGlobals();
        ASSERT_GT(CreateDocumentSlot(), 0);
        // Looked up again for each case, because the reset and the new slot leave a manager from
        // the case before out of use.
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kDetailPartial));
        PutDetail(kDetailPartial, 0, 1, 0, {10});
        PutDetail(kDetailPartial, 0, 1, 1, {11});
        for (int16_t i = 0; i < c.destination; ++i)
            PutDetail(kDetailPartial, 0, 2, i, {static_cast<int16_t>(20 + i)});
        SetCurrentPart(1, false);
        // Stores a value of the current part, so part 1 must be current when it is called. The
        // mask comes first and covers word 0 alone, which makes that word the part's own.
        auto own = [&](uint16_t c2, int16_t inci, int16_t value) {
            ASSERT_TRUE(partial->SaveMaskInci(eDetailKey(kDetailPartial, 0, c2, 1, inci), Inci10{-1}.data(),
                                              partial->GetUndoTarget()));
            PutDetail(kDetailPartial, 0, c2, inci, {value});
        };
        own(1, c.overridden, -1);
        if (c.destinationOwn)
            own(2, static_cast<int16_t>(c.destination - 1), -2);
        SetCurrentPart(0, false);
        ASSERT_TRUE(CopyDetailAppend(kDetailPartial, 0, 1, 0, 2));
        // Both source incidents arrive, after those already there; the score's values must be the
        // source's own and not the part's override.
        ASSERT_EQ(CountDetailIncis(kDetailPartial, 0, 2), c.destination + 2);
        for (int16_t i = 0; i < 2; ++i)
            EXPECT_EQ(Detail(kDetailPartial, 0, 2, static_cast<int16_t>(c.destination + i))[0], 10 + i);
        SetCurrentPart(1, false);
        // The destination's earlier incidents must look the same to part 1 as before, including
        // its own override on the last one.
        for (int16_t i = 0; i < c.destination; ++i)
            EXPECT_EQ(Detail(kDetailPartial, 0, 2, i)[0], c.destinationOwn && i == c.destination - 1 ? -2 : 20 + i);
        for (int16_t i = 0; i < 2; ++i)
            EXPECT_EQ(Detail(kDetailPartial, 0, 2, static_cast<int16_t>(c.destination + i))[0],
                      i == c.overridden ? -1 : 10 + i);
        SetCurrentPart(0, false);
    }
}

TEST_F(FileTransferTest, ADocumentsDetailsCopyIntoTheScoreOfAnother) {
    SetCurrentPart(1, false);
    auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kDetailPartial));
    // Word 0 of the record belongs to part 1 and word 1 follows the score, though the part stores
    // -6 there.
    ASSERT_TRUE(partial->SaveMaskInci(eDetailKey(kDetailPartial, 2, 2, 1, 0), Inci10{-1}.data(), nullptr));
    PutDetail(kDetailPartial, 2, 2, 0, {-5, -6});
    SetCurrentPart(0, false);
    PutDetail(kDetailPartial, 2, 2, 0, {5, 6});
    PutDetail(kDetailShared, 1, 1, 0, {1});
    int16_t source = document;
    int16_t target = CreateDocumentSlot();
    // The target already has incident 1 of this pair, which the source lacks, to see whether the
    // copy leaves it standing.
    PutDetail(kDetailShared, 1, 1, 1, {9});
    int steps = eDocList::GetCurrentDocRec(true)->undoList.GetSize();
    // Copies the details as part 1 of the source sees them into the score of the target, which
    // stays current.
    CopyDetailTagsToDocument(source, target, 1);
    EXPECT_EQ(GetCurrentDocumentNumber(), target);
    EXPECT_EQ(Detail(kDetailShared, 1, 1, 0)[0], 1);
    EXPECT_EQ(Detail(kDetailShared, 1, 1, 1)[0], 9);
    // The mask is resolved on the way: -5 is the part's word and 6 the score's, now together in
    // one plain score record.
    Inci10 merged = Detail(kDetailPartial, 2, 2, 0);
    EXPECT_EQ(merged[0], -5);
    EXPECT_EQ(merged[1], 6);
    // The copy itself records nothing, so undo in the target cannot take it back.
    EXPECT_EQ(eDocList::GetCurrentDocRec(true)->undoList.GetSize(), steps);
}

} // namespace
