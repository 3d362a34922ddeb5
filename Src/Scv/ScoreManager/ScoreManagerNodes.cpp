/*
 * Builds the instrument table's tree from the staff list and answers what its rows show. A query
 * on a row is first turned into the key of a play record, that of a staff style or a staff. The
 * record gives the routes of six entries, and a route leads to a channel word, a patch and the
 * channel's volume and pan. Staff, layer and change rows read their record this way, while rows
 * above them mostly combine their children's answers, with negative codes for none, mixed and
 * nothing to combine. No value is cached in the nodes, so each query loads records again.
 */
#include "Scv/ScoreManager/ScoreManagerNodes.h"
#include "Mensor/Play/PlaybackState.h"
#include "Scv/ScoreManager/ScoreManagerConstants.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreManager/RouteRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using namespace ScoreManagerValue;

// Volume and pan shown for a channel that has no stored settings; 64 is the centre of MIDI pan.
constexpr int kDefaultVolume = OutputRoute::kFullScale;
constexpr int kDefaultPan = 64;
constexpr int kPortCount = 8;
// Start value of the record-channel search, far from the small negative codes in NodeValue. It
// comes back unchanged from a node without children.
constexpr int32_t kNoRecordChannel = INT32_MIN;

// The play record a row reads: a staff style's for an instrument change, else its staff's.
struct PlaySpecKey {
    // A staff style number when style is true, otherwise a staff number; the same number under the
    // other flag names a different record.
    uint16_t number = 0;
    bool style = false;
};

// The style is asked first and wins over the staff. A layer row passes on its staff's style, and a
// row that returns to the staff's own instrument answers style 0, so it falls through to the
// staff's record.
PlaySpecKey KeyOf(const ScoreManagerTreeNode& node) {
    if (const int16_t style = node.GetStaffStyleID())
        return {static_cast<uint16_t>(style), true};
    return {static_cast<uint16_t>(node.GetStaffID(true)), false};
}

SV_PlaySpec PlaySpecOf(const PlaySpecKey& key) {
    return SV_PlaySpec::LoadOrDefault(key.number, key.style);
}

// The route of all six entries when they agree (an unassigned entry counts as route -1), else mixed.
int16_t GetCommonRoute(const PlaySpecKey& key) {
    // Loaded once for all six comparisons, since every PlaySpecOf call fetches the record anew.
    const SV_PlaySpec spec = PlaySpecOf(key);
    const int16_t first = spec.GetRoute(0);
    for (int e = 1; e < PlaySpecEntry::kCount; ++e)
        if (spec.GetRoute(e) != first)
            return NodeValue::kMixed;
    // A negative stored route is folded into kNone, so that it can't be taken for kMixed or
    // kNothing by the callers.
    return first < 0 ? static_cast<int16_t>(NodeValue::kNone) : first;
}

int16_t GetEntryRoute(const PlaySpecKey& key, int entry) {
    const int16_t route = PlaySpecOf(key).GetRoute(entry);
    return route < 0 ? static_cast<int16_t>(NodeValue::kNone) : route;
}

// The port-and-channel word of a route; -1 for a route without a channel.
int RouteChannelValue(int16_t route) {
    // The existence test must precede LoadRoute: an entry may hold the number of a route that is
    // not there, and such a row then shows no channel.
    if (route < 0 || !RouteExists(route))
        return NodeValue::kNone;
    const int channel = LoadRoute(route).channel;
    return channel < 0 ? NodeValue::kNone : channel;
}

// The word holds port and channel together. With 16 channels to a port, word 35 is port 2 (35 /
// 16) and channel 35 % 16 + 1 = 4; without oneBased the 35 itself is returned.
int RouteChannel(int16_t route, bool oneBased) {
    const int value = RouteChannelValue(route);
    if (value < 0)
        return NodeValue::kNone;
    return oneBased ? value % kChannelsPerSlot + 1 : value;
}

int RoutePort(int16_t route) {
    const int value = RouteChannelValue(route);
    return value < 0 ? NodeValue::kNone : value / kChannelsPerSlot;
}

// Whatever is not the volume controller is answered as pan, so callers may pass only these two.
int ChannelController(int channel, int controller) {
    SV_ChannelPlaySpec settings;
    if (!settings.Load(static_cast<uint16_t>(channel)))
        return controller == kVolumeController ? kDefaultVolume : kDefaultPan;
    return controller == kVolumeController ? settings.volume.value : settings.pan.value;
}

