#pragma once
// The frame record (Others Frame, cmper = frame number): runs of the staff's entry chain that belong to one
// measure and layer, optionally after a start incident that places the frame's music later in the measure.

#include <cstdint>

constexpr uint16_t kMaxFrameNumber = 0x7FFF;

struct FRAMEREC {
    static constexpr uint16_t kStartIncident = 0x0800;

    // In a start incident: the start position in MDUR.
    int32_t first = 0;
    int32_t last = 0;
    int16_t zero = 0;
    uint16_t flags = 0;

    bool IsStart() const { return (flags & kStartIncident) != 0; }
    bool IsRun() const { return !IsStart() && first != 0 && last != 0; }

    bool Load(int16_t frame, int16_t inci, int16_t* count = nullptr);
    bool Save(int16_t frame, int16_t inci) const;
    static bool Exists(int16_t frame);
    // Asks the processor for the first incidents of n frames, about to be read; for where their records are kept,
    // a step before.
    static void Prefetch(const int16_t* frames, int n);
    static void PrefetchPlaces(const int16_t* frames, int n);
    // The first incident and the incident count of each of n frames (a frame without a record: a cleared
    // incident and count 0).
    static void LoadFirsts(const int16_t* frames, int n, FRAMEREC* out, int16_t* counts);
    static bool DeleteAll(int16_t frame);
    // The lowest frame number without a frame record; 0 when none is free.
    static int16_t GetFree();
    // One above the largest frame number in use (within 1 to kMaxFrameNumber); 0 when none is left.
    static int16_t NewFrameNumber();
    // A frame whose first incident only places its music later in the measure loses that incident: the run that
    // followed becomes the first.
    static bool DropFirstPart(int16_t frame);
};
static_assert(sizeof(FRAMEREC) == 12);
