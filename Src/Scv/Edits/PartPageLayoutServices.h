#pragma once
// What part creation asks of the page layout: the systems of every page of the current part spread evenly over the
// page height (the distances between them reset first); and what opening an imported score asks: the pages that
// their systems fill well spread to the bottom margin, the last page no looser than those. The page layout registers
// it at start-up; without it the systems stay as the layout made them.

class PartPageLayoutServices {
public:
    virtual ~PartPageLayoutServices() = default;
    virtual void SpaceSystemsEvenly() {}
    virtual void SpreadFilledPages() {}
};
