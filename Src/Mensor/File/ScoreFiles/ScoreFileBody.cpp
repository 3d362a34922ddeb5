#include "Mensor/File/ScoreFiles/ScoreFileBody.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Transport/DclExplode.h"
#include "Mensor/File/Transport/HeldPartRecords.h"
#include "Mensor/File/Transport/OlderRecords.h"
#include "Mensor/File/Transport/SectionStreams.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The program and version that saved a file, as text.
// Sizes of the record keys in the record sections: tag, cmper(s), part id and the data length.
constexpr int kOtherRecordHead = 3 * 2 + 4;
constexpr int kDetailRecordHead = 4 * 2 + 4;
constexpr int kMaskLengthSize = 4;
// The plain sections of 16-byte records are read in pieces of 32 records.
constexpr int32_t kOlderPlainPiece = 32 * kFileRecordSize;
// The plain entry section is read in pieces of whole records.
constexpr int32_t kPlainEntryPiece = 13 * kEntryFileRecordSize;
// The graphic-file records end with the int32 1 and one zero byte.
constexpr int32_t kGraphicTrailerValue = 1;
// Caption of the edit transaction that packs the graphic files.
// Where a placed graphic names its embedded file: word 17 of the graphic (bytes 34-35).
constexpr int kOtherGraphicIncis = 3;
constexpr int kDetailGraphicIncis = 4;
constexpr int kGraphicCmperOffset = 34;

