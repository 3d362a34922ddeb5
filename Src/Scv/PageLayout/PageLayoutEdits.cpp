/*
 * Turns drags, nudges and resets of layout handles into changed page and system records. A move
 * arrives as an offset at the page's resize percentage, is brought to 100 %, and goes by the
 * handle's kind either to the page path, which spreads the new margin over the margin scope, or to
 * the system path, which applies it to the system range. Both paths read scope, ranges and the
 * keep-inside flag from the page layout state, save the records themselves and, with redefine set,
 * write the values into the score's page format. Transactions and redrawing are left to the
 * caller.
 */
#include "Scv/PageLayout/PageLayoutEdits.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/PageLayout/PageLayoutState.h"

#include <algorithm>

namespace {

constexpr int16_t kFullSize = 100;

// Inside the page, top and right are zero or negative, left and bottom zero or positive. The
// int32_t fields leave room for an offset to be added before the clamp and the cast back to
// int16_t.
struct Margins {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
};

Margins MarginsOf(const PageSpec& page) {
    return {page.margTop, page.margLeft, page.margBottom, page.margRight};
}

// The margins of the handle's side moved, kept inside the page with bit 15.
Margins MovedMargins(const PageSpec& page, int16_t side, int32_t dx, int32_t dy, bool keepInside) {
    Margins m = MarginsOf(page);
    const int32_t width = page.width, height = page.height;
    // A side is clamped against the opposite margin, so the two can meet but not cross. With width
    // 2448 and right -144, left may reach 2304; with height 3168 and bottom 144, top may go down
    // to -3024. The std::max and std::min with 0 keep the bounds in order when the opposite margin
    // already lies outside the page, since std::clamp needs low <= high.
    switch (side) {
    case LayoutHandle::LeftMargin:
        m.left += dx;
        if (keepInside)
            m.left = std::clamp(m.left, int32_t{0}, std::max<int32_t>(0, width + m.right));
        break;
    case LayoutHandle::TopMargin:
        m.top += dy;
        if (keepInside)
            m.top = std::clamp(m.top, std::min<int32_t>(0, m.bottom - height), int32_t{0});
        break;
    case LayoutHandle::RightMargin:
        m.right += dx;
        if (keepInside)
            m.right = std::clamp(m.right, std::min<int32_t>(0, m.left - width), int32_t{0});
        break;
    case LayoutHandle::BottomMargin:
        m.bottom += dy;
        if (keepInside)
            m.bottom = std::clamp(m.bottom, int32_t{0}, std::max<int32_t>(0, m.top + height));
        break;
    default:
        break;
    }
    return m;
}

// Whether the scope's rule gives the change of page P to page n.
bool ScopeTakesPage(int scope, int16_t p, int16_t n) {
    const PageLayoutState& s = GetPageLayoutState();
    switch (scope) {
    case MarginScope::CurrentPage:
        return n == p;
    case MarginScope::AllPages:
        return true;
    case MarginScope::LeftRightPages:
        return n % 2 == p % 2;
    case MarginScope::PageRange:
        // A handle page outside the stored range changes just itself. Inside it, the restriction
        // can narrow the range to one parity: range 2 to 7 with p = 3 then takes 3, 5 and 7.
        if (p < s.firstPage || p > s.lastPage)
            return n == p;
        return n >= s.firstPage && n <= s.lastPage &&
               (s.restriction != kCmdPageLayoutApplyPageMarginsToLeftOrRightPages || n % 2 == p % 2);
    default:
        return n == p;
    }
}

// Writes just the sides that differ between old and changed, so moving the left margin leaves the
// format's other sides alone even where the page's own margins differ from the format.
void StoreFormatMargins(const Margins& changed, const Margins& old, int16_t page, int scope, bool moreThanPageOne) {
    LayoutPageFormat f = GetScorePageFormat();
    const bool topChanged = changed.top != old.top;
    bool generalTop = topChanged;
    // With a separate first page top, a top moved on page 1 goes to firstPageTop; the general tops
    // take it as well only if the scope also reached another page.
    if (page == 1 && f.firstPageSwitch != 0 && topChanged) {
        f.firstPageTop = static_cast<int16_t>(changed.top);
        generalTop = moreThanPageOne;
    }
    auto apply = [&](int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
        if (generalTop)
            top = static_cast<int16_t>(changed.top);
        if (changed.left != old.left)
            left = static_cast<int16_t>(changed.left);
        if (changed.bottom != old.bottom)
            bottom = static_cast<int16_t>(changed.bottom);
        if (changed.right != old.right)
            right = static_cast<int16_t>(changed.right);
    };
    // The B margins belong to odd pages and the A margins to even ones, as in
    // ResetSelectedMargins. In the left/right scope page 3 writes B and page 4 writes A; the other
    // scopes write both sets.
    const bool leftRight = scope == MarginScope::LeftRightPages;
    if (!(leftRight && page % 2 == 0))
        apply(f.margTopB, f.margLeftB, f.margBottomB, f.margRightB);
    if (!(leftRight && page % 2 == 1))
        apply(f.margTopA, f.margLeftA, f.margBottomA, f.margRightA);
    StoreScorePageFormat(f);
    SaveDocumentOptions();
}

bool MovePageMargins(const SELECTIONS& handle, int32_t dx, int32_t dy, bool redefine) {
    const int16_t p = handle.keyLow;
    PageSpec start;
    if (!start.Load(p))
        return false;
    // The new margin is worked out once, from the handle's page, and then stored as a value on the
    // pages of the scope. Pages with different margins end up equal: left 100 moved by 20 puts
    // 120, not 70, on a page that had 50.
    const Margins old = MarginsOf(start);
    const Margins moved = MovedMargins(start, handle.subKey, dx, dy, KeepsMarginsInPage());
    const int scope = GetMarginScope();
    bool changed = false, moreThanPageOne = false;
    for (int16_t n = 1; n < kThroughLastPage; ++n) {
        PageSpec page;
        if (!page.Load(n))
            break;
        if (!ScopeTakesPage(scope, p, n))
            continue;
        if (moved.top != old.top)
            page.margTop = static_cast<int16_t>(moved.top);
        if (moved.left != old.left)
            page.margLeft = static_cast<int16_t>(moved.left);
        if (moved.bottom != old.bottom)
            page.margBottom = static_cast<int16_t>(moved.bottom);
        if (moved.right != old.right)
            page.margRight = static_cast<int16_t>(moved.right);
        changed |= page.Save(n);
        moreThanPageOne |= n != 1;
    }
    // With the keep-inside flag the clamp can swallow the whole offset; then nothing counts as
    // changed and the format is left alone.
    const bool any =
        moved.top != old.top || moved.left != old.left || moved.bottom != old.bottom || moved.right != old.right;
    if (any && redefine)
        StoreFormatMargins(moved, old, p, scope, moreThanPageOne);
    return changed && any;
}

// The format takes the edited values of the range's systems.
void StoreFormatSystem(const StaffSystemSpec& system) {
    const PageLayoutState& s = GetPageLayoutState();
    LayoutPageFormat f = GetScorePageFormat();
    // With firstSystemSwitch set, system 1 has its own top, left and distance in the format. A
    // range of 1 to 1 then fills only those, 1 to 4 fills both groups, and 2 to 4 only the general
    // one. Bottom and right have no first-system variant.
    if (s.firstSystem == 1 && f.firstSystemSwitch != 0) {
        f.firstSysTop = system.top;
        f.firstSysLeft = system.left;
        f.firstSysDistance = system.betweenSystems;
    }
    if (s.lastSystem > 1 || f.firstSystemSwitch == 0) {
        f.sysTop = system.top;
        f.sysLeft = system.left;
        f.sysDistance = system.betweenSystems;
    }
    f.sysBottom = system.bottom;
    f.sysRight = system.right;
    StoreScorePageFormat(f);
    SaveDocumentOptions();
}

bool MoveSystemMargins(const SELECTIONS& handle, int32_t dx, int32_t dy, bool redefine) {
    const PageLayoutState& s = GetPageLayoutState();
    const bool keepInside = KeepsMarginsInPage();
    int16_t first = s.firstSystem, last = s.lastSystem;
    if (first == 0)
        first = last = handle.keyLow;
    bool changed = false;
    // In an open-ended range a missing system ends the loop; the bound on n keeps ++n from
    // overflowing int16_t.
    for (int16_t n = first; n <= last && n < kThroughLastSystem; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        const StaffSystemSpecData before = system;
        if (handle.subKey == LayoutHandle::BottomRight) {
            int32_t bottom = system.bottom + dy, right = system.right + dx;
            if (keepInside) {
                bottom = std::min<int32_t>(bottom, kLowestSystemBottom);
                right = std::min<int32_t>(right, 0);
            }
            system.bottom = static_cast<int16_t>(bottom);
            system.right = static_cast<int16_t>(right);
        } else {
            // The staves stay where they are: top + betweenSystems does not change.
            const int32_t top = system.top, between = system.betweenSystems;
            int32_t newTop = 0, newBetween = 0;
            // Top 0, distance -100 and dy 30 give top -30 and distance -70. With dy 120 the
            // distance would become 20; kept inside it is 0, and top takes the whole -100.
            if (top - dy < 0) {
                newBetween = between + dy;
                newTop = top - dy;
                if (keepInside && newBetween > 0) {
                    newBetween = 0;
                    newTop = top + between;
                }
            } else {
                // Top does not rise above 0; the surplus goes into the distance. From top -30 and
                // distance -70, dy -50 would make top 20, so top becomes 0 and the distance -100.
                newTop = 0;
                newBetween = between + top;
                if (keepInside && newBetween >= 0)
                    newBetween = 0;
            }
            int32_t left = system.left + dx;
            if (keepInside)
                left = std::max<int32_t>(left, 0);
            system.top = static_cast<int16_t>(newTop);
            system.betweenSystems = static_cast<int16_t>(newBetween);
            system.left = static_cast<int16_t>(left);
        }
        const StaffSystemSpecData& after = system;
        if (after.top != before.top || after.left != before.left || after.right != before.right ||
            after.bottom != before.bottom || after.betweenSystems != before.betweenSystems) {
            system.Save(n);
            changed = true;
        }
        if (redefine)
            StoreFormatSystem(system);
    }
    return changed;
}

SELECTIONS* FirstSelectedHandle() {
    SelectionHandleList* list = GetHandleList();
    return list ? list->NextSelectedHandle(nullptr) : nullptr;
}

} // namespace