// Volume (7) or pan (10) of the channel of an entry's route, or of the route the entries share; the entries of a
// mixed record each by their own route.
int ControllerValue(const PlaySpecKey& key, int entry, int controller) {
    // Entry -1, the layer index of rows that are not layers, asks for the route shared by the
    // whole record.
    const int16_t route = entry >= 0 ? GetEntryRoute(key, entry) : GetCommonRoute(key);
    if (route >= 0) {
        const int channel = RouteChannelValue(route);
        return channel < 0 ? NodeValue::kNone : ChannelController(channel, controller);
    }
    if (route != NodeValue::kMixed)
        return NodeValue::kNone;
    // Different routes can still agree on a value. Entries at volumes 100, none and 100 give 100,
    // while 100 and 90 give mixed; entries without a channel are left out, and kNone remains if no
    // entry has one.
    int found = NodeValue::kNone;
    for (int e = 0; e < PlaySpecEntry::kCount; ++e) {
        const int channel = RouteChannelValue(GetEntryRoute(key, e));
        if (channel < 0)
            continue;
        const int value = ChannelController(channel, controller);
        if (found == NodeValue::kNone)
            found = value;
        else if (value != found)
            return NodeValue::kMixed;
    }
    return found;
}

// Returns 0 for success, not a program number. The patch is written only then, so on a negative
// result the caller's patch keeps what it held.
int PatchOfRoute(int16_t route, ScvPatch* out) {
    if (route < 0)
        return route == NodeValue::kMixed ? NodeValue::kMixed : NodeValue::kNone;
    if (out)
        *out = LoadRoute(route).patch;
    return 0;
}

int ProgramOf(int result, const ScvPatch& patch) {
    return result < 0 ? result : patch.GetProgram();
}

// Staff 0 means no staff and is answered before a StaffSpec is made for it.
bool PercussionAt(int16_t staff, int16_t measure) {
    return staff != 0 && StaffSpec(staff, MeasPoint{measure, 0}).IsPercussion();
}

// Mute (or solo) of a staff's record: the first entry's flag, mixed when another entry differs.
template <class Flag> int EntriesState(const PlaySpecKey& key, Flag flag, int on, int mixed) {
    // One loaded record serves all entries, and the codes for on and mixed come from the caller
    // because the mute and solo columns number them differently. Off is 0 in both.
    const SV_PlaySpec spec = PlaySpecOf(key);
    const bool first = flag(spec, 0);
    for (int e = 1; e < PlaySpecEntry::kCount; ++e)
        if (flag(spec, e) != first)
            return mixed;
    return first ? on : 0;
}

// The record stores whether an entry plays, so the flag is inverted here to say whether it is
// muted.
int StaffMuteState(const PlaySpecKey& key) {
    return EntriesState(
        key, [](const SV_PlaySpec& s, int e) { return !s.IsPlaying(e); }, NodeValue::kMuteOn, NodeValue::kMuteMixed);
}

int StaffSoloState(const PlaySpecKey& key) {
    return EntriesState(
        key, [](const SV_PlaySpec& s, int e) { return s.IsSolo(e); }, NodeValue::kSoloOn, NodeValue::kSoloMixed);
}

// The children's answers combined: the last answer, or mixed as soon as two neighbours with values differ.
template <class Answer> int CombineChildren(const ScoreManagerTreeNode& node, int start, Answer answer) {
    // Each answer replaces the one before, and negative answers other than mixed take no part in
    // the comparison. Children answering 80 and 80 give 80, 80 and 90 give mixed, and a node
    // without children gives start.
    int result = start;
    bool first = true;
    for (const ScoreManagerTreeNode* child : node.children) {
        const int value = answer(*child);
        if (value == NodeValue::kMixed || (!first && result >= 0 && value >= 0 && result != value))
            return NodeValue::kMixed;
        result = value;
        first = false;
    }
    return result;
}

std::u16string PlainName(int16_t block) {
    return BlockPlainText(block, kNameLength);
}

SVInstrumentData* InstrumentOf(const UuidBytes& uuid) {
    return GetInstrumentDatabase()->FindInstrumentByUuid(uuid);
}

// The staff style that gives the staff its instrument at the measure (0 for none).
int16_t InstrumentStyleAt(int16_t staff, int16_t measure) {
    StaffStyleAssignList list;
    if (!list.Load(staff))
        return 0;
    // The first matching assignment in list order decides. Both ends of the range are inclusive,
    // so a range of 3 to 6 covers measures 3 and 6 but not 7, and styles that leave the instrument
    // alone are passed over.
    for (int i = 0; i < list.GetSize(); ++i) {
        const StaffStyleAssignRec& assign = list[i];
        if (assign.range.start.meas <= measure && measure <= assign.range.end.meas &&
            StaffStyle(assign.style).DefinesInstrument())
            return assign.style;
    }
    return 0;
}

