#pragma once

// Shared by the wizard tests: small documents, generated projects full of
// references, the project as the bytes the writer makes of it, and an oracle
// that names, by title, the topic every reference reaches.

#include "foundation/Convert.h"
#include "foundation/Stream.h"
#include "quillmarkdoc/QMLinkMarkup.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "todo/QMTToDo.h"
#include "wizards/WizardRunFrame.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <random>

namespace WizardTest {

// Topics with these numbers, titled "T<number>", each with a one-line text.
inline void AddTopics(TQuillmarkDoc &doc, std::initializer_list<int> numbers)
{
    for (int number : numbers) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetTitle(QStringLiteral("T%1").arg(number));
        topic->Text()->AssignStrings({QStringLiteral("{\\rtf1 T%1\\par}").arg(number)});
    }
}

inline QList<TQMTopic *> TopicsNumbered(const TQuillmarkDoc &doc, std::initializer_list<int> numbers)
{
    QList<TQMTopic *> topics;
    for (int number : numbers)
        topics.append(doc.Topics()->FindTopic(number));
    return topics;
}

inline QList<int> TopicNumbers(const TQuillmarkDoc &doc)
{
    QList<int> numbers;
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        numbers.append(doc.Topics()->Items(i)->TopicID());
    return numbers;
}

// The project file the writer makes of the document, in the ANSI code page.
inline QByteArray ProjectBytes(TQuillmarkDoc &doc)
{
    const bool modified = doc.Modified();
    TMemoryStream stream;
    doc.SaveToStream(stream);
    doc.SetModified(modified);
    return stream.Bytes();
}

// Where two files first differ, with some text around it: a whole project
// file is too long to print.
inline QString FirstDifference(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return QString();
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return QStringLiteral("sizes %1 and %2, first difference at %3:\n  expected ...%4\n  actual   ...%5")
        .arg(expected.size())
        .arg(actual.size())
        .arg(at)
        .arg(QString::fromLatin1(expected.mid(from, 120)), QString::fromLatin1(actual.mid(from, 120)));
}

// A view that answers every warning the same way and can cancel at a step.
class TTestView : public IWizardRunView
{
public:
    explicit TTestView(bool answer = true, int cancelAt = -1)
        : m_answer(answer)
        , m_cancelAt(cancelAt)
    {}

    bool Confirm(const QString &warning) override
    {
        questions.append(warning);
        return m_answer;
    }
    void RunStarting() override { ++started; }
    void RunFinished() override { ++finished; }
    void SetProgressMaximum(int value) override { maximum = value; }
    bool Progress(int position) override
    {
        last = position;
        return position == m_cancelAt;
    }

    QStringList questions;
    int started = 0;
    int finished = 0;
    int maximum = -1;
    int last = 0;

private:
    bool m_answer;
    int m_cancelAt;
};

// ---------------------------------------------------------------- generated projects

// The forms a topic-number link takes in the generated texts: style
// prefixes, window names that hold numbers or the keyword of another link
// kind, a control word in front of the number, the opening in capitals.
inline QString TopicLink(std::mt19937 &random, int number)
{
    switch (std::uniform_int_distribution<int>(0, 6)(random)) {
    case 0:
        return QStringLiteral("\\{linkID=%1\\}").arg(number);
    case 1:
        return QStringLiteral("\\{linkID=%%1\\}").arg(number);
    case 2:
        return QStringLiteral("\\{linkID=*%1>main\\}").arg(number);
    case 3:
        return QStringLiteral("\\{linkID=%1>win%1\\}").arg(number);
    case 4:
        return QStringLiteral("\\{linkID=%1>Quillwin\\}").arg(number);
    case 5:
        return QStringLiteral("\\{linkID=\\cf1 %1\\}").arg(number);
    default:
        return QStringLiteral("\\{LINKID=%1\\}").arg(number);
    }
}

