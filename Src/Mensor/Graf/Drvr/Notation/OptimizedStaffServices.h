#pragma once
// What laying out a staff system asks of the page layout program: which staves a system that leaves out empty or
// hidden staves shows, looked at again over the measures it now holds. The page layout utilities register it at
// start-up; without them a system keeps its staves.

class StaffSystemInfo;

class OptimizedStaffServices {
public:
    virtual ~OptimizedStaffServices() = default;
    // The system's staff list (stored and in the system) with the staves it left out that now hold music, and with
    // dropHidden without the staves hidden throughout its measures; true when its staves changed.
    virtual bool RecheckOptimizedStaves(StaffSystemInfo& /*system*/, bool /*dropHidden*/) { return false; }
};
