// Self-checks of the practice library's byte string.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Tutorio/TutorioCharString.h"

#include <string_view>

// The practice library's cases live in its namespace, as its other classes do.
namespace Tutorio {

SCV_TEST(emptyInsertion, Scorvo) {
    CharString text("Untitled1");
    text.Insert("", text.GetLength());
    CheckCondition(result_, std::string_view(text.GetText()) == "Untitled1",
                   "Crashed inserting empty string in char string", name, __FILE__, __LINE__);
}

SCV_TEST(CharStringInsert, Scorvo) {
    CharString text("The brown fox jumped over the moon.");
    int32_t before = text.GetLength();
    text.Insert("lazy ", 4);
    LONGS_EQUAL(before + 5, text.GetLength());
}

} // namespace Tutorio