// Hangs one staff with its rows under the instrument node. own is the staff's stored instrument,
// to which the return rows lead back; name labels those rows, and startName labels the staff
// itself.
void AddStaffNode(ScoreManagerTreeNode& instrumentNode, SVInstrumentData* own, int16_t staff,
                  const std::u16string& name, const std::u16string& startName, int index, int depth) {
    auto* staffNode =
        new ScoreManagerStaffNode(&instrumentNode, instrumentNode.instrument, staff, InstrumentStyleAt(staff, 1));
    instrumentNode.AddChild(staffNode);
    // Must follow AddChild, which sets index and depth from the parent. The depth must also be
    // final before the layers are added, because their depth is taken from it.
    staffNode->index = index;
    staffNode->depth = depth;
    staffNode->label = startName;
    // The layers are added before any change row, so children 0 to 5 of a staff are its entries in
    // record order.
    for (int16_t entry = 0; entry < PlaySpecEntry::kCount; ++entry) {
        auto* layer = new ScoreManagerLayerNode(staffNode, staffNode->instrument, entry);
        // Relies on the six row names having consecutive string ids from LayerRow1 on.
        layer->label = ScvUString::FromStringId(LibraryString::LayerRow1 + static_cast<UINT>(entry)).GetText();
        staffNode->AddChild(layer);
    }
    StaffStyleAssignList assignments;
    assignments.Load(staff);
    // Last measure of the latest assignment that defines an instrument, 0 while there was none.
    // Assignments 3-4 and 9-12 in a score of 20 measures give change rows at 3 and 9 and return
    // rows at 5 and 13.
    int lastEnd = 0;
    for (int i = 0; i < assignments.GetSize(); ++i) {
        const StaffStyleAssignRec& assign = assignments[i];
        const StaffStyle style(assign.style);
        if (!style.DefinesInstrument())
            continue;
        const int start = assign.range.start.meas;
        // An instrument set from measure 1 gets no change row, since the staff node already
        // carries it as its start style. Its end is still noted below, so a return row can follow.
        if (start != 1) {
            // A return row is needed only when there is a gap: after an end at 4, a start at 9
            // gives one at measure 5, a start at 5 gives none.
            if (lastEnd != 0 && lastEnd + 1 < start) {
                auto* back = new ScoreManagerInstrumentChangeNode(staffNode, own, 0, staff,
                                                                  static_cast<int16_t>(lastEnd + 1), true);
                back->label = name;
                staffNode->AddChild(back);
            }
            auto* change = new ScoreManagerInstrumentChangeNode(
                staffNode, InstrumentOf(style.spec.instUuid), assign.style, staff, static_cast<int16_t>(start), false);
            change->label = PlainName(style.spec.fullName);
            staffNode->AddChild(change);
        }
        lastEnd = assign.range.end.meas;
    }
    // The staff also returns to its own instrument after the last assignment, unless that one
    // reaches the final measure.
    if (lastEnd != 0 && lastEnd < MSPEC::CountMeasures()) {
        auto* back =
            new ScoreManagerInstrumentChangeNode(staffNode, own, 0, staff, static_cast<int16_t>(lastEnd + 1), true);
        back->label = name;
        staffNode->AddChild(back);
    }
}

// One instrument of the list from the entry at index on (advanced past the staves it takes).
void AddInstrumentNode(const IULIST& list, int16_t staff, int& index, ScoreManagerTreeNode& root, int order) {
    // Two instruments matter here: the one stored in the staff, and the one in force at measure 1
    // with staff styles applied. The row shows the second; return rows use the first. If either is
    // not in the database, the staff gets no row.
    const StaffSpec stored(staff);
    SVInstrumentData* own = InstrumentOf(stored.instUuid);
    SVInstrumentData* first = InstrumentOf(StaffSpec(staff, MeasPoint{1, 0}).instUuid);
    if (!own || !first)
        return;
    // From AddChild on the node belongs to root, whose destructor deletes it.
    auto* node = new ScoreManagerInstrumentNode(&root, first);
    root.AddChild(node);
    node->index = order;
    node->depth = 0;
    const auto startName = [](int16_t s) { return GetStaffRowName(s, 1); };
    if (!first->clef2.IsEmpty()) {
        const uint16_t number = FindMultiStaffInstGroupOfStaff(staff);
        MultiStaffInstGroup record;
        // Building the tree can change the document: when UpdateGroupID reports true, the record
        // is saved in an edit transaction of its own.
        if (number != 0 && record.Load(number) && record.UpdateGroupID(false)) {
            StartEditTransaction(LibraryString::UpdateInstrumentGroupCaption);
            record.Save(number);
            EndEditTransaction(false, true);
        }
        node->groupID = number != 0 ? record.staffGroupID : 0;
        node->label = node->groupID != 0 ? GetGroupName(node->groupID) : std::u16string();
        // Start position kept apart, because index moves on inside the loop. It ends on the last
        // staff taken, not after it, since the caller's loop adds one: from index 3, two staves
        // take entries 3 and 4, and the next instrument is read at 5.
        const int m = index;
        const int count = number != 0 ? record.CountStaves() : 1;
        for (int k = 0; k < count; ++k) {
            const int16_t s = list.GetEntry(m + k, 0);
            // Ends at the end of the list or at the first staff outside the group record. Without
            // a record only the given staff is taken.
            if (s == 0 || (number != 0 && !record.ContainsStaff(s)) || (number == 0 && s != staff))
                break;
            AddStaffNode(*node, own, s, GetStaffRowName(s, 0), startName(s), k, 1);
            index = m + k;
        }
        return;
    }
    node->label = startName(staff);
    // The staff node of a single-staff instrument gets the index and depth 0 of the instrument
    // row, because that row stands for both in the table.
    AddStaffNode(*node, own, staff, GetStaffRowName(staff, 0), node->label, order, 0);
}

} // namespace

