#include "RandomEdits.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "support/CleanState.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <type_traits>

namespace {

constexpr int16_t kOtherTags[] = {OtherTag::ExpressionOrder, OtherTag::BeatChart,
                                  OtherTag::MeasureExpression}; // shared, unshared, partially shared
constexpr int16_t kDetailTags[] = {DetailTag::BeamStartList, DetailTag::SmartShapeCenter,
                                   DetailTag::ArticAssign}; // shared, unshared, partially shared
constexpr int16_t kPartialOther = OtherTag::MeasureExpression;
constexpr int16_t kPartialDetail = DetailTag::ArticAssign;
// A program text tag and a stored tag beyond the program's.
constexpr uint16_t kTextTags[] = {TextTag::Block, kLastTextTag + 1};
constexpr int32_t kEditCaption = 4100;

enum Family : uint8_t { kOthers, kDetails, kEntries, kTexts, kMeasures, kControl };

// What a step of a kind uses besides its tag and cmper (pair).
enum Uses : uint8_t {
    kInci = 1,
    kCount = 2,
    kTo = 4,
    kValue = 8,
    kMask = 16,
    kNumber = 32,
    // A part's own list: the partially shared tag in part 1 or 2.
    kPartOwn = 64,
};

struct KindInfo {
    const char* name;
    Family family;
    uint8_t uses;
    // How often the kind comes up among the others.
    int weight;
};

constexpr KindInfo kKinds[] = {
    {"SaveOtherInci", kOthers, kInci | kValue, 9},
    {"SaveOtherIncis", kOthers, kInci | kCount | kValue, 2},
    {"InsertOtherInci", kOthers, kInci | kValue, 5},
    {"DeleteOtherIncis", kOthers, kInci | kCount, 5},
    {"SaveOtherInciMask", kOthers, kInci | kMask | kPartOwn, 4},
    {"InsertOtherInciMask", kOthers, kInci | kMask | kPartOwn, 1},
    {"SaveOtherString", kOthers, kInci | kValue, 1},
    {"CopyOtherCmper", kOthers, kTo, 2},
    {"MoveOtherCmper", kOthers, kTo, 2},
    {"CopyOtherInci", kOthers, kInci | kTo, 2},
    {"MoveOtherInci", kOthers, kInci | kTo, 2},
    {"DeleteOtherRecords", kOthers, 0, 1},
    {"SaveDetailInci", kDetails, kInci | kValue, 8},
    {"InsertDetailIncis", kDetails, kInci | kCount | kValue, 4},
    {"DeleteDetailIncis", kDetails, kInci | kCount, 4},
    {"SaveMaskInci", kDetails, kInci | kMask | kPartOwn, 3},
    {"SetLinkMask", kDetails, kInci | kMask | kPartOwn, 1},
    {"CopyDetailAppend", kDetails, kTo, 2},
    {"CopyDetailReplace", kDetails, kTo, 2},
    {"MoveDetailAppend", kDetails, kTo, 2},
    {"MoveDetailReplace", kDetails, kTo, 2},
    {"CopyDetailInci", kDetails, kInci | kTo, 2},
    {"MoveDetailInci", kDetails, kInci | kTo, 2},
    {"DeleteAllDetailsOfCmp1", kDetails, 0, 1},
    {"SaveEntry", kEntries, kNumber | kValue, 4},
    {"CreateEntry", kEntries, 0, 2},
    {"DeleteEntry", kEntries, kNumber, 2},
    {"SaveTextZ", kTexts, kNumber | kValue, 3},
    {"AddText", kTexts, kValue, 2},
    {"AppendTextBytes", kTexts, kNumber | kValue, 2},
    {"DuplicateText", kTexts, kNumber, 1},
    {"DeleteText", kTexts, kNumber, 2},
    {"SaveMeasure", kMeasures, kNumber | kValue, 3},
    {"AppendMeasure", kMeasures, kValue, 2},
    {"InsertMeasure", kMeasures, kNumber | kValue, 2},
    {"DeleteMeasure", kMeasures, kNumber, 2},
    {"CopyMeasure", kMeasures, kNumber | kTo, 1},
    {"StartEditTransaction", kControl, 0, 7},
    {"EndEditTransaction", kControl, 0, 7},
    {"CancelEditTransaction", kControl, 0, 3},
    {"Undo", kControl, 0, 9},
    {"Redo", kControl, 0, 6},
};
static_assert(std::size(kKinds) == EditStep::kKindCount);

const KindInfo& Info(EditStep::Kind kind) {
    return kKinds[kind];
}

// Three incidents seeded by a value; 0 gives zeros.
template <int Words> std::array<int16_t, 3 * Words> RandomIncidents(int16_t value) {
    std::array<int16_t, 3 * Words> v{};
    for (int w = 0; value != 0 && w < 3 * Words; ++w)
        v[w] = static_cast<int16_t>(value * (w + 1) + (w % Words == 2 ? 0x5500 : 0));
    return v;
}

// Masks: none, all, and two halves of the words.
template <int Words> std::array<int16_t, Words> Mask(int16_t value) {
    std::array<int16_t, Words> m{};
    for (int w = 0; w < Words; ++w) {
        switch (value % 4) {
        case 1:
            m[w] = -1;
            break;
        case 2:
            m[w] = (w / 2) % 2 == 0 ? -1 : 0;
            break;
        case 3:
            m[w] = (w / 2) % 2 == 0 ? 0 : 0x00FF;
            break;
        default:
            break;
        }
    }
    return m;
}

ENTRYREC EntryRecord(int32_t number, int16_t value) {
    ENTRYREC r{};
    r.number = number;
    if (value == 0)
        return r;
    r.flags = kEntryValidFlag | (value % 3 == 0 ? kEntryPlaybackFlag : 0);
    r.wordA = value;
    r.wordC = static_cast<int16_t>(-value);
    r.count = static_cast<int16_t>(value % 4);
    for (int k = 0; k < r.count; ++k) {
        r.notes[k].words[0] = static_cast<uint16_t>(value + k);
        r.notes[k].words[2] = 0x8000;
    }
    return r;
}

std::array<unsigned char, kMeasureSpecSize> MeasureRecord(int16_t value) {
    std::array<unsigned char, kMeasureSpecSize> r{};
    for (int i = 0; value != 0 && i < kMeasureSpecSize; ++i)
        r[i] = static_cast<unsigned char>(value * 7 + i);
    return r;
}

// Five characters per value, so that a string fills one incident or several.
std::string TextOf(int16_t value) {
    return std::string(static_cast<size_t>(5 * value), static_cast<char>('a' + value));
}

class Random {
public:
    explicit Random(uint32_t seed) : engine(seed) {}
    int Below(int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }

private:
    std::mt19937 engine;
};

EditStep::Kind PickKind(Random& rnd) {
    int total = 0;
    for (const KindInfo& k : kKinds)
        total += k.weight;
    int pick = rnd.Below(total);
    int kind = 0;
    while (pick >= kKinds[kind].weight)
        pick -= kKinds[kind++].weight;
    return static_cast<EditStep::Kind>(kind);
}

// A step with the fields its kind uses; the others stay 0, so that a printed step shows all it does.
EditStep MakeStep(Random& rnd) {
    EditStep s;
    s.kind = PickKind(rnd);
    const KindInfo& info = Info(s.kind);
    if (info.family == kControl) {
        s.keep = s.kind == EditStep::kEndEdit && rnd.Below(4) == 0;
        return s;
    }
    // The score half of the time, parts 1 and 2 the rest.
    int p = rnd.Below(4);
    s.part = static_cast<uint16_t>(p < 2 ? 0 : p - 1);
    switch (info.family) {
    case kOthers:
        s.tag = kOtherTags[rnd.Below(3)];
        s.cmper1 = static_cast<uint16_t>(rnd.Between(s.kind == EditStep::kDeleteOtherRecords ? 0 : 1, 4));
        break;
    case kDetails:
        s.tag = kDetailTags[rnd.Below(3)];
        s.cmper1 = static_cast<uint16_t>(rnd.Below(2));
        s.cmper2 = static_cast<uint16_t>(rnd.Between(1, 2));
        break;
    case kTexts:
        s.tag = static_cast<int16_t>(kTextTags[rnd.Below(2)]);
        break;
    default:
        break;
    }
    if (info.uses & kPartOwn) {
        s.tag = info.family == kOthers ? kPartialOther : kPartialDetail;
        s.part = static_cast<uint16_t>(rnd.Between(1, 2));
    }
    if (info.uses & kNumber)
        s.cmper1 = static_cast<uint16_t>(rnd.Between(1, 4));
    if (info.uses & kTo) {
        // Another cmper (the pair's second) than the source's.
        uint16_t from = info.family == kDetails ? s.cmper2 : s.cmper1;
        s.to = static_cast<uint16_t>(rnd.Between(1, 3));
        if (s.to >= from)
            ++s.to;
    }
    if (info.uses & kInci)
        s.inci = static_cast<int16_t>(rnd.Between(s.kind == EditStep::kInsertOther ? -1 : 0, 4));
    if (info.uses & kCount) {
        // Deletes also run to the end of the record.
        static constexpr int16_t kDeleteCounts[] = {1, 2, 0x7fff};
        bool remove = s.kind == EditStep::kDeleteOthers || s.kind == EditStep::kDeleteDetails;
        s.count = remove ? kDeleteCounts[rnd.Below(3)] : static_cast<int16_t>(rnd.Between(1, 3));
    }
    if (info.uses & (kValue | kMask))
        s.value = static_cast<int16_t>(rnd.Below(6));
    return s;
}

UndoTransactionList& UndoList() {
    return eDocList::GetCurrentDocRec(true)->undoList;
}

// Appends the bytes as 16-bit little-endian words in hex (a last odd byte as two digits).
void AppendHex(std::string& out, const void* bytes, int n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < n; i += 2) {
        out += ' ';
        if (i + 1 < n) {
            out += kDigits[p[i + 1] >> 4];
            out += kDigits[p[i + 1] & 15];
        }
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
}

void AddList(std::string& out, int tag, uint32_t key, int part, const char* list, const SCVLIST<unsigned char>& bytes) {
    if (bytes.GetSize() == 0)
        return;
    char name[64];
    std::snprintf(name, sizeof name, "%d %u part %d %s:", tag, key, part, list);
    out += name;
    AppendHex(out, bytes.GetPointer(0), bytes.GetSize());
    out += '\n';
}

// Every non-empty list of a map-based manager, by cmper (pair) and part.
template <typename Manager> void AddRecords(std::string& out, int tag, const Manager& manager) {
    manager.Map().ForEach([&](uint32_t cmper, const typename Manager::Unit& unit) {
        using Unit = typename Manager::Unit;
        if constexpr (std::is_same_v<Unit, OtherInciList> || std::is_same_v<Unit, DetailInciList>) {
            AddList(out, tag, cmper, 0, "values", unit);
        } else if constexpr (std::is_same_v<Unit, OtherUnsharedList> || std::is_same_v<Unit, DetailUnsharedList>) {
            for (int p = 0; p < unit.GetSize(); ++p)
                AddList(out, tag, cmper, p, "values", *unit.Part(p));
        } else {
            for (int p = 0; p < unit.GetSize(); ++p) {
                AddList(out, tag, cmper, p, "values", unit.PairOf(p)->values);
                AddList(out, tag, cmper, p, "masks", unit.PairOf(p)->masks);
            }
        }
    });
}

template <template <int> class Manager, typename Base> void AddManager(std::string& out, int tag, const Base* manager) {
    if (!manager || !manager->HasRecords())
        return;
    switch (manager->GetSharing()) {
    case kSharingShared:
        return AddRecords(out, tag, static_cast<const Manager<kSharingShared>&>(*manager));
    case kSharingUnshared:
        return AddRecords(out, tag, static_cast<const Manager<kSharingUnshared>&>(*manager));
    case kSharingPartial:
        return AddRecords(out, tag, static_cast<const Manager<kSharingPartial>&>(*manager));
    }
}

void AddMeasures(std::string& out, const MeasSpecListMgr& measures) {
    for (int m = 1; m <= measures.GetMeasureCount(); ++m) {
        const MeasureInfo& info = *measures.GetMeasurePointer(m);
        out += "measure " + std::to_string(m) + ":";
        AppendHex(out, info.data, kMeasureSpecSize);
        // Entry 0 stands for the score, which keeps its fields in the record: it is never read.
        for (int q = 1; q < info.parts.GetSize(); ++q) {
            out += " | part " + std::to_string(q) + ":";
            AppendHex(out, info.parts.GetPointer(q), kMeasSpecPartSize);
        }
        out += '\n';
    }
}

} // namespace

