// The folder watcher on real files in a temporary folder.
#include "platform/qt/FolderWatcher.h"

#include "TestApplication.h"

#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::qt::FolderWatcher;

// A fresh folder for each instance, removed with what is in it when the instance goes. Hold it by
// name for as long as the files are needed: an unnamed temporary would be gone at the end of its
// statement.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp writes the chosen letters over the six X's in place, so it needs a writable
        // string, not a literal.
        std::string pattern = (fs::temp_directory_path() / "folder-watcher-XXXXXX").string();
        FPath = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; a throw leaving a
        // destructor would end the test program.
        fs::remove_all(FPath, ignored);
    }
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

// Makes the missing parents first, which is how the "created later" rows bring their folders
// about. Without a mode an existing file is cut to nothing and written anew; std::ios::app adds to
// its end.
void Write(const fs::path& file, const std::string& text, std::ios::openmode mode = {}) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | mode) << text;
}

// Runs the event loop until `done` holds or the deadline passes.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        // Returns at once when no event is pending, so the loop polls `done` and the clock instead
        // of sleeping past either.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for a while: how long a change would take to be told, and some.
void Idle(int milliseconds) {
    WaitFor([] { return false; }, milliseconds);
}

// One row of the table: `before` runs ahead of the watcher's construction, `change` after it.
struct Change {
    const char* what;
    std::function<void(const fs::path& styles)> before; // the folder as the watch begins
    std::function<void(const fs::path& styles)> change;
};

TEST(FolderWatcher, HearsEveryKindOfChange) {
    TestApplication();
    const Change changes[] = {
        {"a file added", [](const fs::path& s) { fs::create_directories(s); },
         [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); }},
        {"a file written in place",
         [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); },
         [](const fs::path& s) { Write(s / "a.toml", "caption = \"A\"\n", std::ios::app); }},
        {"a file replaced by a rename (an editor's save)",
         [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); },
         [](const fs::path& s) {
             // The rename puts a different file under the old name, so a watch bound to the old
             // file alone would miss later writes.
             Write(s / "a.toml.tmp", "name = \"b\"\n");
             fs::rename(s / "a.toml.tmp", s / "a.toml");
         }},
        {"a file removed", [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); },
         [](const fs::path& s) { fs::remove(s / "a.toml"); }},
        {"the folder created later",
         [](const fs::path& s) { fs::create_directories(s.parent_path()); },
         [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); }},
        {"the folder and the one above it created later", [](const fs::path&) {},
         [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); }},
        {"the folder removed", [](const fs::path& s) { Write(s / "a.toml", "name = \"a\"\n"); },
         [](const fs::path& s) { fs::remove_all(s); }},
        {"a linked file's target written",
         [](const fs::path& s) {
             // The target lies beside the styles folder, so appending to it alters nothing inside
             // the watched folder, neither the link nor the listing.
             Write(s.parent_path() / "elsewhere.toml", "name = \"a\"\n");
             fs::create_directories(s);
             fs::create_symlink("../elsewhere.toml", s / "a.toml");
         },
         [](const fs::path& s) {
             Write(s.parent_path() / "elsewhere.toml", "caption = \"A\"\n", std::ios::app);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Declared before the watcher and so destroyed after it: the clean-up's removals do not
        // reach a live callback that counts into `calls`.
        const TemporaryFolder root;
        // Two levels below the root, so that a row can begin with both of them missing.
        const fs::path styles = root.Path() / "korvel" / "styles";
        c.before(styles);
        int calls = 0;
        const FolderWatcher watcher(styles, [&] { ++calls; });
        c.change(styles);
        EXPECT_TRUE(WaitFor([&] { return calls > 0; }));
    }
}

TEST(FolderWatcher, ABurstEndsInOneCallAndTheWatchGoesOn) {
    TestApplication();
    const TemporaryFolder root;
    const fs::path styles = root.Path() / "styles";
    Write(styles / "a.toml", "name = \"a\"\n");
    int calls = 0;
    const FolderWatcher watcher(styles, [&] { ++calls; });
    // Beginning to watch a folder that already has a file must not itself count as a change.
    Idle(2 * FolderWatcher::kSettleMilliseconds);
    EXPECT_EQ(calls, 0);

    // What an editor does on save, and some more.
    for (int i = 0; i < 5; ++i) {
        // Five rounds of four steps, with no event loop run in between: the watcher gets to hear
        // of them together.
        Write(styles / ".a.toml.swp", std::to_string(i));
        Write(styles / "a.toml.tmp", "name = \"a" + std::to_string(i) + "\"\n");
        fs::rename(styles / "a.toml.tmp", styles / "a.toml");
        fs::remove(styles / ".a.toml.swp");
    }
    ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
    // WaitFor returns at the first call, so a second one from the same burst needs this extra time
    // to show up.
    Idle(3 * FolderWatcher::kSettleMilliseconds);
    EXPECT_EQ(calls, 1);

    // The file the rename put in place is watched in its turn.
    Write(styles / "a.toml", "caption = \"A\"\n", std::ios::app);
    EXPECT_TRUE(WaitFor([&] { return calls == 2; }));

    // So is a folder that was removed and made again.
    fs::remove_all(styles);
    // Each step waits for its own call before the next change; otherwise the removal and the new
    // file could settle into one call and the totals would not add up.
    ASSERT_TRUE(WaitFor([&] { return calls == 3; }));
    Write(styles / "b.toml", "name = \"b\"\n");
    ASSERT_TRUE(WaitFor([&] { return calls == 4; }));
    Write(styles / "b.toml", "caption = \"B\"\n", std::ios::app);
    EXPECT_TRUE(WaitFor([&] { return calls == 5; }));
}

} // namespace