int TranspositionListIndex(uint16_t word) {
    return GetTranspositionPresetNumber(word);
}

// The preset's clef is received only because the call requires it; the caller gets the word alone.
bool TranspositionFromListEntry(int entry, uint16_t& word) {
    int16_t clef = 0;
    return MakeDiatonicTransposition(entry, word, clef);
}

std::u16string GetStaffRowName(int16_t staff, int16_t measure) {
    const StaffSpec spec = measure > 0 ? StaffSpec(staff, MeasPoint{measure, 0}) : StaffSpec(staff);
    const std::u16string name = PlainName(spec.fullName);
    return name.empty() ? GetDefaultStaffName(staff, false) : name;
}

std::u16string GetGroupName(int16_t group) {
    GroupSpec spec;
    if (spec.Load(group, kScoreIUList)) {
        const std::u16string name = spec.GetNameText(true);
        if (!name.empty())
            return name;
    }
    std::u16string text = ScvUString::FromStringId(LibraryString::GroupFallbackName).GetText();
    const std::string number = std::to_string(group);
    // Only the first placeholder is replaced, and a text without one is returned as it is. The
    // digits are plain ASCII, so each char can be widened to char16_t by itself.
    if (const size_t at = text.find(u"%d"); at != std::u16string::npos)
        text.replace(at, 2, std::u16string(number.begin(), number.end()));
    return text;
}

// A node owns its children, so deleting the root frees the whole tree. The parent's list is not
// touched, which is why a node must be taken out with RemoveChild before it is deleted alone.
ScoreManagerTreeNode::~ScoreManagerTreeNode() {
    for (ScoreManagerTreeNode* child : children)
        delete child;
}

// Looks one level up only, as the parent is asked without inherit. That suffices for layer and
// change rows, which hang directly under their staff.
int16_t ScoreManagerTreeNode::GetStaffID(bool inherit) const {
    return inherit && parent ? parent->GetStaffID(false) : 0;
}

int ScoreManagerTreeNode::GetVolume() const {
    return ControllerValue(KeyOf(*this), GetLayerIndex(), kVolumeController);
}

int ScoreManagerTreeNode::GetPan() const {
    return ControllerValue(KeyOf(*this), GetLayerIndex(), kPanController);
}

int ScoreManagerTreeNode::GetRecordChannel() const {
    int result = kNoRecordChannel;
    bool first = true;
    for (const ScoreManagerTreeNode* child : children) {
        const int value = child->GetRecordChannel();
        // kNothing fits beside every other answer, so rows that have no record channel at all
        // don't make the result mixed.
        if (value == NodeValue::kMixed ||
            (!first && result != NodeValue::kNothing && value != NodeValue::kNothing && result != value))
            return NodeValue::kMixed;
        result = value;
        first = false;
    }
    return result;
}

int ScoreManagerTreeNode::GetProgram() const {
    return CombineChildren(*this, NodeValue::kNone, [](const ScoreManagerTreeNode& c) { return c.GetProgram(); });
}

int ScoreManagerTreeNode::GetPatch(ScvPatch* out) const {
    int result = NodeValue::kNone;
    ScvPatch last{};
    bool first = true;
    for (const ScoreManagerTreeNode* child : children) {
        // Cleared for each child, because a child without a route leaves it unwritten.
        ScvPatch patch{};
        const int value = child->GetPatch(&patch);
        // Patches are compared byte by byte, and only between neighbours that both have one.
        if (value == NodeValue::kMixed ||
            (!first && result == 0 && value == 0 && std::memcmp(patch.bytes, last.bytes, sizeof patch.bytes) != 0))
            return NodeValue::kMixed;
        result = value;
        last = patch;
        first = false;
    }
    // On a mixed result, or without children, the caller's patch is left untouched.
    if (out && !first)
        *out = last;
    return result;
}