void DumpDocumentStores(std::string& out) {
    out.clear();
    const eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc)
        return;
    for (int tag = 1; tag < doc->otherTags.GetSize(); ++tag) {
        const OtherTagRecord* r = doc->otherTags.Find(static_cast<int16_t>(tag));
        if (r && r->MeasureSpecs())
            AddMeasures(out, *r->MeasureSpecs());
        else if (r)
            AddManager<OtherCmperMapMgr>(out, tag, r->Manager());
    }
    for (int k = 0; k < doc->detailTags.GetSize(); ++k) {
        auto tag = static_cast<int16_t>(kDetailTagBase + k);
        AddManager<DetailCmperMapMgr>(out, tag, doc->detailTags.GetManager(tag));
    }
    for (int32_t n = doc->entries.Next(0); n != 0; n = doc->entries.Next(n)) {
        ENTRYREC r{};
        doc->entries.Find(n)->ToRecord(n, r);
        out += "entry " + std::to_string(n) + ":";
        AppendHex(out, &r, sizeof r);
        out += '\n';
    }
    for (int k = 0; k < doc->texts.GetSize(); ++k) {
        const TextTagRecord& tag = *doc->texts.GetPointer(k);
        for (int i = 0; i < tag.numbers.GetSize(); ++i) {
            const TextNumberRecord& t = *tag.numbers.GetPointer(i);
            out += "text " + std::to_string(tag.tag) + " " + std::to_string(t.number) + ": " + t.text.GetText() + "\n";
        }
    }
}

