#include "support/FileSizeLimit.h"

#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>

bool RunCaseUnderFileSizeLimit(const std::string& caseName, int64_t bytes) {
    if (bytes <= 0 || bytes % 1024 != 0)
        return false;
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    // The report (a few hundred bytes) tells a case that ran from a name that matched none.
    ScratchFolder reportFolder;
    std::string report = reportFolder.File("report.xml");
    // The shell's limit is in kibibytes; the ignored signal makes the write past it fail with an error instead.
    std::string command = "bash -c 'trap \"\" XFSZ; ulimit -f " + std::to_string(bytes / 1024) +
                          "; exec \"$0\" --gtest_also_run_disabled_tests --gtest_filter=\"$1\" "
                          "--gtest_output=xml:\"$2\"' '" +
                          self.string() + "' '" + caseName + "' '" + report + "'";
    if (std::system(command.c_str()) != 0)
        return false;
    std::string xml = reportFolder.Read("report.xml");
    size_t at = xml.find("<testcase name=\"" + caseName.substr(caseName.find('.') + 1) + "\"");
    return at != std::string::npos && xml.find("status=\"run\"", at) < xml.find('>', at);
}