int ScoreManagerTreeNode::GetChannel(bool oneBased) const {
    int raw = NodeValue::kNone;
    const ScoreManagerTreeNode* last = nullptr;
    for (const ScoreManagerTreeNode* child : children) {
        // Compared as raw words, so that equal channels on different ports count as different:
        // with 16 channels to a port, channel 1 is word 0 on port 0 and word 16 on port 1.
        const int value = child->GetChannel(false);
        if (value == NodeValue::kMixed || (raw >= 0 && value != raw))
            return NodeValue::kMixed;
        raw = value;
        last = child;
    }
    // All words agree by now, so any child could give the one-based number; the last one is asked.
    return oneBased ? (last ? last->GetChannel(true) : NodeValue::kNone) : raw;
}

int ScoreManagerTreeNode::GetPort() const {
    // Mixed routes are negative as well, so they end here as kNone before any ports are compared.
    if (GetRouteID() < 0)
        return NodeValue::kNone;
    int result = NodeValue::kNone;
    for (const ScoreManagerTreeNode* child : children) {
        const int value = child->GetPort();
        if (value == NodeValue::kMixed || (result >= 0 && value != result))
            return NodeValue::kMixed;
        result = value;
    }
    return result;
}

// True for a node without children, as all_of is for an empty range.
bool ScoreManagerTreeNode::IsPercussion() const {
    return std::all_of(children.begin(), children.end(),
                       [](const ScoreManagerTreeNode* child) { return child->IsPercussion(); });
}

int16_t ScoreManagerTreeNode::GetRouteID() const {
    // Starting from kNothing lets kNone count as an answer of its own: children with routes -1 and
    // 5 are mixed, children that all have -1 give -1, and no children give -3.
    int result = NodeValue::kNothing;
    for (const ScoreManagerTreeNode* child : children) {
        const int value = child->GetRouteID();
        if (result != NodeValue::kNothing && value != result)
            return NodeValue::kMixed;
        result = value;
    }
    return static_cast<int16_t>(result);
}

int16_t GetCommonRoute(const ScoreManagerTreeNode& node) {
    return GetCommonRoute(KeyOf(node));
}

int16_t GetEntryRoute(const ScoreManagerTreeNode& node, int entry) {
    return GetEntryRoute(KeyOf(node), entry);
}

std::u16string ScoreManagerTreeNode::GetSoundName() const {
    const int16_t route = GetRouteID();
    if (route == NodeValue::kMixed)
        return ScvUString::FromStringId(LibraryString::MixedValueText).GetText();
    if (route < 0 || !RouteExists(route))
        return std::u16string();
    RouteRecord record;
    record.Load(route);
    const ScvUString name = record.GetSoundName();
    // The text pointer may be null, and a u16string must not be constructed from a null pointer.
    return name.GetText() ? std::u16string(name.GetText()) : std::u16string();
}

// The result is one newline-separated string whose first item is the current choice, followed by
// the full list. For port 2 that is the label of port 2, then the no-device text, the separator
// and the labels of ports 0 to 7.
std::u16string ScoreManagerTreeNode::GetPortChoices() const {
    const int port = GetPort();
    const std::u16string none = ScvUString::FromStringId(LibraryString::NoOutputDeviceText).GetText();
    std::u16string current;
    if (port == NodeValue::kNone)
        current = none;
    else if (port == NodeValue::kMixed)
        current = ScvUString::FromStringId(LibraryString::NoSoundGroup).GetText();
    std::u16string text = u"\n" + none + u"\n" + ScvUString::FromStringId(LibraryString::TableCellNoChoice).GetText();
    for (int i = 0; i < kPortCount; ++i) {
        std::u16string label;
        // A port is named by the word of its first channel, hence the multiplication.
        GetPortDeviceNames(i * kChannelsPerSlot, label, true, false);
        if (i == port)
            current = label;
        text += u"\n" + label;
    }
    return current + text;
}

// Sets index and depth but not the parent, which comes from the child's constructor. Depth is not
// passed on to children the child already has, so trees are built from the top down.
void ScoreManagerTreeNode::AddChild(ScoreManagerTreeNode* child) {
    if (!child)
        return;
    child->depth = depth + 1;
    child->index = static_cast<int32_t>(children.size());
    children.push_back(child);
}