template <typename T> void Put(Bytes& out, T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <typename T> T Get(const uint8_t* p, bool swap) {
    T value;
    std::memcpy(&value, p, sizeof value);
    if (swap) {
        if constexpr (sizeof(T) == 2)
            SwapBytes16(value);
        else
            SwapBytes32(value);
    }
    return value;
}

// Reads a chunk's payload without ever reading past it.
class PayloadReader {
public:
    PayloadReader(MENSORFILE& file, int32_t payload) : file(file), left(payload) {}
    // MensorError::Damaged when the payload holds fewer bytes.
    int Read(void* to, int32_t n) {
        if (n < 0 || n > left)
            return MensorError::Damaged;
        left -= n;
        return n ? file.Read(to, n) : 0;
    }
    template <typename T> int Value(T& value) {
        int status = Read(&value, sizeof value);
        if (status == 0 && file.byteSwap) {
            if constexpr (sizeof(T) == 2)
                SwapBytes16(value);
            else
                SwapBytes32(value);
        }
        return status;
    }
    // Up to room bytes, 0 at the end of the payload, or a read error.
    int32_t Some(uint8_t* to, int32_t room) {
        int32_t n = std::min(room, left);
        int status = Read(to, n);
        return status != 0 ? status : n;
    }
    int32_t Left() const { return left; }

private:
    MENSORFILE& file;
    int32_t left;
};

// What the readers of one chunk stream left out: records without a tag, whose alert is shown as they are skipped,
// and what is told once at the end: records of the tags that are never written, chunks that no reader takes, bytes
// after the end of the stream.
struct LeftOutParts {
    bool untaggedShown = false; // shared by the plain sections of 16-byte records
    bool untagged = false;
    bool untold = false;
    // The damaged parts that the message at the end names (records left out by kind and place, pictures whose check
    // values fail): the first few, then how many more.
    std::string named;
    int namedCount = 0;
    static constexpr int kMostNamed = 4;
    void Name(const std::string& text) {
        if (namedCount++ < kMostNamed)
            named += (named.empty() ? "" : "; ") + text;
    }
    void NameRecord(bool details, int16_t tag, int16_t cmper1, int16_t cmper2, int16_t part, const char* why) {
        char text[160];
        if (details)
            std::snprintf(text, sizeof text, "a Details record of kind %d at %d, %d of part %d, left out (%s)", tag,
                          cmper1, cmper2, part, why);
        else
            std::snprintf(text, sizeof text, "an Others record of kind %d at %d of part %d, left out (%s)", tag, cmper1,
                          part, why);
        Name(text);
    }
    // The names, with the count of those past the first few.
    std::string Names() const {
        std::string text = named;
        if (namedCount > kMostNamed)
            text += "; and " + std::to_string(namedCount - kMostNamed) + " more";
        return text;
    }
};

// What a section's bytes go to.
class SectionConsumer {
public:
    virtual ~SectionConsumer() = default;
    virtual int Take(const uint8_t* bytes, int32_t count) = 0;
    // At the end of the section: whatever is left over makes the section damaged.
    virtual int Finish() = 0;
    // At the end of a section whose stream was cut short: what was taken whole is kept, a part left over is dropped.
    virtual int FinishCut() { return 0; }
};

// Gathers bytes and takes every complete record; the tail waits for the next bytes.
class RecordConsumer : public SectionConsumer {
public:
    RecordConsumer(bool swap, uint32_t version, HeldPartRecords& held, const MENSORFILE& file, LeftOutParts& leftOut)
        : swap(swap), version(version), held(held), file(file), leftOut(leftOut) {}
    int Take(const uint8_t* bytes, int32_t count) override {
        pending.insert(pending.end(), bytes, bytes + count);
        size_t at = 0;
        int status = 0;
        for (;;) {
            size_t used = 0;
            status = TakeRecord(pending.data() + at, pending.size() - at, used);
            if (status != 0 || used == 0)
                break;
            at += used;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
        return status;
    }
    int Finish() override { return pending.empty() ? 0 : MensorError::Damaged; }

protected:
    // Takes one record from the front of the bytes: used 0 when the record is not complete yet.
    virtual int TakeRecord(const uint8_t* p, size_t n, size_t& used) = 0;

    // A record without a kind, or of a kind that files never hold, is skipped and named in the message at the end.
    void LeftOut(bool details, const uint8_t* p, bool scratch) {
        const int16_t tag = Get<int16_t>(p, swap), cmper1 = Get<int16_t>(p + 2, swap),
                      cmper2 = details ? Get<int16_t>(p + 4, swap) : int16_t{0},
                      part = Get<int16_t>(p + (details ? 6 : 4), swap);
        leftOut.NameRecord(details, tag, cmper1, cmper2, part,
                           scratch ? "a kind not kept among the records of files" : "no kind");
        (scratch ? leftOut.untold : leftOut.untagged) = true;
    }
    // The writer gives every key one record: a second one would replace the first. The records of a shared tag and
    // the measures are one for every part.
    bool FirstOfKey(const RecordTagRow* row, int16_t cmper1, int16_t cmper2, int16_t part) {
        // A measure's record of a part stands beside the score's: only shared records have one key for all parts.
        const bool everyPart = row && row->sharing == kSharingShared;
        const int16_t keyPart = everyPart ? int16_t{0} : part;
        return row && seenKeys.Add(row->tag, cmper1, cmper2, keyPart);
    }
    // Data and mask of a record from offset `head` on; used 0 when incomplete, Damaged for impossible lengths.
    int Lengths(const uint8_t* p, size_t n, int head, int32_t incidentSize, int32_t maxLength, bool fixedRecord,
                int32_t& length, int32_t& maskLength, size_t& used) const {
        used = 0;
        if (n < static_cast<size_t>(head))
            return 0;
        length = Get<int32_t>(p + head - 4, swap);
        if (length < 0 || length > maxLength || (!fixedRecord && length % incidentSize != 0))
            return MensorError::Damaged;
        size_t maskAt = static_cast<size_t>(head) + static_cast<size_t>(length);
        if (n < maskAt + kMaskLengthSize)
            return 0;
        maskLength = Get<int32_t>(p + maskAt, swap);
        if (maskLength != 0 && maskLength != length)
            return MensorError::Damaged;
        size_t end = maskAt + kMaskLengthSize + static_cast<size_t>(maskLength);
        if (n >= end)
            used = end;
        return 0;
    }

    bool swap;
    uint32_t version;
    HeldPartRecords& held;
    const MENSORFILE& file;
    LeftOutParts& leftOut;
    // The keys of the section so far. The writer writes them in ascending order, so that a key above the last is
    // new and is only appended; one out of that order is looked up among them and kept apart.
    class SeenKeys {
    public:
        bool Add(int16_t tag, int16_t cmper1, int16_t cmper2, int16_t part) {
            const uint64_t key = Field(tag) << 48 | Field(cmper1) << 32 | Field(cmper2) << 16 | Field(part);
            if (ascending.empty() || key > ascending.back()) {
                ascending.push_back(key);
                return true;
            }
            return !std::binary_search(ascending.begin(), ascending.end(), key) && others.insert(key).second;
        }

    private:
        // A signed field in an order that compares as the number does.
        static uint64_t Field(int16_t v) { return static_cast<uint16_t>(v) ^ 0x8000u; }
        std::vector<uint64_t> ascending;
        std::set<uint64_t> others;
    } seenKeys;
    Bytes pending;
};

class OtherRecordConsumer : public RecordConsumer {
public:
    using RecordConsumer::RecordConsumer;

protected:
    int TakeRecord(const uint8_t* p, size_t n, size_t& used) override {
        if (n < static_cast<size_t>(kOtherRecordHead)) {
            used = 0;
            return 0;
        }
        int16_t tag = Get<int16_t>(p, swap);
        bool measures = IsMeasureSpecTag(tag);
        int32_t length = 0, maskLength = 0;
        int status =
            Lengths(p, n, kOtherRecordHead, kOtherInciSize, kMaxOtherBlockBytes, measures, length, maskLength, used);
        if (status != 0 || used == 0)
            return status;
        if (tag <= kNoTag) {
            LeftOut(false, p, false);
            return 0;
        }
        if (tag > kLastOtherTag)
            return MensorError::Damaged;
        if (length == 0)
            return 0;
        if (!IsOtherTagSaved(tag)) {
            LeftOut(false, p, true);
            return 0;
        }
        // The score's measure records have their whole layout, a part's only its own fields.
        const bool ofPart = Get<int16_t>(p + 4, swap) != 0;
        if (measures && (maskLength != 0 || length != (ofPart ? kMeasSpecPartSize : kMeasureSpecSize)))
            return MensorError::Damaged;
        const uint8_t* data = p + kOtherRecordHead;
        if (!block.SetBlock(data, maskLength ? data + length + kMaskLengthSize : nullptr, length))
            return MensorError::RecordRefused;
        // The key as the file holds it: the swap below reverses key and incidents together.
        block.key.tag = Get<int16_t>(p, false);
        block.key.cmper = Get<int16_t>(p + 2, false);
        block.key.part = Get<int16_t>(p + 4, false);
        block.key.inci = 0;
        if (swap)
            ByteSwapOtherRecBlock(block, static_cast<int32_t>(version), static_cast<int32_t>(version), 0x8000);
        if (block.key.part < 0 || !FirstOfKey(FindOtherTagRow(block.key.tag), block.key.cmper, 0, block.key.part))
            return MensorError::Damaged;
        // The measure list answers the stored measure's index, the other stores 1 for a stored or held record.
        int stored = held.Store(block, static_cast<int32_t>(version));
        return stored > 0 || (measures && stored == 0) ? 0 : MensorError::RecordRefused;
    }

private:
    OtherRec block; // one buffer for every record of the section
};

class DetailRecordConsumer : public RecordConsumer {
public:
    using RecordConsumer::RecordConsumer;

protected:
    int TakeRecord(const uint8_t* p, size_t n, size_t& used) override {
        int32_t length = 0, maskLength = 0;
        int status =
            Lengths(p, n, kDetailRecordHead, kDetailInciSize, kMaxDetailRecordBytes, false, length, maskLength, used);
        if (status != 0 || used == 0)
            return status;
        int16_t tag = Get<int16_t>(p, swap);
        if (tag <= kNoTag) {
            LeftOut(true, p, false);
            return 0;
        }
        if (tag < kFirstDetailTag || tag > kLastDetailTag)
            return MensorError::Damaged;
        if (length == 0)
            return 0;
        if (IsScratchDetailTag(tag)) {
            LeftOut(true, p, true);
            return 0;
        }
        const uint8_t* data = p + kDetailRecordHead;
        if (!record.SetData(data, maskLength ? data + length + kMaskLengthSize : nullptr, length))
            return MensorError::RecordRefused;
        record.key.tag = Get<int16_t>(p, false);
        record.key.cmper1 = Get<int16_t>(p + 2, false);
        record.key.cmper2 = Get<int16_t>(p + 4, false);
        record.key.part = Get<int16_t>(p + 6, false);
        record.key.inci = 0;
        if (swap)
            ByteSwapDetailRecBlock(record, static_cast<int32_t>(version), static_cast<int32_t>(version));
        if (record.key.part < 0 ||
            !FirstOfKey(FindDetailTagRow(record.key.tag), record.key.cmper1, record.key.cmper2, record.key.part))
            return MensorError::Damaged;
        return held.Store(record, static_cast<int32_t>(version)) == 1 ? 0 : MensorError::RecordRefused;
    }

private:
    DetailRec record; // one buffer for every record of the section
};

// Entry records of the other byte order, in place: the number and index, then the header fields and notes, or the
// notes of a continuation record ({int16, int32} each).
void SwapEntryFileRecord(uint8_t* p) {
    auto reverse = [&](int at, int n) { std::reverse(p + at, p + at + n); };
    reverse(0, 4);
    reverse(4, 2);
    int16_t index;
    std::memcpy(&index, p + 4, sizeof index);
    int at = 6;
    if (index == 0)
        for (int width : {4, 4, 2, 2, 4, 2, 2}) {
            reverse(at, width);
            at += width;
        }
    for (int note = 0; note < (index == 0 ? kEntryHeadNotes : kEntryMoreNotes); ++note, at += sizeof(ENTRYNOTE)) {
        reverse(at, 2);
        reverse(at + 2, 4);
    }
}

// Gathers the bytes into records of one size and takes each when complete; a record cut short at the end of the
// section is damage.
template <int32_t Size> class FixedRecordConsumer : public SectionConsumer {
public:
    int Take(const uint8_t* bytes, int32_t count) override {
        while (count > 0) {
            int32_t n = std::min(count, Size - held);
            std::memcpy(record + held, bytes, static_cast<size_t>(n));
            held += n;
            bytes += n;
            count -= n;
            if (held == Size) {
                held = 0;
                if (int status = TakeRecord(record))
                    return status;
            }
        }
        return 0;
    }
    int Finish() override { return held == 0 ? 0 : MensorError::Damaged; }

protected:
    virtual int TakeRecord(uint8_t* record) = 0;

private:
    uint8_t record[Size];
    int32_t held = 0;
};

class EntryConsumer : public FixedRecordConsumer<kEntryFileRecordSize> {
public:
    explicit EntryConsumer(bool swap) : swap(swap) {}

protected:
    int TakeRecord(uint8_t* record) override {
        if (swap)
            SwapEntryFileRecord(record);
        NEWENTRY r;
        std::memcpy(&r, record, sizeof r);
        return reader.Read(r);
    }

private:
    bool swap;
    EntryFileReader reader;
};

class TextConsumer : public SectionConsumer {
public:
    explicit TextConsumer(uint32_t version) : version(version) {}
    int Take(const uint8_t* bytes, int32_t count) override {
        if (static_cast<int64_t>(block.size()) + count > kMaxTextSectionBytes)
            return MensorError::Damaged;
        block.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
        return 0;
    }
    int Finish() override {
        eDocRec* doc = eDocList::GetCurrentDocRec(true);
        if (!doc)
            return MensorError::RecordRefused;
        if (block.empty())
            return 0;
        // Texts of this layout are UTF-8; a block that is not cannot be split safely.
        if (version > kLastEightBitTextVersion && !IsWellFormedUtf8(std::string_view(block.data(), block.size())))
            return MensorError::Damaged;
        bool damaged = false;
        doc->texts.ImportTexts(block.c_str(), block.size(), nullptr, version, &damaged);
        return damaged ? MensorError::Damaged : 0;
    }

    // Only the texts that end before the cut are whole.
    int FinishCut() override {
        const size_t end = block.rfind(kTextEndMark);
        block.resize(end == std::string::npos ? 0 : end + std::strlen(kTextEndMark));
        return Finish();
    }

private:
    static constexpr const char* kTextEndMark = "^end";
    uint32_t version;
    std::string block;
};

// The 16-byte records of older files. A record without a tag is damage, shown once per shared flag and skipped; an
// incomplete record at the end of the section is left out.
class OlderRecordConsumer : public FixedRecordConsumer<kFileRecordSize> {
public:
    OlderRecordConsumer(bool details, bool swap, uint32_t version, const MENSORFILE& file, bool& untaggedShown,
                        bool& leftOut, bool& tailLeftOut)
        : storer(details, swap, version, false), file(file), untaggedShown(untaggedShown), leftOut(leftOut),
          tailLeftOut(tailLeftOut) {}

    int Finish() override {
        if (FixedRecordConsumer::Finish() != 0)
            tailLeftOut = true;
        return 0;
    }

protected:
    int TakeRecord(uint8_t* record) override {
        int status = storer.Store(record);
        if (status != kOlderRecordUntagged)
            return status;
        if (!untaggedShown)
            ReportMensorError(MensorError::Damaged, &file);
        untaggedShown = true;
        leftOut = true;
        return 0;
    }

private:
    OlderRecordStorer storer;
    const MENSORFILE& file;
    bool& untaggedShown;
    bool& leftOut;
    bool& tailLeftOut;
};

// An imploded section: a check value that is not checked, then the imploded bytes. A stream that is damaged or cut
// short (a payload too short for the stream's head among them) keeps what was decoded before the damage; cut tells
// that the rest was left out.
constexpr int32_t kDclHeadSize = 2;
int ReadImplodedSection(PayloadReader& payload, SectionConsumer& consumer, SectionInflater& budget, bool& cut) {
    if (payload.Left() < kSectionCheckSize + kDclHeadSize) {
        cut = true;
        return consumer.FinishCut();
    }
    uint32_t check = 0;
    if (int status = payload.Value(check))
        return status;
    struct Flow {
        PayloadReader& payload;
        SectionConsumer& consumer;
        SectionInflater& budget;
        int readError = 0;
        int consumerError = 0;
    } flow{payload, consumer, budget};
    int result = ExplodeDcl(
        [](void* context, uint8_t* buffer, int32_t room) {
            auto& f = *static_cast<Flow*>(context);
            int32_t got = f.payload.Some(buffer, room);
            if (got < 0) {
                f.readError = got;
                return int32_t{0};
            }
            return got;
        },
        &flow,
        [](void* context, const uint8_t* bytes, int32_t count) {
            auto& f = *static_cast<Flow*>(context);
            f.consumerError = f.budget.Spend(count) ? f.consumer.Take(bytes, count) : MensorError::Damaged;
            return f.consumerError;
        },
        &flow);
    if (flow.readError != 0)
        return flow.readError;
    if (flow.consumerError != 0)
        return flow.consumerError;
    if (result == kDclEnd)
        return consumer.Finish();
    cut = true;
    return consumer.FinishCut();
}

// The payload of a section that is not compressed, in pieces.
// The status bar shows how far the records of an older file are read, and what it showed before comes back after.
class OlderReadingStatus {
public:
    explicit OlderReadingStatus(int32_t total) : saved(GetUiService().GetStatusBar()), total(std::max(total, 1)) {
        Show(0);
    }
    ~OlderReadingStatus() { GetUiService().SetStatusBar(saved); }
    OlderReadingStatus(const OlderReadingStatus&) = delete;
    OlderReadingStatus& operator=(const OlderReadingStatus&) = delete;
    void Show(int32_t done) const {
        UiService::StatusBarState status;
        status.progressRange = total;
        status.progressPosition = std::clamp(done, 0, total);
        status.text = CachedStringResource(LibraryString::ReadingOlderRecordsStatus);
        status.idle = false;
        GetUiService().SetStatusBar(status);
    }

private:
    UiService::StatusBarState saved;
    int32_t total;
};

// With a progress, each piece read shows how much of the payload has been read.
int FeedPlain(PayloadReader& payload, SectionConsumer& consumer, int32_t piece,
              const OlderReadingStatus* progress = nullptr) {
    const int32_t total = payload.Left();
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(piece, std::max(payload.Left(), 1))));
    while (payload.Left() > 0) {
        int32_t got = payload.Some(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got < 0)
            return got;
        if (int status = consumer.Take(buffer.data(), got))
            return status;
        if (progress)
            progress->Show(total - payload.Left());
    }
    return consumer.Finish();
}