namespace LayoutHandle {
bool IsPageHandle(const SELECTIONS& handle) {
    return handle.kind == OtherTag::PageSpec;
}
bool IsSystemHandle(const SELECTIONS& handle) {
    return handle.kind == OtherTag::StaffSystemSpec;
}
} // namespace LayoutHandle

int32_t ToFullSize(int32_t value, int16_t percent) {
    // Example: -25 at 200 % is -12.5 and becomes -13. The double keeps the product from
    // overflowing int32_t.
    return percent == 0 ? value : RoundHalfAway(static_cast<double>(value) * kFullSize / percent);
}

int16_t PagePercent(int16_t page) {
    PageSpec spec;
    return spec.Load(page) && spec.percent != 0 ? spec.percent : kFullSize;
}

bool MoveHandleMargins(const SELECTIONS& handle, int32_t dx, int32_t dy, bool redefine, int16_t percent) {
    // The offsets are converted once, here. MovePageMargins and MoveSystemMargins take full-size
    // units, so a caller must not convert beforehand.
    dx = ToFullSize(dx, percent);
    dy = ToFullSize(dy, percent);
    if (LayoutHandle::IsPageHandle(handle))
        return MovePageMargins(handle, dx, dy, redefine);
    if (LayoutHandle::IsSystemHandle(handle))
        return MoveSystemMargins(handle, dx, dy, redefine);
    return false;
}

