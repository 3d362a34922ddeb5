// The display names of keys: the tonic's letter, its sharp or flat, and major or minor.

#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"

namespace {

namespace KeyNameText {
inline constexpr UINT Major = 7260;
inline constexpr UINT Minor = 7261;
inline constexpr UINT Unnamed = 7262;
inline constexpr UINT Sharp = 7263;
inline constexpr UINT Flat = 7264;
inline constexpr UINT FlatAfterVowel = 7265; // E flat, A flat
inline constexpr UINT FlatOnB = 7266;
} // namespace KeyNameText

// The name texts of the letters A-G, major and minor; B flat has texts of its own.
constexpr UINT kMajorLetterText[7] = {9646, 9653, 9648, 9649, 9650, 9651, 9652};
constexpr UINT kMinorLetterText[7] = {9654, 9661, 9656, 9657, 9658, 9659, 9660};
constexpr UINT kBFlatMajorText = 9647;
constexpr UINT kBFlatMinorText = 9655;
constexpr int kSuffixLength = 31;
// Key words above this get a name without major or minor.
constexpr uint16_t kLastNamedMode = 0x1FF;
constexpr char kShortSharp = '#';
constexpr char kShortFlat = 'b';
constexpr const char* kShortMinor = "m";

bool IsMinorWord(uint16_t keyWord) {
    return KeyWordCarriesCount(keyWord) && GetKeyFormatId(keyWord) == kMinorKeyFormat;
}

} // namespace

// Steps count from C = 0, and the top two of the scale wrap below it: with seven steps, 5 becomes
// -2 (A) and 6 becomes -1 (B). In a scale of twelve, 5 to 9 stay outside the letters and are
// refused.
bool KeySigInfo::GetStepName(int tonic, int alteration, ScvString& text, int form) const {
    int t = tonic;
    if (t >= scaleSteps - 2)
        t -= scaleSteps;
    // Letters from A (-2) to G (4).
    if (t < -2 || t > 4) {
        // The text is filled even though the result is false, so the caller still has something to
        // show.
        LoadStringResourceToScvString(KeyNameText::Unnamed, text);
        return false;
    }
    const int letter = t + 2; // A = 0 ... G = 6
    const bool minor = IsMinorWord(keyWord);
    // The separate B flat text replaces only the letter; the flat is still appended below.
    const bool bFlat = letter == 1 && alteration < 0;
    UINT name = bFlat ? (minor ? kBFlatMinorText : kBFlatMajorText)
                      : (minor ? kMinorLetterText[letter] : kMajorLetterText[letter]);
    UINT suffix = 0;
    // Only the sign of the alteration counts: 2 gives the same single sharp as 1.
    if (alteration > 0)
        suffix = KeyNameText::Sharp;
    else if (alteration < 0)
        suffix = letter == 1                    ? KeyNameText::FlatOnB
                 : (letter == 0 || letter == 4) ? KeyNameText::FlatAfterVowel
                                                : KeyNameText::Flat;
    LoadStringResourceToScvString(name, text);
    if (suffix == 0)
        return true;
    if (form == 1) {
        text += suffix == KeyNameText::Sharp ? kShortSharp : kShortFlat;
    } else {
        char buffer[kSuffixLength + 1] = {};
        LoadStringResourceA(suffix, buffer, sizeof buffer);
        text += buffer;
    }
    return true;
}

// When the tonic has no letter, the text is the unnamed one, with no mode added, and the result is
// false.
bool KeySigInfo::GetKeyName(ScvString& text, int form) const {
    int tonic = attributes.harmRefer + tonalCentre;
    if (!GetStepName(tonic, GetKeyAlterationOnStep(DegreeOf(tonic)), text, form))
        return false;
    if (keyWord > kLastNamedMode)
        return true;
    bool minor = IsMinorWord(keyWord);
    // Form 1 marks minor alone; a major key stays as the bare step name. Other forms append the
    // word for either mode.
    if (form == 1) {
        if (minor)
            text += kShortMinor;
    } else {
        ScvString mode;
        LoadStringResourceToScvString(minor ? KeyNameText::Minor : KeyNameText::Major, mode);
        text += mode;
    }
    return true;
}
