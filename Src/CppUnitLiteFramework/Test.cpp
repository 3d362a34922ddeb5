#include "CppUnitLiteFramework/Test.h"

namespace {
// Constant-initialised, so it is ready before any case's static constructor runs.
constinit TestRegistry registry{nullptr};
} // namespace

TestRegistry& GetTestRegistry() {
    return registry;
}

Test::Test(const TestString& caseName) : name(caseName) {
    LinkIntoRegistry();
}

Test::~Test() {
    for (Test** link = &registry.head; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
}

void Test::LinkIntoRegistry() {
    next = registry.head;
    registry.head = this;
}
