#include "Mensor/File/Upgrade/UpgradePartsAndPresets.h"

#include "Mensor/File/Stores/OlderPresetServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstring>

namespace {

// The part settings: cmper 1 the header, cmper 2 the id list (kept as it is), cmpers 3-6 four strings.
constexpr uint16_t kSettingsHeader = 1;
constexpr uint16_t kFirstSettingsString = 3, kLastSettingsString = 6;
constexpr int kSettingsHeaderBytes = 22;
// The part definition (cmper = part, the score 0): its flag word and the field after it.
constexpr uint16_t kScorePart = 0;
constexpr int kPartFlagsWord = 3, kPartAfterFlagsWord = 4;
constexpr int16_t kPartFlags2009 = 0x0100;

// The older preset records: blob 0 the main effect's state, which becomes the first auxiliary effect's preset.
constexpr uint16_t kFirstPresetBlob = 0;
constexpr uint16_t kFirstPresetBlobPreset = 100;
constexpr uint16_t kPortPresets = 8, kSecondPortPresets = 50;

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
    // The set-up knows the records' layout; without it they stay in the document as they are.
    if (!IsSubsystemRegistered<OlderPresetServices>())
        return;
    OlderPresetServices& setup = Subsystem<OlderPresetServices>();
    setup.MoveOldState(kFirstPresetBlob, kFirstPresetBlobPreset);
    setup.MoveOldIdentity();
    for (uint16_t i = 1; i <= kPortPresets; ++i) {
        setup.MoveOldState(i, i);
        setup.MoveOldState(static_cast<uint16_t>(kSecondPortPresets + i),
                           static_cast<uint16_t>(kSecondPortPresets + i));
    }
}
