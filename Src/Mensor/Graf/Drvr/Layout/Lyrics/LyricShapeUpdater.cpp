#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricLines.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextScratch.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

bool lyricAutoUpdate = true;
bool lyricShapesRebuilding = false;
const GlobalReset lyricShapeUpdaterReset([] {
    lyricAutoUpdate = true;
    lyricShapesRebuilding = false;
});

constexpr int kUpdaterLayers = 4;
constexpr int16_t kOneEntryExtensionMark = -2;

const int16_t kUpdaterTags[] = {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign,
                                DetailTag::SectionLyricAssign};
const int16_t kOlderUpdaterTags[] = {DetailTag::OldVerseLyricAssign, DetailTag::OldChorusLyricAssign,
                                     DetailTag::OldSectionLyricAssign};

// A syllable of a lyric text that asks for a hyphen or an extension rule: followed by '-' or '_', or an 8-bit text's
// syllable that begins with a non-breaking space (it takes no extension and is passed over by one). Only syllables
// with a flag set are listed.
struct SyllTrack {
    int16_t tag = 0, number = 0, syllable = 0;
    bool hyphenAfter = false, underscoreAfter = false, leadingNoBreakSpace = false;
    auto Key() const { return std::tuple(tag, number, syllable); }
};

// An existing lyric smart shape, ordered by its type and anchors.
// The lyric number of a lyric shape's anchor that names no lyric.
constexpr int16_t kUnsetLyricAnchor = -1;

struct LyricSmartShapeRec {
    int16_t id = 0;
    SmartShapeLyricPos start, end;
    int32_t type = 0;
    bool matched = false;
};

// The shape's identity for the comparison: its type and both anchors (the note ids take no part).
using ShapeKey =
    std::tuple<int32_t, int16_t, int16_t, int32_t, int16_t, int16_t, int16_t, int16_t, int32_t, int16_t, int16_t>;

ShapeKey KeyOf(int32_t type, const SmartShapeLyricPos& a, const SmartShapeLyricPos& b) {
    return ShapeKey{type,    a.staff,   a.measure, a.entry,       a.lyricNumber, a.lyricTag,
                    b.staff, b.measure, b.entry,   b.lyricNumber, b.lyricTag};
}

ShapeKey KeyOf(const LyricSmartShapeRec& r) {
    return KeyOf(r.type, r.start, r.end);
}

// The record is packed: its fields are copied out.
LyricSmartShapeRec RecordOfShape(int16_t id, const SmartShape& s) {
    LyricSmartShapeRec r;
    r.id = id;
    r.type = s.shapeType;
    r.start = SmartShapeLyricPos{s.startTerm.staff,  s.startTerm.measure, s.startTerm.entryOrPos,
                                 s.startLyricNumber, s.startLyricTag,     0};
    r.end = SmartShapeLyricPos{s.endTerm.staff,  s.endTerm.measure, s.endTerm.entryOrPos,
                               s.endLyricNumber, s.endLyricTag,     0};
    return r;
}

// An assignment of the entry waiting for its shape: the syllable's record, whether its shape was placed, and
// whether an underscore follows the syllable.
struct TLyricInfo {
    LyricAssign assign;
    int16_t placed = 0;
    bool underscoreAfter = false;
};

// One run of the updater over the entries of the document.
class LyricSmartShapeUpdater {
public:
    LyricSmartShapeUpdater(bool extensions, bool hyphens, int16_t staffFilter, bool checkOnly, bool olderTags)
        : extensions(extensions), hyphens(hyphens), staffFilter(staffFilter), checkOnly(checkOnly),
          olderTags(olderTags) {}

    // Lists the existing lyric shapes (of the filtered staff) of the kinds asked for, in order.
    void CollectShapes() {
        for (int16_t id = 0; SmartShape::GetNextId(id);) {
            SmartShape s;
            if (!s.Load(id) || !s.IsLyricType() || (staffFilter != 0 && s.startTerm.staff != staffFilter))
                continue;
            const bool hyphen = s.shapeType == SmartShapeType::LyricHyphen;
            if ((hyphen && !hyphens) || (!hyphen && !extensions))
                continue;
            // A word extension that names no lyric at its start is the user's own: kept as it is.
            if (!hyphen && GetDocOptions().smartWordExtensions && s.startLyricNumber == kUnsetLyricAnchor) {
                detached.push_back(RecordOfShape(id, s));
                continue;
            }
            shapes.push_back(RecordOfShape(id, s));
        }
        const auto byKey = [](const LyricSmartShapeRec& a, const LyricSmartShapeRec& b) {
            return std::pair(KeyOf(a), a.matched) < std::pair(KeyOf(b), b.matched);
        };
        if (!std::is_sorted(shapes.begin(), shapes.end(), byKey))
            std::sort(shapes.begin(), shapes.end(), byKey);
    }

