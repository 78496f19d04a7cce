#pragma once

// Reports changes in one directory on the user-interface thread, once per
// burst. The file system watcher sees entries come and go in a directory
// but not a file rewritten in place, so the files that matter are watched
// too; a file replaced by a rename loses its watch with its old inode, and
// is watched again whenever it is back.

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;

enum class TNotifyFilter : unsigned {
    nfFilename = 0x001,
    nfDirname = 0x002,
    nfAttrib = 0x004,
    nfSize = 0x008,
    nfLastWrite = 0x010,
    nfSecurity = 0x100,
};
Q_DECLARE_FLAGS(TNotifyFilters, TNotifyFilter)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNotifyFilters)

class TDirectoryWatch : public QObject
{
    Q_OBJECT

public:
    // How long a burst is: a change within this time of the previous one
    // joins its report.
    static constexpr int DefaultBurstMs = 100;

    explicit TDirectoryWatch(QObject *parent = nullptr);
    ~TDirectoryWatch() override;

    const QString &Directory() const { return m_directory; }
    // Empty deactivates and clears; otherwise the directory gets its
    // trailing "/" and must exist, or EQMException "Invalid Directory: "
    // plus the directory is raised and nothing changes.
    void SetDirectory(const QString &directory);

    TNotifyFilters NotifyFilters() const { return m_filters; }
    void SetNotifyFilters(TNotifyFilters filters);
    bool WatchSubDirs() const { return m_watchSubDirs; }
    void SetWatchSubDirs(bool value);

    // Files of the directory (names or paths) whose rewriting in place is
    // reported too.
    const QStringList &Files() const { return m_files; }
    void SetFiles(const QStringList &files);

    bool Active() const { return m_active; }
    // Raises "Invalid Directory: " when the directory does not exist, and
    // stays inactive.
    void SetActive(bool active);

    int BurstMs = DefaultBurstMs;
    std::function<void()> OnChange;

private:
    void Start();
    void Stop();
    void Restart();
    void PathChanged(bool directory);
    void RewatchFiles();
    QString FilePath(const QString &file) const;

    QString m_directory;
    TNotifyFilters m_filters =
        TNotifyFilter::nfFilename | TNotifyFilter::nfDirname | TNotifyFilter::nfLastWrite;
    bool m_watchSubDirs = false;
    bool m_active = false;
    QStringList m_files;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_burst = nullptr;
};
