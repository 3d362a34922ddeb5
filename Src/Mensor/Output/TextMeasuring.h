#pragma once
// Whether a measuring without drawing (GState::boundsOnly) records the boxes of the texts it runs through as well, as
// drawing them records them: a mark is measured so before it is placed; other measuring leaves texts out.

class TextMeasuring {
public:
    TextMeasuring();
    ~TextMeasuring();
    TextMeasuring(const TextMeasuring&) = delete;
    TextMeasuring& operator=(const TextMeasuring&) = delete;

private:
    bool saved;
};

bool IsMeasuringText();
