#include "Mensor/File/Upgrade/UpgradePartsAndPresets.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/MensorFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The part settings: cmper 1 the header, cmper 2 the id list (kept as it is), cmpers 3-6 four strings.
constexpr uint16_t kSettingsHeader = 1;
constexpr uint16_t kFirstSettingsString = 3, kLastSettingsString = 6;
constexpr int kSettingsHeaderBytes = 22;
// The part definition (cmper = part, the score 0): its flag word and the field after it.
constexpr uint16_t kScorePart = 0;
constexpr int kPartFlagsWord = 3, kPartAfterFlagsWord = 4;
constexpr int16_t kPartFlags2009 = 0x0100;

// A virtual-instrument block: its int32 length, always this, then the bytes.
constexpr int32_t kVirtualInstrumentBytes = 528;
constexpr uint16_t kOldVirtualInstrumentCmper = 0, kVirtualInstrumentCmper = 100;
constexpr uint16_t kFirstPresetBlob = 0;
constexpr uint16_t kFirstPresetBlobPreset = 100;
constexpr uint16_t kPortPresets = 8, kSecondPortPresets = 50;

// The bytes of a record of several incidents: all its incidents.
std::vector<unsigned char> OtherRecordBytes(int16_t tag, uint16_t cmper) {
    std::vector<unsigned char> bytes(static_cast<size_t>(CountOtherIncis(tag, cmper)) * kOtherInciSize);
    if (!bytes.empty())
        bytes.resize(static_cast<size_t>(
            std::max(0, LoadOtherMultiInci(tag, cmper, 0, bytes.data(), static_cast<int>(bytes.size())))));
    return bytes;
}

// Blob n of the preset records becomes the document's preset under the number: a preset file of the number, the
// blob's length and its bytes. The record goes either way.
void MovePresetBlob(uint16_t blob, uint16_t preset) {
    const std::vector<unsigned char> bytes = OtherRecordBytes(OtherTag::VirtualInstrumentPreset, blob);
    int32_t length = 0;
    if (bytes.size() >= sizeof length)
        std::memcpy(&length, bytes.data(), sizeof length);
    // A length beyond the record's bytes is a damaged record: it moves nothing.
    if (length > 0 && static_cast<size_t>(length) <= bytes.size() - sizeof length) {
        MENSORFILE file;
        bool written = file.CreateTemp() == 0;
        if (written) {
            written = file.Write(&preset, sizeof preset) == 0 && file.Write(&length, sizeof length) == 0 &&
                      file.Write(bytes.data() + sizeof length, length) == 0;
            written = file.Close() == 0 && written;
        }
        if (written) {
            file.ownedCopy = 1;
            SetPreset(preset, file);
        } else {
            file.Delete();
        }
    }
    DeleteOtherCmper(OtherTag::VirtualInstrumentPreset, blob);
}

} // namespace

void UpdatePartSpecs2009() {
    AdvanceUpgradeProgress();
    unsigned char header[kSettingsHeaderBytes] = {};
    // Settings that cannot be read are left as they are.
    if (LoadOtherMultiInci(OtherTag::PartSpecSettings, kSettingsHeader, 0, header, sizeof header) ==
        kSettingsHeaderBytes) {
        const int16_t zero = 0, one = 1;
        const int32_t longOne = 1;
        std::memcpy(header + 8, &zero, sizeof zero);
        std::memcpy(header + 12, &one, sizeof one);
        std::memcpy(header + 16, &longOne, sizeof longOne);
        std::memcpy(header + 20, &zero, sizeof zero);
        SaveOtherMultiInci(OtherTag::PartSpecSettings, kSettingsHeader, 0, header, sizeof header);
        // The first string stays; the others are emptied.
        for (uint16_t cmper = kFirstSettingsString + 1; cmper <= kLastSettingsString; ++cmper) {
            DeleteOtherCmper(OtherTag::PartSpecSettings, cmper);
            SaveOtherString(OtherTag::PartSpecSettings, cmper, 0, "");
        }
    }
    // The linked parts' definitions (the score's is no part plan).
    ForEachOtherIncident(OtherTag::PartDefinition, [](const eOtherKey& key, int16_t* w) {
        if (key.inci != 0 || key.cmper == kScorePart)
            return false;
        w[kPartFlagsWord] = kPartFlags2009;
        w[kPartAfterFlagsWord] = -1;
        return true;
    });
}

void MoveVirtualInstrumentPresets() {
    AdvanceUpgradeProgress();
    MovePresetBlob(kFirstPresetBlob, kFirstPresetBlobPreset);
    unsigned char block[sizeof(int32_t) + kVirtualInstrumentBytes] = {};
    int32_t length = 0;
    if (LoadOtherMultiInci(OtherTag::VirtualInstrument, kOldVirtualInstrumentCmper, 0, block, sizeof block) ==
            static_cast<int>(sizeof block) &&
        (std::memcpy(&length, block, sizeof length), length == kVirtualInstrumentBytes)) {
        SaveOtherMultiInci(OtherTag::VirtualInstrument, kVirtualInstrumentCmper, 0, block, sizeof block);
        DeleteOtherCmper(OtherTag::VirtualInstrument, kOldVirtualInstrumentCmper);
    }
    for (uint16_t i = 1; i <= kPortPresets; ++i) {
        MovePresetBlob(i, i);
        MovePresetBlob(static_cast<uint16_t>(kSecondPortPresets + i), static_cast<uint16_t>(kSecondPortPresets + i));
    }
}
