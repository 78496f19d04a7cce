#pragma once

// Reading a built help site back: the references its pages make, and the text
// a reader sees on a page.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

inline QString ReadUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Every file below folder, relative to it, sorted.
inline QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// "page: reference" for every href and src of the site's pages that does
// not lead to a file of the site. Addresses with a scheme lead elsewhere and
// are not followed.
inline QStringList UnresolvedReferences(const QString &site, int *checked = nullptr)
{
    static const QRegularExpression attribute(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString root = QDir(site).canonicalPath();
    QStringList unresolved;
    for (const QString &page : FilesBelow(site)) {
        if (!page.endsWith(QLatin1String(".html")))
            continue;
        const QString html = ReadUtf8(QDir(site).filePath(page));
        for (const QRegularExpressionMatch &match : attribute.globalMatch(html)) {
            QString reference = match.captured(1);
            reference.replace(QLatin1String("&amp;"), QLatin1String("&"));
            if (scheme.match(reference).hasMatch())
                continue;
            if (checked)
                ++*checked;
            const QString path = QUrl(reference).path();
            const QFileInfo target(QFileInfo(QDir(site).filePath(page)).dir().filePath(path));
            const QString canonical = target.canonicalFilePath();
            if (path.isEmpty() || !target.isFile() || !canonical.startsWith(root + u'/'))
                unresolved << page + QStringLiteral(": ") + reference;
        }
    }
    return unresolved;
}

inline QString DecodeEntities(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(\\d+);"));
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : numeric.globalMatch(text)) {
        out += text.mid(at, match.capturedStart() - at);
        const char32_t code = match.captured(1).toUInt();
        out += QString::fromUcs4(&code, 1);
        at = match.capturedEnd();
    }
    out += text.mid(at);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// The text of a topic page's header and main part as a reader sees it:
// paragraphs and list items one line each, tags gone, entities decoded.
inline QString VisibleText(const QString &html)
{
    static const QRegularExpression region(QStringLiteral("<(header|main)\\b[^>]*>(.*?)</\\1>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blockEnd(QStringLiteral("</(p|li)>\\s*"));
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList lines;
    for (const QRegularExpressionMatch &match : region.globalMatch(html)) {
        QString part = match.captured(2);
        part.replace(lineBreak, QStringLiteral("\n"));
        part.replace(blockEnd, QStringLiteral("\x01"));
        part.remove(tag);
        QStringList blocks = part.split(u'\x01');
        blocks.removeLast(); // what follows the last paragraph is layout only
        for (QString &block : blocks) {
            while (block.startsWith(u'\n'))
                block.remove(0, 1);
            lines << DecodeEntities(block);
        }
    }
    return lines.join(u'\n');
}

// What a page should show of a topic's plain text: the link markup, the
// "{keepn}" marker (with its line when that holds nothing else) and picture
// markup taken out.
inline QString TextWithoutMarkup(const QString &plainText)
{
    static const QRegularExpression markup(
        QStringLiteral("\\{(?:link[^{}]*|\\s*keepn\\s*|bm[clr]t?\\s[^{}]*)\\}"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keepnLine(QStringLiteral("^\\{\\s*keepn\\s*\\}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (QString line : plainText.split(u'\n')) {
        if (keepnLine.match(line).hasMatch())
            continue;
        line.remove(markup);
        line.remove(QChar::ObjectReplacementCharacter);
        lines << line;
    }
    return lines.join(u'\n');
}
