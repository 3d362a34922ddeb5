#pragma once
// The rows of the Score Manager's instrument table as a tree: under a root that is never shown, one instrument node
// per instrument of the score, a staff node per staff, and under each staff its six layer nodes (layers 1-4, chord
// symbols, expressions) and its instrument changes (the measures in which a staff style gives the staff another
// instrument, and those in which it returns to its own). A node keeps only identities, a label and its instrument;
// everything the table shows is read from the document when it is asked, so the rows always show the current state,
// and a node answers for several staves or entries by combining the answers of its children.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SVInstrumentData;
class SVSound;
class SVSoundmap;
struct RoutePluginInfo;

// The value of the sound column: the sound's soundmap and sound (null for none, the sound also null when the rows
// differ), the text shown and the database id of the sound the sound chooser starts at (-1 for none).
struct SoundCell {
    SVSoundmap* soundmap = nullptr;
    SVSound* sound = nullptr;
    std::u16string text;
    int32_t soundID = -1;
};

// Device codes of a row: a plug-in's four-character code (the soft synth's among them), or these.
namespace DeviceCode {
inline constexpr int32_t kNotOwnDevice = 0;
inline constexpr int32_t kNoRoute = -1;
inline constexpr int32_t kMixed = -2;
inline constexpr int32_t kNothing = -3;
} // namespace DeviceCode

// Values the nodes answer: route numbers 0-127 (-1 none, -2 mixed, -3 nothing to combine); ports 0-7 (the same
// negative values); the state codes of the icon columns.
namespace NodeValue {
inline constexpr int kNone = -1;
inline constexpr int kMixed = -2;
inline constexpr int kNothing = -3;
inline constexpr int kMuteOff = 0, kMuteOn = 1, kMuteMixed = 2;
inline constexpr int kSoloOff = 0, kSoloOn = 4, kSoloMixed = 5;
inline constexpr int kRecordNone = 0, kRecordTarget = 6, kRecordPartly = 7, kRecordCurrentLayer = 8, kRecordNever = 9;
} // namespace NodeValue

class ScoreManagerTreeNode {
public:
    enum class Kind { Root, Instrument, Staff, Layer, InstrumentChange };

    ScoreManagerTreeNode(ScoreManagerTreeNode* parent, SVInstrumentData* instrument)
        : instrument(instrument), parent(parent) {}
    virtual ~ScoreManagerTreeNode();
    ScoreManagerTreeNode(const ScoreManagerTreeNode&) = delete;
    ScoreManagerTreeNode& operator=(const ScoreManagerTreeNode&) = delete;

    virtual Kind GetKind() const { return Kind::Root; }
    // The staves the node stands for, in score order.
    virtual std::deque<int16_t> GetStaffList() const { return {}; }
    // The node's own staff (0 for none); with inherit, a node without one answers for the staff it belongs to.
    virtual int16_t GetStaffID(bool inherit) const;
    // The staff style that gives the row its instrument (0 for none).
    virtual int16_t GetStaffStyleID() const { return 0; }
    virtual int16_t GetGroupID() const { return 0; }
    virtual int16_t GetStartMeasure() const { return 1; }
    // The play-record entry of a layer row (0-5); -1 for the others.
    virtual int16_t GetLayerIndex() const { return -1; }

    virtual int GetMuteState() const { return NodeValue::kMuteOff; }
    virtual int GetSoloState() const { return NodeValue::kSoloOff; }
    virtual int GetRecordState() const { return NodeValue::kRecordNone; }
    virtual int GetVolume() const;
    virtual int GetPan() const;
    virtual int GetRecordChannel() const;
    virtual int GetProgram() const;
    // 0 with the patch, -1 without a route, -2 when the rows differ.
    virtual int GetPatch(ScvPatch* out) const;
    // The MIDI channel 1-16 (oneBased), or the raw port-and-channel word.
    virtual int GetChannel(bool oneBased) const;
    virtual int GetPort() const;
    virtual bool IsPercussion() const;
    virtual int16_t GetRouteID() const;

    // The name of the sound of the row's route in the instrument database's soundmaps; the mixed marker when the
    // rows differ; empty without a route or a known sound.
    std::u16string GetSoundName() const;
    // The choices of the device column: no port, a separator, the eight output ports; the current one first.
    std::u16string GetPortChoices() const;

