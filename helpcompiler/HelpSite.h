#pragma once

// The help compiler: a loaded project as an HTML help site (one page per
// topic, the table of contents as a navigation tree and as a page, the
// keywords as an index page, Previous and Next by browse sequence), and the
// same pages compiled into a ".chm" by the CHM compiler of Debian's
// fp-utils. Nothing here shows a window; problems of the project come back
// as a list, failures to write as exceptions.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TQuillmarkDoc;

struct THelpProblem
{
    enum TPlace { Topic, ContentsEntry };
    TPlace place = Topic;
    int number = 0; // the topic's number, or the entry's position counted from 1
    QString message;

    bool operator==(const THelpProblem &) const = default;
};

struct THelpSiteResult
{
    int pages = 0; // topic pages
    QList<THelpProblem> problems;
    QString startPage;   // the file a browser opens, relative to the site
    QString defaultPage; // the first topic's page, relative to the site
    QStringList files;   // every file of the site, relative to it, in writing order
};

// "FILE: topic N: message" or "FILE: contents entry N: message", as
// compilers write their messages.
QString FormatProblem(const QString &file, const THelpProblem &problem);

class THelpSite
{
public:
    // The document must stay unchanged while the site is built; projectFile
    // is where pictures are looked for and what the site is named after.
    THelpSite(const TQuillmarkDoc &doc, const QString &projectFile);
    ~THelpSite();
    THelpSite(const THelpSite &) = delete;
    THelpSite &operator=(const THelpSite &) = delete;

    // Called now and then with the pages written so far, from any thread,
    // never twice at once.
    std::function<void(int done, int total)> OnProgress;
    // 0: as many as the machine has cores.
    int Threads = 0;

    // Writes the site into folder (created when missing; files of an earlier
    // build are overwritten, nothing else is touched). Raises an Exception
    // when a file cannot be written.
    THelpSiteResult Write(const QString &folder);

    // Writes the contents, index and project files of the HTML Help format
    // into the folder of a site Write built, and compiles them with chmcmd
    // into chmFile. The file appears only when the compiler succeeded.
    // Raises an Exception when chmcmd is missing or fails.
    void CompileChm(const QString &folder, const THelpSiteResult &site, const QString &chmFile);

    // The name of the site and of the help file: the project file's name
    // without its last extension ("Help.tmp" for "Help.tmp.qmp").
    static QString BaseName(const QString &projectFile);
    // Where the help file goes: the project's Output folder (relative to the
    // project's folder) when it names one, else the project's folder. An
    // Output that names a help file rather than a folder is not a folder.
    static QString OutputFolder(const TQuillmarkDoc &doc, const QString &projectFile);
    // NAME_html beside the project.
    static QString DefaultSiteFolder(const QString &projectFile);
    // Where the help compiler's program puts the site: NAME_html in the
    // output folder, beside NAME.chm.
    static QString CompiledSiteFolder(const TQuillmarkDoc &doc, const QString &projectFile);
    // The start page of that site: what View Help File opens in a browser
    // where no .chm was built.
    static QString CompiledStartPage(const TQuillmarkDoc &doc, const QString &projectFile);
    // The start page's file name: the web export options' WebFilename made
    // safe, or "index.html".
    static QString StartPageName(const TQuillmarkDoc &doc);

private:
    struct TData;
    std::unique_ptr<TData> m_data;
};