int ReadCompressedSection(SectionInflater& inflater, PayloadReader& payload, SectionConsumer& consumer) {
    if (payload.Left() == 0)
        return 0;
    if (payload.Left() <= kSectionCheckSize)
        return MensorError::Damaged;
    uint32_t check = 0;
    if (int status = payload.Value(check))
        return status;
    uLong crc = crc32(0, nullptr, 0);
    int consumerError = 0;
    int readError = 0;
    int inflated = inflater.Inflate(
        [&](uint8_t* out, int32_t room) {
            int32_t got = payload.Some(out, std::min(room, kInflateReadSize));
            if (got < 0)
                readError = got;
            return got;
        },
        [&](const uint8_t* bytes, int32_t count) {
            crc = crc32(crc, bytes, static_cast<uInt>(count));
            consumerError = consumer.Take(bytes, count);
            return consumerError;
        });
    if (readError != 0)
        return readError;
    if (consumerError != 0)
        return consumerError;
    if (inflated != 0 || static_cast<uint32_t>(crc) != check)
        return MensorError::Damaged;
    return consumer.Finish();
}

// One embedded file block {uint16 kind, int32 n, n bytes} into a new temporary file of that kind. A negative length
// ends the section; with bytes after it, the files they hold would be lost: the section is damaged.
int ReadEmbeddedFile(PayloadReader& payload, MENSORFILE& temp, bool& ended) {
    uint16_t kind = 0;
    int32_t n = 0;
    int status = payload.Value(kind);
    if (status == 0)
        status = payload.Value(n);
    if (status != 0)
        return status;
    if (n < 0) {
        ended = true;
        return payload.Left() == 0 ? 0 : MensorError::Damaged;
    }
    if (n > payload.Left())
        return MensorError::Damaged;
    if ((status = temp.CreateTemp()) != 0)
        return status;
    temp.fileType = kind;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int32_t>(std::max(n, 1), kSectionBufferSize)));
    for (int32_t left = n; left > 0 && status == 0;) {
        int32_t got = payload.Some(buffer.data(), std::min(left, static_cast<int32_t>(buffer.size())));
        if (got < 0)
            status = got;
        else {
            status = temp.Write(buffer.data(), got);
            left -= got;
        }
    }
    int closed = temp.Close();
    if (status == 0)
        status = closed;
    if (status != 0)
        temp.Delete();
    return status;
}

