// The built-in self-check of a part's own layout update on the test document (the run's edit takes the part back):
// it runs only while the part's definition asks for it, and then clears the request.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"

SCV_TEST(RecalcPart, Scorvo) {
    SVPartDefinition part;
    CHECK(part.CreateNewPart());
    const uint16_t id = part.partId;
    part.SetLayoutUpdateFlag(false);
    CHECK(!UpdateLayoutForPart(id));
    part.SetLayoutUpdateFlag(true);
    CHECK(UpdateLayoutForPart(id));
    SVPartDefinition after;
    CHECK(after.LoadPartDefinition(id));
    CHECK(!after.GetNeedsUpdateLayout());
    CHECK(!UpdateLayoutForPart(id));
    const uint16_t missing = static_cast<uint16_t>(GetMaxPartID() + 1);
    CHECK(!UpdateLayoutForPart(missing));
}
