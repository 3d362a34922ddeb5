#pragma once
// The settings tests' fixtures: a clean state with the settings file in a scratch folder; and with the user's folders
// and the registry file there too.

#include "Platform/Win32/Registry.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <string>

// The settings file (SettingsFilePath) at the name in the scratch folder.
inline void UseScratchSettingsFile(const ScratchFolder& scratch, const std::string& name) {
    const std::u16string path = scratch.WideFile(name);
    path.copy(SettingsFilePath, path.size());
    SettingsFilePath[path.size()] = 0;
}

// A clean state whose settings file stands in a scratch folder (UseScratchSettings points to it again).
class ScratchSettingsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        UseScratchSettings();
    }
    void UseScratchSettings() { UseScratchSettingsFile(scratch, "scorvo.INI"); }
    ScratchFolder scratch;
};

class PrefsTest : public CleanStateTest {
protected:
    ScratchFolder scratch;
    ScopedEnvironment home{"HOME", scratch.File("home").c_str()};
    ScopedEnvironment data{"XDG_DATA_HOME", scratch.File("data").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", scratch.File("config").c_str()};

    void SetUp() override {
        CleanStateTest::SetUp();
        UseSettingsFile("scorvo.INI");
        SetRegistryFile(scratch.WideFile("registry.cfg").c_str());
    }
    void UseSettingsFile(const std::string& name) { UseScratchSettingsFile(scratch, name); }
    void WriteSettings(const std::string& text) const { scratch.Write("scorvo.INI", text); }
    std::string Settings() const { return scratch.Read("scorvo.INI"); }
    std::u16string Text(SettingID id) const {
        WCHAR buffer[MAX_PATH] = {};
        ReadSettingString(id, u"<missing>", buffer, MAX_PATH);
        return buffer;
    }
};
