// ScvUString against std::u16string doing the same work.

#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "RatioReporter.h"

#include <cstdio>
#include <string>
#include <unicode/ustring.h>

namespace {

const char16_t* const kWords[] = {u"Allegro ",    u"ma ",   u"non ", u"troppo, ", u"Violino ", u"I\u00B9 ",
                                  u"Fl\u00F6te ", u"Takt ", u"12 ",  u"von ",     u"40 ",      u"\u266D\u266F "};
constexpr int kWordCount = 24; // about 170 units in all

void AppendWords_Ours(benchmark::State& state) {
    for (auto _ : state) {
        ScvUString s;
        for (int i = 0; i < kWordCount; ++i)
            s += kWords[i % 12];
        benchmark::DoNotOptimize(s.GetText());
    }
}
void AppendWords_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kWordCount; ++i)
            s += kWords[i % 12];
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(AppendWords_Ours)->Name("append_words/ours");
BENCHMARK(AppendWords_Baseline)->Name("append_words/baseline");

void AppendUnits_Ours(benchmark::State& state) {
    for (auto _ : state) {
        ScvUString s;
        for (int i = 0; i < 64; ++i)
            s += static_cast<WCHAR>(u'a' + i % 26);
        benchmark::DoNotOptimize(s.GetText());
    }
}
void AppendUnits_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < 64; ++i)
            s += static_cast<char16_t>(u'a' + i % 26);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(AppendUnits_Ours)->Name("append_units/ours");
BENCHMARK(AppendUnits_Baseline)->Name("append_units/baseline");

const char16_t kLong[] = u"Symphonie Nr. 5 c-Moll, 1. Satz: Allegro con brio \u2013 Violino I";

void CompareEqual_Ours(benchmark::State& state) {
    ScvUString a(kLong), b(kLong);
    for (auto _ : state)
        benchmark::DoNotOptimize(compare(a, b));
}
void CompareEqual_Baseline(benchmark::State& state) {
    std::u16string a(kLong), b(kLong);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(CompareEqual_Ours)->Name("compare_equal/ours");
BENCHMARK(CompareEqual_Baseline)->Name("compare_equal/baseline");

void CompareOrder_Ours(benchmark::State& state) {
    ScvUString a(u"Oboe 1"), b(u"Oboe 2");
    for (auto _ : state)
        benchmark::DoNotOptimize(a < b);
}
void CompareOrder_Baseline(benchmark::State& state) {
    std::u16string a(u"Oboe 1"), b(u"Oboe 2");
    for (auto _ : state)
        benchmark::DoNotOptimize(a < b);
}
BENCHMARK(CompareOrder_Ours)->Name("compare_order/ours");
BENCHMARK(CompareOrder_Baseline)->Name("compare_order/baseline");

// The baseline formats with the C runtime into a byte buffer and widens it into a std::u16string.
std::u16string Widen(const char* text, int n) {
    return std::u16string(text, text + (n > 0 ? n : 0));
}

void FormatInt_Ours(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        ScvUString s = ScvUString::Format(u"Measure %d of %d", ++i, 240);
        benchmark::DoNotOptimize(s.GetText());
    }
}
void FormatInt_Baseline(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char text[64];
        int n = std::snprintf(text, sizeof text, "Measure %d of %d", ++i, 240);
        std::u16string s = Widen(text, n);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(FormatInt_Ours)->Name("format_int/ours");
BENCHMARK(FormatInt_Baseline)->Name("format_int/baseline");

void FormatMixed_Ours(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        ScvUString s = ScvUString::Format("%s: %d%% at %.2f s", u"Flute", ++i % 100, 12.5);
        benchmark::DoNotOptimize(s.GetText());
    }
}
void FormatMixed_Baseline(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        char text[64];
        int n = std::snprintf(text, sizeof text, "%s: %d%% at %.2f s", "Flute", ++i % 100, 12.5);
        std::u16string s = Widen(text, n);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(FormatMixed_Ours)->Name("format_mixed/ours");
BENCHMARK(FormatMixed_Baseline)->Name("format_mixed/baseline");

// UTF-16 to UTF-8: ScvStringUTF8 from a ScvUString against ICU's converter writing into a std::string.
std::u16string Utf8Sample(int64_t units) {
    const std::u16string piece = u"Allegro \u00E0 la turca \u2013 \U0001D11E ";
    std::u16string text;
    while (static_cast<int64_t>(text.size()) < units)
        text += piece;
    text.resize(static_cast<size_t>(units));
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.back() = u'x';
    return text;
}

void ToUtf8_Ours(benchmark::State& state) {
    ScvUString text(Utf8Sample(state.range(0)).c_str());
    for (auto _ : state) {
        ScvStringUTF8 utf8(text);
        benchmark::DoNotOptimize(utf8.GetText());
    }
}
void ToUtf8_Baseline(benchmark::State& state) {
    std::u16string text = Utf8Sample(state.range(0));
    for (auto _ : state) {
        std::string utf8(text.size() * 3, '\0');
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, text.data(),
                    static_cast<int32_t>(text.size()), &status);
        utf8.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
        benchmark::DoNotOptimize(utf8.data());
    }
}
BENCHMARK(ToUtf8_Ours)->Name("to_utf8/ours")->Arg(40)->Arg(2000);
BENCHMARK(ToUtf8_Baseline)->Name("to_utf8/baseline")->Arg(40)->Arg(2000);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv);
}
