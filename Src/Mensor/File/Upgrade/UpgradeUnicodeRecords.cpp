/*
 * Turns 8-bit names and texts into wide strings and brings bookmarks and channels to their current
 * record sizes. Bookmark names leave their records for the text store, while the other strings are
 * rewritten in place. Channels must be extended before their sounds are reassigned, because that
 * step skips records shorter than 24 bytes. Channel names must also be converted before it, since
 * it stores wide names that the conversion would read as 8-bit text.
 */
#include "Mensor/File/Upgrade/UpgradeUnicodeRecords.h"

#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <array>
#include <cstring>

namespace {

// The older bookmark: a name of 48 bytes in the system code page, then the 24 bytes of the current record.
constexpr int kOldNameBytes = 48;
// 48 and 24 make 72 bytes, six incidents of 12 bytes.
constexpr int kOldBookmarkBytes = kOldNameBytes + static_cast<int>(sizeof(BookmarkRecord));
constexpr int kOldChannelBytes = 12;
constexpr int kChannelBytes = 24;
// A channel's word 0: output port times 16 plus channel; negative without a port. Its patch in bytes 2-5, its sound
// in bytes 8-23.
constexpr int kChannelsPerPort = 16;
constexpr int kChannelPatchByte = 2;
constexpr int kChannelSoundByte = 8;
// The virtual-instrument records of a port: an int32 length of 528, then the identity whose first four bytes
// identify the instrument.
constexpr int32_t kInstrumentIdentityBytes = 528;
constexpr int kLastInstrumentPort = 7;
constexpr int kSoundMapKind = 1;

uint32_t InstrumentIdOf(int16_t tag, int port) {
    unsigned char record[sizeof(int32_t) + sizeof(uint32_t)] = {};
    // Only the length and the first four bytes of the identity are read. A record that is too
    // short or has another length gives 0, which callers take as no instrument.
    if (LoadOtherMultiInci(tag, static_cast<uint16_t>(port + 1), 0, record, sizeof record) <
        static_cast<int>(sizeof record))
        return 0;
    int32_t length = 0;
    uint32_t id = 0;
    std::memcpy(&length, record, sizeof length);
    std::memcpy(&id, record + sizeof length, sizeof id);
    return length == kInstrumentIdentityBytes ? id : 0;
}

} // namespace

// Incidents before first are other data and stay untouched. A record with no incident at first has
// no string and is skipped.
void ConvertStringsToUnicode(int16_t tag, int16_t first) {
    for (uint16_t cmper : OtherCmpersOf(tag)) {
        const int count = CountOtherIncis(tag, cmper);
        if (count <= first)
            continue;
        ScvString text;
        LoadOtherScvString(tag, cmper, first, text);
        // An empty string past the record's start reads the same in both forms.
        if (first > 0 && text.GetLength() == 0)
            continue;
        // The old string goes before the new one is saved, since the two forms may need different
        // numbers of incidents and a leftover tail would remain in the record.
        if (first == 0)
            DeleteOtherCmper(tag, cmper);
        else
            DeleteOtherIncis(tag, cmper, first, static_cast<int16_t>(count - first));
        SaveOtherUString(tag, cmper, first, ScvUString(text));
    }
}

void ConvertBookmarkNames() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::Bookmark)) {
        unsigned char old[kOldBookmarkBytes] = {};
        LoadOtherMultiInci(OtherTag::Bookmark, number, 0, old, sizeof old);
        // The new record is shorter than the old one, so without this delete the old tail would
        // stay behind it.
        DeleteOtherCmper(OtherTag::Bookmark, number);
        BookmarkRecord record;
        std::memcpy(&record, old + kOldNameBytes, sizeof record);
        // The whole 48 bytes when no NUL ends the name sooner.
        char name[kOldNameBytes + 1] = {};
        std::memcpy(name, old, kOldNameBytes);
        const ScvUString text(name);
        // An empty name adds no text and leaves the number 0.
        record.nameText = 0;
        if (text.GetStrLength() > 0)
            record.nameText = static_cast<int16_t>(AddTextW(text, TextTag::Bookmark));
        SaveOtherMultiInci(OtherTag::Bookmark, number, 0, &record, sizeof record);
    }
}

