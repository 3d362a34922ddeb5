// Parsing caret texts of lyric and expression size into styled streams and writing them back in their stored
// form, against a plain scan of the same UTF-16 texts that only finds the carets.

#include "Mensor/Nutx/TextStreams.h"
#include "RatioReporter.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kTexts = 100000;

const char16_t* const kCommands[] = {u"^size(12)",       u"^nfx(1)",  u"^efx(italic)", u"^baseline(-24)",
                                     u"^fontMus(Font0)", u"^page(0)", u"^title()",     u"^tracking(10)",
                                     u"^font(Font0,0)",  u"^size(9)", u"^^",           u"^sharp()"};
const char16_t* const kWords[] = {u"Hal", u"le",     u"lu",      u"jah ",           u"Al",
                                  u"le",  u"gro ",   u"ma ",     u"non ",           u"trop",
                                  u"po ", u"dolce ", u"cresc. ", u"\u00E9t\u00E9 ", u"- "};

// 20 to 200 units each, with a command every few words.
const std::vector<std::u16string>& Texts() {
    static const std::vector<std::u16string> texts = [] {
        std::mt19937 random(12345);
        std::vector<std::u16string> out;
        out.reserve(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            const size_t length = 20 + random() % 181;
            std::u16string text;
            while (text.size() < length) {
                if (random() % 3 == 0)
                    text += kCommands[random() % std::size(kCommands)];
                text += kWords[random() % std::size(kWords)];
            }
            out.push_back(text.substr(0, length));
        }
        return out;
    }();
    return texts;
}

void ParseAndStore_Ours(benchmark::State& state) {
    const auto& texts = Texts();
    size_t i = 0;
    // One stream and one byte list for all texts, as a loader parsing text after text keeps its scratch buffers.
    STYLED_TEXT_STREAM stream;
    SCVLIST<unsigned char> stored;
    for (auto _ : state) {
        stream.SetTextW(texts[i].c_str());
        benchmark::DoNotOptimize(stream.EncodeRange(0, stream.GetSize(), stored, false));
        i = (i + 1) % texts.size();
    }
}
void ParseAndStore_Baseline(benchmark::State& state) {
    const auto& texts = Texts();
    size_t i = 0;
    for (auto _ : state) {
        int carets = 0;
        for (const char16_t* p = texts[i].c_str(); *p; ++p)
            carets += *p == u'^';
        benchmark::DoNotOptimize(carets);
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(ParseAndStore_Ours)->Name("parse_and_store/ours");
BENCHMARK(ParseAndStore_Baseline)->Name("parse_and_store/baseline");

// Bytes of the run and style lists per styled run over the whole corpus.
void ReportRunMemory() {
    int64_t runs = 0, styles = 0;
    for (const std::u16string& text : Texts()) {
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(text.c_str());
        runs += stream.runs.GetSize();
        styles += stream.styles.GetSize();
    }
    const double perRun =
        (static_cast<double>(runs) * sizeof(STYLERUN) + static_cast<double>(styles) * sizeof(TEXTSTYLE_LISTELEM)) /
        static_cast<double>(runs);
    std::printf("\n%lld texts: %.2f runs and %.2f style elements a text; %.1f bytes per styled run "
                "(%zu for the run, the rest its share of %zu-byte style elements)\n",
                static_cast<long long>(Texts().size()), static_cast<double>(runs) / Texts().size(),
                static_cast<double>(styles) / Texts().size(), perRun, sizeof(STYLERUN), sizeof(TEXTSTYLE_LISTELEM));
}

} // namespace

int main(int argc, char** argv) {
    RegisterSubsystemStandIns();
    const int status = RunWithRatios(argc, argv);
    ReportRunMemory();
    return status;
}
