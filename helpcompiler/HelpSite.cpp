/*
 * Builds an HTML help site from a document and can pack it into a CHM. The constructor runs Plan,
 * which fixes each topic's page name, the lookups by number and context string, the
 * browse-sequence neighbours, the picture folders and the contents tree. Write then turns topics
 * into pages on several threads: each reads a topic's RTF into its own text document and passes it
 * to TopicToHtml, which calls back into TData for link targets and pictures. Pictures are shared
 * state guarded by pictureLock. CompileChm takes Write's result for its file list and default
 * page.
 */
#include "helpcompiler/HelpSite.h"

#include "foundation/Exceptions.h"
#include "helpcompiler/HelpCompilerStrings.h"
#include "helpcompiler/HelpFileNames.h"
#include "helpcompiler/HtmlText.h"
#include "helpcompiler/TopicHtml.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMLinkMarkup.h"
#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QMTextMacros.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RtfReader.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <thread>

namespace {

// These names are reserved in Plan so that no topic page can take them; the images folder's name
// is reserved as well.
const QString StyleSheetName = QStringLiteral("help.css");
const QString ContentsPageName = QStringLiteral("contents.html");
const QString IndexPageName = QStringLiteral("keywords.html");
const QString ImagesFolder = QStringLiteral("images");

// Thrown for file, folder and compiler failures here; Write carries any exception from a worker
// thread to the caller by rethrowing it.
class EHelpWriteError : public Exception
{
public:
    using Exception::Exception;
};

// Pages are written straight into place: a site has thousands of them, and
// the replace-and-sync of a safe save would cost more than building them.
// A page that could not be written whole is removed, so none is left half
// written.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
        file.flush()) {
        // Closing flushes again and can fail, so the error state is checked only after the close.
        file.close();
        if (file.error() == QFileDevice::NoError)
            return;
    }
    const QString reason = file.errorString();
    file.close();
    // A failed write removes whatever part of the file reached the disk, and the exception carries
    // the path and Qt's reason.
    QFile::remove(path);
    throw EHelpWriteError(HelpCompilerStrings::CannotWrite().arg(QDir::toNativeSeparators(path), reason));
}

void MakeFolder(const QString &path)
{
    // mkpath creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        throw EHelpWriteError(HelpCompilerStrings::CannotCreateFolder().arg(QDir::toNativeSeparators(path)));
}

// A project's format strings ("%s Contents") are filled with the help title.
QString FillTitle(const QString &format, const QString &title)
{
    return QMLinkMarkup::FillFormat(format, {title});
}

// One contents node. It owns its children and points back to its parent; item is null for filler
// nodes, and the recorder's root has neither item nor parent.
struct TTreeNode
{
    QString title;
    const TQMContentsItem *item = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> children;
    TTreeNode *parent = nullptr;
};

// Receives the table of contents as the editor's tree view does, so the site
// shows the same tree, filler nodes and all.
class TTreeRecorder : public TQMContentsTreeSink
{
public:
    // Only the root's children are dropped; the root itself stays.
    void Clear() override { root.children.clear(); }
    // A null parent handle means the root, so top-level entries hang under root. A node with an
    // item shows the item's title, not the text passed in.
    NodeHandle AddChild(NodeHandle parent, const QString &text, TQMContentsItem *item) override
    {
        TTreeNode *owner = parent ? static_cast<TTreeNode *>(parent) : &root;
        auto node = std::make_unique<TTreeNode>();
        node->title = text;
        node->item = item;
        node->parent = owner;
        if (item)
            node->title = item->Title();
        owner->children.push_back(std::move(node));
        return owner->children.back().get();
    }
    NodeHandle Parent(NodeHandle node) const override
    {
        TTreeNode *parent = static_cast<TTreeNode *>(node)->parent;
        // Maps the root back to null, mirroring AddChild, so the sink sees top-level nodes as
        // parentless.
        return parent == &root ? nullptr : parent;
    }

    TTreeNode root;
};

// Everything one page writer needs. Plan fills it before any thread starts, so writers only read
// it; previous and next stay empty for a topic outside any browse sequence.
struct TPageJob
{
    int number = 0;
    QString title;
    QStringList lines;
    QString file;
    QString previous;
    QString next;
};

} // namespace

// Holds the plan and the picture state. As THtmlTargets it answers TopicToHtml's requests for
// topic pages, context-string pages and pictures during Write.
struct THelpSite::TData : public THtmlTargets
{
    const TQuillmarkDoc &doc;
    QString projectFile;
    QString projectFolder;
    QString title;
    QString startPage;
    // Both lookups are filled only in Plan and are then read by the writers without a lock.
    QHash<int, QString> pageOfNumber;
    QHash<QString, QString> pageOfContext; // case-folded context string
    std::vector<TPageJob> jobs;
    TTreeRecorder tree;
    TTopicHtmlStyle style;
    QStringList pictureFolders;

    // Pictures, shared by the page writers.
    QMutex pictureLock;
    QString siteFolder;
    // Misses are cached too, with an empty file and the problem text, so a missing picture is
    // searched for once per name and its problem is returned on every later request.
    QHash<QString, std::pair<QString, QString>> namedPictures; // folded name -> file, problem
    QHash<QString, QString> embeddedPictures;
    THelpFileNamer pictureNames;
    QStringList pictureFiles;
    // Folder listings for the case-insensitive fallback, filled under pictureLock and kept for the
    // life of the site.
    QHash<QString, QStringList> folderListings;

