#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>
#include <functional>

namespace {

constexpr const char* kCategoryMusicFontName = "Cadenzo";
constexpr const char* kCategoryTextMusicFontName = "BurinetTextT";
constexpr const char* kAlternateMusicFontName = "Bopface";
constexpr const char* kAlternateTextFontName = "BopfaceText";
constexpr int16_t kCategoryMusicSize = 24;
constexpr int16_t kCategoryTextMusicSize = 12;
constexpr int16_t kCategoryTextSize = 12;
constexpr int16_t kCategoryLargeSize = 16;
constexpr int kCategoryRoles[] = {CategoryFontRole::Text, CategoryFontRole::Music, CategoryFontRole::Number};

void SetCategoryFontByName(MarkingCategory& category, int role, const char* name, int16_t size) {
    const int16_t font = FontNameToNum(name, 0);
    if (font >= 0)
        category.SetFont(MENSORFONT{font, size, 0}, role);
}

// Loads category n, lets the change alter it and saves it under n.
void ChangeCategory(int16_t n, const std::function<void(MarkingCategory&)>& change) {
    MarkingCategory category;
    category.Load(n);
    change(category);
    category.Save(n);
}

void CreateBuiltInCategories() {
    DynamicsCategory().Save(CategoryType::Dynamics);
    TempoMarksCategory().Save(CategoryType::TempoMarks);
    TempoAlterationsCategory().Save(CategoryType::TempoAlterations);
    ExpressiveTextCategory().Save(CategoryType::ExpressiveText);
    TechniqueTextCategory().Save(CategoryType::TechniqueText);
    RehearsalMarksCategory().Save(CategoryType::RehearsalMarks);
    MiscCategory().Save(CategoryType::Misc);
}

// The built-in categories follow the document's default music font.
void FitCategoriesToMusicFont() {
    const MENSORFONT music = MENSORFONT::OfKind(FontKind::Music);
    char name[kFontNameBufferSize] = {};
    if (!FontNumToName(music.font, name, kFontNameBufferSize) || name[0] == '\0')
        return;
    if (std::strcmp(name, kCategoryMusicFontName) == 0)
        return;
    const MENSORFONT musicAt24{music.font, kCategoryMusicSize, 0};
    if (std::strcmp(name, kAlternateMusicFontName) != 0) {
        ChangeCategory(CategoryType::Dynamics, [&](MarkingCategory& c) {
            MENSORFONT font = c.GetMusicFont();
            font.font = music.font;
            font.size = kCategoryMusicSize;
            c.SetMusicFont(font);
        });
        return;
    }
    const int16_t text = FontNameToNum(kAlternateTextFontName, 0);
    const auto setText = [&](MarkingCategory& c, int role, int16_t size) {
        if (text >= 0)
            c.SetFont(MENSORFONT{text, size, 0}, role);
    };
    ChangeCategory(CategoryType::Dynamics, [&](MarkingCategory& c) {
        c.SetMusicFont(musicAt24);
        setText(c, CategoryFontRole::Text, kCategoryTextSize);
    });
    ChangeCategory(CategoryType::TempoMarks, [&](MarkingCategory& c) {
        c.SetMusicFont(MENSORFONT{music.font, kCategoryLargeSize, 0});
        setText(c, CategoryFontRole::Text, kCategoryLargeSize);
        setText(c, CategoryFontRole::Number, kCategoryLargeSize);
    });
    for (int16_t n : {CategoryType::TempoAlterations, CategoryType::ExpressiveText, CategoryType::TechniqueText})
        ChangeCategory(n, [&](MarkingCategory& c) { setText(c, CategoryFontRole::Text, kCategoryTextSize); });
    ChangeCategory(CategoryType::RehearsalMarks,
                   [&](MarkingCategory& c) { setText(c, CategoryFontRole::Text, kCategoryLargeSize); });
}

// Every category without a music font gets the one of its kind; a category of no known kind becomes a user
// miscellaneous category.
void RepairCategories() {
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);) {
        MarkingCategory category;
        category.Load(n);
        if (category.GetUsesMusicFont())
            continue;
        switch (category.GetCategoryType()) {
        case CategoryType::Dynamics:
        case CategoryType::ExpressiveText:
        case CategoryType::TechniqueText:
            SetCategoryFontByName(category, CategoryFontRole::Music, kCategoryMusicFontName, kCategoryMusicSize);
            break;
        case CategoryType::TempoMarks:
        case CategoryType::TempoAlterations:
        case CategoryType::RehearsalMarks:
            SetCategoryFontByName(category, CategoryFontRole::Music, kCategoryTextMusicFontName,
                                  kCategoryTextMusicSize);
            break;
        case CategoryType::Misc:
            break;
        default: {
            category.SetUserCreated(true);
            category.SetCategoryType(CategoryType::Misc);
            if (category.GetName().IsEmpty()) {
                ScvUString name;
                LoadStringResourceToScvUString(CategoryNameStringId(CategoryType::Misc), name);
                category.SetName(name);
            }
            break;
        }
        }
        category.Save(n);
    }
}

