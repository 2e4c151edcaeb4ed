// The run-time library's number formatting: pictures, printf-style patterns and the user's
// number signs.
#include "platform/SysUtils.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace platform;

namespace {

// Sets the two number signs for one test and puts the user's back afterwards.
class Signs {
public:
    Signs(std::string thousands, std::string decimal)
        : FSavedThousands(ThousandSeparator), FSavedDecimal(DecimalSeparator) {
        ThousandSeparator = std::move(thousands);
        DecimalSeparator = std::move(decimal);
    }
    ~Signs() {
        ThousandSeparator = FSavedThousands;
        DecimalSeparator = FSavedDecimal;
    }

private:
    std::string FSavedThousands, FSavedDecimal;
};

// The About dialog's total: bytes scaled to kilobytes and printed by its picture.
std::string TotalText(std::uint64_t bytes) {
    return FormatFloat("#,###\" KB\"", static_cast<double>(bytes) * 0.0009765625);
}

struct TotalCase {
    std::uint64_t bytes;
    const char* thousands;
    const char* expected;
};

TEST(SysUtilsFormatFloat, KilobytePicture) {
    const TotalCase cases[] = {
        {134217728, ",", "131,072 KB"},
        {134217728, ".", "131.072 KB"},
        {134217728, "\u202F", "131\u202F072 KB"}, // a sign of several bytes
        {3221225472, ",", "3,145,728 KB"},        // past 2^31: still positive
        {25769803776, ",", "25,165,824 KB"},      // 24 GiB: past 2^32
        {1536, ",", "2 KB"},                      // a half rounds up
        {1535, ",", "1 KB"},
        {512, ",", "1 KB"},
        {511, ",", " KB"}, // rounds to 0: no digits at all
        {0, ",", " KB"},
        {1022976, ",", "999 KB"},
        {1024000, ",", "1,000 KB"},
        {1023999488, ".", "1.000.000 KB"}, // rounding carries into a new group
    };
    for (const TotalCase& c : cases) {
        Signs signs(c.thousands, ".");
        EXPECT_EQ(TotalText(c.bytes), c.expected) << c.bytes << " with '" << c.thousands << "'";
    }
}

struct PictureCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(SysUtilsFormatFloat, Pictures) {
    const PictureCase cases[] = {
        {"0", 0, "0"},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"#,##0", 0, "0"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", -1234.5, "-1,235"}, // half away from zero
        {"#", -0.4, ""},              // no sign on a number that rounds to 0
        {"0", -0.4, "0"},
        {"0.00", 2.675, "2.68"}, // rounds as printed, not as its binary neighbour
        {"0.00", 1.005, "1.01"},
        {"#.##", 1.5, "1.5"}, // '#' decimals only while significant
        {"#.##", 3, "3"},
        {"0.0#", 3, "3.0"},
        {"0.0", 0.05, "0.1"},
        {".00", 12.5, "12.50"}, // no integer placeholder: the digits still show
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"##-##", 1234, "12-34"},
        {"##-##", 123456, "1234-56"}, // extra digits go to the first placeholder
        {"'x'#' y'", 5, "x5 y"},
        {"\"#\"0", 5, "#5"},
        {"#", 1e20, "100000000000000000000"},
        {"#,###", 9007199254740993.0, "9,007,199,254,740,992"},
    };
    Signs signs(",", ".");
    for (const PictureCase& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected)
            << "'" << c.pattern << "' of " << c.value;
}

TEST(SysUtilsFormatFloat, UsesBothSigns) {
    Signs signs(".", ",");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(FormatFloat("#,##0.##", 1234), "1.234");
}

struct FormatCase {
    const char* pattern;
    std::initializer_list<FormatArg> args;
    const char* expected; // nullptr: throws
};

TEST(SysUtilsFormat, Patterns) {
    const FormatCase cases[] = {
        {"%d %%", {37}, "37 %"},
        {"%d %%", {0}, "0 %"},
        {"%d %%", {100}, "100 %"},
        {"%d", {-5}, "-5"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%2d]", {1234}, "[1234]"},
        {"%s=%d", {std::string("a"), 1}, "a=1"},
        {"no conversions", {7}, "no conversions"},
        {"%d", {std::string("x")}, nullptr},
        {"%s", {1}, nullptr},
        {"%d %d", {1}, nullptr},
        {"%x", {1}, nullptr},
        {"50%", {}, nullptr},
    };
    for (const FormatCase& c : cases) {
        if (c.expected)
            EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
        else
            EXPECT_THROW(Format(c.pattern, c.args), EConvertError) << c.pattern;
    }
}

// Points the numeric locale of the environment somewhere for one test; the process's own
// locale is checked to stay as it was.
class EnvLocale {
public:
    EnvLocale(const std::string& locpath, const std::string& name)
        : FLocpath(Get("LOCPATH")), FAll(Get("LC_ALL")),
          FProcess(std::setlocale(LC_NUMERIC, nullptr)) {
        setenv("LOCPATH", locpath.c_str(), 1);
        setenv("LC_ALL", name.c_str(), 1);
    }
    ~EnvLocale() {
        Restore("LOCPATH", FLocpath);
        Restore("LC_ALL", FAll);
        GetFormatSettings();
        EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), FProcess);
    }

private:
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> FLocpath, FAll;
    std::string FProcess;
};

// Compiles a locale that defines only its numeric signs; false when the system cannot.
bool MakeNumericLocale(const std::filesystem::path& dir, const std::string& name,
                       const std::string& thousands, const std::string& decimal) {
    std::filesystem::create_directories(dir);
    std::filesystem::path source = dir / (name + ".src");
    std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"" << decimal << "\"\nthousands_sep \""
                          << thousands << "\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    std::string command =
        "localedef -c -i '" + source.string() + "' '" + (dir / name).string() + "' >/dev/null 2>&1";
    // localedef -c fails on mere warnings while it still writes the locale: the file tells.
    [[maybe_unused]] const int status = std::system(command.c_str());
    return std::filesystem::exists(dir / name / "LC_NUMERIC");
}

TEST(SysUtilsLocale, SignsComeFromTheEnvironmentsNumericLocale) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "vadoduvo-locales";
    if (!MakeNumericLocale(dir, "dotted", ".", ",") ||
        !MakeNumericLocale(dir, "ungrouped", "", "."))
        GTEST_SKIP() << "localedef cannot build a locale here";
    struct {
        const char* locale;
        const char* thousands;
        const char* decimal;
    } const cases[] = {
        {"dotted", ".", ","},
        {"ungrouped", ",", "."}, // no grouping sign: the comma
        {"C", ",", "."},
        {"no_SUCH.locale", ",", "."},
    };
    for (const auto& c : cases) {
        EnvLocale env(dir.string(), c.locale);
        GetFormatSettings();
        EXPECT_EQ(ThousandSeparator, c.thousands) << c.locale;
        EXPECT_EQ(DecimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(FormatFloat("#,###\" KB\"", 131072), std::string("131") + c.thousands + "072 KB");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
