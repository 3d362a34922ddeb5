#pragma once
// Staff and system distances by what the staves draw: after the layout of a page, a staff whose notes, marks, lines
// or lyrics below it would come nearer than the clearance to what the staff under it draws above it moves the staves
// under it down by the difference, and a system whose first staff's drawing above it would come that near to the
// system above it on the page moves its staves down inside it. Where nothing comes near, the distances stay.

#include <cstdint>
#include <functional>

class IMTReportTable;
class StaffSystemInfo;

// What drawings of two staves keep between them (MVPU): half a staff space.
inline constexpr int32_t kStaffContentsClearance = 12;
// The most a pair of staves moves apart for what they draw beyond the page view's distance (MVPU): music that draws
// across the staves (a note of one staff written on another) never pushes them further.
inline constexpr int32_t kMostContentsGrowth = 288;

// The distances of the page's systems (the table's) written into each system's own staff list, and the room above a
// system into its top margin. A system the layout has just made starts from the page view's distances; another keeps
// any greater distance (the user's, or a file's) and only grows. True when a distance changed: the page is to be laid
// out again.
// Whether the layout has just made the system.
using SystemStartsAfresh = std::function<bool(int16_t system)>;
bool SpaceStavesByContents(const IMTReportTable& table, const SystemStartsAfresh& startsAfresh);

// The page's last system when what it draws under its staves reaches into the texts at the page's foot (a copyright
// line); null when it clears them or is the page's only system.
const StaffSystemInfo* SystemOffTheFoot(const IMTReportTable& table);