// Every topic-number form above, as the oracle reads it, independent of the
// code under test: the opening, a style prefix or control word, the number.
inline const QRegularExpression &TopicLinkPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(\\\\\\{linkID=[%*]?(?:\\\\cf1 )?)(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A project of n topics at scattered numbers, each linking to others in
// every form and to other kinds of target that must never change, with
// contents entries by number, by context string and with window names, and
// to-dos of topics. Some topics carry a context string of the author's.
inline void Generate(TQuillmarkDoc &doc, TXMLToDoListType &toDos, int n, unsigned seed, int linksPerTopic = 6)
{
    std::mt19937 random(seed);
    QList<int> numbers;
    {
        TUpdateScope<TCollection> bracket(*doc.Topics());
        int number = std::uniform_int_distribution<int>(0, 3)(random);
        for (int i = 0; i < n; ++i) {
            TQMTopic *topic = doc.Topics()->Add();
            topic->SetTopicID(number);
            topic->SetTitle(QStringLiteral("Topic %1").arg(i));
            if (i % 7 == 3)
                topic->SetContextString(QStringLiteral("Ctx_%1").arg(i));
            numbers.append(number);
            number += std::uniform_int_distribution<int>(1, 12)(random);
        }
    }
    auto anyNumber = [&] { return numbers.at(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int i = 0; i < n; ++i) {
        QStringList lines = {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"),
                             QStringLiteral("\\pard\\b Topic %1\\b0\\par").arg(i)};
        for (int k = 0; k < linksPerTopic; ++k) {
            const int target = anyNumber();
            lines.append(QStringLiteral("see \\cf2 item %1\\cf0 %2 and \\{link=Quill%3@other.hlp\\} "
                                        "\\{linkTarget=%3\\} 105 \\{linkDelphi=T%3_Method\\}\\par")
                             .arg(k)
                             .arg(TopicLink(random, target))
                             .arg(target));
        }
        lines.append(QStringLiteral("}"));
        doc.Topics()->Items(i)->Text()->AssignStrings(lines);
    }
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 1)
            continue;
        TQMContentsItem *item = doc.Contents()->Add();
        item->SetLevel(1 + i % 2);
        item->SetTitle(QStringLiteral("Entry %1").arg(i));
        const TQMTopic *topic = doc.Topics()->Items(i);
        switch (i % 4) {
        case 0:
            item->SetLink(QStringLiteral("Quill%1").arg(topic->TopicID()));
            break;
        case 1:
            item->SetLink(topic->ContextString() + QStringLiteral(">main"));
            break;
        case 2:
            item->SetLink(QStringLiteral("Quill%1>w%1").arg(topic->TopicID()));
            break;
        default:
            item->SetLink(topic->ContextString());
            break;
        }
    }
    for (int i = 0; i < n; i += 5)
        toDos.AddNewToDo(anyNumber()).SetText(QStringLiteral("check %1").arg(i));
    toDos.AddNewToDo().SetText(QStringLiteral("the whole project"));
    doc.SetModified(false);
}

inline QString TitleOf(const TQuillmarkDoc &doc, int number)
{
    const TQMTopic *topic = doc.Topics()->FindTopic(number);
    return topic ? topic->Title() : QStringLiteral("<none %1>").arg(number);
}

// The text with the number of every topic-number link replaced by the title
// of the topic it reaches: equal before and after a move exactly when every
// link reaches the same topic and nothing else of the text changed.
inline QString ResolvedText(const TQuillmarkDoc &doc, const TQMTopic &topic)
{
    const QString text = topic.Text()->ToQStringList().join(QStringLiteral("\r\n"));
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = TopicLinkPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(copied, match.capturedStart(2) - copied);
        out += u'<' + TitleOf(doc, match.captured(2).toInt()) + u'>';
        copied = match.capturedEnd(2);
    }
    out += QStringView(text).mid(copied);
    return out;
}

// Per topic title: its resolved text; per contents entry and per to-do: the
// title its reference reaches.
struct TReferences
{
    QMap<QString, QString> texts;
    QStringList contents;
    QStringList toDos;
};

inline TReferences References(const TQuillmarkDoc &doc, const TXMLToDoListType &toDos)
{
    TReferences references;
    for (int i = 0; i < doc.Topics()->Count(); ++i) {
        const TQMTopic *topic = doc.Topics()->Items(i);
        references.texts.insert(topic->Title(), ResolvedText(doc, *topic));
    }
    for (int i = 0; i < doc.Contents()->Count(); ++i) {
        const TQMContentsItem *item = doc.Contents()->Items(i);
        references.contents.append(item->Topic() ? item->Topic()->Title() : QStringLiteral("<unresolved>"));
    }
    for (int i = 0; i < toDos.Count(); ++i) {
        const TXMLToDoType toDo = toDos.Item(i);
        references.toDos.append(toDo.HasTopic() ? TitleOf(doc, toDo.TopicText().toInt()) : QString());
    }
    return references;
}

} // namespace WizardTest