    // The name of the row's route sound (its soundmap's) and its device code, or with bySoundmap the soundmap id;
    // false when the rows differ or the sound is not known (name and code then say what is known).
    virtual bool GetRouteName(std::u16string& name, int32_t& code, bool bySoundmap) const;
    virtual SoundCell GetSoundCell() const;
    // An empty cell that names a sound of another plug-in.
    SoundCell GetFallbackSoundCell() const;
    // Whether the row's sound cannot play on the devices there are; once true it stays true for the node.
    bool IsSoundUnavailable() const;
    // The device column's choices: soundmaps and plug-ins in virtual-instrument mode, else the output ports.
    std::u16string GetDeviceChoices() const;
    std::u16string GetSoundDeviceChoices() const;
    // The instance column's choices (virtual-instrument mode): the ports that the row's device already uses.
    std::u16string GetInstanceChoices() const;
    std::deque<int16_t> GetInstancesUsingDevice() const;
    bool AppendSoundmapChoices(std::u16string& text) const;
    static bool IsAvailableDevice(int32_t code, const std::deque<RoutePluginInfo>& plugins);

    // A null child is ignored; the child takes the depth below this node and the next index.
    void AddChild(ScoreManagerTreeNode* child);
    void InsertChildAt(int position, ScoreManagerTreeNode* child);
    // Detaches the child without deleting it (the caller owns it then).
    void RemoveChild(ScoreManagerTreeNode* child);
    void RenumberChildren();
    bool IsParentLastChild() const;
    // Whether the node's instrument has a second clef.
    bool IsMultiStaff() const;

    std::deque<ScoreManagerTreeNode*> children;
    std::u16string label;
    SVInstrumentData* instrument;
    ScoreManagerTreeNode* parent;
    int32_t index = -1;
    int32_t depth = -1;
    bool expanded = false;
    mutable bool soundUnavailable = false;

protected:
    // The cell of all children together (instrument-change rows skipped): the mixed text when they differ.
    SoundCell CombinedSoundCell() const;
    // The cell of a route's stored sound: without a stored name the fallback cell (named false); found tells whether
    // the database knows the sound.
    SoundCell RouteSoundCell(int16_t route, bool& named, bool& found) const;
};

class ScoreManagerInstrumentNode : public ScoreManagerTreeNode {
public:
    using ScoreManagerTreeNode::ScoreManagerTreeNode;
    Kind GetKind() const override { return Kind::Instrument; }
    std::deque<int16_t> GetStaffList() const override;
    int16_t GetStaffID(bool inherit) const override;
    int16_t GetStaffStyleID() const override;
    int16_t GetGroupID() const override { return groupID; }
    int GetMuteState() const override;
    int GetSoloState() const override;
    int GetRecordState() const override;
    int GetVolume() const override;
    int GetPan() const override;
    int GetPort() const override;
    bool GetRouteName(std::u16string& name, int32_t& code, bool bySoundmap) const override;
    SoundCell GetSoundCell() const override;

    // The n-th staff node among the children (0-based), or null.
    ScoreManagerTreeNode* GetStaffNode(int n) const;
    // A staff group for the row of a multi-staff instrument (piano bracket, empty names) over its staves; its number.
    int16_t CreateGroup();

    int16_t groupID = 0;

private:
    template <class State> int CombinedState(State state, int mixed) const;
};

class ScoreManagerStaffNode : public ScoreManagerTreeNode {
public:
    ScoreManagerStaffNode(ScoreManagerTreeNode* parent, SVInstrumentData* instrument, int16_t staff, int16_t startStyle)
        : ScoreManagerTreeNode(parent, instrument), staffID(staff), startStyleID(startStyle) {}
    Kind GetKind() const override { return Kind::Staff; }
    std::deque<int16_t> GetStaffList() const override { return {staffID}; }
    int16_t GetStaffID(bool) const override { return staffID; }
    int16_t GetStaffStyleID() const override { return startStyleID; }
    int GetMuteState() const override;
    int GetSoloState() const override;
    int GetRecordState() const override;
    int GetRecordChannel() const override;
    int GetProgram() const override;
    int GetPatch(ScvPatch* out) const override;
    int GetChannel(bool oneBased) const override;
    int GetPort() const override;
    bool IsPercussion() const override;
    int16_t GetRouteID() const override;
    SoundCell GetSoundCell() const override;
    // The port common to the staff's layer rows.
    int GetLayersPort() const;

    int16_t staffID;
    int16_t startStyleID;
};

