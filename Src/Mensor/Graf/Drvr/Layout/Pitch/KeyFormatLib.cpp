/*
 * Carries custom key formats between documents through a section of library files. On writing, the
 * ids in use are walked in increasing order and each format goes out through WriteKeyFormat, with
 * a null packet closing the section. On reading, packets are first gathered into one ClipKeyFormat
 * per source id, and MergeKeyFormat runs only once the null packet is reached, so a section that
 * breaks off early merges nothing. The file's ids group the packets and tell the two kinds of
 * format apart; the id in the document is chosen afresh.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormatLib.h"

#include "Mensor/File/Records/KeyFormatRecords.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace {

const GlobalReset keyFormatSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::KeyFormats, OtherTag::KeyFormat, WriteKeyFormatsSection,
                               ReadKeyFormatsSection);
    },
    ResetRound::StartUp);

} // namespace

int WriteKeyFormat(LIBFILE& file, uint16_t id) {
    int error = 0;
    for (int16_t tag : kKeyFormatOtherTags) {
        // After a failure the remaining passes write nothing, so the first error is the one
        // returned.
        if (error == 0)
            error = WriteOthersRecord(file, tag, id);
        // The symbols' font goes by its name, after the attributes.
        KeySigAttrib attributes;
        if (error == 0 && tag == OtherTag::KeySigAttrib && LoadOtherInci(tag, id, 0, &attributes) &&
            attributes.aFontSym != 0)
            error = WriteFontPacket(file, attributes.aFontSym);
    }
    for (int16_t tag : kKeyFormatDetailTags)
        for (uint16_t clef = 0; error == 0 && clef < kKeySigClefSlots; ++clef)
            error = WriteDetailRun(file, tag, id, clef);
    return error;
}

uint16_t MergeKeyFormat(const ClipKeyFormat& format, bool wholeWord) {
    const std::vector<uint16_t> used = ListUsedKeyFormatIds();
    // With a count, the format sits in the high byte of the key word, so the last id is (0x4000 >>
    // 8) - 1 = 63.
    const int last = wholeWord ? std::numeric_limits<uint16_t>::max() : (kKeyWordWithoutCount >> 8) - 1;
    int free = wholeWord ? kKeyWordWithoutCount : kMinorKeyFormat + 1;
    // The search relies on the list being sorted. The counter is an int so that it can pass 65535
    // and end the loop when the range is full.
    while (free <= last && std::binary_search(used.begin(), used.end(), static_cast<uint16_t>(free)))
        ++free;
    if (free > last)
        return 0;
    const auto id = static_cast<uint16_t>(free);
    for (const OTLIB& incident : format.others) {
        OTLIB stored = incident;
        if (incident.type == OtherTag::KeySigAttrib) {
            KeySigAttrib attributes;
            std::memcpy(&attributes, stored.data, sizeof attributes);
            // The symbols' font by its name; a list of symbols of its own does not travel.
            if (format.hasFont && !MapFontName(format.font, attributes.aFontSym))
                attributes.aFontSym = 0;
            attributes.aSymbolList = 0;
            std::memcpy(stored.data, &attributes, sizeof attributes);
        }
        AppendOtherInci(incident.type, id, stored.data);
    }
    for (const RECORDLIB& detail : format.details)
        AppendDetailInci(detail.type, id, detail.cmper2, detail.data.data());
    // Equality is tested on stored records, so the new copy is written first and removed again on
    // a match. The list was taken before the copy was stored, so the copy is not compared with
    // itself.
    for (uint16_t other : used)
        if (other > kMinorKeyFormat && KeyFormatsEqual(other, id)) {
            DeleteKeyFormatRecords(id);
            return other;
        }
    return id;
}

int WriteKeyFormatsSection(LIBFILE& file) {
    for (uint16_t id : ListUsedKeyFormatIds()) {
        if (id <= kMinorKeyFormat)
            continue;
        // Each format opens with its own record, which the section is known by; a format stored without one has
        // the record's all-zero meaning.
        int error = 0;
        if (!OtherInciExists(OtherTag::KeyFormat, id, 0)) {
            const unsigned char none[kOtherInciSize] = {};
            error = OTLIB(OtherTag::KeyFormat, id, none).Write(file);
        }
        if (error == 0)
            error = WriteKeyFormat(file, id);
        if (error != 0)
            return error;
    }
    return NULLPACKET().Write(file);
}

int ReadKeyFormatsSection(LIBFILE& file) {
    std::map<uint16_t, ClipKeyFormat> formats;
    ClipKeyFormat* attributes = nullptr;
    for (;;) {
        // A pointer set by one packet is handed to the next packet only, which suits the font
        // packet that WriteKeyFormat puts straight after the attributes. Entries of a std::map
        // stay in place while others are added, so the pointer holds for that step.
        ClipKeyFormat* const after = std::exchange(attributes, nullptr);
        if (!TakeKeyFormatPacket(file, formats, after, attributes))
            break;
        if (int error = ReadNextPacket(file))
            return error;
    }
    if (CurrentPacketType(file) != LibPacketType::Null)
        return MensorError::LibraryUnreadable;
    // Major and minor are the document's own.
    for (const auto& [id, format] : formats)
        if (id > kMinorKeyFormat && MergeKeyFormat(format, id >= kKeyWordWithoutCount) == 0)
            return MensorError::RecordRefused;
    return 0;
}
