// Runs the built vadoduvo-cli the way a shell would.
#include "textconv/Hack.h"
#include "textconv/Kernels.h"
#include "textconv/Styles.h"
#include "textconv/Tables.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

class Cli : public testing::Test {
protected:
    void SetUp() override {
        FDir = fs::temp_directory_path() /
               ("vadoduvo-cli-test-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    fs::path Path(const std::string& name) const { return FDir / name; }

    // `out` names where standard output goes; by default a file read back afterwards. With
    // `append`, the output is opened as `>>` opens it.
    // Standard input is read from `inputOffset` on, as after a program that read the start.
    Result Start(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& out = "", bool append = false, off_t inputOffset = 0) const {
        WriteFile(Path("stdin"), input);
        const std::string outPath = out.empty() ? Path("stdout").string() : out;
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open(Path("stdin").c_str(), O_RDONLY);
            lseek(in, inputOffset, SEEK_SET);
            const int o =
                open(outPath.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
            const int e = open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            // The user's own styles of the test, none unless it writes some.
            setenv("XDG_CONFIG_HOME", (FDir / "config").c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& word : FRunner) {
                argv.push_back(const_cast<char*>(word.c_str()));
            }
            argv.push_back(const_cast<char*>(VADODUVO_CLI));
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        Result r;
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        r.out = out.empty() ? ReadFile(Path("stdout")) : "";
        r.err = ReadFile(Path("stderr"));
        return r;
    }

    fs::path FDir;

private:
    // The emulator of a cross build, one word a line; empty otherwise.
    static std::vector<std::string> Runner() {
        std::vector<std::string> words;
        std::istringstream lines(VADODUVO_CLI_RUNNER);
        for (std::string word; std::getline(lines, word);) {
            words.push_back(word);
        }
        return words;
    }
    std::vector<std::string> FRunner = Runner();
};

TEST_F(Cli, ConvertsStandardInput) {
    const Result r = Start({"glyph"}, "Vado Duvo\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Vâdø Dµvø\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Cli, CommandsAndEncodings) {
    struct Case {
        std::vector<std::string> args;
        std::string in, out;
    };
    const Case cases[] = {
        {{"digit"}, "Vado Duvo", "V4d0 Duv0"},
        {{"upper"}, "çalışkan", "çALışKAN"},
        {{"lower"}, "ÇİĞDEM", "ÇİĞdem"},
        {{"glyph", "--encoding", "cp1254"}, "\xDE\x69\xFE", "$\xEC$"},
        {{"--encoding=cp1254", "digit"}, "\xDE\x69\xFE", "\xDE\x31\xFE"},
        {{"glyph", "--encoding", "utf-8"}, "Şiş", "$ì$"},
    };
    for (const Case& c : cases) {
        const Result r = Start(c.args, c.in);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
}

TEST_F(Cli, StatsGoToStandardError) {
    const Result r = Start({"glyph", "--stats"}, "Vado Duvo");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Vâdø Dµvø");
    EXPECT_EQ(r.err, "total 9\nreplaced 4\nkept 5\n");
}

// The files are one text: a character cut between two files is converted whole.
TEST_F(Cli, ReadsFilesInOrderWithStandardInputAsDash) {
    WriteFile(Path("a"), "Ben ");
    WriteFile(Path("b"), "\x9E de");
    const Result r = Start({"glyph", "--stats", Path("a"), "-", Path("b")}, "ve \xC5");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ßëñ vë $ dë");
    EXPECT_EQ(r.err, "total 11\nreplaced 6\nkept 5\n");
}

TEST_F(Cli, AFileThatFailsIsReportedAndTheOthersConverted) {
    WriteFile(Path("a"), "ab");
    WriteFile(Path("b"), "cd");
    fs::create_directory(Path("dir"));
    const std::string missing = Path("missing").string();
    const Result r = Start({"digit", Path("a"), missing, Path("dir"), Path("b")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "46cd");
    EXPECT_EQ(r.err, "vadoduvo-cli: " + missing + ": No such file or directory\n" +
                         "vadoduvo-cli: " + Path("dir").string() + ": Is a directory\n");
}

TEST_F(Cli, AFailingOutputIsAnError) {
    const Result r = Start({"glyph"}, "Vado Duvo", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vadoduvo-cli: standard output: No space left on device\n");
}

// As cat does: an input that is the output file is refused, and the other inputs converted.
TEST_F(Cli, AnInputThatIsTheOutputFileIsRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string self; // how the refused input is named
    };
    const std::string out = Path("stdin").string(); // standard input reads it too
    const std::vector<Case> cases = {
        {{"glyph", Path("other").string(), out}, out},
        {{"glyph", Path("other").string(), "-"}, "standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.self);
        WriteFile(Path("other"), "cd");
        const Result r = Start(c.args, "ab", out, true);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vadoduvo-cli: " + c.self + ": input file is output file\n");
        EXPECT_EQ(ReadFile(out), "ab\xC2\xA9"
                                 "d");
    }
}

TEST_F(Cli, UsageErrorsGiveAOneLineHint) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"rot13"},
        {"glyph", "--bogus"},
        {"glyph", "--encoding", "latin1"},
        {"glyph", "--encoding"},
    };
    for (const auto& args : cases) {
        const Result r = Start(args, "text");
        SCOPED_TRACE(args.empty() ? "(none)" : args.back());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("vadoduvo-cli: ")) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

// Every style of the catalogue, and a chain, streams through the filter as it converts in one
// piece: a text longer than the filter's reads, with characters of every length at their ends.
TEST_F(Cli, EveryStyleAndAChainStreamAsTheyConvertWhole) {
    std::string text;
    while (text.size() < 300'000)
        text += "Vado Duvo, İstanbul'da ışık; “Tëxt Hâ©k” 2026 H4ck 😀\n  ";
    const textconv::StyleCatalogue catalogue;
    std::vector<std::string> names;
    for (const textconv::StyleInfo& style : catalogue.Styles())
        names.push_back(style.name);
    names.emplace_back("digit,glyph");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto opened = catalogue.Open(name);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<textconv::Converter>>(opened));
        std::string expected;
        const textconv::Counts counts = textconv::ConvertWhole(
            *std::get<std::unique_ptr<textconv::Converter>>(opened), text, expected);
        const Result r = Start({name, "--stats"}, text);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == expected) << "the output differs";
        EXPECT_EQ(r.err, textconv::CountsReport(counts));
    }
    // glyph and digit by name keep the table's own path; as a chain's step they give the same.
    EXPECT_EQ(Start({"glyph,digit"}, "Vado Duvo").out, Start({"digit"}, "Vâdø Dµvø").out);
}

TEST_F(Cli, ListNamesEveryStyleWithItsCaptionAndSample) {
    const Result r = Start({"--list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const textconv::StyleCatalogue catalogue;
    std::string expected;
    for (const textconv::StyleInfo& style : catalogue.Styles())
        expected += style.name + "\t" + style.caption + "\t" + catalogue.Sample(style.name) + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.out.find("glyph\tVado Duvole (1)\t"), std::string::npos);
    EXPECT_EQ(Start({"--list"}, "", "/dev/full").status, 1);
}

// An unknown style is a one-line error that names the valid ones, before any input is read.
TEST_F(Cli, AnUnknownStyleIsAOneLineErrorNamingTheValidOnes) {
    const textconv::StyleCatalogue catalogue;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"bolder"},
                                                 {"trim,,glyph"},
                                                 {"glyph,bolder", "--stats"},
                                                 {"Glyph"}}) {
        SCOPED_TRACE(args.front());
        const Result r = Start(args, "text");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("vadoduvo-cli: ")) << r.err;
        EXPECT_NE(r.err.find(textconv::NameList(catalogue)), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    const Result raw = Start({"glyph,digit", "--encoding", "cp1254"}, "text");
    EXPECT_EQ(raw.status, 2);
    EXPECT_EQ(raw.out, "");
}

TEST_F(Cli, HelpAndVersion) {
    const Result help = Start({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vadoduvo-cli COMMAND")) << help.out;
    const Result version = Start({"glyph", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("vadoduvo-cli ")) << version.out;
    for (const char* option : {"--help", "--version"}) {
        const Result full = Start({option}, "", "/dev/full");
        EXPECT_EQ(full.status, 1) << option;
        EXPECT_EQ(full.err, "vadoduvo-cli: standard output: No space left on device\n") << option;
    }
}

// Far more than one read, with characters cut at every read boundary, in both encodings.
TEST_F(Cli, LongInputMatchesTheLibrary) {
    std::string text;
    while (text.size() < 1'000'000) {
        text += "Şişli'de çalışkan bir öğrenci. The quick brown fox € ™ 😀\r\n";
    }
    for (const char* encoding : {"utf-8", "cp1254"}) {
        std::string expected;
        const auto counts =
            textconv::Hack(textconv::GlyphTable, text, expected,
                           std::string_view(encoding) == "utf-8" ? textconv::Encoding::Utf8
                                                                 : textconv::Encoding::Cp1254);
        const Result r = Start({"glyph", "--stats", "--encoding", encoding}, text);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == expected) << encoding;
        EXPECT_EQ(r.err, "total " + std::to_string(counts.total) + "\nreplaced " +
                             std::to_string(counts.replaced) + "\nkept " +
                             std::to_string(counts.kept) + "\n");
    }
}

// A large regular file is read ahead in blocks by a thread of its own; whatever its size and
// wherever its characters fall across the blocks, the output is the library's, whether the
// file is named, given as standard input, or given as standard input that a program before
// has partly read.
TEST_F(Cli, RegularFilesOfEverySizeConvertExactly) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::string line = "Şişli'de çalışkan bir öğrenci. The quick brown fox € ™\n";
    std::string text;
    for (std::size_t i = 0; text.size() < 9 * kMiB + 16; ++i) {
        // A four-byte character across every boundary of 128 KiB, where slices and blocks end.
        const std::size_t toBoundary = (128 * 1024) - text.size() % (128 * 1024);
        text += toBoundary == 2 ? std::string("😀") : line.substr(i % line.size(), 1);
    }
    const std::size_t sizes[] = {0,           1, 4 * kMiB - 1, 4 * kMiB, 4 * kMiB + 512 * 1024 + 1,
                                 9 * kMiB + 3};
    for (const std::size_t size : sizes) {
        const std::string input = text.substr(0, size);
        WriteFile(Path("input"), input);
        std::string expected;
        textconv::Hack(textconv::GlyphTable, input, expected);
        SCOPED_TRACE(size);
        const Result named = Start({"glyph", Path("input").string()});
        EXPECT_EQ(named.status, 0);
        EXPECT_TRUE(named.out == expected);
        const Result standard = Start({"glyph"}, input);
        EXPECT_EQ(standard.status, 0);
        EXPECT_TRUE(standard.out == expected);
        const std::size_t offset = std::min<std::size_t>(size, 12345);
        std::string rest;
        textconv::Hack(textconv::GlyphTable, std::string_view(input).substr(offset), rest);
        const Result partly = Start({"glyph"}, input, "", false, static_cast<off_t>(offset));
        EXPECT_EQ(partly.status, 0);
        EXPECT_TRUE(partly.out == rest);
    }

    // However large, an input that is the output file is still refused.
    const std::string input = text.substr(0, 5 * kMiB);
    const Result r = Start({"glyph", "-"}, input, Path("stdin").string(), true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vadoduvo-cli: standard input: input file is output file\n");
    EXPECT_TRUE(ReadFile(Path("stdin")) == input);
}

// VADODUVO_ISA pins the kernel for a bug report or a benchmark; a value that names none is
// said in one line and the best kernel converts.
TEST_F(Cli, TheKernelCanBePinned) {
    std::string text;
    while (text.size() < 300'000) {
        text += "Şişli'de çalışkan bir öğrenci. The quick brown fox € 😀\n";
    }
    std::string expected;
    textconv::Hack(textconv::GlyphTable, text, expected);
    const std::string best = textconv::detail::AvailableKernels().back().name;
    const struct {
        const char* pinned;
        std::string err;
    } cases[] = {
        {"scalar", ""},
        {best.c_str(), ""},
        {"sse", "VADODUVO_ISA=sse: not one of scalar, avx2, avx512; using " + best + "\n"},
    };
    for (const auto& c : cases) {
        setenv("VADODUVO_ISA", c.pinned, 1);
        const Result r = Start({"glyph"}, text);
        unsetenv("VADODUVO_ISA");
        EXPECT_EQ(r.status, 0) << c.pinned;
        EXPECT_TRUE(r.out == expected) << c.pinned;
        EXPECT_EQ(r.err, c.err) << c.pinned;
    }
}

} // namespace
