/*
 * Wraps a QFileSystemWatcher that is created anew on each Start and deleted on each Stop. Every
 * setter that changes the directory, filters, subdirectory choice or files therefore restarts a
 * watch that is running. Each accepted report restarts one single-shot timer, and starting a
 * running QTimer restarts it. As a result OnChange runs once, BurstMs after the last report of a
 * burst, and only while the watch is still active. The watched files are topped up on every
 * report.
 */
#include "editor/DirectoryWatch.h"

#include "editor/EditorStrings.h"
#include "quillmarkdoc/QMException.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

QString WithSlash(const QString &directory)
{
    // The trailing "/" makes "docs" and "docs/" the same directory for the equality test in
    // SetDirectory.
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

void CheckExists(const QString &directory)
{
    if (!QFileInfo(directory).isDir())
        throw EQMException(EditorStrings::InvalidDirectory() + directory);
}

} // namespace

TDirectoryWatch::TDirectoryWatch(QObject *parent)
    : QObject(parent)
{
    m_burst = new QTimer(this);
    m_burst->setSingleShot(true);
    connect(m_burst, &QTimer::timeout, this, [this] {
        // A timeout that arrives after deactivation is ignored, and OnChange may be left unset.
        if (m_active && OnChange)
            OnChange();
    });
}

TDirectoryWatch::~TDirectoryWatch()
{
    Stop();
}

void TDirectoryWatch::SetDirectory(const QString &directory)
{
    if (directory.isEmpty()) {
        SetActive(false);
        m_directory.clear();
        return;
    }
    const QString value = WithSlash(directory);
    if (value == m_directory)
        return;
    // Checked before the assignment, so a missing directory throws and the previous one is kept.
    CheckExists(value);
    m_directory = value;
    if (m_active)
        Restart();
}

void TDirectoryWatch::SetNotifyFilters(TNotifyFilters filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    if (m_active)
        Restart();
}

void TDirectoryWatch::SetWatchSubDirs(bool value)
{
    if (value == m_watchSubDirs)
        return;
    m_watchSubDirs = value;
    if (m_active)
        Restart();
}

void TDirectoryWatch::SetFiles(const QStringList &files)
{
    if (files == m_files)
        return;
    m_files = files;
    if (m_active)
        Restart();
}

void TDirectoryWatch::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (!active) {
        Stop();
        return;
    }
    CheckExists(m_directory);
    Start();
}

QString TDirectoryWatch::FilePath(const QString &file) const
{
    return QDir(m_directory).filePath(file);
}

void TDirectoryWatch::Start()
{
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { PathChanged(true); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { PathChanged(false); });
    QStringList directories{m_directory};
    if (m_watchSubDirs) {
        QDirIterator it(m_directory, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            directories << it.next();
    }
    m_watcher->addPaths(directories);
    m_active = true;
    RewatchFiles();
}

void TDirectoryWatch::Stop()
{
    m_active = false;
    // Stopping the timer drops a report that is still waiting out its burst.
    m_burst->stop();
    // A report already queued by the system dies with the watcher.
    delete m_watcher;
    m_watcher = nullptr;
}

void TDirectoryWatch::Restart()
{
    Stop();
    Start();
}

void TDirectoryWatch::RewatchFiles()
{
    if (!m_watcher)
        return;
    const QStringList watched = m_watcher->files();
    for (const QString &file : m_files) {
        const QString path = FilePath(file);
        // Files that are already watched or not present are skipped. A missing file is picked up
        // on a later report once it exists.
        if (!watched.contains(path) && QFileInfo(path).isFile())
            m_watcher->addPath(path);
    }
}

void TDirectoryWatch::PathChanged(bool directory)
{
    if (!m_active)
        return;
    // A file renamed over a watched one, or written anew, is watched again.
    RewatchFiles();
    const TNotifyFilters entryKinds = TNotifyFilter::nfFilename | TNotifyFilter::nfDirname;
    const TNotifyFilters contentKinds = TNotifyFilter::nfAttrib | TNotifyFilter::nfSize |
                                        TNotifyFilter::nfLastWrite | TNotifyFilter::nfSecurity;
    // A file rewritten in place also changes the directory's own times;
    // the filters decide whether either kind of report counts.
    if (!(m_filters & (directory ? entryKinds | contentKinds : contentKinds)))
        return;
    m_burst->start(BurstMs);
}