    TData(const TQuillmarkDoc &document, const QString &project)
        : doc(document)
        , projectFile(project)
    {}

    QString TopicPage(int number) const override { return pageOfNumber.value(number); }
    QString ContextPage(const QString &contextString) const override
    {
        return pageOfContext.value(contextString.toCaseFolded());
    }
    QString NamedPicture(const QString &name, QString &problem) override;
    QString EmbeddedPicture(const QString &key, const QImage &image) override;

    QString FindPictureFile(const QString &name);
    void Plan();
    QString Page(const TPageJob &job, const TTopicHtml &html) const;
    QString NavigationTree(const TTreeNode &node, bool frame) const;
    QByteArray StyleSheet() const;
    QString ContentsPage() const;
    QString IndexPage() const;
    QString StartPage(const QString &firstPage) const;
    QString Head(const QString &pageTitle) const;
    std::vector<std::pair<QString, std::vector<const TPageJob *>>> Keywords() const;
};

QString THelpSite::TData::FindPictureFile(const QString &name)
{
    // Only the file name counts: a picture name never leads out of the
    // folders the project names.
    QString file = name;
    file.replace(u'\\', u'/');
    // Only the last path part is kept: "..\art\Logo.BMP" becomes "Logo.BMP".
    file = file.section(u'/', -1).trimmed();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        return {};
    // Folders are tried in order, the project folder first. In each one an exact name wins over a
    // case-insensitive match, and "logo.bmp" finds "Logo.BMP" there before any later folder is
    // tried.
    for (const QString &folder : pictureFolders) {
        const QString exact = QDir(folder).filePath(file);
        if (QFileInfo(exact).isFile())
            return exact;
        // Projects written on Windows name pictures in any letter case.
        auto listing = folderListings.find(folder);
        // Each folder is listed at most once, so a file added after its first listing is not seen.
        if (listing == folderListings.end())
            listing = folderListings.insert(folder, QDir(folder).entryList(QDir::Files));
        for (const QString &entry : *listing) {
            if (entry.compare(file, Qt::CaseInsensitive) == 0)
                return QDir(folder).filePath(entry);
        }
    }
    return {};
}

QString THelpSite::TData::NamedPicture(const QString &name, QString &problem)
{
    // The lookup, the copy and the conversion all run under the lock, so two pages naming one
    // picture never write it twice, and the namer has one caller at a time.
    QMutexLocker lock(&pictureLock);
    // Surrounding spaces and letter case are ignored, so " Logo.png" and "LOGO.PNG" share one
    // entry.
    const QString key = name.trimmed().toCaseFolded();
    if (const auto known = namedPictures.constFind(key); known != namedPictures.constEnd()) {
        problem = known->second;
        return known->first;
    }
    QString result;
    const QString source = FindPictureFile(name);
    if (source.isEmpty()) {
        problem = HelpCompilerStrings::MissingPicture().arg(name.trimmed());
    } else {
        const QFileInfo info(source);
        const QString suffix = info.suffix().toLower();
        // Pictures with these suffixes are copied byte for byte; any other suffix goes through
        // QImage and is converted.
        static const QStringList shown = {QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("webp")};
        const bool png = doc.Options()->HTMLPngImages();
        if (shown.contains(suffix)) {
            // The picture gets a unique site-relative name under images/, keeping its base name
            // and its lower-cased suffix.
            result = ImagesFolder + u'/' + pictureNames.Take(info.completeBaseName(), u'.' + suffix);
            // QFile::copy does not overwrite, so a file left from an earlier build is removed
            // first.
            QFile::remove(QDir(siteFolder).filePath(result));
            QFile copy(source);
            if (!copy.copy(QDir(siteFolder).filePath(result)))
                throw EHelpWriteError(HelpCompilerStrings::CannotWrite().arg(result, copy.errorString()));
        } else {
            QImage image(source);
            if (image.isNull()) {
                problem = HelpCompilerStrings::UnusablePicture().arg(name.trimmed());
            } else {
                // Bitmaps and the like become PNG, or GIF where the project
                // asks for it and the platform can write it.
                QByteArray format = png ? QByteArray("png") : QByteArray("gif");
                // When the GIF format is not in the supported list, the picture is written as PNG
                // instead.
                if (!QImageReader::supportedImageFormats().contains(format) && format == "gif")
                    format = "png";
                result = ImagesFolder + u'/' +
                         pictureNames.Take(info.completeBaseName(), u'.' + QString::fromLatin1(format));
                QSaveFile out(QDir(siteFolder).filePath(result));
                if (!out.open(QIODevice::WriteOnly) || !image.save(&out, format.constData()) || !out.commit())
                    throw EHelpWriteError(HelpCompilerStrings::CannotWrite().arg(result, out.errorString()));
            }
        }
    }
    // Only pictures actually produced join the site's file list, which CompileChm later packs.
    if (!result.isEmpty())
        pictureFiles.append(result);
    // Stored whether the picture was found or not, so that a later request for the same name
    // returns this same result and problem.
    namedPictures.insert(key, {result, problem});
    return result;
}