    // The whole walk: every staff, layer, measure and entry with lyrics.
    void Run() {
        const IULIST staves(kScoreIUList);
        const int last = MSPEC::CountMeasures();
        for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot) {
            const int16_t staff = staves[slot].inst;
            if (staves[slot].kind != kIUPlainStaff || (staffFilter != 0 && staff != staffFilter))
                continue;
            for (int16_t layer = 0; layer < kUpdaterLayers; ++layer)
                WalkLayer(staff, layer, last);
        }
    }

    // Unmatched shapes of the kinds asked for go; a syllable whose extension goes no longer carries one.
    bool DeleteUnmatched() {
        bool deleted = false;
        for (const LyricSmartShapeRec& r : shapes) {
            if (r.matched || !SmartShape::Delete(r.id))
                continue;
            deleted = true;
            if (r.type == SmartShapeType::WordExtension &&
                !extended.count({r.start.entry, r.start.lyricTag, r.start.lyricNumber}))
                ClearExtensionFlag(r.start);
        }
        return deleted;
    }

    bool changed = false;
    bool foundExtension = false, foundHyphen = false;

private:
    struct Place {
        int16_t measure;
        int32_t entry;
        bool rest;
        bool grace;
        // The last entry of a measure that closes with a backward repeat: the music goes back, so an extension
        // ends here.
        bool closesRepeat = false;
    };

    // Syllables of the lyric's text (0 when it has none).
    int16_t SyllableCount(int16_t tag, int16_t number) {
        ListSyllables(tag, number);
        return syllableCounts[std::pair(tag, number)];
    }

    // The syllable's flags; none for a syllable that asks for nothing.
    const SyllTrack* Track(int16_t tag, int16_t number, int16_t syllable) {
        ListSyllables(tag, number);
        const SyllTrack sought{tag, number, syllable};
        const auto it = std::lower_bound(syllables.begin(), syllables.end(), sought,
                                         [](const SyllTrack& a, const SyllTrack& b) { return a.Key() < b.Key(); });
        return it != syllables.end() && it->Key() == sought.Key() ? &*it : nullptr;
    }

    // The lyric's flagged syllables are listed the first time it is met.
    void ListSyllables(int16_t tag, int16_t number) {
        const auto [counted, first] = syllableCounts.emplace(std::pair(tag, number), int16_t{0});
        if (!first)
            return;
        TextScratch* slot = GetLyricSyllable(LyricTextTagOf(tag), number, 1);
        if (!slot)
            return;
        TextStyle style = slot->style;
        int32_t counter = 0;
        std::vector<SyllTrack> found;
        int16_t syllable = 1;
        for (const WCHAR* p = slot->syllable; *p; ++syllable) {
            SyllableEnd end;
            p = NextSyllable(p, &style, false, counter, &end);
            if (end.hyphen || end.underscore || end.startsWithNoBreakSpace)
                found.push_back(
                    SyllTrack{tag, number, syllable, end.hyphen, end.underscore, end.startsWithNoBreakSpace});
        }
        ReleaseTextScratch(slot);
        counted->second = static_cast<int16_t>(syllable - 1);
        const auto mid = syllables.insert(syllables.end(), found.begin(), found.end());
        std::inplace_merge(syllables.begin(), mid, syllables.end(),
                           [](const SyllTrack& a, const SyllTrack& b) { return a.Key() < b.Key(); });
    }

    // The entries of the staff's layer through the document, in chain order with their measures.
    std::vector<Place> LayerEntries(int16_t staff, int16_t layer, int last) {
        std::vector<Place> places;
        for (int m = 1; m <= last; ++m) {
            TGRAF frame;
            if (frame.LoadFrame(staff, static_cast<int16_t>(m), layer) == 0)
                continue;
            const size_t first = places.size();
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
                const TENTRY& e = *frame.GetEntry(i);
                places.push_back(Place{static_cast<int16_t>(m), e.entnum, !e.IsNote(), e.IsGrace()});
            }
            if (places.size() > first && (MSPEC(m).auxflag & MeasureAuxFlag::BackwardRepeat))
                places.back().closesRepeat = true;
        }
        return places;
    }

    std::vector<TLyricInfo> AssignmentsOf(int32_t entry, int16_t tag) {
        std::vector<TLyricInfo> out;
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k)
            out.push_back(TLyricInfo{a});
        return out;
    }
    // The entry carries a syllable of the lyric; with passNoBreakSpace, one beginning with a non-breaking space
    // does not count.
    bool CarriesLyric(int32_t entry, int16_t tag, int16_t number, bool passNoBreakSpace) {
        for (const TLyricInfo& info : AssignmentsOf(entry, tag)) {
            if (AssignmentLyricNumber(info.assign) != number)
                continue;
            const SyllTrack* track = passNoBreakSpace ? Track(tag, number, AssignmentSyllable(info.assign)) : nullptr;
            if (!track || !track->leadingNoBreakSpace)
                return true;
        }
        return false;
    }

    void WalkLayer(int16_t staff, int16_t layer, int last) {
        const std::vector<Place> places = LayerEntries(staff, layer, last);
        const DOCOPTIONBLOCK& o = GetDocOptions();
        for (size_t i = 0; i < places.size(); ++i) {
            if (checkOnly && foundExtension && foundHyphen)
                return;
            for (int t = 0; t < 3; ++t) {
                const int16_t tag = olderTags ? kOlderUpdaterTags[t] : kUpdaterTags[t];
                for (TLyricInfo& info : AssignmentsOf(places[i].entry, tag)) {
                    const int16_t number = AssignmentLyricNumber(info.assign);
                    const int16_t syllable = AssignmentSyllable(info.assign);
                    if (syllable < 1 || syllable > SyllableCount(tag, number))
                        continue;
                    const SyllTrack* track = Track(tag, number, syllable);
                    const bool hyphenAfter = track && track->hyphenAfter;
                    info.underscoreAfter = track && track->underscoreAfter;
                    const SmartShapeLyricPos start{staff, places[i].measure, places[i].entry, number, tag, 0};
                    if (hyphenAfter && (checkOnly || (hyphens && o.smartHyphens)))
                        info.placed = PlaceHyphen(places, i, start, info.assign.vertOff());
                    else if (!hyphenAfter && !(track && track->leadingNoBreakSpace) &&
                             (checkOnly || (extensions && o.smartWordExtensions)) &&
                             (!o.underscoreExtensionsOnly || info.underscoreAfter))
                        info.placed = PlaceExtension(places, i, start, info, syllable);
                }
            }
        }
    }

    // The line of a lyric on the staff in the system of the measure.
    static int32_t LineOf(int16_t tag, int16_t staff, int16_t measure, int16_t number) {
        return LyricLineOffset(tag, StaffSystemSpec::FindSystemOfMeasure(measure), staff, number);
    }

    // The entry's syllable of another kind standing on the same line at the same height as the hyphen's start
    // (the end of a word shared between kinds); its place goes to end.
    bool OtherKindOnLine(const Place& place, const SmartShapeLyricPos& start, int32_t line, int16_t vert,
                         SmartShapeLyricPos& end) {
        for (int t = 0; t < 3; ++t) {
            const int16_t tag = olderTags ? kOlderUpdaterTags[t] : kUpdaterTags[t];
            if (tag == start.lyricTag)
                continue;
            for (const TLyricInfo& info : AssignmentsOf(place.entry, tag)) {
                const int16_t number = AssignmentLyricNumber(info.assign);
                if (info.assign.vertOff() != vert || LineOf(tag, start.staff, place.measure, number) != line)
                    continue;
                end = SmartShapeLyricPos{start.staff, place.measure, place.entry, number, tag, 0};
                return true;
            }
        }
        return false;
    }

    bool PlaceHyphen(const std::vector<Place>& places, size_t i, const SmartShapeLyricPos& start, int16_t vert) {
        const int32_t line = LineOf(start.lyricTag, start.staff, places[i].measure, start.lyricNumber);
        for (size_t j = i + 1; j < places.size(); ++j) {
            SmartShapeLyricPos end{start.staff,       places[j].measure, places[j].entry,
                                   start.lyricNumber, start.lyricTag,    0};
            if (!CarriesLyric(places[j].entry, start.lyricTag, start.lyricNumber, false) &&
                !OtherKindOnLine(places[j], start, line, vert, end))
                continue;
            foundHyphen = true;
            if (checkOnly)
                return true;
            if (!Match(KeyOf(SmartShapeType::LyricHyphen, start, end)) && SmartShape::CreateHyphen(start, end) > 0)
                changed = true;
            return true;
        }
        return false;
    }

    // The last entry before the next syllable of the lyric, before a rest, or the document's last entry or the last
    // of a measure closing with a backward repeat (even a grace note); other grace notes never end an extension.
    static bool IsExtensionEnd(const std::vector<Place>& places, size_t j) {
        return !places[j].grace || j + 1 == places.size() || places[j].closesRepeat;
    }

    bool PlaceExtension(const std::vector<Place>& places, size_t i, const SmartShapeLyricPos& start,
                        const TLyricInfo& info, int16_t syllable) {
        size_t endAt = i;
        // A syllable on the last note before a backward repeat keeps its extension on that note.
        for (size_t j = i + 1; !places[i].closesRepeat && j < places.size(); ++j) {
            if (CarriesLyric(places[j].entry, start.lyricTag, start.lyricNumber, true))
                break;
            if (places[j].rest)
                break;
            if (IsExtensionEnd(places, j))
                endAt = j;
            if (places[j].closesRepeat)
                break;
        }
        foundExtension = true;
        if (checkOnly)
            return true;
        if (std::any_of(detached.begin(), detached.end(), [&](const LyricSmartShapeRec& r) {
                return r.start.entry == start.entry && r.start.lyricNumber == start.lyricNumber;
            }))
            return true;
        const bool underscore = info.underscoreAfter;
        const bool oneEntry = endAt == i;
        SmartShapeLyricPos end{start.staff, places[endAt].measure, places[endAt].entry, 0, 0, 0};
        if (oneEntry)
            end = underscore ? start : SmartShapeLyricPos{start.staff,    start.measure,
                                                          start.entry,    kOneEntryExtensionMark,
                                                          start.lyricTag, 0};
        if (!Match(KeyOf(SmartShapeType::WordExtension, start, end))) {
            const int16_t id = oneEntry ? SmartShape::CreateWordExtensionToSyllable(start, end, 0)
                                        : SmartShape::CreateWordExtension(start, end, 0);
            changed = id > 0 || changed;
        }
        // The syllable carries an extension without an adjustment of its end; one that ends on its own entry (no
        // underscore after it) carries none, also when an earlier extension of it ran further.
        const bool carries = !oneEntry || underscore;
        if (carries)
            extended.insert({start.entry, start.lyricTag, start.lyricNumber});
        SetExtensionFlag(start, syllable, carries);
        return true;
    }

    static void SetExtensionFlag(const SmartShapeLyricPos& start, int16_t syllable, bool carries) {
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(start.lyricTag, start.entry, k, a, nullptr); ++k) {
            if (AssignmentLyricNumber(a) != start.lyricNumber || AssignmentSyllable(a) != syllable)
                continue;
            const int16_t want =
                carries
                    ? (a.words[kWordExtensionWord] == 0 ? kWordExtensionWithoutAdjustment : a.words[kWordExtensionWord])
                    : (a.words[kWordExtensionWord] == kWordExtensionWithoutAdjustment ? int16_t{0}
                                                                                      : a.words[kWordExtensionWord]);
            if (want != a.words[kWordExtensionWord]) {
                a.words[kWordExtensionWord] = want;
                SaveLyricAssignment(start.lyricTag, start.entry, k, a);
            }
        }
    }

    // The extension of the start anchor's lyric on its entry is gone.
    static void ClearExtensionFlag(const SmartShapeLyricPos& start) {
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(start.lyricTag, start.entry, k, a, nullptr); ++k)
            if (AssignmentLyricNumber(a) == start.lyricNumber && a.words[kWordExtensionWord] != 0) {
                a.words[kWordExtensionWord] = 0;
                SaveLyricAssignment(start.lyricTag, start.entry, k, a);
            }
    }

    // The first unmatched shape of the key is matched and kept.
    bool Match(const ShapeKey& key) {
        auto it = std::lower_bound(shapes.begin(), shapes.end(), key,
                                   [](const LyricSmartShapeRec& r, const ShapeKey& k) { return KeyOf(r) < k; });
        for (; it != shapes.end() && KeyOf(*it) == key; ++it)
            if (!it->matched) {
                it->matched = true;
                return true;
            }
        return false;
    }

    bool extensions, hyphens;
    int16_t staffFilter;
    bool checkOnly, olderTags;
    std::vector<LyricSmartShapeRec> shapes;
    // Word extensions without a lyric at their start, which no run deletes or makes again.
    std::vector<LyricSmartShapeRec> detached;
    std::vector<SyllTrack> syllables;
    std::map<std::pair<int16_t, int16_t>, int16_t> syllableCounts;
    // The syllables (entry, tag, number) that this run gave an extension.
    std::set<std::tuple<int32_t, int16_t, int16_t>> extended;
};

