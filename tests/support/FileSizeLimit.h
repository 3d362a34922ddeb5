#pragma once
// A case of the running test program run again in a child process whose files may not grow past a size: the
// write that would pass it fails (the process is not ended), as on a full disk or under a quota. The case is
// named as GoogleTest names it ("Suite.DISABLED_Case": disabled, so that it runs only as such a child) and reads
// what it needs from the environment the parent sets.

#include <cstdint>
#include <string>

// The size is a whole number of kibibytes. True when the case ran and passed.
bool RunCaseUnderFileSizeLimit(const std::string& caseName, int64_t bytes);
