#pragma once
// Where a placed graphic hangs: on its page (the page or its margins, with left- and right-page variants), on the
// top left of a staff-measure as last drawn, or nowhere (shape graphics). The attacher answers on which pages the
// graphic shows, where its anchor lies on the device, at which scale it is drawn, and how the stored offset relates
// to the graphic's edges. Keys: the page number common to all parts and the part's own page number.

#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

class Attacher {
public:
    virtual ~Attacher() = default;
    virtual float GetScale(int16_t key1, int16_t key2);
    virtual void GetOrigin(int16_t key1, int16_t key2, int32_t& x, int32_t& y);
    virtual bool IsShownOn(int16_t, int16_t) { return true; }
    virtual bool UseRightPageSet(int16_t, int16_t) { return false; }
    // MVPU rectangles, y up: {left, top, right, bottom}.
    virtual void AlignToAnchor(int16_t, int16_t, RECT&) {}
    virtual void AlignFromAnchor(int16_t, int16_t, RECT&) {}

    void SetHidden(bool hidden) { flags = hidden ? (flags | 1) : (flags & ~1); }
    bool IsHidden() const { return flags & 1; }
    float ApplyScale(int16_t key1, int16_t key2);
    void RestoreScale();
    void ScaleOffset(int16_t key1, int16_t key2, int32_t& x, int32_t& y);
    // The rectangle the graphic is drawn in (MVPU page coordinates: left, bottom, width, height).
    void GetDrawRect(int16_t key1, int16_t key2, const RECT& record, int32_t& left, int32_t& bottom, int32_t& width,
                     int32_t& height);
    RECT GetDeviceRect(int16_t key1, int16_t key2, const RECT& record);
    RECT RecordFromDeviceRect(int16_t key1, int16_t key2, const RECT& device);

protected:
    float savedZoom = 0, savedFontScaling = 0;
    int16_t flags = 0;
};

class PageAttacher : public Attacher {
public:
    PageAttacher(const GraphicRecord& record);
    float GetScale(int16_t key1, int16_t key2) override;
    void GetOrigin(int16_t key1, int16_t key2, int32_t& x, int32_t& y) override;
    bool IsShownOn(int16_t key1, int16_t key2) override;
    bool UseRightPageSet(int16_t key1, int16_t key2) override;
    void AlignToAnchor(int16_t key1, int16_t key2, RECT& rect) override;
    void AlignFromAnchor(int16_t key1, int16_t key2, RECT& rect) override;

private:
    GraphicRecord record;
};

class MeasureAttacher : public Attacher {
public:
    MeasureAttacher(int16_t staff, int16_t measure, bool hidden);
    float GetScale(int16_t key1, int16_t key2) override;
    void GetOrigin(int16_t key1, int16_t key2, int32_t& x, int32_t& y) override;

private:
    int16_t staff, measure;
};

// The attacher of a record of a tag: page graphics on their pages, measure graphics on their staff-measures,
// every other graphic on nothing.
std::unique_ptr<Attacher> MakeAttacher(int16_t tag, const GraphicID& id, const GraphicRecord& record);
// The record rectangle of a record: the position pair in use with the size.
RECT RecordRect(const GraphicRecord& record, bool rightPageSet);
