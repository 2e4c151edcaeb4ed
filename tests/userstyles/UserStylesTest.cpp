/*
 * Checks how users' style files become entries of a style catalogue, from a single text up to the
 * folder named by the environment. Refusal and Accepted pass a string to ParseStyleFile and each
 * take one side of the variant it returns. The LoadFolder tests lay out real files, links and a
 * pipe in a TemporaryFolder, and LoadCatalogue is led to such a folder through XDG_CONFIG_HOME.
 * Refusals are compared as text, "file:line: reason", so the wording and the line numbers are part
 * of what is held fixed. ScopedVariable changes the environment of the whole process, so these
 * tests cannot share a process with others running at the same time.
 */
#include "userstyles/UserStyles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using userstyles::ParseStyleFile;

// The marker for an accepted text matches no expected refusal, so a bad file that gets through
// fails as a plain mismatch.
std::string Refusal(std::string_view contents, const std::string& file = "f.toml") {
    const textconv::StyleCatalogue builtIn;
    auto parsed = ParseStyleFile(file, contents, builtIn);
    if (const auto* error = std::get_if<std::string>(&parsed))
        return *error;
    return "(accepted)";
}

// Uses ADD_FAILURE because the ASSERT macros work only in functions returning void. After a
// refusal the caller goes on with an empty style, and its own checks fail too.
textconv::UserStyle Accepted(std::string_view contents) {
    const textconv::StyleCatalogue builtIn;
    auto parsed = ParseStyleFile("f.toml", contents, builtIn);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << "refused: " << *error;
        return {};
    }
    return std::get<textconv::UserStyle>(std::move(parsed));
}

const std::string kHead = "name = \"runik\"\ncaption = \"Runik\"\n[map]\n";

struct BadFile {
    std::string contents;
    std::string refusal; // the whole line, or its start when it ends with "..."
};

