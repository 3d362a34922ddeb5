#pragma once
// The extents of what is drawn, collected by nested recorders, and the device rectangles to repaint.

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

inline constexpr float FloatRectMax = 3.4028235e38f;
inline constexpr FRECT EmptyFloatRect = {FloatRectMax, -FloatRectMax, -FloatRectMax, FloatRectMax};
inline constexpr RECT EmptyIntRect = {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};

bool IsEmptyFloatRect(const FRECT& r);
bool IsEmptyIntRect(const RECT& r);

namespace BoundsKind {
inline constexpr int32_t Character = 0;
// A text block and the frame shape it is measured with.
inline constexpr int32_t TextBlock = 3;
inline constexpr int32_t Polyline = 28;
} // namespace BoundsKind

class BoundsRecorder {
public:
    BoundsRecorder() = default;
    ~BoundsRecorder();
    BoundsRecorder(const BoundsRecorder&) = delete;
    BoundsRecorder& operator=(const BoundsRecorder&) = delete;

    void Start(int32_t kind);
    void Stop(bool merge);
    RECT GetBounds() const;   // hi-res (1/64 MVPU)
    FRECT GetBoundsF() const; // MVPU
    RECT GetOwnBoundsInt() const;
    bool IsActive() const { return active; }

    int32_t kind = 0;
    FRECT rect = EmptyFloatRect;
    BoundsRecorder* enclosing = nullptr;
    float xPercent = 0, yPercent = 0;
    bool active = false;

private:
    const FRECT& ReadRect() const;
};

void SuspendBounds();
void ResumeBounds();
bool IsRecordingBounds();
void AddBounds(float top, float left, float bottom, float right);
void AddIntBounds(int32_t top, int32_t left, int32_t bottom, int32_t right);
void AddHiResBounds(int32_t top, int32_t left, int32_t bottom, int32_t right);
void AddDeviceBounds(int32_t top, int32_t left, int32_t bottom, int32_t right);
void AddBezierBounds(const DPOINT points[4]);
void UnionPageRect(RECT& a, const RECT& b);
bool NormalizeIntRect(RECT& r);
void NormalizeFloatRect(FRECT& r);
RECT FloatRectToInt(const FRECT& r);
void ScalePageRect(RECT& r, float numerator, float denominator);
void ScalePageRectXY(RECT& r, float xNumerator, float xDenominator, float yNumerator, float yDenominator);
void ScaleFloatRect(FRECT& r, float numerator, float denominator);
void ScaleFloatRectXY(FRECT& r, float xNumerator, float xDenominator, float yNumerator, float yDenominator);
// Forgets every recorder and the suspension (tests start clean).
void ResetBoundsRecorders();

class UpdateRectList {
public:
    bool AddRect(const RECT& r);
    bool AppendRect(const RECT& r);
    bool AddPageRect(const RECT& hiRes);
    bool AddPageRectUnmerged(const RECT& hiRes);
    bool GetRect(int32_t index, RECT* out) const;
    // Replaces the element at the index; false outside the list.
    bool SetRect(int32_t index, const RECT& r);
    int32_t Count() const { return rects.GetSize(); }
    // Calls the action with each rectangle in order.
    template <typename Action> void ForEach(Action&& action) const {
        for (int32_t i = 0; i < rects.GetSize(); ++i)
            action(rects[i]);
    }
    void Clear() { rects.SetSize(0); }

private:
    bool PageToDevice(const RECT& hiRes, RECT* out) const;
    SCVLIST<RECT> rects;
};