std::string DumpDocumentStores() {
    std::string out;
    DumpDocumentStores(out);
    return out;
}

namespace {

// Applies one change of a store for the step's part.
void ApplyChange(const EditStep& s) {
    SetCurrentPart(s.part, false);
    auto other = RandomIncidents<6>(s.value);
    auto detail = RandomIncidents<5>(s.value);
    uint16_t c1 = s.cmper1, c2 = s.cmper2;
    auto* partialOther = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartialOther));
    auto* partialDetail = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kPartialDetail));
    eOtherKey otherKey(s.tag, c1, static_cast<int16_t>(s.part), s.inci);
    eDetailKey detailKey(s.tag, c1, c2, static_cast<int16_t>(s.part), s.inci);
    std::string text = TextOf(s.value);
    MeasSpecListMgr* measures = GetMeasSpecListMgr();
    auto measure = MeasureRecord(s.value);
    switch (s.kind) {
    case EditStep::kSaveOther:
        SaveOtherInci(s.tag, c1, s.inci, other.data());
        break;
    case EditStep::kSaveOthers:
        SaveOtherIncis(s.tag, c1, s.inci, s.count, other.data());
        break;
    case EditStep::kInsertOther:
        InsertOtherInci(s.tag, c1, s.inci, other.data());
        break;
    case EditStep::kDeleteOthers:
        DeleteOtherIncis(s.tag, c1, s.inci, s.count);
        break;
    case EditStep::kSaveOtherMask:
        partialOther->SaveOtherInciMask(otherKey, Mask<6>(s.value).data(), partialOther->GetUndoTarget());
        break;
    case EditStep::kInsertOtherMask:
        partialOther->InsertOtherInciMask(otherKey, Mask<6>(s.value).data(), partialOther->GetUndoTarget());
        break;
    case EditStep::kSaveOtherString:
        SaveOtherString(s.tag, c1, s.inci, text.c_str());
        break;
    case EditStep::kCopyOtherCmper:
        CopyOtherCmper(s.tag, c1, s.to);
        break;
    case EditStep::kMoveOtherCmper:
        MoveOtherCmper(s.tag, c1, s.to);
        break;
    case EditStep::kCopyOtherInci:
        CopyOtherInci(s.tag, c1, s.inci, s.to);
        break;
    case EditStep::kMoveOtherInci:
        MoveOtherInci(s.tag, c1, s.inci, s.to);
        break;
    case EditStep::kDeleteOtherRecords:
        DeleteOtherRecords(s.tag, c1);
        break;
    case EditStep::kSaveDetail:
        SaveDetailInci(s.tag, c1, c2, s.inci, detail.data());
        break;
    case EditStep::kInsertDetails:
        InsertDetailIncis(s.tag, c1, c2, s.inci, s.count, detail.data());
        break;
    case EditStep::kDeleteDetails:
        DeleteDetailIncis(s.tag, c1, c2, s.inci, s.count);
        break;
    case EditStep::kSaveDetailMask:
        partialDetail->SaveMaskInci(detailKey, Mask<5>(s.value).data(), partialDetail->GetUndoTarget());
        break;
    case EditStep::kLinkDetailMask:
        // Words whose selector is all ones keep their mask.
        partialDetail->SetLinkMask(detailKey, Mask<5>(s.value).data(), Mask<5>(s.value + 2).data(),
                                   partialDetail->GetUndoTarget());
        break;
    case EditStep::kCopyDetailAppend:
        CopyDetailAppend(s.tag, c1, c2, c1, s.to);
        break;
    case EditStep::kCopyDetailReplace:
        CopyDetailReplace(s.tag, c1, c2, c1, s.to);
        break;
    case EditStep::kMoveDetailAppend:
        MoveDetailAppend(s.tag, c1, c2, c1, s.to);
        break;
    case EditStep::kMoveDetailReplace:
        MoveDetailReplace(s.tag, c1, c2, c1, s.to);
        break;
    case EditStep::kCopyDetailInci:
        CopyDetailInci(s.tag, c1, c2, s.inci, c1, s.to);
        break;
    case EditStep::kMoveDetailInci:
        MoveDetailInci(s.tag, c1, c2, s.inci, c1, s.to);
        break;
    case EditStep::kDeleteDetailsOfCmper1:
        DeleteAllDetailsOfCmp1(s.tag, c1);
        break;
    case EditStep::kSaveEntry:
        SaveEntry(EntryRecord(c1, s.value));
        break;
    case EditStep::kCreateEntry:
        CreateEntry();
        break;
    case EditStep::kDeleteEntry:
        DeleteEntry(c1);
        break;
    case EditStep::kSaveText:
        SaveTextZ(static_cast<uint16_t>(s.tag), c1, text.c_str());
        break;
    case EditStep::kAddText:
        AddText(text.c_str(), static_cast<uint16_t>(s.tag));
        break;
    case EditStep::kAppendText:
        AppendTextBytes(static_cast<uint16_t>(s.tag), c1, text.c_str(), static_cast<int>(text.size()));
        break;
    case EditStep::kDuplicateText:
        DuplicateText(static_cast<uint16_t>(s.tag), c1);
        break;
    case EditStep::kDeleteText:
        DeleteText(static_cast<uint16_t>(s.tag), c1);
        break;
    case EditStep::kSaveMeasure:
        measures->SaveMeasure(c1, measure.data(), true);
        break;
    case EditStep::kAppendMeasure:
        measures->AppendMeasure(measure.data(), true);
        break;
    case EditStep::kInsertMeasure:
        measures->InsertMeasure(c1, s.value ? measure.data() : nullptr, true);
        break;
    case EditStep::kDeleteMeasure:
        measures->DeleteMeasure(c1, true);
        break;
    case EditStep::kCopyMeasure:
        measures->CopyMeasure(c1, s.to, true);
        break;
    default:
        break;
    }
}