// Pictures embedded in the RTF, cached by the caller's key. The stem is the key without
// "rtfpict:", cut to 16 characters; keys that share their first 16 characters get numbered names
// from the namer.
QString THelpSite::TData::EmbeddedPicture(const QString &key, const QImage &image)
{
    QMutexLocker lock(&pictureLock);
    if (const auto known = embeddedPictures.constFind(key); known != embeddedPictures.constEnd())
        return *known;
    QString stem = key;
    stem.remove(QStringLiteral("rtfpict:"));
    const QString file =
        ImagesFolder + u'/' +
        pictureNames.Take(QStringLiteral("picture-") + stem.left(16), QStringLiteral(".png"));
    QSaveFile out(QDir(siteFolder).filePath(file));
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "png") || !out.commit())
        throw EHelpWriteError(HelpCompilerStrings::CannotWrite().arg(file, out.errorString()));
    embeddedPictures.insert(key, file);
    pictureFiles.append(file);
    return file;
}

void THelpSite::TData::Plan()
{
    const TQMProjectOptions &options = *doc.Options();
    const QFileInfo project(projectFile);
    projectFolder = project.absolutePath();
    // An empty project title falls back to the project file's base name.
    title = options.Title().isEmpty() ? BaseName(projectFile) : options.Title();
    startPage = StartPageName(doc);

    // The project folder is searched first. Bitmap paths are split on commas or semicolons and
    // resolved against it, so "art; ..\shared" adds two more folders.
    pictureFolders = {projectFolder};
    for (QString path :
         options.BitmapPaths().split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        path = path.trimmed();
        path.replace(u'\\', u'/');
        if (!path.isEmpty())
            pictureFolders.append(QDir(projectFolder).absoluteFilePath(path));
    }

    // Only macros named *TopicText set the page font, and a later one overrides the settings of an
    // earlier one.
    for (int i = 0; i < doc.TextMacros()->Count(); ++i) {
        const TQMTextMacro *macro = doc.TextMacros()->Items(i);
        if (macro->Name() == QLatin1String("*TopicText")) {
            if (!macro->TypeFace().isEmpty())
                style.fontFamily = macro->TypeFace();
            if (macro->Size() > 0)
                style.fontPointSize = macro->Size();
        }
    }
    style.convertPopupLinks = options.ConvertPopupLinks();

    // Reserved names are taken first, so a topic with the context string "contents" gets
    // contents-2.html.
    THelpFileNamer names;
    for (const QString &reserved :
         {startPage, StyleSheetName, ContentsPageName, IndexPageName, ImagesFolder,
          BaseName(projectFile) + QStringLiteral(".hhc"), BaseName(projectFile) + QStringLiteral(".hhk"),
          BaseName(projectFile) + QStringLiteral(".hhp")})
        names.Reserve(reserved);

    const TQMTopics &topics = *doc.Topics();
    jobs.resize(size_t(topics.Count()));
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic *topic = topics.Items(i);
        TPageJob &job = jobs[size_t(i)];
        job.number = topic->TopicID();
        job.title = topic->Title();
        job.lines = topic->Text()->ToQStringList();
        // A topic without a context string is named by its number; topic 42 gives topic42.html.
        const QString stem = topic->ContextString().trimmed().isEmpty()
                                 ? QStringLiteral("topic%1").arg(topic->TopicID())
                                 : topic->ContextString();
        job.file = names.Take(stem, QStringLiteral(".html"));
        // A number or context string that several topics share leads to the
        // first of them, as the editor's lookups do.
        if (!pageOfNumber.contains(job.number))
            pageOfNumber.insert(job.number, job.file);
        // The key is the stored context string, only case-folded; ContextPage folds the asked-for
        // string the same way.
        const QString folded = topic->ContextString().toCaseFolded();
        if (!folded.isEmpty() && !pageOfContext.contains(folded))
            pageOfContext.insert(folded, job.file);
    }

    // Browse sequences: topics of one sequence name in the order of their
    // sequence numbers.
    std::map<QString, std::vector<int>> sequences;
    // Sequence names are compared trimmed and case-folded, and std::map visits them in sorted
    // order.
    for (int i = 0; i < topics.Count(); ++i) {
        const QString name = topics.Items(i)->BrowseSequence().trimmed().toCaseFolded();
        if (!name.isEmpty())
            sequences[name].push_back(i);
    }
    for (auto &[name, members] : sequences) {
        // The stable sort keeps topic order for equal numbers. Topics A, B and C with sequence
        // numbers 2, 1 and 1 come out as B, C, A.
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
            return topics.Items(a)->BrowseSequenceNum() < topics.Items(b)->BrowseSequenceNum();
        });
        // Each member links to its neighbours; the first has no previous page and the last has no
        // next.
        for (size_t k = 0; k < members.size(); ++k) {
            TPageJob &job = jobs[size_t(members[k])];
            if (k > 0)
                job.previous = jobs[size_t(members[k - 1])].file;
            if (k + 1 < members.size())
                job.next = jobs[size_t(members[k + 1])].file;
        }
    }

    // The contents tree is recorded once here, and NavigationTree and CompileChm both read it.
    doc.Contents()->AssignTo(tree);
}

