#include "platform/qt/FolderWatcher.h"

#include <QStringList>
#include <system_error>

namespace platform::qt {
namespace {

QString Text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

FolderWatcher::FolderWatcher(std::filesystem::path folder, std::function<void()> onChange,
                             int settleMilliseconds)
    : FFolder(std::move(folder)), FOnChange(std::move(onChange)) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(settleMilliseconds);
    connect(&FSettle, &QTimer::timeout, this, [this] { Settled(); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Heard(); });
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Heard(); });
    Arm();
}

FolderWatcher::~FolderWatcher() = default;

// Watches the folder and its files, and the nearest folder above it that exists, whose entry
// changes when the folder is created, removed or replaced. Each file is watched anew, since a
// save-by-rename leaves the old watch on a file that is gone.
void FolderWatcher::Arm() {
    QStringList watched = FWatcher.files() + FWatcher.directories();
    if (!watched.isEmpty())
        FWatcher.removePaths(watched);

    QStringList paths;
    std::error_code error;
    if (std::filesystem::is_directory(FFolder, error)) {
        paths << Text(FFolder);
        for (const auto& entry : std::filesystem::directory_iterator(FFolder, error)) {
            std::error_code ignored;
            if (entry.is_regular_file(ignored))
                paths << Text(entry.path());
        }
    }
    for (std::filesystem::path above = FFolder.parent_path();; above = above.parent_path()) {
        if (std::filesystem::is_directory(above, error)) {
            paths << Text(above);
            break;
        }
        if (above == above.parent_path() || above.empty())
            break;
    }
    if (!paths.isEmpty())
        FWatcher.addPaths(paths);
}

// The first change of a burst starts the wait; those that follow within it ride along.
void FolderWatcher::Heard() {
    if (!FSettle.isActive())
        FSettle.start();
}

void FolderWatcher::Settled() {
    // Armed before the call, so that a change made while the caller reads is heard too.
    Arm();
    FOnChange();
}

} // namespace platform::qt
