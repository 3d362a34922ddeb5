/*
 * Runs one font operation over the records of every registered kind. Registry holds one walk slot
 * per entry of kFontReferenceTags; each public function wraps a visitor such as RenumberFonts or
 * MarkFonts in a lambda and hands it to EveryKind, which skips empty slots and combines the
 * answers. The merge and the in-use check build on these passes and treat the default-font table
 * separately, so a change to either has to cover both the records and that table.
 */
#include "Mensor/File/Fonts/FontReferences.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The kinds of the database itself hold their walks from the start; the others come and go with registration.
FontWalk DatabaseWalk(int16_t tag) {
    switch (tag) {
    case DetailTag::AcciAlter:
        return WalkAcciAlterFonts;
    case OtherTag::ArticDef:
        return WalkArticDefFonts;
    case DetailTag::NoteAlter:
        return WalkNoteAlterFonts;
    case OtherTag::SmartLineStyle:
        return WalkLineStyleFonts;
    default:
        return nullptr;
    }
}

struct Registry {
    FontWalk walks[kFontReferenceKinds];
    ShapeFontTest shapeFontTest;
    void Reset() {
        // Kinds that DatabaseWalk does not know fall back to null here, so after a reset their
        // subsystems have to register again before their fonts are visited.
        for (int k = 0; k < kFontReferenceKinds; ++k)
            walks[k] = DatabaseWalk(kFontReferenceTags[k]);
        shapeFontTest = nullptr;
    }
};

// Built on first use: kinds register while the program's static objects are being constructed.
Registry& Kinds() {
    static Registry registry = [] {
        Registry r{};
        r.Reset();
        return r;
    }();
    return registry;
}
const GlobalReset fontWalksReset([] { Kinds().Reset(); });

int KindIndex(int16_t tag) {
    // The position in kFontReferenceTags is also the slot in Registry::walks, so the two arrays
    // must keep the same order and length.
    const int16_t* at = std::find(std::begin(kFontReferenceTags), std::end(kFontReferenceTags), tag);
    return at == std::end(kFontReferenceTags) ? -1 : static_cast<int>(at - std::begin(kFontReferenceTags));
}

// Runs an operation over every registered kind in order; true when any answered true. stopAtFirst ends there.
template <class Operation> bool EveryKind(Operation operation, bool stopAtFirst = false, int16_t skipTag = 0) {
    bool any = false;
    for (int k = 0; k < kFontReferenceKinds; ++k) {
        const FontWalk walk = Kinds().walks[k];
        if (!walk || kFontReferenceTags[k] == skipTag)
            continue;
        // The operation is called before its answer is weighed, so a change in one kind does not
        // keep the later kinds from being changed too.
        if (operation(walk)) {
            any = true;
            if (stopAtFirst)
                return true;
        }
    }
    return any;
}

} // namespace

// A second registration for the same tag replaces the first, and a null walk empties the slot.
bool RegisterFontWalk(int16_t tag, FontWalk walk) {
    const int k = KindIndex(tag);
    if (k < 0)
        return false;
    Kinds().walks[k] = walk;
    return true;
}

FontWalk GetFontWalk(int16_t tag) {
    const int k = KindIndex(tag);
    return k < 0 ? nullptr : Kinds().walks[k];
}

void RegisterShapeFontTest(ShapeFontTest test) {
    Kinds().shapeFontTest = test;
}

bool ReplaceFontNumberInRecords(int16_t a, int16_t b) {
    return EveryKind([&](FontWalk walk) { return RenumberFonts(walk, a, b); });
}

bool IsFontNumberUsed(int16_t a) {
    return EveryKind([&](FontWalk walk) { return FontIsUsed(walk, a); }, true);
}

bool MarkFontsInRecords(BitVector& used) {
    return EveryKind([&](FontWalk walk) { return MarkFonts(walk, used); });
}

bool ShiftFontNumbersEverywhere(int16_t from, int16_t delta) {
    return EveryKind([&](FontWalk walk) { return ShiftFonts(walk, from, delta); });
}

bool ClearFontNumberEverywhere(int16_t a) {
    // The shape slot is passed over even when it holds a walk, so this can answer false while
    // shapes still refer to the font.
    return EveryKind([&](FontWalk walk) { return ClearFont(walk, a); }, false, OtherTag::Shape);
}

bool ShapesFontUnused(int16_t a) {
    const ShapeFontTest test = Kinds().shapeFontTest;
    return !test || test(a);
}

bool ReplaceFontDescriptions(const MENSORFONT& find, const MENSORFONT& replace) {
    // Every part of the description is compared and taken.
    const MENSORFONT all{1, 1, 0xFFFF};
    return EveryKind([&](FontWalk walk) { return ReplaceFonts(walk, find, replace, all, all); });
}

void MergeDuplicateFonts() {
    // The numbers are gathered before the loop because merging deletes font-name records on the
    // way. The list starts at 1: number 0 can take in others but is not itself merged away.
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::FontName, 1, 0x7FFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
        const int16_t font = numbers[i];
        char name[kFontNameBufferSize] = {};
        if (!FontNumToName(font, name, sizeof name) || name[0] == 0)
            continue;
        // The search from 0 finds the lowest holder of the name. If 3, 7 and 9 share a name, 3
        // finds itself and stays, while 7 and 9 both find 3 and are merged into it.
        const int16_t lower = FindFontNumber(name, 0);
        if (lower < 0 || lower >= font)
            continue;
        MergeFontNumberInto(font, lower);
    }
}

// The two numbers must differ: with a equal to b the references would stay as they are and the
// record would still be deleted.
void MergeFontNumberInto(int16_t a, int16_t b) {
    ReplaceFontNumberInRecords(a, b);
    MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        if (table[kind].font == a)
            table[kind].font = b;
    // The record goes last, once the records and the default table have moved to b, so no
    // reference handled here is left without a name.
    DeleteFontName(a);
}

void CheckFontsInUse() {
    // Starts empty and collects both sources before any record is created. The loop at the end
    // counts in an int, because an int16_t could not pass INT16_MAX to finish.
    BitVector used(0, false);
    MarkFontsInRecords(used);
    const MENSORFONT* table = CurrentDefaultFonts();
    for (int kind = 0; kind < kFontKindCount; ++kind)
        if (table[kind].font >= 0)
            used.SetBit(table[kind].font, true, false);
    // A number that stands for a built-in face needs no record.
    for (int font = 0; font <= INT16_MAX; ++font)
        if (used.GetBit(font) && !BuiltInFontFaceOf(static_cast<int16_t>(font)))
            EnsureFontName(static_cast<int16_t>(font));
}