void ScoreManagerTreeNode::InsertChildAt(int position, ScoreManagerTreeNode* child) {
    if (position < 0 || !child)
        return;
    // A position beyond the end appends. The child's depth stays as the caller set it, unlike in
    // AddChild, while the indices of all siblings are renewed below.
    children.insert(children.begin() + std::min<size_t>(static_cast<size_t>(position), children.size()), child);
    RenumberChildren();
}

// The detached node keeps its old parent pointer, index and depth.
void ScoreManagerTreeNode::RemoveChild(ScoreManagerTreeNode* child) {
    std::erase(children, child);
    RenumberChildren();
}

void ScoreManagerTreeNode::RenumberChildren() {
    for (size_t i = 0; i < children.size(); ++i) {
        ScoreManagerTreeNode* child = children[i];
        child->index = static_cast<int32_t>(i);
        // Keeps the index of a single-staff instrument and that of its staff node equal, as the
        // tree was built.
        if (child->GetKind() == Kind::Instrument && !child->IsMultiStaff() && !child->children.empty())
            child->children.front()->index = child->index;
    }
}

// False for the root and for nodes directly under it, since the parent's position can be judged
// only within a list of its own siblings.
bool ScoreManagerTreeNode::IsParentLastChild() const {
    return parent && parent->parent && parent->index == static_cast<int32_t>(parent->parent->children.size()) - 1;
}

bool ScoreManagerTreeNode::IsMultiStaff() const {
    return instrument && !instrument->clef2.IsEmpty();
}

std::deque<int16_t> ScoreManagerInstrumentNode::GetStaffList() const {
    std::deque<int16_t> staves;
    for (const ScoreManagerTreeNode* child : children)
        if (child->GetKind() == Kind::Staff)
            staves.push_back(child->GetStaffID(false));
    return staves;
}

// A single-staff instrument answers for its staff, but only with inherit; a multi-staff one has no
// single staff to name and gives 0.
int16_t ScoreManagerInstrumentNode::GetStaffID(bool inherit) const {
    return inherit && !IsMultiStaff() && !children.empty() ? children.front()->GetStaffID(false) : 0;
}

// Together with GetStaffID this makes KeyOf yield the same play record for a single-staff
// instrument as for its staff node.
int16_t ScoreManagerInstrumentNode::GetStaffStyleID() const {
    return IsMultiStaff() || children.empty() ? 0 : children.front()->GetStaffStyleID();
}

ScoreManagerTreeNode* ScoreManagerInstrumentNode::GetStaffNode(int n) const {
    for (ScoreManagerTreeNode* child : children)
        if (child->GetKind() == Kind::Staff && n-- == 0)
            return child;
    return nullptr;
}

// A single-staff instrument passes on its staff's code. Otherwise all staves must agree, or the
// column's own mixed code is returned: mute codes 1 and 0 give 2, but 2 and 2 stay 2.
template <class State> int ScoreManagerInstrumentNode::CombinedState(State state, int mixed) const {
    if (!IsMultiStaff())
        return children.empty() ? 0 : state(*children.front());
    int result = 0;
    const int count = static_cast<int>(GetStaffList().size());
    bool first = true;
    for (int n = 0; n < count; ++n) {
        const ScoreManagerTreeNode* staff = GetStaffNode(n);
        if (!staff)
            continue;
        const int value = state(*staff);
        if (!first && value != result)
            return mixed;
        result = value;
        first = false;
    }
    return result;
}

int ScoreManagerInstrumentNode::GetMuteState() const {
    return CombinedState([](const ScoreManagerTreeNode& n) { return n.GetMuteState(); }, NodeValue::kMuteMixed);
}

int ScoreManagerInstrumentNode::GetSoloState() const {
    return CombinedState([](const ScoreManagerTreeNode& n) { return n.GetSoloState(); }, NodeValue::kSoloMixed);
}

int ScoreManagerInstrumentNode::GetRecordState() const {
    return CombinedState([](const ScoreManagerTreeNode& n) { return n.GetRecordState(); }, NodeValue::kRecordPartly);
}

// The base version would read a play record through KeyOf, which gives staff 0 for a multi-staff
// instrument, so volume and pan are combined from the staves instead.
int ScoreManagerInstrumentNode::GetVolume() const {
    return CombineChildren(*this, NodeValue::kNone, [](const ScoreManagerTreeNode& c) { return c.GetVolume(); });
}

int ScoreManagerInstrumentNode::GetPan() const {
    return CombineChildren(*this, NodeValue::kNone, [](const ScoreManagerTreeNode& c) { return c.GetPan(); });
}

