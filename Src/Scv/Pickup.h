#pragma once
// Setting the pickup of measure 1: the frames of measure 1 are refitted and measure 1 respaced in the score and
// every linked part. And the duration buttons that the pickup and option dialogs share.

#include <cstdint>

// Stores the value clamped to 0..0x7FFF, refits measure 1 and respaces it when the value changed.
void SetPickupValue(int32_t value);
// Without a pickup, the frames of measure 1 lose their start incidents; with one, they are trimmed to it.
void RefitPickupFrames(bool noPickup);

// Radio buttons for plain and dotted note values: plain radio i stands for base >> (i - first plain), dotted radio
// i for one and a half times that.
class DurationButtonGroup {
public:
    void Init(int32_t base, int firstPlain, int lastPlain, int firstDotted, int lastDotted, bool nearest);
    int32_t DurationOfButton(int id) const;
    // The radio of a duration; 0 for none.
    int ButtonForDuration(int32_t duration) const;

private:
    int32_t base = 2048;
    int firstPlain = 5, lastPlain = 9, firstDotted = 13, lastDotted = 17;
    bool nearest = true;
};
