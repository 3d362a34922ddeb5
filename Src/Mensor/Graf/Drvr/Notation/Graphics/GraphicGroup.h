#pragma once
// The graphic group of a document: the cache of its placed-graphic objects, ordered by record and page, through
// which every placed graphic is drawn. The report table of the drawn pages owns the current document's group; the
// process-wide list of groups keeps the total of cached objects at most 20 by purging the unselected invisible ones.

#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"

#include <cstdint>
#include <list>
#include <memory>

// More cached objects than this in all groups together make every group give back what it need not keep.
inline constexpr int32_t kGraphicCacheLimit = 20;

class GraphicGroup {
public:
    GraphicGroup();
    virtual ~GraphicGroup();
    GraphicGroup(const GraphicGroup&) = delete;
    GraphicGroup& operator=(const GraphicGroup&) = delete;

    // The cached object of a record and page key; an object whose record can no longer be loaded is dropped.
    XGraphic* Find(const GraphicID& id, int16_t key1);
    XGraphic* GetOrCreate(const GraphicID& id, int16_t key1, int16_t key2, POINT insertion);
    // The cached object, or one made from its record: cached when the cache is on, else kept in held.
    XGraphic* Obtain(const GraphicID& id, int16_t key1, int16_t key2, std::unique_ptr<XGraphic>& held);
    // The object of a stored record, not cached; null when the record or its picture cannot be had.
    std::unique_ptr<XGraphic> CreateFromRecord(const GraphicID& id, int16_t key1, int16_t key2, POINT insertion);
    // A new graphic of a file (the user chooses one without a reference), cached.
    XGraphic* CreateFromFile(HWND parent, const GraphicID& id, int16_t key1, int16_t key2, GraphicRecord record,
                             std::unique_ptr<XFile> file, POINT insertion);
    // Takes ownership; the object is destroyed instead when the cache is off.
    XGraphic* AddToCache(std::unique_ptr<XGraphic> graphic);
    std::unique_ptr<XGraphic> RemoveFromGroup(const XGraphic& graphic);
    // Without a document: drops every unselected object that is not visible; with one: every object of groups of
    // that document.
    void Purge(int16_t documentFilter);
    static void FlushDocument(int16_t document);
    // Draws the graphics of a key (the id's incident is walked from 0).
    void DrawAll(GraphicID id, int16_t key1, int16_t key2);
    bool DrawOne(const GraphicID& id, int16_t key1, int16_t key2, int32_t left, int32_t bottom, int32_t width,
                 int32_t height);
    void RemoveCopies(const XGraphic& graphic, bool sameKey);
    void NotifyDeleted(XGraphic& graphic, bool keepRecord);
    // A graphic of the group now at another place takes its place in the group's order.
    void NotifyMoved(const XGraphic& graphic);
    void ClearDisplayIds();
    int32_t Count() const { return static_cast<int32_t>(graphics.size()); }
    const std::list<std::unique_ptr<XGraphic>>& Graphics() const { return graphics; }

    int32_t serial;
    int16_t document;

private:
    std::list<std::unique_ptr<XGraphic>> graphics;
};

// The group of the current document (the current report table's).
GraphicGroup& GetDocumentGraphicGroup();
// The measure graphics of a staff-measure, drawn by the system drawing.
void DrawMeasureGraphics(int16_t staff, int16_t measure);
// The total of cached objects and the cache switch (the page view turns it off for measuring passes).
int32_t CachedGraphicCount();
void SetGraphicCacheEnabled(bool on);