// Whether a PNG file's own check values hold: every chunk's CRC-32 over its type and data, up to the end chunk.
// Files of other kinds hold no check value of their own and count as whole.
bool PictureChecksHold(MENSORFILE& picture) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    int32_t length = 0;
    if (picture.Open(0) != 0)
        return true;
    std::vector<uint8_t> bytes(8);
    const bool png = picture.GetLength(length) == 0 && length >= 8 && picture.Read(bytes.data(), 8) == 0 &&
                     std::memcmp(bytes.data(), kPngSignature, 8) == 0;
    if (png) {
        bytes.resize(static_cast<size_t>(length));
        if (picture.Read(bytes.data() + 8, length - 8) != 0)
            bytes.resize(8);
    }
    picture.Close();
    if (!png)
        return true;
    auto bigEndian = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t size = bigEndian(at);
        if (size > bytes.size() - at - 12)
            return false;
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data() + at + 4, static_cast<uInt>(size + 4));
        if (static_cast<uint32_t>(crc) != bigEndian(at + 8 + size))
            return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + size;
    }
    return false;
}

int ReadGraphicFiles(PayloadReader& payload, LeftOutParts& leftOut) {
    while (payload.Left() > 0) {
        MENSORFILE temp;
        bool ended = false;
        if (int status = ReadEmbeddedFile(payload, temp, ended))
            return status;
        if (ended)
            return 0;
        int status = 0;
        if (payload.Left() > 0) {
            int32_t m = 0;
            status = payload.Value(m);
            if (status == 0 && m > 0) {
                std::vector<uint8_t> unused(static_cast<size_t>(std::min(m, payload.Left())));
                status = m > payload.Left() ? MensorError::Damaged
                                            : payload.Read(unused.data(), static_cast<int32_t>(unused.size()));
            }
        }
        // A picture whose own check values fail is kept (its place on the page stays) and named as damaged.
        const bool whole = status == 0 && PictureChecksHold(temp);
        const uint16_t number = status == 0 ? ImportGraphicFile(temp, false) : 0;
        if (status == 0 && number == 0)
            status = MensorError::RecordRefused;
        if (number != 0 && !whole) {
            leftOut.Name("picture " + std::to_string(number) + " (a PNG file whose check values do not match)");
            leftOut.untold = true;
        }
        temp.Delete();
        if (status != 0)
            return status;
    }
    return 0;
}

