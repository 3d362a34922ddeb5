#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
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

// What ends a syllable of a lyric text, by its number from 1.
using SyllableEnds = std::vector<SyllableEnd>;

SyllableEnds ReadSyllableEnds(int16_t textTag, int16_t number) {
    SyllableEnds ends(1);
    TextScratch* slot = GetLyricSyllable(textTag, number, 1);
    if (!slot)
        return ends;
    TextStyle style = slot->style;
    int32_t counter = 0;
    for (const WCHAR* p = slot->syllable; *p;) {
        SyllableEnd end;
        p = NextSyllable(p, &style, false, counter, &end);
        ends.push_back(end);
    }
    ReleaseTextScratch(slot);
    return ends;
}

// A lyric shape as the comparison sees it: its type and both anchors.
using ShapeKey =
    std::tuple<int16_t, int16_t, int16_t, int32_t, int16_t, int16_t, int16_t, int16_t, int32_t, int16_t, int16_t>;

ShapeKey KeyOf(int16_t type, const SmartShapeLyricPos& a, const SmartShapeLyricPos& b) {
    return ShapeKey{type,    a.staff,   a.measure, a.entry,       a.lyricNumber, a.lyricTag,
                    b.staff, b.measure, b.entry,   b.lyricNumber, b.lyricTag};
}

// The record is packed: its fields are copied before they are bound.
ShapeKey KeyOfShape(const SmartShape& s) {
    const int32_t startEntry = s.startTerm.entryOrPos, endEntry = s.endTerm.entryOrPos;
    return ShapeKey{int16_t{s.shapeType},
                    int16_t{s.startTerm.staff},
                    int16_t{s.startTerm.measure},
                    startEntry,
                    int16_t{s.startLyricNumber},
                    int16_t{s.startLyricTag},
                    int16_t{s.endTerm.staff},
                    int16_t{s.endTerm.measure},
                    endEntry,
                    int16_t{s.endLyricNumber},
                    int16_t{s.endLyricTag}};
}

// One walk of the updater over the entries of the document.
class LyricWalk {
public:
    LyricWalk(bool extensions, bool hyphens, int16_t staffFilter, bool checkOnly, bool olderTags)
        : extensions(extensions), hyphens(hyphens), staffFilter(staffFilter), checkOnly(checkOnly),
          olderTags(olderTags) {}

    // Lists the existing lyric shapes (of the filtered staff) of the kinds asked for.
    void CollectShapes() {
        for (int16_t id = 0; SmartShape::GetNextId(id);) {
            SmartShape s;
            if (!s.Load(id) || !s.IsLyricType() || (staffFilter != 0 && s.startTerm.staff != staffFilter))
                continue;
            const bool hyphen = s.shapeType == SmartShapeType::LyricHyphen;
            if ((hyphen && !hyphens) || (!hyphen && !extensions))
                continue;
            existing.emplace(KeyOfShape(s), id);
        }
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

    // Unmatched shapes of the kinds asked for go.
    bool DeleteUnmatched() {
        bool deleted = false;
        for (const auto& [key, id] : existing)
            if (!matched.count(id))
                deleted = SmartShape::Delete(id) || deleted;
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
    };

    const SyllableEnds& Ends(int16_t tag, int16_t number) {
        const auto key = std::make_pair(tag, number);
        auto it = ends.find(key);
        if (it == ends.end())
            it = ends.emplace(key, ReadSyllableEnds(LyricTextTagOf(tag), number)).first;
        return it->second;
    }

    // The entries of the staff's layer through the document, in chain order with their measures.
    std::vector<Place> LayerEntries(int16_t staff, int16_t layer, int last) {
        std::vector<Place> places;
        for (int m = 1; m <= last; ++m) {
            TGRAF frame;
            if (frame.LoadFrame(staff, static_cast<int16_t>(m), layer) == 0)
                continue;
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
                const TENTRY& e = *frame.GetEntry(i);
                places.push_back(Place{static_cast<int16_t>(m), e.entnum, !e.IsNote(), e.IsGrace()});
            }
        }
        return places;
    }

    struct Syllable {
        int16_t number;
        int16_t syllable;
    };
    std::vector<Syllable> SyllablesOf(int32_t entry, int16_t tag) {
        std::vector<Syllable> out;
        LyricAssignment a;
        for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k)
            out.push_back(Syllable{AssignmentLyricNumber(a), AssignmentSyllable(a)});
        return out;
    }
    bool CarriesLyric(int32_t entry, int16_t tag, int16_t number) {
        for (const Syllable& s : SyllablesOf(entry, tag))
            if (s.number == number)
                return true;
        return false;
    }

    void WalkLayer(int16_t staff, int16_t layer, int last) {
        const std::vector<Place> places = LayerEntries(staff, layer, last);
        for (size_t i = 0; i < places.size(); ++i) {
            if (checkOnly && foundExtension && foundHyphen)
                return;
            for (int t = 0; t < 3; ++t) {
                const int16_t tag = olderTags ? kOlderUpdaterTags[t] : kUpdaterTags[t];
                for (const Syllable& s : SyllablesOf(places[i].entry, tag)) {
                    const SyllableEnds& textEnds = Ends(tag, s.number);
                    if (s.syllable < 1 || static_cast<size_t>(s.syllable) >= textEnds.size())
                        continue;
                    const SyllableEnd& end = textEnds[static_cast<size_t>(s.syllable)];
                    const SmartShapeLyricPos start{staff, places[i].measure, places[i].entry, s.number, tag, 0};
                    if (end.hyphen && (checkOnly || (hyphens && GetDocOptions().smartHyphens)))
                        PlaceHyphen(places, i, start);
                    else if (!end.hyphen && !end.startsWithNoBreakSpace &&
                             (checkOnly || (extensions && GetDocOptions().smartWordExtensions)) &&
                             (!GetDocOptions().wordExtensionRestrict || end.underscore))
                        PlaceExtension(places, i, start, end.underscore, s.syllable);
                }
            }
        }
    }

    void PlaceHyphen(const std::vector<Place>& places, size_t i, const SmartShapeLyricPos& start) {
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (!CarriesLyric(places[j].entry, start.lyricTag, start.lyricNumber))
                continue;
            foundHyphen = true;
            if (checkOnly)
                return;
            const SmartShapeLyricPos end{start.staff,       places[j].measure, places[j].entry,
                                         start.lyricNumber, start.lyricTag,    0};
            if (!Match(KeyOf(SmartShapeType::LyricHyphen, start, end)) && SmartShape::CreateHyphen(start, end) > 0)
                changed = true;
            return;
        }
    }

    void PlaceExtension(const std::vector<Place>& places, size_t i, const SmartShapeLyricPos& start, bool underscore,
                        int16_t syllable) {
        size_t endAt = i;
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (CarriesLyric(places[j].entry, start.lyricTag, start.lyricNumber))
                break;
            if (places[j].rest)
                break;
            if (!places[j].grace)
                endAt = j;
        }
        foundExtension = true;
        if (checkOnly)
            return;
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
        LyricAssignment a;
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

    bool Match(const ShapeKey& key) {
        const auto it = existing.find(key);
        if (it == existing.end())
            return false;
        matched.insert(it->second);
        return true;
    }

    bool extensions, hyphens;
    int16_t staffFilter;
    bool checkOnly, olderTags;
    std::multimap<ShapeKey, int16_t> existing;
    std::set<int16_t> matched;
    std::map<std::pair<int16_t, int16_t>, SyllableEnds> ends;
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
    LyricWalk walk(extensions, hyphens, staff, false, false);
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
    LyricWalk walk(false, false, 0, true, olderTags);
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