TEST(ParseStyleFile, RefusesABadFileWithItsLine) {
    // A million bytes stays under the file limit of 1048576, so it is the key's length that is
    // refused and not the file's size.
    const std::string megabyteKey(1000 * 1000, 'a');
    const BadFile cases[] = {
        {"name = \n", "f.toml:1: not valid TOML: ..."},
        {kHead + "\"a\" = \"\xFF\"\n", "f.toml:4: not valid TOML: ..."},
        {"name = \"x\"\nreverse = t\n",
         "f.toml:2: not valid TOML: Error while parsing boolean: expected 'true', saw "
         "'t\\u000A'"},
        {"# \xC3\n" + kHead, "f.toml:1: not valid TOML: ..."},
        {kHead + "\"a\" = \"b\"\n\"c\" = \"d\"\n\"a\" = \"e\"\n",
         "f.toml:6: not valid TOML: a key or a table is defined twice"},
        {kHead + "\"ç\" = \"b\"\n\"\\u00E7\" = \"e\"\n",
         "f.toml:5: not valid TOML: a key or a table is defined twice"},
        {kHead + "\"a\" = \"b\"\n[map]\n",
         "f.toml:5: not valid TOML: a key or a table is defined twice"},
        {"name = \"a\"\nname = \"b\"\n",
         "f.toml:2: not valid TOML: a key or a table is defined twice"},
        {kHead + "\"a\" = \"b\"\n\"\" = \"c\"\n", "f.toml:5: empty key"},
        {kHead + "\"a\" = \"b\"\n\n\"" + megabyteKey + "\" = \"c\"\n",
         "f.toml:6: key \"aaaaaaaaaaaaaaaaaaaa...\" is longer than 16 characters"},
        {kHead + "\"ççççççççççççççççç\" = \"c\"\n",
         "f.toml:4: key \"ççççççççççççççççç\" is longer than 16 characters"},
        {kHead + "\"a\" = \"" + std::string(65, 'x') + "\"\n",
         "f.toml:4: the value of \"a\" is longer than 64 characters"},
        {kHead + "\"a\" = \"b\"\n\"c\" = 1\n", "f.toml:5: the value of \"c\" is not a string"},
        {kHead + "\"a\" = [\"b\"]\n", "f.toml:4: the value of \"a\" is not a string"},
        {kHead + "a.b = \"c\"\n", "f.toml:4: the value of \"a\" is not a string"},
        {kHead + "\"\\n\" = 2\n", "f.toml:4: the value of \"\\u000A\" is not a string"},
        {"caption = \"x\"\n[map]\n\"a\" = \"b\"\n", "f.toml:1: no name"},
        {"name = \"x\"\n[map]\n\"a\" = \"b\"\n", "f.toml:1: no caption"},
        {"name = \"x\"\ncaption = \"x\"\n", "f.toml:1: no [map]"},
        {"name = \"x\"\ncaption = \"x\"\nmap = \"a\"\n", "f.toml:3: map is not a table"},
        {"name = \"x\"\ncaption = \"x\"\n\n[map]\n", "f.toml:4: [map] is empty"},
        {"", "f.toml:1: no name"},
        {"name = 1\n", "f.toml:1: name is not a string"},
        {"caption = \"x\"\nname = \"Runik\"\n",
         "f.toml:2: name \"Runik\" is not lower-case words joined by hyphens, such as "
         "\"my-style\""},
        {"name = \"a--b\"\n", "f.toml:1: name \"a--b\" is not ..."},
        {"name = \"-a\"\n", "f.toml:1: name \"-a\" is not ..."},
        {"name = \"a,b\"\n", "f.toml:1: name \"a,b\" is not ..."},
        {"name = \"\"\n", "f.toml:1: name \"\" is not ..."},
        {"name = \"glyph\"\ncaption = \"x\"\n[map]\n\"a\" = \"b\"\n",
         "f.toml:1: the name \"glyph\" is taken by a built-in style"},
        {"name = \"x\"\ncaption = \"\"\n", "f.toml:2: caption is empty"},
        {"name = \"" + std::string(33, 'a') + "\"\n",
         "f.toml:1: name is longer than 32 characters"},
        {"name = \"x\"\ncaption = \"" + std::string(49, 'a') + "\"\n",
         "f.toml:2: caption is longer than 48 characters"},
        {"name = \"x\"\ncaption = \"x\"\ndescription = \"" + std::string(201, 'a') + "\"\n",
         "f.toml:3: description is longer than 200 characters"},
        {"name = \"x\"\ncaption = \"\"\"\nİki\nsatır\"\"\"\n",
         "f.toml:2: caption is more than one line"},
        {"name = \"x\"\ncaption = \"x\"\ndescription = []\n",
         "f.toml:3: description is not a string"},
        {"name = \"x\"\ncaption = \"x\"\n\nrevers = true\n",
         "f.toml:4: unknown key \"revers\" (a style has name, caption, description, reverse and "
         "[map])"},
        {"name = \"x\"\ncaption = \"x\"\n[mapp]\n", "f.toml:3: unknown key \"mapp\" ..."},
        {"name = \"x\"\ncaption = \"x\"\nreverse = \"yes\"\n",
         "f.toml:3: reverse is not true or false"},
        {"name = \"x\"\ncaption = \"x\"\nreverse = true\n[map]\n\"a\" = \"1\"\n\"b\" = \"2\"\n"
         "\"c\" = \"1\"\n",
         "f.toml:7: keys \"a\" and \"c\" both give \"1\", so reverse cannot undo them"},
        {"name = \"x\"\ncaption = \"x\"\nreverse = true\n[map]\n\"a\" = \"1\"\n\"b\" = \"\"\n",
         "f.toml:6: the value of \"b\" is empty, which reverse cannot undo"},
        {kHead + "\"a\" = \"" + std::string(userstyles::kMaxFileBytes, 'x') + "\"\n",
         "f.toml:1: larger than 1048576 bytes"},
    };
    for (const BadFile& bad : cases) {
        const std::string refusal = Refusal(bad.contents);
        // Cut short, or the rows of a megabyte would flood the output of a failure.
        SCOPED_TRACE(bad.contents.substr(0, 200));
        // Drops the three dots and compares that much of the start. "f.toml:1: not valid TOML:
        // ..." thus leaves the parser's own explanation free to vary.
        if (bad.refusal.ends_with("...")) {
            const std::string start = bad.refusal.substr(0, bad.refusal.size() - 3);
            EXPECT_EQ(refusal.substr(0, start.size()), start);
        } else {
            EXPECT_EQ(refusal, bad.refusal);
        }
        // Holds for the rows with a line break in a key or caption and for the megabyte key too: a
        // refusal is one short line, with such text escaped, shortened or left out.
        EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
        EXPECT_LT(refusal.size(), 200U) << refusal;
    }
}

