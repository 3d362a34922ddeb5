#pragma once
// What part creation asks of the page layout: the systems of every page of the current part spread evenly over the
// page height (the distances between them reset first). The page layout registers it at start-up; without it the
// systems stay as the layout made them.

class PartPageLayoutServices {
public:
    virtual ~PartPageLayoutServices() = default;
    virtual void SpaceSystemsEvenly() {}
};
