// Throughput of the conversions beside a plain memory copy of the same buffer, measured in
// the same run; the closing table gives each figure as a share of the copy's.
//
// The text is the file named by VADODUVO_BENCH_CORPUS, else bench/corpus/english-100M.utf-8
// as bench/compare leaves it, else the licences in /usr/share/common-licenses repeated.
#include "textconv/Case.h"
#include "textconv/Hack.h"
#include "textconv/Kernels.h"
#include "textconv/Styles.h"
#include "textconv/Tables.h"
#include "textconv/Utf8.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using textconv::Encoding;
using textconv::detail::Kernel;

constexpr std::size_t kCorpusSize = 64 << 20;

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string LoadCorpus() {
    if (const char* path = std::getenv("VADODUVO_BENCH_CORPUS")) {
        return ReadFile(path);
    }
    const fs::path shipped = fs::path(VADODUVO_SOURCE_DIR) / "bench/corpus/english-100M.utf-8";
    if (fs::exists(shipped)) {
        return ReadFile(shipped);
    }
    std::string licences;
    for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses")) {
        if (entry.is_regular_file()) {
            licences += ReadFile(entry.path());
        }
    }
    std::string corpus;
    while (!licences.empty() && corpus.size() < kCorpusSize) {
        corpus += licences;
    }
    return corpus;
}

const std::string& Corpus() {
    static const std::string corpus = LoadCorpus();
    return corpus;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Corpus().size()));
}

// Output room whose pages are already mapped, as the memory copy's are: first touches would
// otherwise cost more than the conversion.
std::string Touched(std::size_t capacity) {
    std::string s(capacity, '\0');
    s.clear();
    return s;
}

void MemoryCopy(benchmark::State& state) {
    const std::string& in = Corpus();
    std::string out(in.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void Hack(benchmark::State& state, const textconv::SubstitutionTable* table, Encoding encoding) {
    const std::string& in = Corpus();
    std::string out = Touched(3 * in.size());
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(textconv::Hack(*table, in, out, encoding));
    }
    SetBytes(state);
}

// One kernel, straight into a buffer: what the conversions choose between.
void RunKernel(benchmark::State& state, const Kernel* kernel, Encoding encoding) {
    const std::string& in = Corpus();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    std::vector<unsigned char> out(3 * in.size() + textconv::detail::kOutSlack);
    for (auto _ : state) {
        if (encoding == Encoding::Cp1254) {
            benchmark::DoNotOptimize(kernel->bytes(textconv::GlyphTable, p, in.size(), out.data()));
        } else {
            benchmark::DoNotOptimize(
                kernel->utf8(textconv::GlyphTable, p, in.size(), true, out.data()));
        }
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// The desktop program feeds a clipboard text in about 100 slices to move its gauge.
void HackWithProgress(benchmark::State& state) {
    const std::string& in = Corpus();
    std::string out = Touched(3 * in.size());
    for (auto _ : state) {
        out.clear();
        const textconv::Counts counts =
            textconv::HackWithProgress(textconv::GlyphTable, in, out, 100,
                                       [](std::uint64_t done) { benchmark::DoNotOptimize(done); });
        benchmark::DoNotOptimize(counts);
    }
    SetBytes(state);
}

void CountCharacters(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(textconv::CountCharacters(Corpus()));
    }
    SetBytes(state);
}

void ToUpperAscii(benchmark::State& state) {
    std::string text = Corpus();
    for (auto _ : state) {
        textconv::ToUpperAscii(text);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// A named conversion of the catalogue over the corpus, or over its first 1/`part`, to show that
// the time grows linearly with the size.
void Style(benchmark::State& state, const std::string& name, std::size_t part) {
    static const textconv::StyleCatalogue catalogue;
    const std::string_view in(Corpus().data(), Corpus().size() / part);
    // A letter becomes at most four bytes, a line's marks aside.
    std::string out = Touched(4 * in.size() + 4096);
    for (auto _ : state) {
        out.clear();
        auto opened = catalogue.Open(name);
        auto& converter = std::get<std::unique_ptr<textconv::Converter>>(opened);
        benchmark::DoNotOptimize(textconv::ConvertWhole(*converter, in, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.counters["out/in"] = static_cast<double>(out.size()) / static_cast<double>(in.size());
}

// The console report, then each throughput as a share of the memory copy's: the median when
// the run has repetitions, else the last run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (it == run.counters.end() || (run.run_type == Run::RT_Aggregate && !median)) {
                continue;
            }
            const std::string name = run.run_name.str();
            if (!FRates.contains(name)) {
                FOrder.push_back(name);
            }
            if (median || !FMedians.contains(name)) {
                FRates[name] = it->second.value;
            }
            if (median) {
                FMedians.insert(name);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto copy = FRates.find("MemoryCopy");
        if (copy == FRates.end() || copy->second <= 0) {
            return;
        }
        const std::string title = "corpus of " + std::to_string(Corpus().size() >> 20) + " MiB";
        std::printf("\n%-40s %10s %8s\n", title.c_str(), "MB/s", "x copy");
        for (const std::string& name : FOrder) {
            const double rate = FRates[name];
            std::printf("%-40s %10.0f %8.2f\n", name.c_str(), rate / 1e6, rate / copy->second);
        }
    }

private:
    std::vector<std::string> FOrder;
    std::map<std::string, double> FRates;
    std::set<std::string> FMedians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RegisterBenchmark("MemoryCopy", MemoryCopy);
    benchmark::RegisterBenchmark("Hack/glyph/cp1254", Hack, &textconv::GlyphTable,
                                 Encoding::Cp1254);
    benchmark::RegisterBenchmark("Hack/glyph/utf-8", Hack, &textconv::GlyphTable, Encoding::Utf8);
    benchmark::RegisterBenchmark("Hack/digit/cp1254", Hack, &textconv::DigitTable,
                                 Encoding::Cp1254);
    benchmark::RegisterBenchmark("Hack/digit/utf-8", Hack, &textconv::DigitTable, Encoding::Utf8);
    benchmark::RegisterBenchmark("HackWithProgress/glyph/utf-8", HackWithProgress);
    for (const Kernel& kernel : textconv::detail::AvailableKernels()) {
        const std::string name = std::string("Kernel/") + kernel.name;
        benchmark::RegisterBenchmark((name + "/cp1254").c_str(), RunKernel, &kernel,
                                     Encoding::Cp1254);
        benchmark::RegisterBenchmark((name + "/utf-8").c_str(), RunKernel, &kernel, Encoding::Utf8);
    }
    benchmark::RegisterBenchmark("CountCharacters", CountCharacters);
    benchmark::RegisterBenchmark("ToUpperAscii", ToUpperAscii);
    // Every style, step and plain; plain and the first letter form on a sixteenth as well.
    const textconv::StyleCatalogue catalogue;
    for (const textconv::StyleInfo& style : catalogue.Styles()) {
        benchmark::RegisterBenchmark(("Style/" + style.name).c_str(), Style, style.name, 1);
        if (style.name == "plain" || style.name == "bold")
            benchmark::RegisterBenchmark(("Style/" + style.name + "/sixteenth").c_str(), Style,
                                         style.name, 16);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
