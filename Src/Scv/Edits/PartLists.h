#pragma once
// Applying a list of part plans to the document: every part definition rewritten in list order, each
// part's staff list and staff groups built from its nodes, staff styles and spacing given to new and changed
// parts, and the data of parts no longer listed cleared.

#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class ScvRegion;

class MassEditState;

// The new-part preferences: what part creation gives a part that is new or whose staves changed (kept with the
// program options), and the parts' measure widths of the document.
struct PartSpacingOptions {
    // Multimeasure rests over the whole part.
    bool createMultimeasureRests = true;
    // 0 copy the score's beat charts and widths, 1 note spacing, 2 beat spacing, 3 widths within the limits.
    int16_t spacingMode = 1;
    // Fit a fixed number of measures into each system, a multimeasure rest counting as one when asked.
    bool fitMeasures = false;
    int16_t measuresPerSystem = 4;
    bool countMultimeasureRestAsOne = true;
    // The systems spread evenly over the height of every page.
    bool spaceSystemsEvenly = true;
};
PartSpacingOptions& GetPartSpacingOptions();

// The most part plans written from one list.
inline constexpr int kMostPartSpecs = 512;

// Applies the list; the score is the current part afterwards. False when the user stopped it.
bool ApplyPartSpecList(const SCVLIST<SVPartSpec>& list, bool applySpacing, bool forceNewGroups);
// Removes every linked part and its data.
bool DeleteAllParts();
// Leaves the score's definition and one definition per part plan at its part id.
void ReplaceAllDefinitions(const SCVLIST<SVPartSpec>& list);
// Clears the data of the old parts that have no definition any more; false when the user stopped it.
bool ClearRemovedParts(const SCVLIST<SVPartSpec>& oldList, MassEditState& progress);
// A new part gets the score's staff styles, new and modified parts their spacing (with applySpacing); both flags
// are cleared in the definition, which the caller saves. False when the user stopped it.
bool ApplyStaffStylesAndSpacing(SVPartDefinition& definition, MassEditState& progress, bool applySpacing);
// The spacing pass of the current part by the part-spacing options.
void ApplyPartSpacing();
// The measures of the current part respaced by one method (1 note spacing, 2 beat spacing, 3 widths within the
// music-spacing limits) and its layout updated.
void RespacePartMeasures(int mode);
// The measures of the region of the current part respaced by note spacing (method 1) or by beat spacing (method 2);
// each leaves its measures positioned by their beat charts.
void ApplySpacingMethod1(const ScvRegion& region);
void ApplySpacingMethod2(const ScvRegion& region);
// The current part's layout computed again with the wait cursor shown, and the views redrawn with the hint.
void RecalcLayoutWithWaitCursor(uint32_t hint);