// Each font of every category goes to the visit; a changed font gets its use flag and its category is saved.
bool VisitCategoryFonts(const std::function<bool(MENSORFONT&, bool&)>& visit, bool stopAtFirst,
                        bool* anyChanged = nullptr) {
    bool counted = false;
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);) {
        MarkingCategory category;
        category.Load(n);
        bool categoryChanged = false;
        for (int role : kCategoryRoles) {
            MENSORFONT font = category.GetFont(role);
            bool changed = false;
            const bool counts = visit(font, changed);
            counted = counted || counts;
            if (changed) {
                category.SetFont(font, role);
                categoryChanged = true;
            }
            if (counts && stopAtFirst)
                break;
        }
        if (categoryChanged) {
            category.Save(n);
            if (anyChanged)
                *anyChanged = true;
        }
        if (counted && stopAtFirst)
            return true;
    }
    return counted;
}

bool WalkCategoryFonts(const FontVisit& visit, bool stopAtFirst) {
    return VisitCategoryFonts(visit, stopAtFirst);
}

const GlobalReset categoryFontWalkRegistered([] { RegisterFontWalk(OtherTag::MarkingCategory, WalkCategoryFonts); },
                                             ResetRound::StartUp);

} // namespace

void InitMarkingCategories() {
    if (!MarkingCategory::Exists(CategoryType::Dynamics)) {
        CreateBuiltInCategories();
        FitCategoriesToMusicFont();
    } else {
        for (int16_t n : {CategoryType::Dynamics, CategoryType::TempoAlterations, CategoryType::ExpressiveText,
                          CategoryType::TechniqueText, CategoryType::RehearsalMarks})
            ChangeCategory(n, [](MarkingCategory& c) { c.SetUsesNumberFont(false); });
    }
    RepairCategories();
}

void ConvertCategoryNames() {
    SCVLIST<short> numbers;
    ListOtherCmpers(OtherTag::MarkingCategoryName, 0, 0xFFFF, numbers);
    for (int i = 0; i < numbers.GetSize(); ++i) {
        const auto n = static_cast<uint16_t>(numbers[i]);
        ScvString name;
        if (LoadOtherScvString(OtherTag::MarkingCategoryName, n, 0, name) <= 0 || name.GetLength() == 0)
            continue;
        SaveOtherUString(OtherTag::MarkingCategoryName, n, 0, ScvUString(name));
    }
}

bool ReplaceFontNumber(int16_t from, int16_t to) {
    if (from == to)
        return false;
    bool changed = false;
    VisitCategoryFonts(
        [&](MENSORFONT& font, bool& fontChanged) {
            if (font.font != from)
                return false;
            font.font = to;
            fontChanged = true;
            return true;
        },
        false, &changed);
    return changed;
}

bool UsesFontNumber(int16_t n) {
    return VisitCategoryFonts([&](MENSORFONT& font, bool&) { return font.font == n; }, true);
}

void MarkUsedFonts(BitVector& used) {
    VisitCategoryFonts(
        [&](MENSORFONT& font, bool&) {
            used.SetBit(font.font, true, false);
            return true;
        },
        false);
}

bool ShiftFontNumbers(int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    bool changed = false;
    VisitCategoryFonts(
        [&](MENSORFONT& font, bool& fontChanged) {
            if (font.font < from)
                return false;
            font.font = static_cast<int16_t>(font.font + delta);
            fontChanged = true;
            return true;
        },
        false, &changed);
    return changed;
}

bool ClearFontNumber(int16_t n) {
    if (n == 0)
        return false;
    bool changed = false;
    VisitCategoryFonts(
        [&](MENSORFONT& font, bool& fontChanged) {
            if (font.font != n)
                return false;
            font.font = 0;
            fontChanged = true;
            return true;
        },
        false, &changed);
    return changed;
}

namespace {

bool ReplaceCategoryFontsWith(const std::function<bool(MENSORFONT&)>& replace) {
    bool any = false;
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);) {
        MarkingCategory category;
        category.Load(n);
        bool changed = false;
        for (int role : kCategoryRoles) {
            MENSORFONT font = category.GetFont(role);
            if (replace(font)) {
                category.SetFont(font, role);
                changed = true;
            }
        }
        if (!changed)
            continue;
        category.Save(n);
        category.ResetAllMarkings();
        any = true;
    }
    return any;
}

} // namespace

bool ReplaceCategoryFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                          const MENSORFONT& replaceFlags) {
    return ReplaceCategoryFontsWith(
        [&](MENSORFONT& font) { return font.ReplaceIfMatches(find, replace, findMask, replaceFlags); });
}

bool ReplaceCategoryFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceCategoryFontsWith(
        [&](MENSORFONT& font) { return font.ReplaceIfMatchesScaled(find, replace, findMask, replaceFlags, num, den); });
}