// Every page links the stylesheet by a bare relative name, so all pages sit directly in the site
// folder.
QString THelpSite::TData::Head(const QString &pageTitle) const
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                          "<link rel=\"stylesheet\" href=\"%2\">\n</head>\n")
        .arg(HtmlEscaped(pageTitle), StyleSheetName);
}

QString THelpSite::TData::Page(const TPageJob &job, const TTopicHtml &html) const
{
    const TQMWebExportOptions &web = *doc.Options()->WebExportOptions();
    // An empty file gives a greyed span instead of a link, as for the first or last page of a
    // sequence or for a topic outside any sequence.
    const auto navLink = [](const QString &file, const QString &caption, const char *rel) {
        if (file.isEmpty())
            return QStringLiteral("<span class=\"off\">%1</span>").arg(HtmlEscaped(caption));
        return QStringLiteral("<a href=\"%1\" rel=\"%3\">%2</a>")
            .arg(HtmlEscaped(file), HtmlEscaped(caption), QLatin1String(rel));
    };
    QString page = Head(job.title);
    page += QLatin1String("<body>\n<nav class=\"bar\">");
    page += navLink(ContentsPageName, web.Contents(), "contents") + u' ';
    page += navLink(IndexPageName, web.Index(), "index") + u' ';
    page += navLink(job.previous, web.Previous(), "prev") + u' ';
    page += navLink(job.next, web.Next(), "next");
    page += QLatin1String("</nav>\n");
    // The topic's header section is emitted only when TopicToHtml produced one.
    if (!html.header.isEmpty())
        page += QLatin1String("<header class=\"nsr\">\n") + html.header + QLatin1String("</header>\n");
    page += QLatin1String("<main>\n") + html.body + QLatin1String("</main>\n</body>\n</html>\n");
    return page;
}

// With frame set, this builds the start page's tree: links open in the topic frame and branches
// fold through details elements. Without it, this builds plain nested lists for the contents page.
QString THelpSite::TData::NavigationTree(const TTreeNode &node, bool frame) const
{
    QString out = QLatin1String("<ul>\n");
    // Branches start open unless the project collapses the contents.
    const bool open = !doc.Options()->AutoCollapseTOC();
    for (const auto &child : node.children) {
        QString label;
        const TQMTopic *topic = child->item ? child->item->Topic() : nullptr;
        const QString page = topic ? pageOfNumber.value(topic->TopicID()) : QString();
        // Entries with no topic, or whose topic number has no page, appear as plain text.
        if (!page.isEmpty())
            label = QStringLiteral("<a href=\"%1\"%3>%2</a>")
                        .arg(HtmlEscaped(page), HtmlEscaped(child->title),
                             frame ? QStringLiteral(" target=\"topic\"") : QString());
        else
            label = QStringLiteral("<span>%1</span>").arg(HtmlEscaped(child->title));
        if (child->children.empty()) {
            out += QLatin1String("<li>") + label + QLatin1String("</li>\n");
        } else if (frame) {
            out +=
                QStringLiteral("<li><details%1><summary>").arg(open ? QStringLiteral(" open") : QString()) +
                label + QLatin1String("</summary>\n") + NavigationTree(*child, frame) +
                QLatin1String("</details></li>\n");
        } else {
            out += QLatin1String("<li>") + label + u'\n' + NavigationTree(*child, frame) +
                   QLatin1String("</li>\n");
        }
    }
    return out + QLatin1String("</ul>\n");
}

QByteArray THelpSite::TData::StyleSheet() const
{
    const TQMProjectOptions &options = *doc.Options();
    QString css = QStringLiteral(
        "body { background: %1; color: %2; font-family: %3; font-size: %4pt; margin: 0; }\n"
        "a:link { color: %5; }\n"
        "a:visited { color: %6; }\n"
        "a:active { color: %7; }\n"
        "a.plain { color: inherit; text-decoration: none; }\n"
        "a.underline { color: inherit; }\n"
        "a.popup { text-decoration-style: dotted; }\n"
        "p, li { margin: 0; white-space: pre-wrap; tab-size: 4; }\n"
        "p:empty { min-height: 1.2em; }\n"
        "ul, ol { margin: 0; }\n"
        "main, header.nsr { padding: 6px 12px; }\n"
        "header.nsr { border-bottom: 1px solid #c0c0c0; background: #f4f4f4; }\n"
        "nav.bar { padding: 4px 12px; border-bottom: 1px solid #c0c0c0; font-size: 9pt; }\n"
        "nav.bar a, nav.bar span { margin-right: 1em; }\n"
        "nav.bar .off { color: #a0a0a0; }\n"
        "img.left { float: left; margin: 0 8px 4px 0; }\n"
        "img.right { float: right; margin: 0 0 4px 8px; }\n"
        "table { border-collapse: collapse; margin: 2px 0; }\n"
        "td { border: 1px solid #a0a0a0; padding: 2px 4px; vertical-align: top; }\n"
        "h1 { font-size: 14pt; margin: 8px 12px; }\n"
        "ul.toc, ul.toc ul, ul.keywords, ul.keywords ul { list-style: none; padding-left: 1.2em; }\n"
        "body.frame { overflow: hidden; }\n"
        ".side { position: fixed; left: 0; top: 0; bottom: 0; width: 280px; overflow: auto;"
        " border-right: 1px solid #c0c0c0; }\n"
        ".side .tabs { padding: 6px 8px; border-bottom: 1px solid #c0c0c0; }\n"
        ".side .tabs a { margin-right: 1em; }\n"
        ".tree ul { list-style: none; padding-left: 1em; margin: 0; }\n"
        ".tree > ul { padding-left: 8px; }\n"
        ".tree li { white-space: nowrap; }\n"
        ".tree summary { cursor: pointer; }\n"
        "iframe.topic { position: fixed; left: 281px; top: 0; width: calc(100% - 281px); height: 100%;"
        " border: 0; }\n");
    // Fills %1 to %7 in order; each second argument is the default passed to CssColor, such as
    // white for the background and blue for links.
    css = css.arg(CssColor(options.HTMLBackgroundColor(), QStringLiteral("#ffffff")),
                  CssColor(options.HTMLTextColor(), QStringLiteral("#000000")),
                  CssFontFamily(style.fontFamily), QString::number(style.fontPointSize),
                  CssColor(options.HTMLLinksColor(), QStringLiteral("#0000ff")),
                  CssColor(options.HTMLVisitedColor(), QStringLiteral("#800080")),
                  CssColor(options.HTMLActiveColor(), QStringLiteral("#ff0000")));
    return css.toUtf8();
}