// The preset number a preset file carries in its first two bytes, as the preset list reads it; 0 when it has none.
uint16_t PresetNumberOf(MENSORFILE& preset) {
    uint16_t number = 0;
    if (preset.Open(0) != 0)
        return 0;
    if (preset.Read(&number, sizeof number) != 0)
        number = 0;
    preset.Close();
    return number;
}

int ReadPresetFiles(PayloadReader& payload) {
    while (payload.Left() > 0) {
        MENSORFILE temp;
        bool ended = false;
        if (int status = ReadEmbeddedFile(payload, temp, ended))
            return status;
        if (ended)
            return 0;
        // The writer gives each number once: a second file of a number would replace the first.
        int status = PresetExists(PresetNumberOf(temp))   ? MensorError::Damaged
                     : ImportPresetFile(temp, false) == 0 ? MensorError::RecordRefused
                                                          : 0;
        temp.Delete();
        if (status != 0)
            return status;
    }
    return 0;
}

int ReadWorksheet(PayloadReader& payload) {
    std::string text(static_cast<size_t>(payload.Left()), '\0');
    if (int status = payload.Read(text.data(), payload.Left()))
        return status;
    // The text is written without its NUL: one inside would cut off what follows it.
    if (text.find('\0') != std::string::npos)
        return MensorError::Damaged;
    SaveOtherString(OtherTag::WorksheetText, 1, 0, text.c_str());
    return 0;
}

// The plain chunks of 16-byte records, read in pieces of 32 records; a record without a tag is shown once per file
// (damageShown is shared by both chunks).
int ReadOlderRecordsChunk(bool details, PayloadReader& payload, MENSORFILE& file, uint32_t version, bool& damageShown,
                          LeftOutParts& leftOut) {
    OlderRecordConsumer records(details, file.byteSwap != 0, version, file, damageShown, leftOut.untagged,
                                leftOut.untold);
    if (payload.Left() == 0)
        return FeedPlain(payload, records, kOlderPlainPiece);
    const OlderReadingStatus progress(payload.Left());
    return FeedPlain(payload, records, kOlderPlainPiece, &progress);
}
int ReadOlderOthersChunk(PayloadReader& payload, MENSORFILE& file, uint32_t version, bool& damageShown,
                         LeftOutParts& leftOut) {
    return ReadOlderRecordsChunk(false, payload, file, version, damageShown, leftOut);
}
int ReadOlderDetailsChunk(PayloadReader& payload, MENSORFILE& file, uint32_t version, bool& damageShown,
                          LeftOutParts& leftOut) {
    return ReadOlderRecordsChunk(true, payload, file, version, damageShown, leftOut);
}

int ReadOlderChunk(MENSORFILE& file, uint16_t id, PayloadReader& payload, uint32_t version, SectionInflater& inflater,
                   LeftOutParts& leftOut) {
    const bool swap = file.byteSwap != 0;
    const bool details =
        id == ChunkId::DetailsPlain16 || id == ChunkId::DetailsImploded16 || id == ChunkId::DetailsZlib16;
    if (id == ChunkId::OthersPlain16)
        return ReadOlderOthersChunk(payload, file, version, leftOut.untaggedShown, leftOut);
    if (id == ChunkId::DetailsPlain16)
        return ReadOlderDetailsChunk(payload, file, version, leftOut.untaggedShown, leftOut);
    bool sectionShown = false; // the compressed sections show a record without a tag once each
    if (id == ChunkId::EntriesImploded) {
        EntryConsumer entries(swap);
        return ReadImplodedSection(payload, entries, inflater, leftOut.untold);
    }
    if (id == ChunkId::TextsImploded) {
        TextConsumer texts(version);
        return ReadImplodedSection(payload, texts, inflater, leftOut.untold);
    }
    OlderRecordConsumer records(details, swap, version, file, sectionShown, leftOut.untagged, leftOut.untold);
    if (id == ChunkId::OthersZlib16 || id == ChunkId::DetailsZlib16) {
        // A compressed section always holds its check value: an empty one is damage.
        if (payload.Left() == 0)
            return MensorError::Damaged;
        return ReadCompressedSection(inflater, payload, records);
    }
    return ReadImplodedSection(payload, records, inflater, leftOut.untold);
}

int ReadChunk(MENSORFILE& file, uint16_t id, int32_t length, uint32_t version, HeldPartRecords& held,
              SectionInflater& inflater, LeftOutParts& leftOut) {
    PayloadReader payload(file, length);
    bool swap = file.byteSwap != 0;
    switch (id) {
    case ChunkId::Others:
    case ChunkId::OthersPlain: {
        OtherRecordConsumer records(swap, version, held, file, leftOut);
        return id == ChunkId::Others ? ReadCompressedSection(inflater, payload, records)
                                     : FeedPlain(payload, records, kSectionBufferSize);
    }
    case ChunkId::Details:
    case ChunkId::DetailsPlain: {
        DetailRecordConsumer records(swap, version, held, file, leftOut);
        return id == ChunkId::Details ? ReadCompressedSection(inflater, payload, records)
                                      : FeedPlain(payload, records, kSectionBufferSize);
    }
    case ChunkId::Entries:
    case ChunkId::EntriesPlain: {
        EntryConsumer entries(swap);
        return id == ChunkId::Entries ? ReadCompressedSection(inflater, payload, entries)
                                      : FeedPlain(payload, entries, kPlainEntryPiece);
    }
    case ChunkId::Texts:
    case ChunkId::TextsPlain: {
        TextConsumer texts(version);
        return id == ChunkId::Texts ? ReadCompressedSection(inflater, payload, texts)
                                    : FeedPlain(payload, texts, kSectionBufferSize);
    }
    case ChunkId::GraphicFiles:
        return ReadGraphicFiles(payload, leftOut);
    case ChunkId::PresetFiles:
        return ReadPresetFiles(payload);
    case ChunkId::WorksheetText:
        return ReadWorksheet(payload);
    case ChunkId::OthersPlain16:
    case ChunkId::DetailsPlain16:
    case ChunkId::OthersImploded16:
    case ChunkId::DetailsImploded16:
    case ChunkId::EntriesImploded:
    case ChunkId::TextsImploded:
    case ChunkId::OthersZlib16:
    case ChunkId::DetailsZlib16:
        // Sections of the older layouts never stand in a file of the current layout.
        if (version >= kCurrentLayoutVersion)
            return MensorError::Damaged;
        return ReadOlderChunk(file, id, payload, version, inflater, leftOut);
    default:
        // The chunks of other chunk files, and ids no reader knows, carry nothing this reader can keep.
        leftOut.untold = true;
        return 0;
    }
}

