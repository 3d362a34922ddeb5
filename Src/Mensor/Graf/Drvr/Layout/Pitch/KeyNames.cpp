// The display names of keys: the tonic's letter, its sharp or flat, and major or minor.

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"

namespace {

// The name texts of the letters A-G, major and minor; B flat has texts of its own.
constexpr UINT kMajorLetterText[7] = {LibraryString::MajorKeyLetterA, LibraryString::MajorKeyLetterB,
                                      LibraryString::MajorKeyLetterC, LibraryString::MajorKeyLetterD,
                                      LibraryString::MajorKeyLetterE, LibraryString::MajorKeyLetterF,
                                      LibraryString::MajorKeyLetterG};
constexpr UINT kMinorLetterText[7] = {LibraryString::MinorKeyLetterA, LibraryString::MinorKeyLetterB,
                                      LibraryString::MinorKeyLetterC, LibraryString::MinorKeyLetterD,
                                      LibraryString::MinorKeyLetterE, LibraryString::MinorKeyLetterF,
                                      LibraryString::MinorKeyLetterG};
// The buffer below has one char more than this, for the terminating zero.
constexpr int kSuffixLength = 31;
// Last key word of the minor format (high byte 1). Words above it belong to other formats and get
// no major or minor text.
constexpr uint16_t kLastNamedMode = 0x1FF;
constexpr char kShortSharp = '#';
constexpr char kShortFlat = 'b';
constexpr const char* kShortMinor = "m";

bool IsMinorWord(uint16_t keyWord) {
    return KeyWordCarriesCount(keyWord) && GetKeyFormatId(keyWord) == kMinorKeyFormat;
}

} // namespace

// Folds the top two scale steps below zero so that A and B come before C: with seven steps, 5
// becomes -2 (A) and 6 becomes -1 (B), while 4 stays G. Only the sign of alteration matters here,
// so a double sharp reads like a single one.
bool KeySigInfo::GetStepName(int tonic, int alteration, ScvString& text, int form) const {
    int t = tonic;
    if (t >= scaleSteps - 2)
        t -= scaleSteps;
    // Letters from A (-2) to G (4).
    if (t < -2 || t > 4) {
        LoadStringResourceToScvString(LibraryString::UnnamedKey, text);
        return false;
    }
    const int letter = t + 2; // A = 0 ... G = 6
    const bool minor = IsMinorWord(keyWord);
    const bool bFlat = letter == 1 && alteration < 0;
    UINT name = bFlat ? (minor ? LibraryString::MinorKeyLetterBFlat : LibraryString::MajorKeyLetterBFlat)
                      : (minor ? kMinorLetterText[letter] : kMajorLetterText[letter]);
    UINT suffix = 0;
    // The flat text depends on the letter: B has its own, A and E share one, and the rest take the
    // plain suffix.
    if (alteration > 0)
        suffix = LibraryString::KeySharpSuffix;
    else if (alteration < 0)
        suffix = letter == 1                    ? LibraryString::KeyFlatSuffixOnB
                 : (letter == 0 || letter == 4) ? LibraryString::KeyFlatSuffixAfterVowel
                                                : LibraryString::KeyFlatSuffix;
    LoadStringResourceToScvString(name, text);
    if (suffix == 0)
        return true;
    if (form == 1) {
        text += suffix == LibraryString::KeySharpSuffix ? kShortSharp : kShortFlat;
    } else {
        // Zero-filled, so a load that writes nothing appends nothing.
        char buffer[kSuffixLength + 1] = {};
        LoadStringResourceA(suffix, buffer, sizeof buffer);
        text += buffer;
    }
    return true;
}

// Builds the name in order: letter, sharp or flat, mode. For key word 0x0103 (minor, three sharps)
// under default attributes the tonic is step 3, letter F; with a positive alteration the short
// form then adds # and m.
bool KeySigInfo::GetKeyName(ScvString& text, int form) const {
    int tonic = attributes.harmRefer + tonalCentre;
    if (!GetStepName(tonic, GetKeyAlterationOnStep(DegreeOf(tonic)), text, form))
        return false;
    // A key of another format is complete with its step name alone, and this still counts as
    // success.
    if (keyWord > kLastNamedMode)
        return true;
    bool minor = IsMinorWord(keyWord);
    if (form == 1) {
        if (minor)
            text += kShortMinor;
    } else {
        ScvString mode;
        LoadStringResourceToScvString(minor ? LibraryString::KeyModeMinor : LibraryString::KeyModeMajor, mode);
        text += mode;
    }
    return true;
}
