#pragma once
// The pen of a drawing context: how lines are stroked.

#include <cstdint>

namespace PenScaling {
inline constexpr int32_t None = 0;
inline constexpr int32_t FontScaling = 2; // width and dashes follow the font scaling
inline constexpr int32_t Zoom = 3;        // width and dashes follow the uniform zoom
} // namespace PenScaling

inline constexpr float DefaultPenWidth = 1.84375f;

struct PenStyle {
    int32_t style = PenScaling::None;
    float width = DefaultPenWidth; // MVPU; negative: device units, never scaled
    float dash1 = 0;               // MVPU
    float dash2 = 0;               // 0 or -1: solid
    int16_t gray = 0;              // percentage
    int16_t attributes[6] = {};

    bool IsSolid() const { return dash2 == 0 || dash2 == -1; }
    void SetAttributes(const int16_t values[6]);
    const int16_t* GetAttributes() const { return attributes; }
    // Saves the current context's pen into the record.
    void InitFromContext();
    // Gives the screen/printer context its own colour again when the pen had a gray percentage.
    void ClearGray();
};

// The pen of ResetState.
inline PenStyle DefaultPen() {
    PenStyle pen;
    pen.style = PenScaling::Zoom;
    return pen;
}

// Puts a saved pen back into the current context (no device call).
void RestorePen(const PenStyle& pen);

// The pen in device units of the screen/printer context: width, first and second dash value.
void PenDeviceMetrics(const PenStyle& pen, float* width, float* dash1, float* dash2);