// Writing.

// Hands out the bytes of records formatted one by one, adding them to the section's CRC.
class RecordProducer {
public:
    virtual ~RecordProducer() = default;
    // Appends the next record; false at the end.
    virtual bool Next(Bytes& out) = 0;

    int32_t Produce(uint8_t* to, int32_t room) {
        int32_t given = 0;
        while (given < room) {
            if (at == staged.size()) {
                staged.clear();
                at = 0;
                if (exhausted || !Next(staged)) {
                    exhausted = true;
                    break;
                }
                continue;
            }
            int32_t n = static_cast<int32_t>(std::min<size_t>(staged.size() - at, static_cast<size_t>(room - given)));
            std::memcpy(to + given, staged.data() + at, static_cast<size_t>(n));
            at += static_cast<size_t>(n);
            given += n;
        }
        crc = crc32(crc, to, static_cast<uInt>(given));
        total += given;
        return given;
    }

    uLong crc = crc32(0, nullptr, 0);
    int64_t total = 0;

private:
    Bytes staged;
    size_t at = 0;
    bool exhausted = false;
};

// A record's data after its key: the length and the values, then the mask length (0 without masks) and the masks.
void PutIncidents(Bytes& out, const IncidentBuffer& incidents) {
    Put(out, incidents.Length());
    out.insert(out.end(), incidents.Values(), incidents.Values() + incidents.Length());
    Put(out, incidents.Masks() ? incidents.Length() : int32_t{0});
    if (incidents.Masks())
        out.insert(out.end(), incidents.Masks(), incidents.Masks() + incidents.Length());
}

class OtherProducer : public RecordProducer {
public:
    OtherProducer() { block.key.tag = kNoTag; }
    bool Next(Bytes& out) override {
        while (NextOtherBlockAllTags(block)) {
            if (!IsOtherTagSaved(block.key.tag) || block.Length() <= 0 || !block.Values())
                continue;
            Put(out, block.key.tag);
            Put(out, block.key.cmper);
            Put(out, block.key.part);
            PutIncidents(out, block);
            return true;
        }
        return false;
    }

private:
    OtherRec block;
};

class DetailProducer : public RecordProducer {
public:
    DetailProducer() { record.key.tag = kNoTag; }
    bool Next(Bytes& out) override {
        while (eDocList::NextDetailRecord(record)) {
            if (IsScratchDetailTag(record.key.tag) || record.Length() <= 0 || !record.Values())
                continue;
            Put(out, record.key.tag);
            Put(out, record.key.cmper1);
            Put(out, record.key.cmper2);
            Put(out, record.key.part);
            PutIncidents(out, record);
            return true;
        }
        return false;
    }

private:
    DetailRec record;
};

class EntryProducer : public RecordProducer {
public:
    EntryProducer() { std::memset(&cursor, 0, sizeof cursor); }
    bool Next(Bytes& out) override {
        if (!NextEntryRecordForFile(cursor))
            return false;
        const auto* p = reinterpret_cast<const uint8_t*>(&cursor);
        out.insert(out.end(), p, p + sizeof cursor);
        return true;
    }

private:
    NEWENTRY cursor;
};

class TextProducer : public RecordProducer {
public:
    bool Next(Bytes& out) override {
        if (done)
            return false;
        done = true;
        std::string text = FormatTextSection();
        out.assign(text.begin(), text.end());
        return !out.empty();
    }

private:
    bool done = false;
};

int WriteCompressedSection(MENSORFILE& file, uint16_t id, RecordProducer& producer) {
    int32_t start = 0, previousLength = 0;
    int status = file.Tell(start);
    if (status == 0)
        status = file.GetLength(previousLength);
    if (status == 0)
        status = file.WriteChunkHeaderAt(start, id, 0, false);
    const uint32_t zero = 0;
    if (status == 0)
        status = file.Write(&zero, sizeof zero);
    if (status != 0)
        return status;
    int32_t chunkLength = static_cast<int32_t>(sizeof(CHUNKHEADER)) + kSectionCheckSize;
    status = DeflateSection(
        kSectionDeflateLevel, [&](uint8_t* to, int32_t room) { return producer.Produce(to, room); },
        [&](const uint8_t* bytes, int32_t count) {
            chunkLength += count;
            return file.Write(bytes, count);
        });
    if (status != 0)
        return status;
    if (producer.total > 0) {
        uint32_t check = static_cast<uint32_t>(producer.crc);
        status = file.WriteChunkHeaderAt(start, id, chunkLength - static_cast<int32_t>(sizeof(CHUNKHEADER)), false);
        if (status == 0)
            status = file.Write(&check, sizeof check);
        return status == 0 ? file.Seek(start + chunkLength) : status;
    }
    status = file.WriteChunkHeaderAt(start, id, 0, false);
    if (status == 0 && start + chunkLength > previousLength)
        status = file.SetEndOfFile();
    return status;
}

// Writes the whole of a document-owned file as {kind, n, bytes}; length counts what was written.
int WriteEmbeddedFile(MENSORFILE& file, MENSORFILE& source, int32_t& length) {
    int status = source.Open(0);
    if (status != 0)
        return status;
    int32_t n = 0;
    status = source.GetLength(n);
    std::vector<uint8_t> content(static_cast<size_t>(std::max(n, 0)));
    if (status == 0 && n > 0)
        status = source.Read(content.data(), n);
    source.Close();
    if (status != 0)
        return status;
    uint16_t kind = static_cast<uint16_t>(source.fileType);
    status = file.Write(&kind, sizeof kind);
    if (status == 0)
        status = file.Write(&n, sizeof n);
    if (status == 0 && n > 0)
        status = file.Write(content.data(), n);
    length += static_cast<int32_t>(sizeof kind + sizeof n) + n;
    return status;
}

