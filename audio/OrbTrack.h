#pragma once
// One track of a sequence: time-ordered events, the track's name and device name, and its port.

#include "audio/OrbEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kTextTrackName = 3;
constexpr int32_t kTextDeviceName = 9;

// Event pointers in ascending time order; owning or not, chosen at construction. Positions are 1-based.
class OrbEventList {
public:
    explicit OrbEventList(bool owning) : owns(owning) {}
    ~OrbEventList();
    OrbEventList(const OrbEventList&) = delete;
    OrbEventList& operator=(const OrbEventList&) = delete;

    // Places the event after every event whose time is less than or equal to its own, so that events of
    // equal time keep the order in which they were added.
    void InsertByTime(OrbEvent* event);
    // Position 0 appends; a position past the end appends too.
    void InsertAt(int position, OrbEvent* event);
    OrbEvent* Detach(int position);
    void Remove(int position);

    int Count() const { return static_cast<int>(events.size()); }
    OrbEvent* At(int position) const { return events[static_cast<size_t>(position - 1)]; }
    bool Owning() const { return owns; }
    auto begin() const { return events.begin(); }
    auto end() const { return events.end(); }

private:
    std::vector<OrbEvent*> events;
    bool owns;
};

class OrbTrack {
public:
    OrbTrack(int32_t number, bool owning, bool trackFlag = false, int32_t trackEndTime = 0)
        : trackNumber(number), endTime(trackEndTime), events(owning), flag(trackFlag) {}
    virtual ~OrbTrack() = default;
    OrbTrack(const OrbTrack&) = delete;
    OrbTrack& operator=(const OrbTrack&) = delete;

    // Takes the event (an owning track deletes what it refuses); false for null or a type-255 event.
    virtual bool AddEvent(OrbEvent* event);
    virtual void RemoveEvent(int index);
    virtual OrbEvent* DetachEvent(int index);
    virtual void InsertEvent(int index, OrbEvent* event);

    std::string trackName;
    std::string deviceName;
    int32_t port = 0;
    int32_t trackNumber;
    int32_t endTime;
    OrbEventList events;
    bool flag;
};

using OrbTrackList = std::vector<std::unique_ptr<OrbTrack>>;
