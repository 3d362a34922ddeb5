#include "Platform/Win32/Processes.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Blanks separate; double quotes group and are dropped.
std::vector<std::string> SplitParameters(const char* text) {
    std::vector<std::string> words;
    if (!text)
        return words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace

INT_PTR StartProgram(const ProgramStart& start, int* exitCode) {
    if (!start.program || !*start.program)
        return SE_ERR_FNF;
    struct stat info {};
    if (stat(start.program, &info) != 0)
        return SE_ERR_FNF;
    if (!S_ISREG(info.st_mode) || access(start.program, X_OK) != 0)
        return SE_ERR_ACCESSDENIED;
    std::vector<std::string> words = SplitParameters(start.parameters);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(start.program));
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (start.folder && *start.folder)
        posix_spawn_file_actions_addchdir_np(&actions, start.folder);
    pid_t child = 0;
    const int failed = posix_spawn(&child, start.program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return failed == ENOENT ? SE_ERR_FNF : SE_ERR_ACCESSDENIED;
    if (start.wait) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (exitCode)
            *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        // Nobody waits for it: a waiting thread collects it so that it leaves no zombie behind.
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return kShellOpenAccepted;
}
