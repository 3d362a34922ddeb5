#pragma once
// The kind of a shape or of a chosen type: whether the type is valid, its code (-1 when not), and the raw stored type
// of a shape whose type is not valid. One definition, the engine's, which the reports carry.

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeTypeKey.h"
