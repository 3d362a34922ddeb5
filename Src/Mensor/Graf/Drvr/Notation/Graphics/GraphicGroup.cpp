/*
 * Keeps placed-graphic objects in one sorted list per document and draws them through it, making
 * an object from its stored record when none is cached. A process-wide state lists the groups and
 * counts their objects together, so code that adds to or erases from a list must adjust that count
 * too. Adding at the limit purges all registered groups, which can destroy objects that callers
 * still point to. With the cache off, an object made for drawing belongs to the caller's held
 * pointer and lives only as long as that does.
 */
#include "GraphicGroup.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <map>

namespace {
// The groups are listed without being owned; each enters in its constructor and leaves in its
// destructor. cached is the sum of their list sizes.
struct GroupsState {
    std::vector<GraphicGroup*> groups;
    int32_t cached = 0;
    int32_t serial = 0;
    bool cacheOn = true;
};
// The state is allocated once and not freed, so a group destroyed late in the process can still
// take itself off the list.
GroupsState& Groups() {
    static auto* state = new GroupsState;
    return *state;
}
// The group of each document, created on first use.
std::map<int16_t, std::unique_ptr<GraphicGroup>>& DocumentGroups() {
    static auto* groups = new std::map<int16_t, std::unique_ptr<GraphicGroup>>;
    return *groups;
}

// A display list played again draws the picture of its graphic item.
void ReplayGraphic(const XGraphicPayload& item) {
    const GraphicID id(item.tag, item.firstKey, item.secondKey, item.incident);
    // held must outlive the drawing: with the cache off it is the sole owner of the object.
    std::unique_ptr<XGraphic> held;
    if (XGraphic* graphic = GetDocumentGraphicGroup().Obtain(id, item.pageKey, item.partPageKey, held))
        graphic->DrawPicture(item.left, item.bottom, item.width, item.height);
}

// Clearing the map runs the group destructors, which lower the shared count and unregister the
// groups, so neither needs a reset here. The serial runs on.
void ResetGraphicGroups() {
    DocumentGroups().clear();
    Groups().cacheOn = true;
}
void RegisterGraphicReplay() {
    SetPlacedGraphicReplay(ReplayGraphic);
}
const GlobalReset groupsReset(ResetGraphicGroups);
const GlobalReset replayRegistered(RegisterGraphicReplay, ResetRound::StartUp);

// Orders by the record and then the page key.
bool Before(const XGraphic& a, const GraphicID& id, int16_t key) {
    return GraphicID::Compare(a.Id(), a.Key1(), id, key) < 0;
}
} // namespace

GraphicGroup::GraphicGroup() : serial(++Groups().serial), document(GetCurrentDocumentNumber()) {
    Groups().groups.push_back(this);
}