bool AnyLyricAssignment() {
    return std::any_of(std::begin(kUpdaterTags), std::end(kUpdaterTags),
                       [](int16_t tag) { return HasAnyLyricAssignment(tag); });
}

// The whole update of the shapes of the staff (0: every staff).
bool RunUpdate(bool extensions, bool hyphens, int16_t staff) {
    if (!extensions && !hyphens)
        return false;
    const auto part = static_cast<uint16_t>(GetCurrentPartId());
    if (part != 0)
        SetCurrentPart(0, false);
    LyricSmartShapeUpdater walk(extensions, hyphens, staff, false, false);
    walk.CollectShapes();
    if (!AnyLyricAssignment()) {
        const bool deleted = walk.DeleteUnmatched();
        if (part != 0)
            SetCurrentPart(part, false);
        return deleted;
    }
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if ((o.smartWordExtensions && extensions) || (o.smartHyphens && hyphens))
        walk.Run();
    const bool deleted = walk.DeleteUnmatched();
    if (part != 0)
        SetCurrentPart(part, false);
    return walk.changed || deleted;
}

// A local update: the staff's shapes re-made while the drawing knows they are being rebuilt.
bool RunLocalUpdate(int16_t staff) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if ((!o.smartWordExtensions && !o.smartHyphens) || !AnyLyricAssignment())
        return false;
    lyricShapesRebuilding = true;
    const bool changed = RunUpdate(true, true, staff);
    lyricShapesRebuilding = false;
    return changed;
}

} // namespace

