// Tells when the files of a folder may have changed: a file written in place, added, removed or
// replaced by an editor's save-by-rename, and the folder itself created, removed or replaced,
// even when it does not exist yet. A burst of changes (an editor writes, renames and sets the
// mode) ends in one call, a short while after it began. Nothing is read here; the caller reads
// the folder again.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace platform::qt {

class FolderWatcher final : public QObject {
public:
    static constexpr int kSettleMilliseconds = 200;

    FolderWatcher(std::filesystem::path folder, std::function<void()> onChange,
                  int settleMilliseconds = kSettleMilliseconds);
    ~FolderWatcher() override;

    const std::filesystem::path& Folder() const { return FFolder; }

private:
    void Arm();
    void Heard();
    void Settled();

    std::filesystem::path FFolder;
    std::function<void()> FOnChange;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
};

} // namespace platform::qt
