// The region commands' answers to what the region tools and the other subsystems ask of them
// (Scv/Selection/RegionCommandServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/MeasureEdits/FitMusic.h"
#include "Scv/RegionCommands/RegionToolCommands.h"
#include "Scv/Selection/RegionCommandServices.h"

namespace {

// Passes each request on to the free function that does the work and keeps no state of its own. In
// the two enabled queries an empty optional means that the command is not known here, which
// differs from false, a known command that is disabled now.
struct RegionCommands : RegionCommandServices {
    std::optional<bool> IsToolCommandEnabled(int command) override { return RegionToolCommandEnabled(command); }
    std::optional<bool> IsEditCommandEnabled(int command) override { return RegionEditCommandEnabled(command); }
    bool RunMenuCommand(int command) override { return RunRegionToolCommand(command); }
    // The leading :: is needed: without it the name would find this member first and the call
    // would repeat itself without end.
    bool IsUsableRegion() override { return ::IsUsableRegion(); }
    int PluginKindOfRegionCommand(int command) override { return ::PluginKindOfRegionCommand(command); }
    bool IsMusicClipboardEmpty() override { return IsClipboardEmpty(); }
    bool DeleteRegionMeasures(const SCVREGION& region) override { return ::DeleteRegionMeasures(region); }
    bool ClearRegionMusic(const SCVREGION& region) override { return ::ClearRegionMusic(region); }
    bool InsertMeasuresAtRegion(const SCVMUSICPOINT& point) override { return ::InsertMeasuresAtRegion(point); }
    bool InsertMeasuresFromDialog() override { return ::InsertMeasuresFromDialog(); }
    void CopyRegionMusicToDrop(const SCVREGION& source, const SCVMUSICPOINT& drop, bool alt, bool ctrl) override {
        ::CopyRegionMusicToDrop(source, drop, alt, ctrl);
    }
    bool ApplyKeyPreset(int digit) override { return ::ApplyKeyPreset(digit); }
    bool MoveMeasuresAcrossSystems(bool up) override { return ::MoveMeasuresAcrossSystems(up); }
};

void RegisterRegionCommandServices() {
    // Static because the registry is given the object's address, which must stay valid after this
    // function returns.
    static RegionCommands commands;
    RegisterSubsystem<RegionCommandServices>(&commands);
}
// Nothing uses this object by name; constructing it is what puts the registration into the
// start-up round.
const GlobalReset regionCommandServicesRegistered(RegisterRegionCommandServices, ResetRound::StartUp);

} // namespace
