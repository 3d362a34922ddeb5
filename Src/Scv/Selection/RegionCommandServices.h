#pragma once
// What the region tools and the other subsystems ask of the region commands (Scv/RegionCommands), which register
// their answers at start-up (Mensor/File/Stores/SubsystemRegistry.h): the Edit, Utilities and region tools' menu
// commands with their states, and the edits that the region tools' keys and drags make on the selected measures.
// Without them nothing is enabled and nothing changes (false).

#include "Mensor/File/Stores/SelectionRegion.h"

#include <optional>

class RegionCommandServices {
public:
    virtual ~RegionCommandServices() = default;
    // The state of a command that the region tools enable themselves; no value for another command.
    virtual std::optional<bool> IsToolCommandEnabled(int /*command*/) { return std::nullopt; }
    // The state of an Edit command (cut, copy, paste and the region commands of the Edit menu); no value for
    // another command.
    virtual std::optional<bool> IsEditCommandEnabled(int /*command*/) { return std::nullopt; }
    // Runs a command of the region tools' menus on the current region; false for a command that is not theirs.
    virtual bool RunMenuCommand(int /*command*/) { return false; }
    // The current region holds something that can be edited and the document has measures.
    virtual bool IsUsableRegion() { return false; }
    // The built-in plug-in kind that a region command needs (-1 for none).
    virtual int PluginKindOfRegionCommand(int /*command*/) { return -1; }
    virtual bool IsMusicClipboardEmpty() { return true; }
    // The region's measures deleted, or their music made rests and the items attached to it cleared, each one undo
    // step; false only for an empty region.
    virtual bool DeleteRegionMeasures(const SCVREGION& /*region*/) { return false; }
    virtual bool ClearRegionMusic(const SCVREGION& /*region*/) { return false; }
    // Asks for a count (dialog 210) and inserts that many measures in front of the point's measure; one undo step.
    // False when the insertion failed or was stopped.
    virtual bool InsertMeasuresAtRegion(const SCVMUSICPOINT& /*point*/) { return false; }
    // Command 35422: asks for a count (dialog 5003) and adds that many measures after the last one; one undo step.
    // Whether a count was given.
    virtual bool InsertMeasuresFromDialog() { return false; }
    // The music of the selected measures pasted at the drop point of a drag (inserted there with alt) through the
    // drag's clip and the edit filter in use, as one undo step, the source selected again; with ctrl held at the
    // press and alt now, the repeated paste from the drop point instead. Nothing for a region that cannot be edited.
    virtual void CopyRegionMusicToDrop(const SCVREGION& /*source*/, const SCVMUSICPOINT& /*drop*/, bool /*alt*/,
                                       bool /*ctrl*/) {}
    // Ctrl with 6-9: the region transposed by a step or an octave down or up.
    virtual bool ApplyKeyPreset(int /*digit*/) { return false; }
    // The measures at the edge of the selection moved to the previous or next system.
    virtual bool MoveMeasuresAcrossSystems(bool /*up*/) { return false; }
};
