#pragma once
// The stored report of one drawn staff-measure in the report table: the frame's tracker data, the reports of the
// entries drawn in it and the reports of the signs attached to it.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// What an entry query of one staff-measure asks: the query (report units; a point has left = right and top =
// bottom), the kinds to collect, the layer and entry-flag bit 28 filters (negative: any), EntryHitOption flags and
// the index of the staff-measure's report for the items.
struct EntryQuery {
    EHRECT query{};
    uint32_t kinds = HitKind::Entries;
    int16_t layer = -1;
    int bit28Filter = -1;
    uint32_t flags = 0;
    int32_t index = -1;
};

// The reports of one staff-measure's entries in drawing order.
struct EntryReportList : std::vector<ENTREPORT> {
    using std::vector<ENTREPORT>::vector;
    using std::vector<ENTREPORT>::operator=;
    // Element i, or for an index outside the list a shared empty report, reset on every such call.
    const ENTREPORT& GetAt(int32_t i) const;
    const ENTREPORT* FindByEntryNumber(int32_t entryNumber) const;
    // Assigns over the report of the same entry number, else appends a copy.
    void AddOrReplace(const ENTREPORT& report);
    // The new element's index.
    int32_t Append(const ENTREPORT& report);
    // The index of the first report IsEqual to the report (copied to out when given), -1 when none.
    int32_t FindEqual(const ENTREPORT& report, ENTREPORT* out) const;
    // The stored report of a hit-list item: for a note, articulation or syllable, the one in the table of the entry
    // of the item's entry report (FindAttached); for an entry, the report of its entry number; else null.
    const Report_Object* FindReportFor(const HitList_Item& item) const;
    // Takes the item's stored report out: a note's, articulation's or syllable's from its entry's table
    // (RemoveAttached), an entry's report that IsEqual to the item's. Whether one went.
    bool RemoveReportFor(const HitList_Item& item);
    // Calls the visitor in order until it answers false; false when it stopped.
    bool ForEach(const std::function<bool(const ENTREPORT& report)>& visit) const;
    // Collects each entry's parts and, with HitKind::Entries, the entries hit; answers the distance of the best
    // entry (0 for a hit, with EntryHitOption::Nearest the nearest, later ones winning ties), copied to out when
    // given, or UINT_MAX when no entry was considered.
    unsigned FindEntryAt(const EntryQuery& query, HitList& list, ENTREPORT* out) const;
    void Clear() { clear(); }
};

// The items attached to one staff-measure, one list per kind in the order the hit list tests them.
struct IMTAttachedReportLists {
    // Add-or-replace by each kind's identity; the stored element keeps its place.
    void AddOrReplaceClef(const Clef_Object& report);
    void AddOrReplaceKeySig(const Key_Sig_Object& report);
    void AddOrReplaceTimeSig(const Time_Sig_Object& report);
    // An expression is one item per assignment (measure and index) drawn on its staff.
    void AddOrReplaceExpression(const Expression_Object& report);
    // A chord symbol and its fretboard are one item each per chord (staff, measure and chord index).
    void AddOrReplaceChord(const Chord_Object& report);
    void AddOrReplaceFretboard(const Fretboard_Object& report);
    // The fretboard of the chord is no longer drawn.
    void RemoveFretboard(int16_t chordIndex);
    // The stored item with the report's identity, null for none or a kind the block does not hold.
    const Report_Object* FindReport(const Report_Object& report) const;
    // Takes the stored item with the report's identity out; the later mid-measure clefs are numbered one lower, as
    // deleting the clef's record numbers them. False when there is none.
    bool RemoveReport(const Report_Object& report);

    uint16_t staff = 0;
    int16_t measure = 0;
    std::vector<Clef_Object> clefs;
    std::vector<Key_Sig_Object> keySigs;
    std::vector<Time_Sig_Object> timeSigs;
    std::vector<Expression_Object> expressions;
    std::vector<Chord_Object> chords;
    std::vector<Fretboard_Object> fretboards;
    std::vector<AudioClip_Object> audioClips;
};

// The items of the drawn page that span from one point to another, in the order the hit list tests them.
struct MultiPointReportLists {
    void AddOrReplaceTuplet(const Tuplet_Object& report);
    void AddOrReplaceTie(const Tie_Object& report);
    const Report_Object* FindReport(const Report_Object& report) const;
    // The same; the later tuplets are numbered one lower.
    bool RemoveReport(const Report_Object& report);
    void Clear();
    // Every drawn piece of a smart shape is appended to the list of its class.
    void AppendSmartShape(const Meas_Att_Smartshape_Object& report) { measureShapes.push_back(report); }
    void AppendSmartShape(const Entry_Att_Smartshape_Object& report) { entryShapes.push_back(report); }
    void AppendSmartShape(const Note_Att_Smartshape_Object& report) { noteShapes.push_back(report); }
    void AppendSmartShape(const Lyric_Att_Smartshape_Object& report) { lyricShapes.push_back(report); }
    // Takes out the recorded pieces of the shape on the drawn system (every system for 0), their report ids (the
    // display-list objects of their drawings) appended to the list when given; how many went.
    int RemoveSmartShapeReports(int16_t shapeId, int16_t system, std::vector<int32_t>* reportIds = nullptr);
    // The first recorded piece of the key's class that matches the key (Smartshape_Object::MatchesKey); null when
    // none.
    const Meas_Att_Smartshape_Object* FindSmartShapeReport(const Meas_Att_Smartshape_Object& key) const;
    const Entry_Att_Smartshape_Object* FindSmartShapeReport(const Entry_Att_Smartshape_Object& key) const;
    const Note_Att_Smartshape_Object* FindSmartShapeReport(const Note_Att_Smartshape_Object& key) const;
    const Lyric_Att_Smartshape_Object* FindSmartShapeReport(const Lyric_Att_Smartshape_Object& key) const;

    std::vector<Tuplet_Object> tuplets;
    std::vector<Tie_Object> ties;
    std::vector<Meas_Att_Smartshape_Object> measureShapes;
    std::vector<Entry_Att_Smartshape_Object> entryShapes;
    std::vector<Note_Att_Smartshape_Object> noteShapes;
    std::vector<Lyric_Att_Smartshape_Object> lyricShapes;

    // The identity of a tuplet's or a tie's report, packed: what makes two reports the same item.
    struct Identity {
        uint64_t start = 0, end = 0;
        bool operator==(const Identity&) const = default;
    };
    struct IdentityHash {
        size_t operator()(const Identity& k) const {
            return std::hash<uint64_t>()(k.start * 0x9E3779B97F4A7C15u ^ k.end);
        }
    };

private:
    // Where each tuplet and tie stands in its list: the drawing of a long score reports tens of thousands of them.
    // Mutable: a lookup first catches the index up with a list changed behind it.
    mutable std::unordered_map<Identity, size_t, IdentityHash> tupletPlaces, tiePlaces;
};

struct IMTREPORT : IMTRACKER {
    std::unique_ptr<Report_Object> Clone() const override { return std::make_unique<IMTRACKER>(*this); }
    // The entry's report replaces the one of the same entry number, else a copy is appended.
    void AddOrReplaceEntry(const ENTREPORT& entry);
    const ENTREPORT* FindEntry(int32_t entryNumber) const;

    EntryReportList entries;
    IMTAttachedReportLists attached;
};
