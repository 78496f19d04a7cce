#pragma once

// Three-way merge of a help project, topic by topic and property by
// property, for version control: two authors who add, change or delete
// different topics merge without a conflict, and a real conflict is named
// and resolved to our side so that no edit is lost without a word.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TEncoding;
class TQMProjectOptions;
class TQMTopic;
class TQuillmarkDoc;

struct TMergeConflict
{
    // "topic 000042 Title", "contents", "option Title", "macro Heading 1", ...
    QString Where;
    // The property's name, "added on both sides", "entries 3-5", ...
    QString What;

    friend bool operator==(const TMergeConflict &, const TMergeConflict &) = default;
};

// What a merge needs of the common ancestor: every topic's properties with
// a 128-bit digest of its text in place of the text, the contents, lists,
// options and macros. Three large versions need not be in memory at once:
// the ancestor's document can go as soon as this is taken.
class TMergeBase
{
public:
    explicit TMergeBase(const TQuillmarkDoc &base);
    ~TMergeBase();
    TMergeBase(TMergeBase &&) noexcept;
    TMergeBase &operator=(TMergeBase &&) noexcept;

    struct TTopic
    {
        // The properties, with an empty text.
        std::unique_ptr<TQMTopic> Fields;
        std::pair<std::size_t, std::size_t> TextDigest;
    };
    struct TMacro
    {
        QString Name;
        QByteArray Fingerprint;
    };

    std::vector<TTopic> Topics;
    QStringList Contents;
    QStringList WindowDefinitions;
    QStringList ContentsLinks;
    QStringList ContentsIndices;
    std::unique_ptr<TQMProjectOptions> Options;
    std::vector<TMacro> Macros;
};

// Merges into ours what theirs changed since base; ours becomes the result.
// Where both sides changed one thing differently, ours keeps its value and
// the conflict is reported, in the order: topics (ascending number),
// contents, window definitions, contents links, contents indices, options,
// macros.
std::vector<TMergeConflict> MergeProjects(const TMergeBase &base, TQuillmarkDoc &ours,
                                          const TQuillmarkDoc &theirs);
std::vector<TMergeConflict> MergeProjects(const TQuillmarkDoc &base, TQuillmarkDoc &ours,
                                          const TQuillmarkDoc &theirs);

// The encoding a project file was written in, by its byte-order mark: the
// ANSI code page (null, as the writer takes it) when it has none.
const TEncoding *FileEncoding(const QString &fileName);