QString THelpSite::TData::ContentsPage() const
{
    const TQMWebExportOptions &web = *doc.Options()->WebExportOptions();
    const QString heading = FillTitle(web.ContentsTitle(), title);
    QString page = Head(heading);
    page += QStringLiteral(
                "<body>\n<nav class=\"bar\"><span class=\"off\">%1</span> <a href=\"%2\">%3</a></nav>\n")
                .arg(HtmlEscaped(web.Contents()), IndexPageName, HtmlEscaped(web.Index()));
    page += QStringLiteral("<h1>%1</h1>\n<main>\n").arg(HtmlEscaped(heading));
    QString list = NavigationTree(tree.root, false);
    // Replaces the leading "<ul>" (4 characters) that NavigationTree always starts with, so only
    // the outer list gets the toc class.
    list.replace(0, 4, QStringLiteral("<ul class=\"toc\">"));
    page += list + QLatin1String("</main>\n</body>\n</html>\n");
    return page;
}

// Collects each topic's semicolon-separated keywords. The first spelling seen names an entry,
// later spellings that differ only in case join it, and a topic is listed once per keyword. slot
// maps the folded keyword to its index, and jobs[i] belongs to topic i, as Plan set it up.
std::vector<std::pair<QString, std::vector<const TPageJob *>>> THelpSite::TData::Keywords() const
{
    QHash<QString, size_t> slot;
    std::vector<std::pair<QString, std::vector<const TPageJob *>>> keywords;
    const TQMTopics &topics = *doc.Topics();
    for (int i = 0; i < topics.Count(); ++i) {
        const QStringList words = topics.Items(i)->Keywords().split(u';', Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const QString keyword = word.trimmed();
            if (keyword.isEmpty())
                continue;
            const QString folded = keyword.toCaseFolded();
            auto found = slot.constFind(folded);
            if (found == slot.constEnd()) {
                found = slot.insert(folded, keywords.size());
                keywords.push_back({keyword, {}});
            }
            std::vector<const TPageJob *> &pages = keywords[*found].second;
            if (std::find(pages.begin(), pages.end(), &jobs[size_t(i)]) == pages.end())
                pages.push_back(&jobs[size_t(i)]);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Keywords are compared without case and with numbers read by value, so "Item 2" sorts before
    // "Item 10"; the stable sort keeps first-seen order for keywords the collator counts as equal.
    std::stable_sort(keywords.begin(), keywords.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    return keywords;
}

QString THelpSite::TData::IndexPage() const
{
    const TQMWebExportOptions &web = *doc.Options()->WebExportOptions();
    const QString heading = FillTitle(web.IndexTitle(), title);
    QString page = Head(heading);
    page += QStringLiteral(
                "<body>\n<nav class=\"bar\"><a href=\"%1\">%2</a> <span class=\"off\">%3</span></nav>\n")
                .arg(ContentsPageName, HtmlEscaped(web.Contents()), HtmlEscaped(web.Index()));
    page += QStringLiteral("<h1>%1</h1>\n<main>\n<ul class=\"keywords\">\n").arg(HtmlEscaped(heading));
    for (const auto &[keyword, pages] : Keywords()) {
        // A keyword of one topic links straight to it; a keyword of several topics gets a sub-list
        // of links titled by topic title.
        if (pages.size() == 1) {
            page += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                        .arg(HtmlEscaped(pages.front()->file), HtmlEscaped(keyword));
            continue;
        }
        page += QStringLiteral("<li>%1\n<ul>\n").arg(HtmlEscaped(keyword));
        for (const TPageJob *job : pages)
            page += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                        .arg(HtmlEscaped(job->file), HtmlEscaped(job->title));
        page += QLatin1String("</ul></li>\n");
    }
    page += QLatin1String("</ul>\n</main>\n</body>\n</html>\n");
    return page;
}

// Frame layout: a side panel with tabs and the tree, and an iframe named "topic" that every tab
// and tree link targets; the iframe opens at firstPage.
QString THelpSite::TData::StartPage(const QString &firstPage) const
{
    const TQMWebExportOptions &web = *doc.Options()->WebExportOptions();
    QString page = Head(title);
    page += QLatin1String("<body class=\"frame\">\n<div class=\"side\">\n<div class=\"tabs\">");
    page +=
        QStringLiteral("<a href=\"%1\" target=\"topic\">%2</a><a href=\"%3\" target=\"topic\">%4</a></div>\n")
            .arg(ContentsPageName, HtmlEscaped(web.Contents()), IndexPageName, HtmlEscaped(web.Index()));
    page += QLatin1String("<nav class=\"tree\">\n") + NavigationTree(tree.root, true) +
            QLatin1String("</nav>\n</div>\n");
    page += QStringLiteral("<iframe class=\"topic\" name=\"topic\" title=\"%1\" src=\"%2\"></iframe>\n")
                .arg(HtmlEscaped(title), HtmlEscaped(firstPage));
    page += QLatin1String("</body>\n</html>\n");
    return page;
}

THelpSite::THelpSite(const TQuillmarkDoc &doc, const QString &projectFile)
    : m_data(std::make_unique<TData>(doc, projectFile))
{
    // Planning happens at construction and copies each topic's text, so document changes made
    // later are not seen by Write.
    m_data->Plan();
}

THelpSite::~THelpSite() = default;

QString THelpSite::BaseName(const QString &projectFile)
{
    const QString name = QFileInfo(projectFile).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 keeps names that start with a dot whole: ".hidden" stays as it is, and "help.qmp"
    // gives "help".
    return dot > 0 ? name.left(dot) : name;
}

QString THelpSite::OutputFolder(const TQuillmarkDoc &doc, const QString &projectFile)
{
    const QString projectFolder = QFileInfo(projectFile).absolutePath();
    QString output = doc.Options()->Output().trimmed();
    output.replace(u'\\', u'/');
    const QString suffix = QFileInfo(output).suffix().toLower();
    // An empty output, or one naming a .hlp or .chm file, means the project folder. Anything else
    // is a folder relative to the project, so "out\web" for a project in /p gives /p/out/web.
    if (output.isEmpty() || suffix == QLatin1String("hlp") || suffix == QLatin1String("chm"))
        return projectFolder;
    return QDir::cleanPath(QDir(projectFolder).absoluteFilePath(output));
}

QString THelpSite::DefaultSiteFolder(const QString &projectFile)
{
    return QFileInfo(projectFile).absoluteDir().filePath(BaseName(projectFile) + QStringLiteral("_html"));
}

QString THelpSite::CompiledSiteFolder(const TQuillmarkDoc &doc, const QString &projectFile)
{
    return QDir(OutputFolder(doc, projectFile)).filePath(BaseName(projectFile) + QStringLiteral("_html"));
}

QString FormatProblem(const QString &file, const THelpProblem &problem)
{
    // Gives, for example, "help.qmp: topic 12: message"; for a contents entry the number is its
    // position counted from 1.
    return QStringLiteral("%1: %2 %3: %4")
        .arg(file,
             problem.place == THelpProblem::Topic ? QStringLiteral("topic")
                                                  : QStringLiteral("contents entry"),
             QString::number(problem.number), problem.message);
}

QString THelpSite::StartPageName(const TQuillmarkDoc &doc)
{
    // The web file name keeps only its last path part and loses an .html or .htm suffix before it
    // is made safe. "C:\web\Start Page.htm" gives Start_Page.html, while any other suffix stays in
    // the stem, so "main.php" gives main_php.html.
    const QString wanted = doc.Options()->WebExportOptions()->WebFilename().trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("index.html");
    QString name = wanted;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        name = QFileInfo(name).completeBaseName();
    return SafeFileStem(name) + QStringLiteral(".html");
}

THelpSiteResult THelpSite::Write(const QString &folder)
{
    TData &d = *m_data;
    THelpSiteResult result;
    d.siteFolder = QDir(folder).absolutePath();
    // Both folders must exist before any page is written, because pictures are written into
    // images/ while pages are converted.
    MakeFolder(d.siteFolder);
    MakeFolder(QDir(d.siteFolder).filePath(ImagesFolder));
    const QDir site(d.siteFolder);

    WriteFile(site.filePath(StyleSheetName), d.StyleSheet());
    result.files << StyleSheetName;

    const int total = int(d.jobs.size());
    // One problem list per topic, indexed like jobs, so threads write separate slots and the
    // report keeps topic order.
    std::vector<QStringList> problems(d.jobs.size());
    std::atomic<int> nextJob{0};
    std::atomic<int> done{0};
    QMutex progressLock;
    QMutex errorLock;
    std::exception_ptr failure;

    const auto work = [&] {
        // One document per writer, refilled for every topic: setting a
        // document up and tearing it down costs as much as reading a topic.
        QTextDocument document;
        // Each pass claims the next unclaimed topic, and any thread stops once the counter reaches
        // total.
        while (true) {
            const int index = nextJob.fetch_add(1);
            if (index >= total)
                return;
            {
                QMutexLocker lock(&errorLock);
                // After the first failure, the other threads stop at their next claim; pages
                // already written stay on disk.
                if (failure)
                    return;
            }
            try {
                const TPageJob &job = d.jobs[size_t(index)];
                // The reader returns descriptions of the repairs it had to make to the RTF, and
                // each is reported as a problem.
                const QStringList repairs = TRtfReader::Read(document, job.lines);
                TTopicHtml html = TopicToHtml(document, d, d.style);
                QStringList &found = problems[size_t(index)];
                for (const QString &repair : repairs)
                    found << HelpCompilerStrings::RepairedRtf().arg(repair);
                found << html.problems;
                // Identical messages within one topic are reported once.
                found.removeDuplicates();
                WriteFile(site.filePath(job.file), d.Page(job, html).toUtf8());
            } catch (...) {
                QMutexLocker lock(&errorLock);
                // Only the first exception is kept; it is rethrown on the calling thread after all
                // writers have joined.
                if (!failure)
                    failure = std::current_exception();
                return;
            }
            const int count = done.fetch_add(1) + 1;
            // Progress is reported every 250 pages and at the last one. The lock keeps callbacks
            // from overlapping, but counts taken before it can reach the callback out of order.
            if (OnProgress && (count % 250 == 0 || count == total)) {
                QMutexLocker lock(&progressLock);
                OnProgress(count, total);
            }
        }
    };

    // Threads, when set, replaces the ideal count. There is at least one thread and at most one
    // per 8 topics: 20 topics allow 2, and 5 topics allow 1.
    int threads = Threads > 0 ? Threads : QThread::idealThreadCount();
    threads = qBound(1, threads, qMax(1, total / 8));
    {
        std::vector<std::thread> workers;
        for (int i = 1; i < threads; ++i)
            workers.emplace_back(work);
        // The calling thread writes pages too, so only threads − 1 extra threads are started.
        work();
        for (std::thread &worker : workers)
            worker.join();
    }
    if (failure)
        std::rethrow_exception(failure);

    // Page files and problems are gathered after the join, in topic order.
    for (size_t i = 0; i < d.jobs.size(); ++i) {
        result.files << d.jobs[i].file;
        for (const QString &message : problems[i])
            result.problems.append({THelpProblem::Topic, d.jobs[i].number, message});
    }
    result.pages = total;

    const TQMContentsItems &contents = *d.doc.Contents();
    for (int i = 0; i < contents.Count(); ++i) {
        const TQMContentsItem *item = contents.Items(i);
        // Contents entries are numbered from 1 in the problem list.
        if (!item->LinkResolved())
            result.problems.append({THelpProblem::ContentsEntry, i + 1,
                                    HelpCompilerStrings::UnresolvedContents().arg(item->Link())});
    }

    WriteFile(site.filePath(ContentsPageName), d.ContentsPage().toUtf8());
    WriteFile(site.filePath(IndexPageName), d.IndexPage().toUtf8());
    result.files << ContentsPageName << IndexPageName;

    // The first page: the first contents entry that opens a topic, else the
    // first topic.
    QString first;
    // The first contents entry whose topic has a page wins; failing that the first topic's page is
    // used, and an empty project opens the contents page.
    for (int i = 0; i < contents.Count() && first.isEmpty(); ++i) {
        if (const TQMTopic *topic = contents.Items(i)->Topic())
            first = d.pageOfNumber.value(topic->TopicID());
    }
    if (first.isEmpty() && !d.jobs.empty())
        first = d.jobs.front().file;
    result.defaultPage = first.isEmpty() ? ContentsPageName : first;
    // The start page is written last among the pages, because it needs the default page chosen
    // above.
    WriteFile(site.filePath(d.startPage), d.StartPage(result.defaultPage).toUtf8());
    result.files << d.startPage;
    {
        QMutexLocker lock(&d.pictureLock);
        // Pictures written during page conversion join the file list after the pages.
        result.files << d.pictureFiles;
    }
    result.startPage = d.startPage;
    return result;
}

namespace {

// The sitemap files of the HTML Help format: a list of objects, each naming
// a title and a page.
QString SitemapObject(const QString &name, const QStringList &pages)
{
    // An object with no pages, as for a filler node, carries only its Name.
    QString object = QStringLiteral("<OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"%1\">\n")
                         .arg(HtmlEscapedAscii(name));
    for (const QString &page : pages)
        object += QStringLiteral("<param name=\"Local\" value=\"%1\">\n").arg(HtmlEscapedAscii(page));
    return object + QLatin1String("</OBJECT>\n");
}

const QString SitemapHead =
    QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
                   "<meta name=\"GENERATOR\" content=\"Quillmark Tandem help compiler\">\n</HEAD>\n<BODY>\n");

} // namespace

void THelpSite::CompileChm(const QString &folder, const THelpSiteResult &site, const QString &chmFile)
{
    TData &d = *m_data;
    // chmcmd is looked up on the search path; if it is missing, this fails before anything is
    // written.
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
    if (compiler.isEmpty())
        throw EHelpWriteError(HelpCompilerStrings::NoChmCompiler());

    const QDir dir(folder);
    // The sitemap and project files are named from the safe project base name, so a base name with
    // spaces still gives plain file names.
    const QString base = SafeFileStem(BaseName(d.projectFile));
    const QString hhc = base + QStringLiteral(".hhc");
    const QString hhk = base + QStringLiteral(".hhk");
    const QString hhp = base + QStringLiteral(".hhp");

    QString contents =
        SitemapHead + QLatin1String("<OBJECT type=\"text/site properties\">\n"
                                    "<param name=\"ImageType\" value=\"Folder\">\n</OBJECT>\n");
    // A recursive lambda held in a std::function. Each branch's nested <UL> follows the branch's
    // own <LI> inside the parent list.
    const std::function<QString(const TTreeNode &)> level = [&](const TTreeNode &node) {
        QString out = QLatin1String("<UL>\n");
        for (const auto &child : node.children) {
            const TQMTopic *topic = child->item ? child->item->Topic() : nullptr;
            const QString page = topic ? d.pageOfNumber.value(topic->TopicID()) : QString();
            out += QLatin1String("<LI> ") +
                   SitemapObject(child->title, page.isEmpty() ? QStringList() : QStringList{page});
            if (!child->children.empty())
                out += level(*child);
        }
        return out + QLatin1String("</UL>\n");
    };
    contents += level(d.tree.root) + QLatin1String("</BODY>\n</HTML>\n");
    WriteFile(dir.filePath(hhc), contents.toUtf8());

    QString index = SitemapHead + QLatin1String("<UL>\n");
    for (const auto &[keyword, pages] : d.Keywords()) {
        QStringList files;
        for (const TPageJob *job : pages)
            files << job->file;
        index += QLatin1String("<LI> ") + SitemapObject(keyword, files);
    }
    index += QLatin1String("</UL>\n</BODY>\n</HTML>\n");
    WriteFile(dir.filePath(hhk), index.toUtf8());

    bool hexOk = false;
    // LocaleID is read as hexadecimal, so "0407" gives 0x407. Text that cannot be read, and values
    // of zero or below, give 0x0409.
    const int language = d.doc.Options()->LocaleID().trimmed().toInt(&hexOk, 16);
    // The compiler writes a .part file beside the target, which is moved into place only on
    // success.
    const QString partial = chmFile + QStringLiteral(".part");
    // The title is a value of an INI-like file: a line break would end it.
    QString title = d.title;
    // Quotes are replaced as well, because the title also sits inside quotes in the window
    // definition below.
    title.replace(QRegularExpression(QStringLiteral("[\\r\\n\"]")), QStringLiteral(" "));
    // Multi-argument arg replaces every occurrence of a placeholder, so %2, %3, %4 and %7 fill
    // both sections. Compiled file is given relative to the working folder set on the process
    // below.
    QString project =
        QStringLiteral("[OPTIONS]\n"
                       "Compatibility=1.1 or later\n"
                       "Compiled file=%1\n"
                       "Contents file=%2\n"
                       "Index file=%3\n"
                       "Default topic=%4\n"
                       "Default Window=main\n"
                       "Display compile progress=No\n"
                       "Full-text search=%5\n"
                       "Language=0x%6\n"
                       "Title=%7\n\n"
                       "[WINDOWS]\n"
                       "main=\"%7\",\"%2\",\"%3\",\"%4\",\"%4\",,,,,0x2520,,0x3006,,,,,,,,0\n\n"
                       "[FILES]\n")
            .arg(dir.relativeFilePath(partial), hhc, hhk, site.defaultPage,
                 d.doc.Options()->IncludeSearchInfo() ? QStringLiteral("Yes") : QStringLiteral("No"),
                 QString::number(hexOk && language > 0 ? language : 0x0409, 16), title);
    // Every file of Write's result goes in except the frame start page.
    for (const QString &file : site.files) {
        if (file != site.startPage)
            project += file + u'\n';
    }
    WriteFile(dir.filePath(hhp), project.toUtf8());

    // A .part file left by an earlier run is removed, so the size check below sees only this run's
    // output.
    QFile::remove(partial);
    QProcess process;
    process.setWorkingDirectory(dir.absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(compiler, {QStringLiteral("--no-html-scan"), hhp});
    // Waits with no time limit.
    const bool finished = process.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // Success needs a normal exit with code 0 and a non-empty .part file. Otherwise the last line
    // of the merged output, or Qt's process error if there was none, becomes the message.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(partial).isFile() || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        const QString last = output.section(u'\n', -1).trimmed();
        throw EHelpWriteError(
            HelpCompilerStrings::ChmCompilerFailed().arg(last.isEmpty() ? process.errorString() : last));
    }
    // rename(2) replaces an earlier help file in one step, so a viewer never
    // sees half of one.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(chmFile).constData()) != 0) {
        // A failed rename leaves any earlier help file untouched and removes the new one.
        QFile::remove(partial);
        throw EHelpWriteError(HelpCompilerStrings::CannotWrite().arg(
            QDir::toNativeSeparators(chmFile), QString::fromLocal8Bit(std::strerror(errno))));
    }
}