bool GetLyricAutoUpdate() {
    return lyricAutoUpdate;
}

void SetLyricAutoUpdate(bool on) {
    lyricAutoUpdate = on;
}

bool UpdateLyricsAfterEdit(bool extensions, bool hyphens, int16_t staff, bool force) {
    if (!force && !lyricAutoUpdate)
        return false;
    return RunUpdate(extensions, hyphens, staff);
}

void CheckLyricShapes(bool& extensions, bool& hyphens, bool olderTags) {
    LyricSmartShapeUpdater walk(false, false, 0, true, olderTags);
    walk.Run();
    extensions = walk.foundExtension;
    hyphens = walk.foundHyphen;
}

bool ReplaceShapesAroundEntry(int16_t staff, int16_t, int32_t, int16_t, int16_t) {
    return RunLocalUpdate(staff);
}

bool ReplaceShapesAfterEntry(int16_t staff, int16_t, int32_t entry, int16_t tag, int16_t number, bool onlyWithSyllable,
                             bool) {
    if (onlyWithSyllable && FindLyricAssignment(tag, entry, number) < 0)
        return false;
    return RunLocalUpdate(staff);
}

bool ReplaceWordExtension(int16_t shapeId) {
    SmartShape shape;
    if (!shape.Load(shapeId) || shape.shapeType != SmartShapeType::WordExtension)
        return false;
    return RunLocalUpdate(shape.startTerm.staff);
}

bool DeleteWordExtensionFrom(int32_t entry, int16_t tag, int16_t number) {
    for (int i = 0, n = CountEntryMarks(entry); i < n; ++i) {
        SmartShape shape;
        const int16_t id = LoadEntryMark(entry, i);
        if (shape.Load(id) && shape.shapeType == SmartShapeType::WordExtension && shape.startTerm.entryOrPos == entry &&
            shape.startLyricTag == tag && shape.startLyricNumber == number)
            return SmartShape::Delete(id);
    }
    return false;
}

bool AreLyricShapesRebuilding() {
    return lyricShapesRebuilding;
}

void ReadLyricOptionFlags2004() {
    bool extensions = false, hyphens = false;
    CheckLyricShapes(extensions, hyphens, true);
    // The flags are word 5 of the two lyric option records.
    constexpr int kLyricFlagWord = 5;
    const auto set = [](int16_t tag, bool on) {
        int16_t words[6] = {};
        LoadOptionIncident(tag, 0, words);
        words[kLyricFlagWord] = on ? 1 : 0;
        SaveOptionIncident(tag, 0, words);
    };
    set(OtherTag::OptionBlock34, !extensions);
    set(OtherTag::OptionBlock35, !hyphens);
}