// The list still has its objects in the destructor's body, so its size is what this group adds to
// the shared count.
GraphicGroup::~GraphicGroup() {
    Groups().cached -= static_cast<int32_t>(graphics.size());
    auto& list = Groups().groups;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int32_t CachedGraphicCount() {
    return Groups().cached;
}

void SetGraphicCacheEnabled(bool on) {
    Groups().cacheOn = on;
}

GraphicGroup& GetDocumentGraphicGroup() {
    // The map key and the document the constructor stores both come from the current document
    // number, so they agree.
    std::unique_ptr<GraphicGroup>& group = DocumentGroups()[GetCurrentDocumentNumber()];
    if (!group)
        group = std::make_unique<GraphicGroup>();
    return *group;
}

// The group follows the current document, not the table it is asked of.
GraphicGroup* IMTReportTable::GetGraphicGroup() const {
    return &GetDocumentGraphicGroup();
}

// The list is sorted, so the first entry not before the wanted one either matches or proves that
// there is none. A match is handed out only if its record still loads; otherwise it is destroyed,
// and older pointers to it with it.
XGraphic* GraphicGroup::Find(const GraphicID& id, int16_t key1) {
    for (auto it = graphics.begin(); it != graphics.end(); ++it) {
        if (Before(**it, id, key1))
            continue;
        if (GraphicID::Compare((*it)->Id(), (*it)->Key1(), id, key1) != 0)
            return nullptr;
        GraphicRecord record;
        if ((*it)->Id().Load(record))
            return it->get();
        graphics.erase(it);
        --Groups().cached;
        return nullptr;
    }
    return nullptr;
}

std::unique_ptr<XGraphic> GraphicGroup::CreateFromRecord(const GraphicID& id, int16_t key1, int16_t key2,
                                                         POINT insertion) {
    GraphicRecord record;
    if (!id.Load(record))
        return nullptr;
    std::unique_ptr<XFile> file =
        XFile::ForGraphic(static_cast<uint16_t>(record.fDescID), static_cast<uint16_t>(record.graphicCmper));
    std::unique_ptr<XGraphic> graphic = CreateGraphicForFile(record, std::move(file), key1, key2, &id, this, insertion);
    if (graphic)
        graphic->createdByGroup = true;
    return graphic;
}

// With the cache off this gives null for a newly made graphic, since AddToCache destroys it;
// Obtain returns such an object through held.
XGraphic* GraphicGroup::GetOrCreate(const GraphicID& id, int16_t key1, int16_t key2, POINT insertion) {
    if (XGraphic* found = Find(id, key1))
        return found;
    std::unique_ptr<XGraphic> graphic = CreateFromRecord(id, key1, key2, insertion);
    return graphic ? AddToCache(std::move(graphic)) : nullptr;
}

XGraphic* GraphicGroup::CreateFromFile(HWND parent, const GraphicID& id, int16_t key1, int16_t key2,
                                       GraphicRecord record, std::unique_ptr<XFile> file, POINT insertion) {
    if (!file)
        file = XFile::AskForFile(parent, FileDialogKind::Picture, true);
    if (!file)
        return nullptr;
    // The caller's record came by value, so the file's numbers go into a local copy that the new
    // graphic is made from; nothing is stored here.
    record.fDescID = static_cast<int16_t>(file->DescriptorCmper());
    record.graphicCmper = static_cast<int16_t>(file->EmbeddedNumber());
    std::unique_ptr<XGraphic> graphic = CreateGraphicForFile(record, std::move(file), key1, key2, &id, this, insertion);
    return graphic ? AddToCache(std::move(graphic)) : nullptr;
}

XGraphic* GraphicGroup::AddToCache(std::unique_ptr<XGraphic> graphic) {
    GroupsState& state = Groups();
    if (!state.cacheOn)
        return nullptr;
    // Purging keeps selected and visible objects, so the total can still pass the limit: with 20
    // cached and 5 kept it falls to 5 and then rises to 6. It must come before the search for the
    // place, as it may erase the entry found. The loop runs over a copy of the group list.
    if (state.cached >= kGraphicCacheLimit)
        for (GraphicGroup* group : std::vector<GraphicGroup*>(state.groups))
            group->Purge(0);
    graphic->SetGroup(this);
    auto at = std::find_if(graphics.begin(), graphics.end(), [&](const std::unique_ptr<XGraphic>& g) {
        return !Before(*g, graphic->Id(), graphic->Key1());
    });
    XGraphic* added = graphic.get();
    graphics.insert(at, std::move(graphic));
    ++state.cached;
    return added;
}

std::unique_ptr<XGraphic> GraphicGroup::RemoveFromGroup(const XGraphic& graphic) {
    for (auto it = graphics.begin(); it != graphics.end(); ++it)
        if (it->get() == &graphic) {
            std::unique_ptr<XGraphic> taken = std::move(*it);
            graphics.erase(it);
            --Groups().cached;
            return taken;
        }
    return nullptr;
}

// With a document number a group is emptied entirely or left alone, selected objects included.
// With 0, selected objects stay whatever their document, and unselected ones only if they are
// visible in the current document.
void GraphicGroup::Purge(int16_t documentFilter) {
    for (auto it = graphics.begin(); it != graphics.end();) {
        bool keep;
        if (documentFilter != 0)
            keep = document != documentFilter;
        else
            keep = (*it)->IsSelected() ||
                   (document == GetCurrentDocumentNumber() && (*it)->IsVisible((*it)->Key1(), (*it)->Key2()));
        if (keep) {
            ++it;
        } else {
            it = graphics.erase(it);
            --Groups().cached;
        }
    }
}

// A document index of 0 would act as the general purge, not as a flush of one document.
void GraphicGroup::FlushDocument(int16_t documentIndex) {
    for (GraphicGroup* group : std::vector<GraphicGroup*>(Groups().groups))
        group->Purge(documentIndex);
}

XGraphic* GraphicGroup::Obtain(const GraphicID& id, int16_t key1, int16_t key2, std::unique_ptr<XGraphic>& held) {
    if (XGraphic* found = Find(id, key1))
        return found;
    held = CreateFromRecord(id, key1, key2, POINT{0, 0});
    if (!held || !Groups().cacheOn)
        return held.get();
    // Moving out of held leaves it null, so a filled held tells the caller that the object is not
    // in the cache. DrawAll relies on this.
    return AddToCache(std::move(held));
}

void GraphicGroup::DrawAll(GraphicID id, int16_t key1, int16_t key2) {
    GraphicRecord record;
    // The walk ends at the first incident that does not load: records 0, 1 and 2 are drawn and 3
    // stops it. A picture that cannot be opened is skipped without ending the walk.
    for (id.incident = 0; id.Load(record); ++id.incident) {
        std::unique_ptr<XGraphic> held;
        XGraphic* graphic = Obtain(id, key1, key2, held);
        if (!graphic)
            continue; // its picture cannot be opened
        // A page key of 0 skips the visibility test, as for measure graphics.
        const bool shown = key1 == 0 || graphic->IsVisible(key1, key2);
        // A cached graphic that did not draw gives its place back.
        if ((!shown || !graphic->Draw(0, 0, 0, 0, 0)) && !held)
            RemoveFromGroup(*graphic);
    }
}

bool GraphicGroup::DrawOne(const GraphicID& id, int16_t key1, int16_t key2, int32_t left, int32_t bottom, int32_t width,
                           int32_t height) {
    std::unique_ptr<XGraphic> held;
    XGraphic* graphic = Obtain(id, key1, key2, held);
    return graphic && graphic->Draw(graphic->reportId, left, bottom, width, height);
}

// With sameKey, copies under the graphic's own page key go as well as those under other keys;
// without it, only the latter. The graphic itself stays.
void GraphicGroup::RemoveCopies(const XGraphic& graphic, bool sameKey) {
    for (auto it = graphics.begin(); it != graphics.end();) {
        if (it->get() != &graphic && (*it)->Id().SameRecord(graphic.Id()) &&
            (sameKey || (*it)->Key1() != graphic.Key1())) {
            it = graphics.erase(it);
            --Groups().cached;
        } else {
            ++it;
        }
    }
}

void GraphicGroup::NotifyDeleted(XGraphic& graphic, bool keepRecord) {
    // Copies go before the renumbering below; afterwards the next graphic would carry the deleted
    // one's incident and be taken for a copy.
    for (GraphicGroup* group : Groups().groups)
        if (group->document == document)
            group->RemoveCopies(graphic, true);
    // Later graphics of the same key move down one: after incident 1 goes, 2 becomes 1 and 3
    // becomes 2. The deleted graphic must still carry its old incident here.
    if (!keepRecord)
        for (auto& other : graphics)
            if (other.get() != &graphic && other->Id().document == graphic.Id().document &&
                other->Id().tag == graphic.Id().tag && other->Id().firstKey == graphic.Id().firstKey &&
                other->Id().secondKey == graphic.Id().secondKey && other->Id().incident > graphic.Id().incident)
                --other->Id().incident;
}

// Call this after the graphic's id or key has changed. The search leaves the graphic itself out,
// and splicing moves its node without destroying the object, so pointers to it and the shared
// count stay valid.
void GraphicGroup::NotifyMoved(const XGraphic& graphic) {
    const auto it = std::find_if(graphics.begin(), graphics.end(),
                                 [&](const std::unique_ptr<XGraphic>& g) { return g.get() == &graphic; });
    if (it == graphics.end())
        return;
    const auto at = std::find_if(graphics.begin(), graphics.end(), [&](const std::unique_ptr<XGraphic>& g) {
        return g.get() != &graphic && !Before(*g, graphic.Id(), graphic.Key1());
    });
    graphics.splice(at, graphics, it);
}

void GraphicGroup::ClearDisplayIds() {
    for (auto& graphic : graphics)
        graphic->reportId = 0;
}

void DrawMeasureGraphics(int16_t staff, int16_t measure) {
    // DrawAll starts at incident 0 itself, so the -1 in the id is only a placeholder.
    GetDocumentGraphicGroup().DrawAll(GraphicID(DetailTag::MeasureGraphic, staff, measure, -1), 0, 0);
}
