#pragma once
// Selection regions are kept with the views (Scv/Views/ScvRegion.h); the selection tools and the edit dialogs still
// name them here.

#include "Scv/Views/ScvRegion.h"