// The first line where two dumps differ, both ways.
std::string FirstDifference(const std::string& want, const std::string& have) {
    size_t i = 0;
    while (i < want.size() && i < have.size() && want[i] == have[i])
        ++i;
    auto line = [&](const std::string& s) {
        size_t from = s.rfind('\n', i == 0 ? 0 : i - 1);
        from = from == std::string::npos || i == 0 ? 0 : from + 1;
        size_t to = s.find('\n', from);
        return from >= s.size() ? std::string("(end)") : s.substr(from, to - from);
    };
    return "want \"" + line(want) + "\", have \"" + line(have) + "\"";
}

// Keeps the dump of every undo position of the document and checks each change against it.
class Runner {
public:
    EditRunResult Run(const EditSequence& steps) {
        ResetAllGlobals();
        CreateDocumentSlot();
        states.assign(1, DumpDocumentStores());
        for (size_t i = 0; i < steps.size() && !result.failed; ++i) {
            result.at = i;
            Apply(steps[i]);
        }
        if (result.failed)
            return result;
        result.at = steps.size();
        while (depth > 0 && !result.failed)
            Apply(EditStep{EditStep::kEndEdit});
        while (position > 0 && !result.failed)
            Apply(EditStep{EditStep::kUndo});
        while (position + 1 < states.size() && !result.failed)
            Apply(EditStep{EditStep::kRedo});
        ResetAllGlobals();
        return result;
    }

private:
    void Fail(const std::string& message) {
        if (!result.failed) {
            result.failed = true;
            result.message = message;
        }
    }