// Unlike the base version this does not ask for a common route first: staves with different routes
// on port 1 still answer 1. A staff without a port counts as different from one that has a port.
int ScoreManagerInstrumentNode::GetPort() const {
    int result = NodeValue::kNothing;
    for (const ScoreManagerTreeNode* child : children) {
        const int value = child->GetPort();
        if (result != NodeValue::kNothing && value != result)
            return NodeValue::kMixed;
        result = value;
    }
    return result;
}

// The group reaches from the first staff node to the last. A result of 0 means there were no
// staves or the save failed, and groupID then keeps its former value.
int16_t ScoreManagerInstrumentNode::CreateGroup() {
    const std::deque<int16_t> staves = GetStaffList();
    if (staves.empty())
        return 0;
    const int16_t number = GetFreeGroupId();
    GroupSpec group;
    group.SetPianoDefaults();
    group.SetWholePiece();
    group.startInst = staves.front();
    group.endInst = staves.back();
    if (!group.Save(number, kScoreIUList))
        return 0;
    groupID = number;
    return number;
}

int ScoreManagerStaffNode::GetMuteState() const {
    return StaffMuteState(KeyOf(*this));
}

int ScoreManagerStaffNode::GetSoloState() const {
    return StaffSoloState(KeyOf(*this));
}

int ScoreManagerStaffNode::GetRecordState() const {
    const InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int slot = model.SlotOfStaff(staffID);
    // The slot is checked back against the staff, so a slot number that belongs to another staff,
    // or to none, shows no record icon.
    return staffID != 0 && model.GetSlotStaff(slot) == staffID ? model.SlotArmIcon(slot) : NodeValue::kRecordNone;
}

// Answers for the staff as a whole, so the differing answers of its layer rows are never combined.
int ScoreManagerStaffNode::GetRecordChannel() const {
    return NodeValue::kNone;
}

int ScoreManagerStaffNode::GetProgram() const {
    ScvPatch patch{};
    // ProgramOf takes the patch by reference, so it sees what GetPatch wrote whichever argument is
    // evaluated first.
    return ProgramOf(GetPatch(&patch), patch);
}

int ScoreManagerStaffNode::GetPatch(ScvPatch* out) const {
    return PatchOfRoute(GetRouteID(), out);
}

int ScoreManagerStaffNode::GetChannel(bool oneBased) const {
    const int16_t route = GetRouteID();
    if (route < 0)
        return route == NodeValue::kMixed ? NodeValue::kMixed : NodeValue::kNone;
    return RouteChannel(route, oneBased);
}

int ScoreManagerStaffNode::GetPort() const {
    const int16_t route = GetRouteID();
    // Without a common route the layers may still share a port: routes 3 and 4 that both lie on
    // port 2 give 2.
    return route >= 0 ? RoutePort(route) : GetLayersPort();
}

int ScoreManagerStaffNode::GetLayersPort() const {
    int result = NodeValue::kNothing;
    for (const ScoreManagerTreeNode* child : children) {
        // Change rows are children of the staff too, but they have play settings of their own and
        // must not affect the staff's port.
        if (child->GetKind() != Kind::Layer)
            continue;
        const int value = child->GetPort();
        if (result != NodeValue::kNothing && value != result)
            return NodeValue::kMixed;
        result = value;
    }
    return result;
}

bool ScoreManagerStaffNode::IsPercussion() const {
    return PercussionAt(staffID, 1);
}

int16_t ScoreManagerStaffNode::GetRouteID() const {
    return GetCommonRoute(KeyOf(*this));
}

int ScoreManagerLayerNode::GetMuteState() const {
    return PlaySpecOf(KeyOf(*this)).IsPlaying(entry) ? NodeValue::kMuteOff : NodeValue::kMuteOn;
}

int ScoreManagerLayerNode::GetSoloState() const {
    return PlaySpecOf(KeyOf(*this)).IsSolo(entry) ? NodeValue::kSoloOn : NodeValue::kSoloOff;
}

int ScoreManagerLayerNode::GetRecordState() const {
    // Chord-symbol and expression rows can't be recorded into, so they answer before the playback
    // model is asked.
    if (entry >= PlaySpecEntry::kChords)
        return NodeValue::kRecordNever;
    const int16_t staff = GetStaffID(true);
    const InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int slot = model.SlotOfStaff(staff);
    return staff != 0 && model.GetSlotStaff(slot) == staff ? model.LayerArmIcon(slot, entry) : NodeValue::kRecordNone;
}

int ScoreManagerLayerNode::GetRecordChannel() const {
    // kNothing keeps these rows out of the comparison in the base class's GetRecordChannel.
    return entry >= PlaySpecEntry::kChords ? NodeValue::kNothing : NodeValue::kNone;
}

