/*
 * Turns the class tree and the source list into file text and bytes and back, and finds and reads
 * the default hierarchy. HierarchyText and ReadHierarchyText are inverses over indented lines,
 * each walking with an explicit stack instead of recursion. The Bytes, Load and Save functions
 * wrap them with the encoding, the file read and the whole-file write.
 */
#include "wizards/HierarchyFiles.h"

#include "foundation/Exceptions.h"
#include "foundation/TextEncoding.h"
#include "foundation/WholeFileWrite.h"
#include "quillmarkdoc/QMException.h"
#include "textutil/DeclarationHelpers.h"
#include "wizards/ClassHierarchy.h"
#include "wizards/HierarchyStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// CR LF, LF and CR all end a line; the last line needs no end.
QStringList SplitLines(const QString &text)
{
    // "a\r\nb\rc\n" gives "a", "b", "c", while "a\n\nb" gives "a", "", "b"; a final line end adds
    // no empty line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool IsBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

QByteArray WithPreamble(const TEncoding *encoding, const QString &text)
{
    QByteArray bytes = encoding->Preamble().toByteArray();
    encoding->EncodeAppend(text, bytes);
    return bytes;
}

// The whole file or nothing: the old one stays when a write fails.

} // namespace

QString HierarchyFiles::HierarchyText(const TClassTree &tree)
{
    QString text;
    std::vector<std::pair<const TClassNode *, int>> pending;
    // Roots and children are pushed last first, so the first one pops first and the output is in
    // tree order. A root A with children B and C writes "A", "\tB", "\tC", each ended by CR LF.
    for (auto root = tree.Roots().crbegin(); root != tree.Roots().crend(); ++root)
        pending.emplace_back(*root, 0);
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        text += QString(level, u'\t') + node->Text() + LineEnd;
        for (auto child = node->Children().crbegin(); child != node->Children().crend(); ++child)
            pending.emplace_back(*child, level + 1);
    }
    return text;
}

QByteArray HierarchyFiles::HierarchyBytes(const TClassTree &tree)
{
    return WithPreamble(TEncoding::Utf16LE(), HierarchyText(tree));
}

TClassTree HierarchyFiles::ReadHierarchyText(const QString &text)
{
    TClassTree tree;
    // The nodes from the current root down to the line before, with the
    // level each was written at.
    std::vector<std::pair<TClassNode *, int>> path;
    for (const QString &line : SplitLines(text)) {
        if (IsBlank(line))
            continue;
        int level = 0;
        // Each leading TAB or space counts as one level, so "\t B" sits at level 2.
        while (level < line.size() && (line[level] == u'\t' || line[level] == u' '))
            ++level;
        const QString item = line.mid(level);
        // The first line becomes a root at whatever level it has. From there, the levels on the
        // path rise by one per entry.
        if (path.empty()) {
            path.emplace_back(tree.AddRoot(item), level);
            continue;
        }
        const int previous = path.back().second;
        if (level > previous + 1)
            throw EQMException(HierarchyStrings::InvalidLevel().arg(level).arg(item));
        if (level == previous + 1) {
            path.emplace_back(tree.AddChild(path.back().first, item), level);
            continue;
        }
        // For a line at the back's level or shallower, the deeper entries are dropped first. The
        // back then holds the same level, and the new node becomes its next sibling, or a root
        // once the path is empty. Tracing "A", "\tB", "\t\tC", "\tD": C is popped, and B gives way
        // to D under A.
        while (!path.empty() && path.back().second > level)
            path.pop_back();
        TClassNode *parent = path.empty() ? nullptr : path.back().first->Parent();
        if (!path.empty())
            path.pop_back();
        path.emplace_back(parent ? tree.AddChild(parent, item) : tree.AddRoot(item), level);
    }
    return tree;
}

TClassTree HierarchyFiles::ReadHierarchyBytes(QByteArrayView bytes)
{
    return ReadHierarchyText(DecodeSourceText(bytes));
}

TClassTree HierarchyFiles::LoadHierarchyFile(const QString &fileName)
{
    return ReadHierarchyText(LoadSourceText(fileName));
}

void HierarchyFiles::SaveHierarchyFile(const QString &fileName, const TClassTree &tree)
{
    WriteWholeFile(fileName, HierarchyBytes(tree));
}

QStringList HierarchyFiles::ReadSourceListText(const QString &text)
{
    QStringList files;
    // Kept lines are not trimmed, so spaces at either end of a path stay.
    for (const QString &line : SplitLines(text))
        if (!IsBlank(line))
            files.append(line);
    return files;
}

QByteArray HierarchyFiles::SourceListBytes(const QStringList &sourceFiles)
{
    QString text;
    for (const QString &file : sourceFiles)
        text += file + LineEnd;
    // An empty list writes the byte-order mark alone.
    return WithPreamble(TEncoding::Utf8(), text);
}

QStringList HierarchyFiles::LoadSourceList(const QString &fileName)
{
    return ReadSourceListText(LoadSourceText(fileName));
}

void HierarchyFiles::SaveSourceList(const QString &fileName, const QStringList &sourceFiles)
{
    WriteWholeFile(fileName, SourceListBytes(sourceFiles));
}

QString HierarchyFiles::DefaultHierarchyPath(const QString &executableDir)
{
    // The program's folder wins when it holds the file. When neither folder does, that path comes
    // back anyway, so the missing-file warning names it.
    const QString besideProgram = QDir(executableDir).filePath(HierarchyStrings::DefaultHierarchyFileName());
    if (QFileInfo(besideProgram).isFile())
        return besideProgram;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString inConfig = QDir(config).filePath(HierarchyStrings::DefaultHierarchyFileName());
    return QFileInfo(inConfig).isFile() ? inConfig : besideProgram;
}

QString HierarchyFiles::LoadDefaultHierarchy(const QString &fileName, TDefaultHierarchy &defaults)
{
    QStringList lines;
    try {
        for (const QString &line : SplitLines(LoadSourceText(fileName)))
            if (!IsBlank(line))
                lines.append(line.trimmed());
    } catch (const Exception &error) {
        defaults.SetLines({});
        return HierarchyStrings::DefaultHierarchyMissing().arg(fileName, error.Message());
    }
    defaults.SetLines(lines);
    return QString();
}