template <typename Chunk> int WriteFileChunk(MENSORFILE& file, uint16_t id, Chunk&& body) {
    int32_t start = 0;
    int status = file.Tell(start);
    if (status == 0)
        status = file.WriteChunkHeaderAt(start, id, 0, false);
    int32_t length = 0;
    if (status == 0)
        status = body(length);
    if (status == 0)
        status = file.WriteChunkHeaderAt(start, id, length, true);
    return status;
}

// Every incident of the tag in the current part, with the graphic's number.
template <typename Visit> void ForEachPageOrShapeGraphic(int16_t tag, Visit&& visit) {
    eOtherKey key;
    key.tag = kNoTag;
    key.cmper = 0;
    while (NextOtherInci(key, tag)) {
        if (key.inci % kOtherGraphicIncis != kOtherGraphicIncis - 1)
            continue;
        int16_t words[kOtherInciWords];
        if (LoadOtherInci(tag, static_cast<uint16_t>(key.cmper), key.inci, words))
            visit(key, words);
    }
}

template <typename Visit> void ForEachMeasureGraphic(Visit&& visit) {
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::MeasureGraphic)) {
        if (key.inci % kDetailGraphicIncis != kDetailGraphicIncis - 1)
            continue;
        int16_t words[kDetailInciWords];
        if (LoadDetailInci(DetailTag::MeasureGraphic, static_cast<uint16_t>(key.cmper1),
                           static_cast<uint16_t>(key.cmper2), key.inci, words))
            visit(key, words);
    }
}

// Word of the last incident of a graphic that holds its embedded file's number.
constexpr int kOtherGraphicWord = (kGraphicCmperOffset - (kOtherGraphicIncis - 1) * kOtherInciSize) / 2;
constexpr int kDetailGraphicWord = (kGraphicCmperOffset - (kDetailGraphicIncis - 1) * kDetailInciSize) / 2;

void RenameGraphicFile(uint16_t from, uint16_t to) {
    for (int16_t tag : {OtherTag::PageGraphic, OtherTag::ShapeGraphic})
        ForEachPageOrShapeGraphic(tag, [&](const eOtherKey& key, int16_t* words) {
            if (static_cast<uint16_t>(words[kOtherGraphicWord]) == from) {
                words[kOtherGraphicWord] = static_cast<int16_t>(to);
                SaveOtherInci(tag, static_cast<uint16_t>(key.cmper), key.inci, words);
            }
        });
    ForEachMeasureGraphic([&](const eDetailKey& key, int16_t* words) {
        if (static_cast<uint16_t>(words[kDetailGraphicWord]) == from) {
            words[kDetailGraphicWord] = static_cast<int16_t>(to);
            SaveDetailInci(DetailTag::MeasureGraphic, static_cast<uint16_t>(key.cmper1),
                           static_cast<uint16_t>(key.cmper2), key.inci, words);
        }
    });
}

} // namespace

int ReadStreamChunkHead(MENSORFILE& file, const SCOREFILEHEADER& header, int32_t position, int32_t fileLength,
                        CHUNKHEADER& head) {
    constexpr int32_t kHeadSize = static_cast<int32_t>(sizeof(CHUNKHEADER));
    const bool endMarkerWritten = (header.fields.flags[0] & kHeaderEndMarkerWritten) != 0;
    if (position == fileLength && !endMarkerWritten) {
        head = {kEndOfChunksId, kHeadSize};
        return 0;
    }
    // A file that ends inside a head, or before the end a head gives its chunk, was cut short.
    if (fileLength - position < kHeadSize)
        return MensorError::CutShort;
    if (int status = file.ReadChunkHeader(head))
        return status;
    if (head.id == kEndOfChunksId)
        // A head of length 0 stands for the end in files of earlier releases only.
        return endMarkerWritten && head.length != kHeadSize ? MensorError::Damaged : 0;
    if (head.length < kHeadSize)
        return MensorError::Damaged;
    return head.length > fileLength - position ? MensorError::CutShort : 0;
}

int ReadScoreFileBody(MENSORFILE& file, SCOREFILEHEADER& header, HWND owner, bool showStatus, bool wait) {
    int32_t fileLength = 0;
    int status = file.GetLength(fileLength);
    if (status == 0)
        status = file.Seek(header.declaredLength);
    if (status != 0)
        return status;
    ClearDocumentDatabase();
    uint32_t version = header.fields.blocks[kSavedBlock].dataVersion;
    int32_t position = header.declaredLength;
    HeldPartRecords held;
    SectionInflater inflater(InflateBudgetForFile(fileLength));
    LeftOutParts leftOut;
    for (;;) {
        CHUNKHEADER head;
        if ((status = ReadStreamChunkHead(file, header, position, fileLength, head)) != 0)
            return status;
        if (head.id == kEndOfChunksId) {
            // Bytes after the end of the stream (after a head of length 0 in files of earlier releases) are not read.
            if (fileLength - position > static_cast<int32_t>(sizeof(CHUNKHEADER)))
                leftOut.untold = true;
            break;
        }
        int32_t next = position + head.length;
        if ((status = ReadChunk(file, head.id, head.length - static_cast<int32_t>(sizeof(CHUNKHEADER)), version, held,
                                inflater, leftOut)))
            return status;
        if ((status = file.Seek(next)) != 0)
            return status;
        position = next;
    }
    // The records of parts whose definitions came later in the file.
    if ((status = held.Finish()) != 0)
        return status;
    // The program and version that saved the file, as the status window shows them.
    const std::string savedBy = SavedByText(header.GetPlatform(kSavedBlock), header.GetProductCode(kSavedBlock),
                                            header.fields.blocks[kSavedBlock].releaseVersion);
    if ((status = UpgradeDocument(owner, file, &header, static_cast<int16_t>(header.GetPlatform(kSavedBlock)), 0,
                                  savedBy.c_str(), false, showStatus, wait)) != 0)
        return status;
    MarkSymbolFontsAfterRead(true);
    FinishReadDocument();
    // What was left out or damaged is told once: by kind and place where the reader could name it.
    if (leftOut.namedCount > 0) {
        const std::u16string text =
            u"\"" + std::u16string(file.GetPathPointer()) + u"\": " + Utf8ToUtf16(leftOut.Names());
        ReportMensorError(MensorError::DamagedParts, text.c_str());
    } else if (leftOut.untold)
        ReportMensorError(MensorError::PartsLeftOut, &file);
    if (leftOut.untold || leftOut.untagged)
        file.lastError = MensorError::PartsLeftOut;
    return 0;
}

