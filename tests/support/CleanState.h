#pragma once
// Every test starts from a clean state: the fixture below resets every global of the system that the
// linked layers hold (user-interface service, latches, current folders, tables), through the resets that
// each layer registers (Platform/Win32/GlobalResets.h).

#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

// Resets every global to its start-up state and installs the recording user-interface service, which it returns.
RecordingUiService& ResetAllGlobals();

// A test library's own set-up after every reset, once the linked layers have set up theirs: stand-ins for what the
// test program does not link.
class AfterEveryReset {
public:
    explicit AfterEveryReset(void (*setUp)());
};

class CleanStateTest : public ::testing::Test {
protected:
    void SetUp() override { ui = &ResetAllGlobals(); }
    void TearDown() override { ResetAllGlobals(); }
    RecordingUiService* ui = nullptr;
};
