/*
 * Maps a smart shape's type to its sub-tool's command id through a table indexed by type.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"

#include <iterator>

int Smartshape_Object::ShapeToolID() const {
    // The sub-tool of each shape type.
    static constexpr int kTools[] = {
        33200, 33200, 33201, 33202, 33205, 33205, 33214, 33214, 33211, 33211, // 0-9
        33210, 33209, 33208, 33208, 33203, 33200, 33211, 33204, 33207, 33207, // 10-19
        33212, 33212, 33213, 33213, 0,     33206, 33217, 33216, 33215, 33218, // 20-29
        0,     0,     0,     0,     0,     0,     0,     0,     33014, 33014, // 30-39
    };
    // The range check must precede the table read; types inside it without a tool, such as 24,
    // also answer 0.
    if (!kind.valid || kind.type < 0 || kind.type >= static_cast<int32_t>(std::size(kTools)))
        return 0;
    return kTools[kind.type];
}
