/*
 * Splits a command line into UTF-16 words, from argv or from one text, and hands them in order to
 * the object's ParseParam. Both entry points collect the whole word list first, because Hand must
 * tell the object which word is the last. Whether a word is a switch depends on its first
 * character and, after a '/', also on the file system and the object.
 */
#include "Platform/Mfc/CommandLineInfo.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"

#include <string>
#include <vector>

namespace {

bool Exists(const std::u16string& path) {
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsSwitchWord(const CCommandLineInfo& info, const std::u16string& word) {
    // A lone "-" or "/" has no switch text and goes on as a plain argument.
    if (word.size() < 2)
        return false;
    if (word[0] == u'-')
        return true;
    if (word[0] != u'/')
        return false;
    const size_t folder = PathFolderLength(word.c_str());
    return !Exists(word) && (folder == 0 || !Exists(word.substr(0, folder))) &&
           info.IsSwitchText(std::u16string_view(word).substr(1));
}

void Hand(CCommandLineInfo& info, const std::vector<std::u16string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        const bool isSwitch = IsSwitchWord(info, words[i]);
        const std::u16string param = isSwitch ? words[i].substr(1) : words[i];
        info.ParseParam(param.c_str(), isSwitch ? TRUE : FALSE, i + 1 == words.size() ? TRUE : FALSE);
    }
}

} // namespace

void ParseCommandLineArguments(CCommandLineInfo& info, int argc, const char* const* argv) {
    std::vector<std::u16string> words;
    for (int i = 1; i < argc && argv; ++i)
        if (argv[i])
            words.push_back(PathFromUtf8(argv[i]));
    Hand(info, words);
}

void ParseCommandLineText(CCommandLineInfo& info, std::u16string_view text) {
    std::vector<std::u16string> words;
    std::u16string word;
    bool quoted = false, inWord = false;
    for (char16_t c : text) {
        if (c == u'"') {
            quoted = !quoted;
            // A quote alone starts a word, so an empty pair of quotes hands over an empty word.
            inWord = true;
            continue;
        }
        if (c == u' ' && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord)
        words.push_back(word);
    Hand(info, words);
}