    void ExpectStoresAt(size_t at, const char* when) {
        DumpDocumentStores(now);
        if (now != states[at])
            Fail(std::string(when) + " the stores differ from position " + std::to_string(at) + ": " +
                 FirstDifference(states[at], now));
    }

    // After a change made outside an edit, or the end of the outermost edit: one step more, or none and the
    // stores as they were.
    void AfterClosedChange() {
        if (GetOpenUndoTransactionNumberAnyDocument() != 0)
            return Fail("a step is left open");
        auto applied = static_cast<size_t>(UndoList().current);
        if (applied == position) {
            ExpectStoresAt(position, "with no new step");
        } else if (applied == position + 1 && UndoList().GetSize() == UndoList().current) {
            states.resize(position + 1);
            states.emplace_back().reserve(states[position].size() + 256);
            DumpDocumentStores(states.back());
            ++position;
        } else {
            Fail("one change made " + std::to_string(static_cast<int>(applied) - static_cast<int>(position)) +
                 " steps");
        }
    }

    void Apply(const EditStep& s) {
        switch (s.kind) {
        case EditStep::kStartEdit:
            StartEditTransaction(kEditCaption);
            ++depth;
            return;
        case EditStep::kEndEdit:
            if (depth == 0)
                return;
            EndEditTransaction(s.keep, true);
            if (--depth == 0)
                AfterClosedChange();
            return;
        case EditStep::kCancelEdit:
            if (depth == 0)
                return;
            CancelEditTransaction();
            if (--depth == 0) {
                if (static_cast<size_t>(UndoList().GetSize()) + 1 != states.size())
                    return Fail("a cancelled edit left a step");
                ExpectStoresAt(position, "after a cancelled edit");
            }
            return;
        case EditStep::kUndo:
            if (depth > 0) {
                if (UndoToStep(0))
                    Fail("undo ran while an edit was open");
                return;
            }
            if (position == 0)
                return;
            UndoToStep(static_cast<uint32_t>(GetUndoPosition()));
            if (static_cast<size_t>(UndoList().current) != --position)
                return Fail("undo did not go back one step");
            return ExpectStoresAt(position, "after undo");
        case EditStep::kRedo:
            if (depth > 0 || position + 1 >= states.size())
                return;
            RedoToStep(FindUndoStepAfter(static_cast<uint32_t>(GetUndoPosition()), true) + 1);
            if (static_cast<size_t>(UndoList().current) != ++position)
                return Fail("redo did not go forward one step");
            return ExpectStoresAt(position, "after redo");
        default:
            ApplyChange(s);
            if (depth == 0)
                AfterClosedChange();
            return;
        }
    }

