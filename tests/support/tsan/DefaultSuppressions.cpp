// Reports of the ThreadSanitizer build that come from libraries it cannot see into.

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
    // Qt's threads and wait conditions are not instrumented: a wait condition that an instrument's own worker
    // thread left, destroyed after Qt joined that thread, looks raced.
    return "race:QWaitCondition::~QWaitCondition\n";
}
