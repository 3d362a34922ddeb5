/*
 * While an object lives, the file services ask its static check about each operation; the check
 * counts the call by kind and returns the first matching rule's error, or 0. Only one object may
 * live at a time, since the destructor clears the shared pointer and the installed check.
 */
#pragma once

#include "Platform/Win32/Files.h"

#include <utility>
#include <vector>

// The file services fail chosen calls: the nth call (from 1) of an operation kind, or every one of them (nth 0).
class FileFaults {
public:
    struct Rule {
        FileOperation operation;
        int nth;
        int error;
    };
    explicit FileFaults(std::vector<Rule> failing = {}) : rules(std::move(failing)) {
        current = this;
        SetFileFaultCheck(Check);
    }
    ~FileFaults() {
        SetFileFaultCheck(nullptr);
        current = nullptr;
    }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
    int Count(FileOperation operation) const { return counts[static_cast<int>(operation)]; }

private:
    static int Check(FileOperation operation) {
        // Counted before the rules are tried, so the first call is 1 and failed calls count too.
        const int n = ++current->counts[static_cast<int>(operation)];
        for (const Rule& rule : current->rules)
            if (rule.operation == operation && (rule.nth == 0 || rule.nth == n))
                return rule.error;
        return 0;
    }
    static inline FileFaults* current = nullptr;
    std::vector<Rule> rules;
    // Indexed by the operation's value, which must stay below 8.
    int counts[8] = {};
};