TEST(ParseStyleFile, TheMapAndFlagsArriveAsWritten) {
    const auto style = Accepted("# a style of runes\n"
                                "name = \"runik-2\"\n"
                                "caption = \"Runik (eski)\"\n"
                                "description = \"Harfleri runlara çevirir\"\n"
                                "reverse = true\n"
                                "[map]\n"
                                "\"th\" = \"þ\"\n"
                                "a = \"ᚨ\"\n"
                                "\"\\u0130\" = \"ᛁ\"\n"
                                "'ç' = 'ch'\n"
                                "\"0123456789abcdef\" = \"x\"\n"
                                "\"b\" = \"" +
                                std::string(64, 'y') + "\"\n");
    EXPECT_EQ(style.info.name, "runik-2");
    EXPECT_EQ(style.info.caption, "Runik (eski)");
    EXPECT_EQ(style.info.description, "Harfleri runlara çevirir");
    EXPECT_EQ(style.info.kind, textconv::StyleKind::User);
    EXPECT_TRUE(style.reverse);
    const std::vector<std::pair<std::string, std::string>> map{{"th", "þ"},
                                                               {"a", "ᚨ"},
                                                               {"İ", "ᛁ"},
                                                               {"ç", "ch"},
                                                               {"0123456789abcdef", "x"},
                                                               {"b", std::string(64, 'y')}};
    EXPECT_EQ(style.map, map);

    // Two keys with the same value, and an empty value, are fine as long as reverse is not asked
    // for; the table above refuses both with it.
    const auto plainOnly = Accepted(kHead + "\"a\" = \"1\"\n\"b\" = \"1\"\n\"c\" = \"\"\n");
    // Exactly at the limits of 32, 48 and 200 characters, one less than the lengths refused above.
    const auto atTheBounds =
        Accepted("name = \"" + std::string(32, 'a') + "\"\ncaption = \"" + std::string(48, 'c') +
                 "\"\ndescription = \"" + std::string(200, 'd') + "\"\n[map]\nx = \"y\"\n");
    EXPECT_EQ(atTheBounds.info.caption.size(), 48U);
    EXPECT_FALSE(plainOnly.reverse);
    EXPECT_EQ(plainOnly.info.description, "");
    EXPECT_EQ(plainOnly.map.size(), 3U);
}

// Owns a new folder on disk and removes it, contents and all, at the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "userstyles-XXXXXX").string();
        FPath = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    const fs::path& Path() const { return FPath; }
    // Takes a name relative to the folder, makes the parents it needs and replaces an existing
    // file. It is const because it changes the disk and not the object, so tests can hold the
    // folder const.
    void Write(const fs::path& name, std::string_view contents) const {
        fs::create_directories((FPath / name).parent_path());
        std::ofstream(FPath / name, std::ios::binary) << contents;
    }

private:
    fs::path FPath;
};

// The least that is accepted: name, caption and one key. `from` sets that key, which lets a test
// tell apart two files that claim the same name.
std::string Style(const std::string& name, const std::string& from = "a") {
    return "name = \"" + name + "\"\ncaption = \"" + name + "\"\n[map]\n\"" + from + "\" = \"x\"\n";
}