class ScoreManagerLayerNode : public ScoreManagerTreeNode {
public:
    ScoreManagerLayerNode(ScoreManagerTreeNode* parent, SVInstrumentData* instrument, int16_t entry)
        : ScoreManagerTreeNode(parent, instrument), entry(entry) {}
    Kind GetKind() const override { return Kind::Layer; }
    int16_t GetStaffStyleID() const override { return parent ? parent->GetStaffStyleID() : 0; }
    int16_t GetLayerIndex() const override { return entry; }
    int GetMuteState() const override;
    int GetSoloState() const override;
    int GetRecordState() const override;
    int GetRecordChannel() const override;
    int GetProgram() const override;
    int GetPatch(ScvPatch* out) const override;
    int GetChannel(bool oneBased) const override;
    int GetPort() const override;
    bool IsPercussion() const override;
    int16_t GetRouteID() const override;
    SoundCell GetSoundCell() const override;

    int16_t entry;
};

class ScoreManagerInstrumentChangeNode : public ScoreManagerTreeNode {
public:
    ScoreManagerInstrumentChangeNode(ScoreManagerTreeNode* parent, SVInstrumentData* instrument, int16_t style,
                                     int16_t staff, int16_t startMeasure, bool revert)
        : ScoreManagerTreeNode(parent, instrument), styleID(style), staffID(staff), startMeasure(startMeasure),
          revert(revert) {}
    Kind GetKind() const override { return Kind::InstrumentChange; }
    int16_t GetStaffID(bool inherit) const override {
        return revert ? staffID : ScoreManagerTreeNode::GetStaffID(inherit);
    }
    int16_t GetStaffStyleID() const override { return revert ? 0 : styleID; }
    int16_t GetStartMeasure() const override { return startMeasure; }
    int GetMuteState() const override;
    int GetSoloState() const override;
    int GetRecordChannel() const override;
    int GetProgram() const override;
    int GetPatch(ScvPatch* out) const override;
    int GetChannel(bool oneBased) const override;
    int GetPort() const override;
    bool IsPercussion() const override;
    int16_t GetRouteID() const override;
    SoundCell GetSoundCell() const override;

    int16_t styleID;
    int16_t staffID;
    int16_t startMeasure;
    bool revert;
};

// The route all six entries of the row's play record share (-1 none, -2 mixed), and the route of one entry.
int16_t GetCommonRoute(const ScoreManagerTreeNode& node);
int16_t GetEntryRoute(const ScoreManagerTreeNode& node, int entry);
// The name of a route's sound (its soundmap's) and the device code (or soundmap id); false when the database does
// not know the sound: the route's own name and its port's device code then.
bool DescribeRoute(int16_t route, std::u16string& name, int32_t& code, bool bySoundmap);

// Which output ports each device code already uses in the current document, in order of first appearance; rebuilt
// with every refresh of the instrument table.
struct DeviceUsage {
    int32_t code = DeviceCode::kNoRoute;
    std::deque<int16_t> ports;
};
using DeviceUsageRegistry = std::deque<DeviceUsage>;
const DeviceUsageRegistry& GetDeviceUsageRegistry();
void RebuildDeviceUsageRegistry();
// The plug-ins the Score Manager offers as devices (none: the soft synth plays the sounds it knows).
std::deque<RoutePluginInfo> GetVirtualInstrumentPluginList();
// A virtual-instrument host exists and manages the sounds; a host exists, is idle and serves the current document.
bool IsVirtualInstrumentHostActive();
bool IsVirtualInstrumentHostReady();

// The tree of the current part's staff list: a root (owned by the caller) with one instrument node per instrument.
std::unique_ptr<ScoreManagerTreeNode> BuildScoreManagerTree();
// The rows of the tree in the table's order: a multi-staff instrument's row, then, when it is expanded, its staff
// rows; a single-staff instrument is the one row of its staff; an expanded staff adds its layer rows and its
// instrument-change rows. The row of a single-staff instrument is its instrument node.
std::vector<ScoreManagerTreeNode*> ScoreManagerRows(ScoreManagerTreeNode& root);
// The name a staff's row shows: its full name (at the measure, staff styles applied; measure 0: its own), else its
// default name.
std::u16string GetStaffRowName(int16_t staff, int16_t measure);
// The text of a staff group's full name; without one the numbered default text.
std::u16string GetGroupName(int16_t group);

// The staff transposition list holds the transposition presets by number, then "other": the entry of a
// transposition word (13, "other", when no preset fits) and the word of an entry (entry 13 gives none: false).
int TranspositionListIndex(uint16_t word);
bool TranspositionFromListEntry(int entry, uint16_t& word);
inline constexpr int kOtherTranspositionEntry = 13;