    std::vector<std::string> states;
    // The dump compared with a state, kept to reuse its room.
    std::string now;
    size_t position = 0;
    int depth = 0;
    EditRunResult result;
};

} // namespace

EditSequence MakeEditSequence(uint32_t seed, int length) {
    Random rnd(seed);
    EditSequence steps;
    for (int i = 0; i < length; ++i)
        steps.push_back(MakeStep(rnd));
    return steps;
}

EditRunResult RunEditSequence(const EditSequence& steps) {
    return Runner().Run(steps);
}

EditSequence ShrinkEditSequence(EditSequence steps) {
    EditRunResult first = RunEditSequence(steps);
    if (!first.failed)
        return steps;
    if (first.at + 1 < steps.size())
        steps.resize(first.at + 1);
    for (bool cut = true; cut;) {
        cut = false;
        for (size_t run = steps.size() / 2; run >= 1; run /= 2) {
            for (size_t i = 0; i + run <= steps.size();) {
                EditSequence shorter = steps;
                shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i),
                              shorter.begin() + static_cast<std::ptrdiff_t>(i + run));
                if (RunEditSequence(shorter).failed) {
                    steps = std::move(shorter);
                    cut = true;
                } else {
                    i += run;
                }
            }
        }
    }
    return steps;
}