void FinishReadDocument() {
    // A document without its table takes the built-in one rather than the previous document's.
    if (!LoadDefaultFontTable())
        ResetDefaultFonts();
    SaveDefaultFontTable();
    Subsystem<TextEngineServices>().AddDefaultLyricFontCarets(kCurrentLayoutVersion);
    bool fontsChanged = false;
    CheckDocumentFonts(false, false, fontsChanged);
    RefreshFontData();
}

int WriteWorksheetChunk(MENSORFILE& file) {
    int length = LoadOtherString(OtherTag::WorksheetText, 1, 0, nullptr, 0);
    if (length <= 0)
        return 0;
    std::vector<char> text(static_cast<size_t>(length) + 1);
    LoadOtherString(OtherTag::WorksheetText, 1, 0, text.data(), length + 1);
    return WriteFileChunk(file, ChunkId::WorksheetText, [&](int32_t& written) {
        written = static_cast<int32_t>(std::strlen(text.data()));
        return file.Write(text.data(), written);
    });
}

int WriteOthersSection(MENSORFILE& file) {
    OtherProducer producer;
    return WriteCompressedSection(file, ChunkId::Others, producer);
}

int WriteDetailsSection(MENSORFILE& file) {
    DetailProducer producer;
    return WriteCompressedSection(file, ChunkId::Details, producer);
}

int WriteEntriesSection(MENSORFILE& file) {
    EntryProducer producer;
    return WriteCompressedSection(file, ChunkId::Entries, producer);
}

int WriteTextsSection(MENSORFILE& file) {
    TextProducer producer;
    return WriteCompressedSection(file, ChunkId::Texts, producer);
}

int WriteGraphicFilesChunk(MENSORFILE& file) {
    return WriteFileChunk(file, ChunkId::GraphicFiles, [&](int32_t& length) {
        MENSORFILE graphic;
        for (uint16_t number = 0; LoadNextGraphic(graphic, number);) {
            if (!IsGraphicFileUsed(number))
                continue;
            if (int status = WriteEmbeddedFile(file, graphic, length))
                return status;
            const int32_t trailer = kGraphicTrailerValue;
            const uint8_t zero = 0;
            int status = file.Write(&trailer, sizeof trailer);
            if (status == 0)
                status = file.Write(&zero, sizeof zero);
            length += static_cast<int32_t>(sizeof trailer + sizeof zero);
            if (status != 0)
                return status;
        }
        return 0;
    });
}

int WritePresetFilesChunk(MENSORFILE& file) {
    return WriteFileChunk(file, ChunkId::PresetFiles, [&](int32_t& length) {
        MENSORFILE preset;
        for (uint16_t number = 0; LoadNextPreset(preset, number);)
            if (int status = WriteEmbeddedFile(file, preset, length))
                return status;
        return 0;
    });
}

int WriteScoreFileBody(MENSORFILE& file) {
    for (auto write : {WriteWorksheetChunk, WriteOthersSection, WriteDetailsSection, WriteEntriesSection,
                       WriteTextsSection, WriteGraphicFilesChunk, WritePresetFilesChunk})
        if (int status = write(file))
            return status;
    int32_t end = 0;
    int status = file.Tell(end);
    return status == 0 ? file.WriteChunkHeaderAt(end, kEndOfChunksId, 0, false) : status;
}

int64_t InflateBudgetForFile(int32_t fileLength) {
    return std::min(kMaxInflatedBytes, std::max(kMinInflateBudget, kMaxInflateRatio * std::max(fileLength, 0)));
}

bool IsGraphicFileUsed(uint16_t id) {
    bool used = false;
    auto check = [&](const auto&, const int16_t* words, int word) {
        used = used || static_cast<uint16_t>(words[word]) == id;
    };
    // Every placed graphic counts, whatever gaps lie between their numbers.
    ForEachPageOrShapeGraphic(OtherTag::PageGraphic,
                              [&](const eOtherKey& k, const int16_t* w) { check(k, w, kOtherGraphicWord); });
    if (!used)
        ForEachMeasureGraphic([&](const eDetailKey& k, const int16_t* w) { check(k, w, kDetailGraphicWord); });
    if (!used)
        ForEachPageOrShapeGraphic(OtherTag::ShapeGraphic,
                                  [&](const eOtherKey& k, const int16_t* w) { check(k, w, kOtherGraphicWord); });
    return used;
}

bool PackGraphicFiles() {
    std::vector<uint16_t> unused;
    MENSORFILE graphic;
    for (uint16_t number = 0; LoadNextGraphic(graphic, number);)
        if (!IsGraphicFileUsed(number))
            unused.push_back(number);
    if (unused.empty())
        return false;
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return false;
    bool changed = false;
    StartEditTransaction(LibraryString::ChangeCaption);
    uint16_t highest = static_cast<uint16_t>(GetNewGraphicNumber() - 1);
    for (auto it = unused.rbegin(); it != unused.rend(); ++it, --highest) {
        if (*it == highest)
            continue;
        MENSORFILE low, high;
        bool haveLow = LoadGraphic(*it, low);
        bool haveHigh = LoadGraphic(highest, high);
        if (haveHigh)
            doc->ReplaceGraphic(*it, high, true);
        if (haveLow)
            doc->ReplaceGraphic(highest, low, true);
        RenameGraphicFile(highest, *it);
        changed = true;
    }
    EndEditTransaction(true, false);
    return changed;
}

std::string FormatTextSection() {
    std::string out;
    for (int16_t tag : kTextSectionOrder) {
        for (uint16_t number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true); number != 0;
             number = GetAdjacentTextNumber(static_cast<uint16_t>(tag), number, true)) {
            const char* text = GetTextBytes(static_cast<uint16_t>(tag), number);
            out += FormatTextPiece(tag, number, text ? text : "");
        }
    }
    return out;
}