void ConvertRepeatTextsToUnicode() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::TextRepeatText);
    ConvertStringsToUnicode(OtherTag::RepeatEndingText);
}

void ExtendChannelRecords() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper : OtherCmpersOf(OtherTag::Channel)) {
        unsigned char record[kChannelBytes] = {};
        // Only the first 12 bytes are asked for, and of these bytes 0 to 7 survive, with the port
        // and the patch. A channel that already has a sound would lose it here.
        if (LoadOtherMultiInci(OtherTag::Channel, cmper, 0, record, kOldChannelBytes) < kOldChannelBytes)
            continue;
        // Bytes 8 on are the sound of the 2012 layout: none yet.
        std::memset(record + 8, 0, sizeof record - 8);
        SaveOtherMultiInci(OtherTag::Channel, cmper, 0, record, sizeof record);
    }
}

void ConvertChannelNamesToUnicode() {
    AdvanceUpgradeProgress();
    ConvertStringsToUnicode(OtherTag::ChannelName);
}

uint32_t GetPortInstrumentId(int port) {
    if (port < 0 || port > kLastInstrumentPort)
        return 0;
    // A valid identity in this tag decides, whatever the other one holds. The second tag counts
    // only when it names the software synthesizer.
    if (const uint32_t id = InstrumentIdOf(OtherTag::VirtualInstrument, port))
        return id;
    const uint32_t other = InstrumentIdOf(OtherTag::TagAi, port);
    return other == kSoftwareSynthInstrumentId ? other : 0;
}

// Only channels that have a name record are visited. Each one on a software synthesizer port has
// its patch looked up in the sound map, which supplies both the sound bytes and a new name.
void ReassignChannelSounds() {
    AdvanceUpgradeProgress();
    // Ports known to hold the software synthesizer.
    std::array<bool, kLastInstrumentPort + 1> synthPorts{};
    for (uint16_t cmper : OtherCmpersOf(OtherTag::ChannelName)) {
        unsigned char record[kChannelBytes] = {};
        if (LoadOtherMultiInci(OtherTag::Channel, cmper, 0, record, kChannelBytes) < kChannelBytes)
            continue;
        int16_t word0 = 0;
        std::memcpy(&word0, record, sizeof word0);
        if (word0 < 0)
            continue;
        // Word 0 of 35 means port 2, channel 3. With ports up to 7, values above 127 are skipped.
        const int port = word0 / kChannelsPerPort;
        if (port > kLastInstrumentPort)
            continue;
        // Only a hit is remembered; a port with another instrument is looked up again for its next
        // channel.
        if (!synthPorts[static_cast<size_t>(port)]) {
            if (GetPortInstrumentId(port) != kSoftwareSynthInstrumentId)
                continue;
            synthPorts[static_cast<size_t>(port)] = true;
        }
        if (!IsSubsystemRegistered<InstrumentServices>())
            continue;
        ScvUString mapName;
        uint8_t sound[kChannelBytes - kChannelSoundByte] = {};
        // When the lookup fails, the channel keeps both its record and its old name, as nothing
        // has been written yet.
        if (!Subsystem<InstrumentServices>().LookUpSoundMapSound(kSoundMapKind, record + kChannelPatchByte, sound,
                                                                 mapName))
            continue;
        std::memcpy(record + kChannelSoundByte, sound, sizeof sound);
        SaveOtherMultiInci(OtherTag::Channel, cmper, 0, record, kChannelBytes);
        DeleteOtherCmper(OtherTag::ChannelName, cmper);
        SaveOtherUString(OtherTag::ChannelName, cmper, 0, mapName);
    }
}