int ScoreManagerLayerNode::GetProgram() const {
    ScvPatch patch{};
    return ProgramOf(GetPatch(&patch), patch);
}

int ScoreManagerLayerNode::GetPatch(ScvPatch* out) const {
    return PatchOfRoute(GetRouteID(), out);
}

int ScoreManagerLayerNode::GetChannel(bool oneBased) const {
    // The route of a single entry is a number or kNone, never mixed, so no mixed case is needed as
    // in the staff row.
    return RouteChannel(GetRouteID(), oneBased);
}

int ScoreManagerLayerNode::GetPort() const {
    return RoutePort(GetRouteID());
}

bool ScoreManagerLayerNode::IsPercussion() const {
    return PercussionAt(GetStaffID(true), 1);
}

int16_t ScoreManagerLayerNode::GetRouteID() const {
    return GetEntryRoute(KeyOf(*this), entry);
}

// A change row reads the record of its staff style, a return row that of the staff, so muting can
// differ between the parts of one staff.
int ScoreManagerInstrumentChangeNode::GetMuteState() const {
    return StaffMuteState(KeyOf(*this));
}

int ScoreManagerInstrumentChangeNode::GetSoloState() const {
    return StaffSoloState(KeyOf(*this));
}

int ScoreManagerInstrumentChangeNode::GetRecordChannel() const {
    return NodeValue::kNone;
}

int ScoreManagerInstrumentChangeNode::GetProgram() const {
    ScvPatch patch{};
    return ProgramOf(GetPatch(&patch), patch);
}

int ScoreManagerInstrumentChangeNode::GetPatch(ScvPatch* out) const {
    return PatchOfRoute(GetRouteID(), out);
}

int ScoreManagerInstrumentChangeNode::GetChannel(bool oneBased) const {
    const int16_t route = GetRouteID();
    if (route < 0)
        return route == NodeValue::kMixed ? NodeValue::kMixed : NodeValue::kNone;
    return RouteChannel(route, oneBased);
}

// The tree gives change rows no layer rows to compare, so differing routes are reported as mixed
// even where their ports agree.
int ScoreManagerInstrumentChangeNode::GetPort() const {
    const int16_t route = GetRouteID();
    if (route < 0)
        return route == NodeValue::kMixed ? NodeValue::kMixed : NodeValue::kNone;
    return RoutePort(route);
}

bool ScoreManagerInstrumentChangeNode::IsPercussion() const {
    // Judged at the measure where the change begins, so that a staff style in force there counts;
    // the staff row itself is judged at measure 1.
    return PercussionAt(GetStaffID(true), startMeasure);
}

int16_t ScoreManagerInstrumentChangeNode::GetRouteID() const {
    return GetCommonRoute(KeyOf(*this));
}

std::unique_ptr<ScoreManagerTreeNode> BuildScoreManagerTree() {
    auto root = std::make_unique<ScoreManagerTreeNode>(nullptr, nullptr);
    const IULIST list(kScoreIUList);
    int order = 0;
    // Entries count from 1 and a staff number of 0 ends the list. AddInstrumentNode receives i by
    // reference and moves it over the further staves of a multi-staff instrument.
    for (int i = 1;; ++i) {
        INSTUSED entry;
        const int16_t staff = list.GetEntry(i, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff())
            continue;
        AddInstrumentNode(list, staff, i, *root, order++);
    }
    return root;
}

// The pointers belong to the tree and are valid only as long as it is. The list does not follow
// later changes to expanded or to the children, so it has to be made again after them.
std::vector<ScoreManagerTreeNode*> ScoreManagerRows(ScoreManagerTreeNode& root) {
    std::vector<ScoreManagerTreeNode*> rows;
    const auto staffRows = [&rows](ScoreManagerTreeNode& staff, bool open) {
        if (!open)
            return;
        for (ScoreManagerTreeNode* child : staff.children)
            rows.push_back(child);
    };
    for (ScoreManagerTreeNode* instrument : root.children) {
        if (!instrument->IsMultiStaff()) {
            rows.push_back(instrument);
            // The staff node gets no row here, so the instrument's own expanded flag opens the
            // staff's children. With one instrument change that makes 1 + 6 + 1 = 8 rows when open
            // and 1 when closed.
            if (!instrument->children.empty())
                staffRows(*instrument->children.front(), instrument->expanded);
            continue;
        }
        rows.push_back(instrument);
        if (!instrument->expanded)
            continue;
        for (ScoreManagerTreeNode* staff : instrument->children) {
            rows.push_back(staff);
            staffRows(*staff, staff->expanded);
        }
    }
    return rows;
}