bool MoveSelectedMargins(int32_t dx, int32_t dy, bool redefine, int16_t percent) {
    const SELECTIONS* handle = FirstSelectedHandle();
    return handle && MoveHandleMargins(*handle, dx, dy, redefine, percent);
}

bool MoveSelectedSystems(int32_t dx, int32_t dy, int16_t percent, bool ctrl) {
    const PageLayoutState& s = GetPageLayoutState();
    const int16_t firstNumber = s.firstSystem;
    StaffSystemSpec first;
    if (firstNumber == 0 || !first.Load(firstNumber))
        return false;
    dx = ToFullSize(dx, percent);
    dy = ToFullSize(dy, percent);
    const bool keepInside = KeepsMarginsInPage();
    const int32_t oldBetween = first.betweenSystems;
    int32_t between = first.betweenSystems + dy;
    // With ctrl the system after the range takes the opposite offset and so stays in place,
    // provided it is on the same page as the range's last system. An open-ended range has no
    // system after it.
    if (ctrl && s.lastSystem != kThroughLastSystem) {
        StaffSystemSpec next, last;
        const auto afterLast = static_cast<int16_t>(s.lastSystem + 1);
        if (next.Load(afterLast) && last.Load(s.lastSystem) &&
            PageSpec::FindPageOfMeasure(next.mestart) == PageSpec::FindPageOfMeasure(last.mestart)) {
            int32_t nextBetween = next.betweenSystems - dy;
            if (keepInside) {
                // The part of between above 0 is cut off further down, so the next system gets it
                // back here. From -50 with dy 80, between is 30 and next goes from -100 to -180
                // and then to -150; with between cut to 0 the sum is still -150.
                if (between > 0)
                    nextBetween += between;
                if (nextBetween > 0) {
                    between = nextBetween;
                    nextBetween = 0;
                }
            }
            next.betweenSystems = static_cast<int16_t>(nextBetween);
            next.Save(afterLast);
        }
    } else if (s.firstSystem == s.lastSystem) {
        // The system stays on its page: it moves up no further than the room the page has above it.
        const int16_t pageNumber = PageSpec::FindPageOfSystem(firstNumber);
        PageSpec page;
        if (page.Load(pageNumber) && page.stavestr > 0) {
            // Adds up the page's layout space, the distances and heights of the systems before
            // this one, and its own height. The result limits how far negative the distance may
            // become: with remainder 300, a between of -350 becomes -300.
            int32_t remainder = page.GetLayoutSpace();
            for (int16_t n = page.stavestr; n < firstNumber; ++n) {
                StaffSystemSpec above;
                if (!above.Load(n))
                    break;
                remainder += above.betweenSystems + above.GetSystemHeight(true);
            }
            remainder += first.GetSystemHeight(true);
            if (remainder < -between)
                between = -remainder;
        }
    }
    if (keepInside) {
        between = std::min<int32_t>(between, 0);
        first.bottom = std::min(first.bottom, kLowestSystemBottom);
    }
    // Saved before the loop, because the loop loads the first system again for its left and right.
    // Saving this copy afterwards would undo the horizontal move.
    first.betweenSystems = static_cast<int16_t>(between);
    bool changed = between != oldBetween;
    first.Save(firstNumber);
    for (int16_t n = firstNumber; n <= s.lastSystem && n < kThroughLastSystem; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        // Left and right shift together so that the system keeps its width. When one side is
        // stopped the other is pushed back by the same amount: left 10, right -20 and dx 30 give
        // 40 and 10, then 30 and 0.
        int32_t left = system.left + dx, right = system.right + dx;
        if (keepInside) {
            if (left < 0) {
                right -= left;
                left = 0;
            }
            if (right > 0) {
                left -= right;
                right = 0;
            }
        }
        if (left != system.left || right != system.right) {
            system.left = static_cast<int16_t>(left);
            system.right = static_cast<int16_t>(right);
            system.Save(n);
            changed = true;
        }
    }
    return changed;
}

