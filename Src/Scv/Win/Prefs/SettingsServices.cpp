// The application frame answers the engine's questions on the settings file and the installed fonts.

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Prefs/FontInstallation.h"
#include "Scv/Win/Prefs/Settings.h"

#include <string>
#include <vector>

namespace {

class ProgramSettings : public ApplicationServices {
public:
    // A null buffer or a size below 1 returns with nothing written. Otherwise the buffer ends as
    // terminated text of at most size - 1 bytes, and a null section, key or default counts as an
    // empty string.
    void ReadSettingString(const char* section, const char* key, const char* defaultText, char* buffer,
                           int size) override {
        if (!buffer || size <= 0)
            return;
        const std::u16string wideDefault = AnsiToWide(defaultText ? defaultText : "");
        std::vector<WCHAR> value(static_cast<size_t>(size));
        GetPrivateProfileStringW(AnsiToWide(section ? section : "").c_str(), AnsiToWide(key ? key : "").c_str(),
                                 wideDefault.c_str(), value.data(), static_cast<DWORD>(size), SettingsFilePath);
        std::string text = WideToAnsi(value.data());
        // The profile call counts wide characters, but one of them can take two bytes in a
        // double-byte code page, so the converted text is cut again: with size 8, seven characters
        // may give 14 bytes, of which 7 are kept.
        text.resize(std::min(text.size(), static_cast<size_t>(size - 1)));
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
    }
    int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue) override {
        // The call returns an unsigned number; the cast turns a default of -1, passed through as
        // 0xFFFFFFFF, back into -1.
        return static_cast<int32_t>(GetPrivateProfileIntW(AnsiToWide(section ? section : "").c_str(),
                                                          AnsiToWide(key ? key : "").c_str(), defaultValue,
                                                          SettingsFilePath));
    }
    void WriteSettingInt(const char* section, const char* key, int32_t value) override {
        const std::u16string text = AnsiToWide(std::to_string(value).c_str());
        WritePrivateProfileStringW(AnsiToWide(section ? section : "").c_str(), AnsiToWide(key ? key : "").c_str(),
                                   text.c_str(), SettingsFilePath);
    }
    void WriteSettingString(const char* section, const char* key, const char* text) override {
        // Null text is written as an empty value, because a null pointer here would make Windows
        // delete the key.
        WritePrivateProfileStringW(AnsiToWide(section ? section : "").c_str(), AnsiToWide(key ? key : "").c_str(),
                                   AnsiToWide(text ? text : "").c_str(), SettingsFilePath);
    }
    // The leading :: picks the free function; without it the method would call itself without end.
    bool IsFontInstalled(const char* face, uint16_t encoding) override { return ::IsFontInstalled(face, encoding); }
    std::string FormatDistance(double mvpu, int decimals) override {
        ScvString text;
        MvpuDoubleToUserUnitString(MeasurementUnit::Current, text, mvpu, decimals, false);
        return text.GetText();
    }
};

void RegisterProgramSettings() {
    // The registry keeps a bare pointer, so the object is static and outlives this call.
    static ProgramSettings settings;
    RegisterSubsystem<ApplicationServices>(&settings);
}
const GlobalReset programSettingsRegistered(RegisterProgramSettings, ResetRound::StartUp);

} // namespace
