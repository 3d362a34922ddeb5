#pragma once
// What the setup wizard and the virtual-instrument host ask of the Score Manager (Scv/ScoreManager), which registers
// its answers at start-up (Mensor/File/Stores/SubsystemRegistry.h): instruments of the database added to the score,
// the score order chosen, and the manager told that the document or its playback changed. Without them the manager
// is not there (IsAvailable false).

#include <cstdint>

class ScoreManagerServices {
public:
    virtual ~ScoreManagerServices() = default;
    // Whether the Score Manager's model is there to take the calls below.
    virtual bool IsAvailable() { return false; }
    // The instrument of the database added after the last staff, the distance above it moved by distanceAdjustment;
    // false when it could not be added.
    virtual bool AddInstrument(int32_t /*instrumentId*/, int32_t /*distanceAdjustment*/) { return false; }
    // The score order (an index of the database's orders) chosen for the instrument list.
    virtual void SelectScoreOrder(int /*order*/) {}
    // The document the manager shows changed as a whole.
    virtual void DocumentChanged() {}
    // The manager shown again after the playback system was switched.
    virtual void Refresh() {}
    // The instruments table shown again, while a document is open and the window visible.
    virtual void RefreshTable() {}
    // The manager shown again after a slot's plug-in changed the routes' names, while a document is current.
    virtual void RefreshTree() {}
    // The play state the manager shows taken again after the playback system was switched on or off.
    virtual void ResetPlayState() {}
};
