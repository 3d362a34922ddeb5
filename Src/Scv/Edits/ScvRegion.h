#pragma once
// Selection regions are kept with the views (Scv/Views/ScvRegion.h); the folders that have not turned to them there
// still name them here.

#include "Scv/Views/ScvRegion.h"