// The leading letters fix the order in which files are taken, and with it the order of the styles
// and errors checked below. Of the twelve entries two load, five are errors, and five are passed
// over silently: the hidden file, the .txt, the folder, the dangling link and the pipe.
TEST(LoadFolder, LoadsTheGoodFilesAndRefusesEachBadOneOnce) {
    const TemporaryFolder folder;
    const fs::path dir = folder.Path() / "styles";
    folder.Write("styles/b-good.toml", Style("bee", "b"));
    folder.Write("styles/a-bad.toml", "name = \"bad\"\ncaption = \"x\"\n[map]\n\"\" = \"y\"\n");
    folder.Write("styles/c-same-name.toml", Style("bee", "c"));
    folder.Write("styles/d-builtin.toml", Style("digit"));
    folder.Write("styles/.e-hidden.toml", "not even toml");
    folder.Write("styles/f-notes.txt", "not even toml");
    folder.Write("styles/g-folder.toml/inner.toml", Style("inner"));
    folder.Write("elsewhere/target.toml", Style("linked"));
    // A relative link is resolved from the folder that holds it, here styles, so the target is
    // found one level up.
    fs::create_symlink("../elsewhere/target.toml", dir / "h-link.toml");
    fs::create_symlink("../elsewhere/missing.toml", dir / "i-dangling.toml");
    // Opening a pipe for reading blocks until someone writes to it, so a loader that opened this
    // one would hang the test.
    ASSERT_EQ(mkfifo((dir / "j-pipe.toml").c_str(), 0600), 0);
    // Linux lets this file be written but not read, even by root; a file merely stripped of its
    // read permission would still open for root.
    fs::create_symlink("/proc/self/clear_refs", dir / "k-unreadable.toml");
    {
        // Sparse: refused on its size, never read.
        folder.Write("styles/l-huge.toml", "");
        // 4 GiB in size with next to no disk used. The ULL matters: 4 << 30 does not fit an int.
        fs::resize_file(dir / "l-huge.toml", 4ULL << 30);
    }

    const textconv::StyleCatalogue builtIn;
    const auto loaded = userstyles::LoadFolder(dir, builtIn);
    ASSERT_EQ(loaded.styles.size(), 2U);
    EXPECT_EQ(loaded.styles[0].info.name, "bee");
    // Key "b" shows that the style kept is the one from b-good.toml, not its namesake with key
    // "c".
    EXPECT_EQ(loaded.styles[0].map.front().first, "b");
    EXPECT_EQ(loaded.styles[1].info.name, "linked");
    const std::string at = dir.string() + "/";
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(loaded.errors.size(), 5U);
    EXPECT_EQ(loaded.errors[0], at + "a-bad.toml:4: empty key");
    // The first file in order keeps the name, and the refusal of the second gives the path of the
    // first.
    EXPECT_EQ(loaded.errors[1],
              at + "c-same-name.toml:1: the name \"bee\" is taken by " + at + "b-good.toml");
    EXPECT_EQ(loaded.errors[2], at + "d-builtin.toml:1: the name \"digit\" is taken by a "
                                     "built-in style");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // reason after the line number is left open.
    EXPECT_EQ(loaded.errors[3].rfind(at + "k-unreadable.toml:1: ", 0), 0U) << loaded.errors[3];
    EXPECT_EQ(loaded.errors[4], at + "l-huge.toml:1: larger than 1048576 bytes");
}

TEST(LoadFolder, AMissingFolderIsNoError) {
    const TemporaryFolder folder;
    const textconv::StyleCatalogue builtIn;
    const auto loaded = userstyles::LoadFolder(folder.Path() / "none", builtIn);
    EXPECT_TRUE(loaded.styles.empty());
    EXPECT_TRUE(loaded.errors.empty());
}

