/*
 * Reads a score in the old block format into the current document, replacing its contents.
 * ReadBlockFile takes the first block itself, then a BlockFileReader walks the rest strictly in
 * sequence: two record sections, the entries and two text blocks. The reader shares two pieces of
 * state between these steps, the count of bytes left and the byte order, which the section heads
 * settle and the text blocks depend on. Once everything is read, the document is upgraded and
 * finished.
 */
#include "Mensor/File/ScoreFiles/OlderBlockFile.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/ScoreFileBody.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Transport/OlderRecords.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTextBlocks = 2;
constexpr uint32_t kLargestNativeSecondWord = 0xFFFF;
// The platforms a version text names: the file's byte order tells which one wrote it.
constexpr int kThisPlatform = 2;
constexpr int kOtherPlatform = 1;
constexpr int kOldProduct = 1;
constexpr int kOtherPlatformText = 1;
// The block format is older than every layout version: each kind of text is still in its old form.
constexpr uint32_t kOldestLayoutVersion = 0;

uint32_t Reversed32(uint32_t v) {
    return __builtin_bswap32(v);
}

class BlockFileReader {
public:
    // The first block was already read by the caller, so it is not counted in left. The length
    // must be at least one block: Head casts left to unsigned, and a negative value would pass as
    // a huge one.
    BlockFileReader(MENSORFILE& file, int32_t length) : file(file), left(length - kOldBlockSize) {}

    int Read(void* to, int32_t n) {
        // Each read is checked against the bytes left, so a wrong length ends as Damaged before
        // the file or the buffer is touched.
        if (n < 0 || n > left)
            return MensorError::Damaged;
        left -= n;
        return n ? file.Read(to, n) : 0;
    }

    // The head of the next section; the byte order is settled at the first head with blocks.
    int Head(uint32_t& blocks) {
        uint32_t head[2];
        if (int status = Read(head, sizeof head))
            return status;
        // A second word of 0x12 written in the other byte order arrives as 0x12000000, above
        // 0xFFFF, and sets swap. A count of 0 reads the same either way, so an empty section
        // leaves the decision to the next head.
        if (head[0] != 0 && !orderKnown) {
            swap = head[1] > kLargestNativeSecondWord;
            orderKnown = true;
        }
        blocks = swap ? Reversed32(head[0]) : head[0];
        // The count is checked against what the file holds before anything is read.
        return blocks > static_cast<uint32_t>(left / kOldBlockSize) ? MensorError::Damaged : 0;
    }

    int RecordSection(bool details) {
        uint32_t blocks = 0;
        if (int status = Head(blocks))
            return status;
        // Made after Head, which may only now have settled swap.
        OlderRecordStorer storer(details, swap, 0, true);
        uint8_t block[kOldBlockSize];
        for (uint32_t b = 0; b < blocks; ++b) {
            if (int status = Read(block, kOldBlockSize))
                return status;
            for (int32_t at = 0; at < kOldBlockSize; at += kFileRecordSize) {
                int stored = storer.Store(block + at);
                // An untagged record is passed over; any other non-zero result ends the reading.
                if (stored != 0 && stored != kOlderRecordUntagged)
                    return stored;
            }
        }
        return 0;
    }

    int EntrySection() {
        uint32_t blocks = 0;
        if (int status = Head(blocks))
            return status;
        uint8_t block[kOldBlockSize];
        int32_t number = 0;
        for (uint32_t b = 0; b < blocks; ++b) {
            if (int status = Read(block, kOldBlockSize))
                return status;
            for (int32_t at = 0; at < kOldBlockSize; at += kOlderEntrySize) {
                uint8_t* p = block + at;
                if (swap) {
                    int offset = 0;
                    // The widths add up to 32 bytes, and each field is reversed in place on its
                    // own. The two 2-byte fields show why: 12 34 56 78 must become 34 12 78 56,
                    // while reversing all four bytes together would also exchange the fields.
                    for (int width : {4, 4, 4, 4, 2, 2, 4, 4, 4}) {
                        std::reverse(p + offset, p + offset + width);
                        offset += width;
                    }
                }
                int32_t words[kOlderEntrySize / 4];
                std::memcpy(words, p, sizeof words);
                // Entries carry no number here: their position does, counted from 0 across all
                // blocks of the section.
                StoreOlderEntry(number++, words);
            }
        }
        return 0;
    }

    int TextBlock() {
        int32_t length = 0;
        if (int status = Read(&length, sizeof length))
            return status;
        if (swap)
            length = static_cast<int32_t>(Reversed32(static_cast<uint32_t>(length)));
        // Checked before the string is made, so a damaged length cannot ask for a huge allocation.
        if (length < 0 || length > left)
            return MensorError::Damaged;
        if (length == 0)
            return 0;
        std::string text(static_cast<size_t>(length), '\0');
        if (int status = Read(text.data(), length))
            return status;
        eDocRec* doc = eDocList::GetCurrentDocRec(true);
        if (!doc)
            return MensorError::RecordRefused;
        bool damaged = false;
        doc->texts.ImportTexts(text.c_str(), text.size(), nullptr, 0, &damaged);
        return damaged ? MensorError::Damaged : 0;
    }

    bool swap = false;

private:
    MENSORFILE& file;
    int32_t left;
    bool orderKnown = false;
};

} // namespace

int ReadBlockFile(HWND owner, MENSORFILE& file, SCOREFILEHEADER& header, bool showStatus, bool wait) {
    int32_t length = 0;
    uint8_t first[kOldBlockSize];
    int status = file.GetLength(length);
    if (status == 0 && length < kOldBlockSize)
        status = MensorError::Damaged;
    if (status == 0)
        status = file.Seek(0);
    if (status == 0)
        status = file.Read(first, kOldBlockSize);
    if (status != 0)
        return status;
    // The length and first block are checked before this, so a file that is too short or
    // unreadable leaves the document as it was. An error after this point leaves it cleared or
    // partly filled.
    ClearDocumentDatabase();
    BlockFileReader reader(file, length);
    // The calls follow the order of the sections in the file, and the first failure skips the
    // rest.
    if ((status = reader.RecordSection(false)) != 0 || (status = reader.RecordSection(true)) != 0 ||
        (status = reader.EntrySection()) != 0)
        return status;
    for (int i = 0; i < kTextBlocks; ++i)
        if ((status = reader.TextBlock()) != 0)
            return status;
    const int platform = reader.swap ? kOtherPlatform : kThisPlatform;
    const std::string savedBy = SavedByText(platform, kOldProduct, 0);
    // The first block is kept until here because the upgrade needs its flags byte.
    if ((status = UpgradeDocument(owner, file, nullptr, static_cast<int16_t>(platform), first[kOldBlockFlagsByte],
                                  savedBy.c_str(), false, showStatus, wait)) != 0)
        return status;
    MarkSymbolFontsAfterRead(false);
    // Texts of a file of the other byte order were written on the other platform; they are converted to this
    // platform's when the program converts texts on open.
    if (reader.swap)
        header.SetRecordedTextEncoding(Subsystem<TextEngineServices>().ConvertOpenedDocumentText(
            kOtherPlatformText, header, kOldestLayoutVersion));
    // Reached only when every step before it succeeded; the errors above return without finishing
    // the document.
    FinishReadDocument();
    return 0;
}
