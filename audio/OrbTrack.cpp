/*
 * Keeps a track's events in time order and settles who deletes them. OrbTrack passes storage to
 * its OrbEventList and adds the bookkeeping: end time, names and track number. An owning list
 * deletes its events when they are removed or when it is destroyed, while a detached event passes
 * to the caller.
 */
#include "audio/OrbTrack.h"

#include <algorithm>

OrbEventList::~OrbEventList() {
    if (owns)
        for (OrbEvent* event : events)
            delete event;
}

void OrbEventList::InsertByTime(OrbEvent* event) {
    // Events arriving in time order are appended without a search.
    if (events.empty() || event->time >= events.back()->time) {
        events.push_back(event);
        return;
    }
    // The binary search relies on the list being sorted already.
    auto at = std::upper_bound(events.begin(), events.end(), event->time,
                               [](int32_t time, const OrbEvent* other) { return time < other->time; });
    events.insert(at, event);
}

void OrbEventList::InsertAt(int position, OrbEvent* event) {
    // Time order is not checked here, so the caller must choose a position that fits the event's
    // time.
    if (position <= 0 || position > Count())
        events.push_back(event);
    else
        events.insert(events.begin() + (position - 1), event);
}

OrbEvent* OrbEventList::Detach(int position) {
    if (position < 1 || position > Count())
        return nullptr;
    OrbEvent* event = events[static_cast<size_t>(position - 1)];
    events.erase(events.begin() + (position - 1));
    return event;
}

void OrbEventList::Remove(int position) {
    // A position out of range yields null, and deleting null does nothing.
    OrbEvent* event = Detach(position);
    if (owns)
        delete event;
}

bool OrbTrack::AddEvent(OrbEvent* event) {
    if (!event)
        return false;
    // This precedes the type check, so even a refused event can raise the end time.
    endTime = std::max(endTime, event->time);
    if (event->type == kOrbText) {
        auto* text = static_cast<TextEvent*>(event);
        if (text->textKind == kTextDeviceName) {
            deviceName = text->text;
            port = 0;
        } else if (text->textKind == kTextTrackName) {
            trackName = text->text;
        }
    }
    if (event->type == kOrbNone) {
        if (events.Owning())
            delete event;
        return false;
    }
    event->trackNumber = trackNumber;
    events.InsertByTime(event);
    return true;
}

void OrbTrack::RemoveEvent(int index) {
    // The end time and names stay as they were.
    events.Remove(index);
}

OrbEvent* OrbTrack::DetachEvent(int index) {
    return events.Detach(index);
}

void OrbTrack::InsertEvent(int index, OrbEvent* event) {
    if (!event)
        return;
    // Unlike AddEvent, this leaves the event's track number and the track's names untouched.
    events.InsertAt(index, event);
    endTime = std::max(endTime, event->time);
}