// Sets an environment variable for one scope, or unsets it for nothing.
class ScopedVariable {
public:
    // Copies the old value before setting the new one, as the pointer from getenv may not survive
    // a change to the variable.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : FName(name) {
        if (const char* old = std::getenv(name))
            FOld = old;
        Set(value);
    }
    // A variable that was not set before is unset again, not left behind as an empty one.
    ~ScopedVariable() { Set(FOld); }

private:
    // Nothing and an empty string are different requests: the first removes the variable, the
    // second sets it to "". The cases below use both.
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(FName, value->c_str(), 1);
        else
            unsetenv(FName);
    }
    // Just the pointer is kept and used again in the destructor, so the name must outlive the
    // object; the string literals passed here do.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(StyleFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> config, home;
        std::string folder;
    };
    // An unset, empty or relative XDG_CONFIG_HOME falls back to .config under HOME; an absolute
    // one is used, with or without a slash at its end.
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/korvel/styles"},
        {std::nullopt, "/home/u", "/home/u/.config/korvel/styles"},
        {"", "/home/u", "/home/u/.config/korvel/styles"},
        {"relative/config", "/home/u", "/home/u/.config/korvel/styles"},
        {"/x/config/", "/home/u", "/x/config/korvel/styles"},
    };
    for (const Case& c : cases) {
        // Both are put back at the end of each round, so no row sees the values of the one before.
        const ScopedVariable config("XDG_CONFIG_HOME", c.config);
        const ScopedVariable home("HOME", c.home);
        // A comparison of paths as text: folders such as /x/config need not exist. Normalizing
        // keeps doubled slashes from mattering.
        EXPECT_EQ(userstyles::StyleFolder().lexically_normal(), fs::path(c.folder))
            << c.config.value_or("(unset)");
    }
}

TEST(LoadCatalogue, AddsTheUsersStylesAfterTheBuiltInOnes) {
    const TemporaryFolder folder;
    // LoadCatalogue is given no folder, so the files must lie at korvel/styles under the directory
    // XDG_CONFIG_HOME is set to below.
    folder.Write("korvel/styles/runik.toml", "name = \"runik\"\ncaption = \"Runik\"\n"
                                             "[map]\n\"a\" = \"ᚨ\"\n\"th\" = \"þ\"\n");
    folder.Write("korvel/styles/wrong.toml", "name = \"wrong\"\n");
    const ScopedVariable config("XDG_CONFIG_HOME", folder.Path().string());
    std::vector<std::string> errors;
    const textconv::StyleCatalogue catalogue = userstyles::LoadCatalogue(errors);
    const textconv::StyleInfo* runik = catalogue.Find("runik");
    // Ends the test on null, since the next lines follow the pointer.
    ASSERT_NE(runik, nullptr);
    EXPECT_EQ(runik->caption, "Runik");
    EXPECT_EQ(runik->kind, textconv::StyleKind::User);
    // Compares addresses: Find gives the catalogue's own element, not a copy, and the user's style
    // is the last one.
    EXPECT_EQ(&catalogue.Styles().back(), runik);
    EXPECT_NE(catalogue.Find("glyph"), nullptr);
    // The bad file ends up here alone, having kept neither the good file nor the built-in styles
    // from loading.
    EXPECT_EQ(errors,
              std::vector<std::string>{(folder.Path() / "korvel/styles/wrong.toml").string() +
                                       ":1: no caption"});
}

// The whole text is what counts: the same reason in another file, or at another line, is new. The
// last check repeats an error that was not the latest one, so remembering just the previous text
// would not be enough.
TEST(ShownOnce, EachDistinctErrorOnce) {
    userstyles::ShownOnce shown;
    EXPECT_TRUE(shown.First("a.toml:1: no name"));
    EXPECT_TRUE(shown.First("b.toml:1: no name"));
    EXPECT_FALSE(shown.First("a.toml:1: no name"));
    EXPECT_TRUE(shown.First("a.toml:2: no name"));
    EXPECT_FALSE(shown.First("b.toml:1: no name"));
}

} // namespace