bool ResetSelectedMargins() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    const LayoutPageFormat f = GetCurrentPageFormat();
    bool changed = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (LayoutHandle::IsPageHandle(*h)) {
            PageSpec page;
            if (!page.Load(h->keyLow))
                continue;
            // With facing pages, odd pages take the B set; without them A serves both parities. A
            // separate first page top comes before either set, for the top side alone.
            const bool setB = f.facingPages != 0 && h->keyLow % 2 == 1;
            switch (h->subKey) {
            case LayoutHandle::TopMargin:
                page.margTop = h->keyLow == 1 && f.firstPageSwitch != 0 ? f.firstPageTop
                               : setB                                   ? f.margTopB
                                                                        : f.margTopA;
                break;
            case LayoutHandle::LeftMargin:
                page.margLeft = setB ? f.margLeftB : f.margLeftA;
                break;
            case LayoutHandle::BottomMargin:
                page.margBottom = setB ? f.margBottomB : f.margBottomA;
                break;
            case LayoutHandle::RightMargin:
                page.margRight = setB ? f.margRightB : f.margRightA;
                break;
            default:
                continue;
            }
            changed |= page.Save(h->keyLow);
        } else if (LayoutHandle::IsSystemHandle(*h)) {
            StaffSystemSpec system;
            if (!system.Load(h->keyLow))
                continue;
            // A system handle gives back all five values, whichever corner is selected.
            const bool first = h->keyLow == 1 && f.firstSystemSwitch != 0;
            system.top = first ? f.firstSysTop : f.sysTop;
            system.left = first ? f.firstSysLeft : f.sysLeft;
            system.betweenSystems = first ? f.firstSysDistance : f.sysDistance;
            system.bottom = f.sysBottom;
            system.right = f.sysRight;
            changed |= system.Save(h->keyLow);
        }
    }
    return changed;
}
