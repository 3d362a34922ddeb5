#pragma once
// The report of one staff-measure frame as it was last drawn: its page, system, staff and measure, where the frame
// lies on the page, the scales it was drawn at, its staff lines and the boxes of the signatures at its start. Tools
// copy it out of the report table and ask it where its edges and lines lie and where a time position falls.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include <cstdint>

class BoundsRecorder;

// A signature's box at a frame's start: page units, y up.
struct SignatureBox {
    int32_t x = 0;
    int16_t width = 0;
    int32_t y = 0;
    int16_t height = 0;
};

// Flags of a staff-measure report.
namespace IMTFlag {
inline constexpr uint16_t HolderFlag = 0x80;
inline constexpr uint16_t Selected = 0x1000;
} // namespace IMTFlag

// The position that stands for a measure's end.
inline constexpr int32_t kMeasureEndPosition = 0x7FFFFFFF;

class IMTRACKER : public ReportClone<IMTRACKER, Report_Object> {
public:
    // Selection tool for a special staff, else measure tool.
    int GetToolID() const override;
    // Mode 2 selects the whole staff-measure, mode 3 takes the selection away; other modes as every report.
    void DrawHighlight(int mode) override;
    void Reset() override { *this = IMTRACKER(); }

    // Device positions at the frame's own scale (y counted down from the page top, no window origin).
    int32_t GetLeftDeviceX() const;
    int32_t GetRightDeviceX() const;
    int32_t GetCenterDeviceX() const;
    int32_t GetTopDeviceY() const;
    int32_t GetBottomDeviceY() const;
    int32_t GetTopLineDeviceY() const;
    int32_t GetStaffCenterDeviceY() const;
    // Device positions at the current zoom; the vertical ones from a base y.
    int32_t LeftToDeviceX() const;
    int32_t RightToDeviceX() const;
    int32_t BottomLineToDeviceY(int32_t base) const;
    int32_t TopLineToDeviceY(int32_t base) const;

    EHRECT GetKeySigRect() const { return BoxRect(keySigRect); }
    EHRECT GetTimeSigRect() const { return BoxRect(timeSigRect); }
    EHRECT CopyFrameRect() const { return frameRect; }
    // Grows the frame rectangle by what a recorder collected.
    void AddDrawnBounds(const BoundsRecorder& recorder);

    // The width between the measure's front and back space.
    int16_t GetMusicWidth() const;
    int32_t GetSectionStartMDUR() const;
    int32_t GetSectionEndMDUR() const;
    // The horizontal place in the frame of an elapsed position of the measure.
    int32_t MDURToFrameX(int32_t position, bool useStaff, int32_t minimumDuration) const;
    // The same place as the frame's music is drawn: spaced in the width the system gave the measure.
    int32_t MDURToDrawnFrameX(int32_t position) const;

    int16_t page = 0;
    int16_t system = 0;
    uint16_t iuList = 0;
    int16_t slot = 0;
    int32_t specialStaff = 0;
    uint16_t staff = 0;
    int16_t measure = 0;
    float drawZoom = 0;
    int16_t width = 0;
    float hScale = 100;
    float vScale = 100;
    int32_t systemTop = 0;
    int32_t staffTop = 0;
    int32_t bottomLine = 0;
    int32_t topLine = 0;
    EHRECT frameRect = kEmptyHiResRect;
    int32_t left = 0;
    // The barline before the signatures drawn at the frame's start; left (or 0) when none stand there.
    int32_t barline = 0;
    int16_t layoutAux1 = 0, layoutAux2 = 0, layoutAux3 = 0;
    int16_t sectionStart = 0;
    int16_t sectionEnd = 0;
    uint16_t flags = 0;
    int32_t layoutAux4 = 0;
    SignatureBox keySigRect;
    SignatureBox timeSigRect;
    int32_t lineSpacing = 0;
    int32_t notationKind = 1;

private:
    static EHRECT BoxRect(const SignatureBox& box) { return {box.x, box.y + box.height, box.x + box.width, box.y}; }
};

// A rectangle in 1/64 MVPU as whole MVPU, rounded half away from zero; sentinels stay.
EHRECT ScaleRectFrom64ths(const EHRECT& rect);