std::string DescribeEditSequence(const EditSequence& steps) {
    std::string out;
    for (size_t i = 0; i < steps.size(); ++i) {
        const EditStep& s = steps[i];
        const KindInfo& info = Info(s.kind);
        std::string args;
        auto add = [&](const std::string& a) { args += (args.empty() ? "" : ", ") + a; };
        if (info.family == kOthers || info.family == kDetails || info.family == kTexts)
            add("tag " + std::to_string(s.tag));
        if (info.family == kOthers)
            add(s.cmper1 == 0 ? "every cmper" : "cmper " + std::to_string(s.cmper1));
        if (info.family == kDetails)
            add("pair " + std::to_string(s.cmper1) + "/" + std::to_string(s.cmper2));
        if (info.uses & kNumber)
            add(std::string(info.family == kEntries ? "entry "
                            : info.family == kTexts ? "number "
                                                    : "measure ") +
                std::to_string(s.cmper1));
        if (info.uses & kInci)
            add("inci " + std::to_string(s.inci));
        if (info.uses & kCount)
            add("n " + std::to_string(s.count));
        if (info.uses & kTo)
            add(info.family == kDetails ? "to pair " + std::to_string(s.cmper1) + "/" + std::to_string(s.to)
                                        : "to " + std::to_string(s.to));
        if (info.uses & kValue)
            add("value " + std::to_string(s.value));
        if (info.uses & kMask)
            add("mask " + std::to_string(s.value));
        if (s.kind == EditStep::kEndEdit)
            add(s.keep ? "keep" : "drop if empty");
        out += std::to_string(i + 1) + ". " +
               (info.family == kControl ? std::string() : "part " + std::to_string(s.part) + ": ") + info.name + "(" +
               args + ")\n";
    }
    return out;
}
