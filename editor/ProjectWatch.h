#pragma once

// The main window's side of the watch on the project's folder: the
// directory watch follows the model's watch state, and a change to the
// project file made behind the editor's back asks once whether to reload.
// The editor's own saves record the file they wrote, so they never ask.

#include <QString>

#include <functional>
#include <memory>

class TAppMainModel;
class TDirectoryWatch;

class TProjectWatch
{
public:
    // Takes over the model's OnWatchChange; both must outlive nothing of
    // each other's but the watch goes first.
    explicit TProjectWatch(TAppMainModel &model);
    ~TProjectWatch();
    TProjectWatch(const TProjectWatch &) = delete;
    TProjectWatch &operator=(const TProjectWatch &) = delete;

    TDirectoryWatch &DirectoryWatch() { return *m_watch; }

    // A warning with OK and Cancel; true for OK, which runs Open.
    std::function<bool(const QString &message)> AskReload;
    // A directory that vanished while open.
    std::function<void(const QString &message)> ShowError;

    // What a report from the directory watch does; public so the window
    // can be told without the file system.
    void DirectoryChanged();

private:
    void Follow();

    TAppMainModel &m_model;
    std::unique_ptr<TDirectoryWatch> m_watch;
};
