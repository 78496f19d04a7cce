/*
 * Keeps a directory watch on the project file's folder in step with the model, and turns the
 * watch's reports into a reload question. The constructor routes the watch's OnChange to
 * DirectoryChanged and the model's OnWatchChange to Follow, then follows once. The destructor
 * unhooks the model so that it cannot call back into a destroyed object.
 */
#include "editor/ProjectWatch.h"

#include "editor/AppMainModel.h"
#include "editor/DirectoryWatch.h"
#include "editor/EditorStrings.h"
#include "foundation/Exceptions.h"

#include <QDir>
#include <QFileInfo>

TProjectWatch::TProjectWatch(TAppMainModel &model)
    : m_model(model)
    , m_watch(std::make_unique<TDirectoryWatch>())
{
    // Other files of the folder matter only through the project file's
    // stamp; subfolders (the backups among them) are not watched.
    m_watch->SetNotifyFilters(TNotifyFilter::nfFilename | TNotifyFilter::nfSize | TNotifyFilter::nfLastWrite);
    m_watch->SetWatchSubDirs(false);
    m_watch->OnChange = [this] { DirectoryChanged(); };
    m_model.OnWatchChange = [this] { Follow(); };
    Follow();
}

TProjectWatch::~TProjectWatch()
{
    m_model.OnWatchChange = nullptr;
}

void TProjectWatch::Follow()
{
    try {
        if (!m_model.WatchActive() || m_model.ProjectFileName().isEmpty()) {
            m_watch->SetActive(false);
            return;
        }
        // The watch is deactivated before the directory and file list change, so it is never
        // active on a half-set configuration. The file list holds only the project file's name,
        // without its path.
        m_watch->SetActive(false);
        m_watch->SetDirectory(m_model.WatchDirectory());
        m_watch->SetFiles({QFileInfo(m_model.ProjectFileName()).fileName()});
        m_watch->SetActive(true);
    } catch (const Exception &error) {
        if (ShowError)
            ShowError(error.Message());
    }
}

void TProjectWatch::DirectoryChanged()
{
    if (!m_model.WatchActive() || !m_model.ProjectFileChangedOnDisk())
        return;
    // The watch is suspended before the question is shown, and nothing here resumes it: Cancel
    // leaves it suspended, and OK passes on to Open.
    m_model.SuspendWatch();
    const QString question =
        EditorStrings::ReloadQuestion().arg(QDir::toNativeSeparators(m_model.ProjectFileName()));
    if (AskReload && AskReload(question))
        m_model.Open();
}
