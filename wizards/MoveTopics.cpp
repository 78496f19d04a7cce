#include "wizards/MoveTopics.h"

#include "foundation/Convert.h"
#include "foundation/FoundationStrings.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinkMarkup.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"
#include "todo/QMTToDo.h"
#include "wizards/WizardStrings.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int64_t HighestNumber = std::numeric_limits<int32_t>::max();

// ---------------------------------------------------------------- link text

bool IsLineBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

bool IsEscapable(QChar c)
{
    return c == u'\\' || c == u'{' || c == u'}';
}

// A candidate "\{...\}" with its control words taken out, as the link
// scanner reads it, remembering where each remaining character stands in the
// text so that a change can be made in place.
struct TCleanMarkup
{
    void Read(QStringView text, qsizetype from, qsizetype end)
    {
        chars.clear();
        at.clear();
        qsizetype i = from;
        while (i < end) {
            const QChar c = text[i];
            if (c != u'\\' || i + 1 >= end) {
                Keep(c, i);
                ++i;
            } else if (IsEscapable(text[i + 1])) {
                Keep(c, i);
                Keep(text[i + 1], i + 1);
                i += 2;
            } else {
                // A control word runs up to and including the next blank.
                i += 2;
                while (i < end && !IsLineBlank(text[i]))
                    ++i;
                if (i < end)
                    ++i;
            }
        }
    }

    void Keep(QChar c, qsizetype position)
    {
        chars.append(c);
        at.push_back(position);
    }

    QString chars;
    std::vector<qsizetype> at;
};

// The text rebuilt with replacements in ascending, non-overlapping ranges;
// untouched until the first replacement.
class TTextEdits
{
public:
    explicit TTextEdits(const QString &text)
        : m_text(text)
    {}

    // False when the range overlaps one already replaced.
    bool Replace(qsizetype from, qsizetype end, QStringView with)
    {
        if (from < m_copied)
            return false;
        if (m_out.isNull())
            m_out.reserve(m_text.size() + 64);
        m_out.append(QStringView(m_text).mid(m_copied, from - m_copied));
        m_out.append(with);
        m_copied = end;
        return true;
    }

    bool Changed() const { return !m_out.isNull(); }

    QString Result()
    {
        m_out.append(QStringView(m_text).mid(m_copied));
        return m_out;
    }

private:
    const QString &m_text;
    QString m_out;
    qsizetype m_copied = 0;
};

} // namespace

// ---------------------------------------------------------------- plan

std::vector<int32_t> PlanMoveTopics(const QSet<int32_t> &staying, const std::vector<int32_t> &moving,
                                    const TMoveTopicsSettings &settings)
{
    const int64_t number = std::max<int64_t>(1, settings.Number);
    const bool grid = settings.Option == TMoveOption::TopicGrid;
    // The rule of the run: the next grid multiple above n, or n + Number.
    // Both always climb, so every search below ends.
    auto step = [&](int64_t n) { return grid ? (n / number + 1) * number : n + number; };

    QSet<int32_t> placed;
    placed.reserve(qsizetype(moving.size()));
    auto taken = [&](int64_t n) {
        return n <= HighestNumber && (staying.contains(int32_t(n)) || placed.contains(int32_t(n)));
    };

    std::vector<int32_t> result;
    result.reserve(moving.size());
    int64_t next = settings.Destination;
    for (size_t k = 0; k < moving.size(); ++k) {
        const int64_t oldNumber = moving[k];
        // A topic asked to stay where it is keeps its number; one asked to
        // go where another topic stands steps on by the run's rule.
        while (taken(next))
            next = step(next);
        if (next > HighestNumber)
            throw EQMException(
                WizardStrings::NumbersExhausted().arg(settings.Destination).arg(HighestNumber));
        const int64_t newNumber = next;
        result.push_back(int32_t(newNumber));
        placed.insert(int32_t(newNumber));

        if (k + 1 == moving.size())
            break;
        switch (settings.Option) {
        case TMoveOption::PreserveSpacing:
            // The shift of this topic carries over to the next.
            next = int64_t(moving[k + 1]) + (newNumber - oldNumber);
            break;
        case TMoveOption::TopicGrid:
            // The second grid multiple above: a grid of 10 after 500 gives
            // 520, which leaves a free multiple between the moved topics.
            next = number * ((newNumber + number) / number + 1);
            break;
        case TMoveOption::Increment:
            next = newNumber + number;
            break;
        }
    }
    return result;
}

// ---------------------------------------------------------------- links

int RenumberTopicNumberLinks(QString &text, const TTopicNumberLookup &lookup, QStringList *problems)
{
    const TLinkMarkup &markup = QMLinkMarkup::Markup(ltNormal);
    const QStringView opening = markup.opening;
    const QStringView closing = markup.closing;

    TTextEdits edits(text);
    TCleanMarkup clean;
    int rewritten = 0;
    qsizetype from = 0;
    qsizetype close = -1;
    for (;;) {
        const qsizetype at = text.indexOf(LinkAnchor, from);
        if (at < 0)
            break;
        from = at + 2;
        // The backslash belongs to an escaped backslash: no brace opens here.
        if (at > 0 && text[at - 1] == u'\\')
            continue;
        if (close < at + 2)
            close = text.indexOf(closing, at + 2);
        if (close < 0)
            break;
        const qsizetype end = close + closing.size();

        clean.Read(text, at, end);
        const QString &m = clean.chars;
        if (m.size() < opening.size() + closing.size() || !m.startsWith(opening, Qt::CaseInsensitive) ||
            !m.endsWith(closing))
            continue;

        // Style prefix, then the number, then maybe ">" and a window name.
        qsizetype numberStart = opening.size();
        const qsizetype targetEnd = m.size() - closing.size();
        if (numberStart < targetEnd && (m[numberStart] == u'%' || m[numberStart] == u'*'))
            ++numberStart;
        qsizetype numberEnd = m.indexOf(u'>', numberStart);
        if (numberEnd < 0 || numberEnd > targetEnd)
            numberEnd = targetEnd;
        const QStringView written = QStringView(m).mid(numberStart, numberEnd - numberStart);
        const std::optional<int32_t> number = TryStrToInt(written);
        if (!number) {
            if (problems)
                problems->append(FoundationStrings::ConvertError().arg(written));
            continue;
        }
        const std::optional<int32_t> renumbered = lookup(*number);
        if (!renumbered || *renumbered == *number)
            continue;

        // The blanks the number may stand behind stay; the rest of it is the
        // number as written, which becomes the new one in decimal.
        qsizetype digits = numberStart;
        while (digits < numberEnd && m[digits].unicode() <= u' ')
            ++digits;
        const QString newNumber = QString::number(*renumbered);
        const qsizetype rawFirst = clean.at[size_t(digits)];
        const qsizetype rawLast = clean.at[size_t(numberEnd - 1)];
        bool done;
        if (rawLast - rawFirst == numberEnd - 1 - digits) {
            done = edits.Replace(rawFirst, rawLast + 1, newNumber);
        } else {
            // A control word splits the number: the markup is written anew
            // in its plain form, which the scanner reads the same way.
            const QString target = m.mid(numberStart, digits - numberStart) + newNumber +
                                   m.mid(numberEnd, targetEnd - numberEnd);
            const QString whole = opening.toString() + m.mid(opening.size(), numberStart - opening.size()) +
                                  target + closing.toString();
            done = edits.Replace(at, end, whole);
            from = end;
        }
        if (done)
            ++rewritten;
    }
    if (edits.Changed())
        text = edits.Result();
    return rewritten;
}

// ---------------------------------------------------------------- wizard

TMoveTopicsWizard::TMoveTopicsWizard(const TMoveTopicsSettings &settings)
    : m_settings(settings)
{}

QString TMoveTopicsWizard::SummaryText() const
{
    return QString();
}

bool TMoveTopicsWizard::Prepare(TWizardRun &run)
{
    TQuillmarkDoc &doc = run.Document();
    if (doc.ContentsLinks()->Count() > 0 && !run.Confirm(WizardStrings::ContentsLinksWarning()))
        return false;
    if (doc.ContentsIndices()->Count() > 0 && !run.Confirm(WizardStrings::ContentsIndicesWarning()))
        return false;

    // Ascending old numbers, whatever order the list shows; a topic checked
    // twice moves once.
    const TQMTopics &topics = *doc.Topics();
    QList<TQMTopic *> chosen;
    QSet<const TQMTopic *> moving;
    for (TQMTopic *topic : run.Topics()) {
        if (!topic || topic->Document() != &doc)
            throw EQMException(WizardStrings::TopicNotInDocument().arg(topic ? topic->Title() : QString()));
        if (!moving.contains(topic)) {
            moving.insert(topic);
            chosen.append(topic);
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const TQMTopic *a, const TQMTopic *b) { return a->TopicID() < b->TopicID(); });

    // A number two topics share names neither of them for certain; moving
    // one of them would leave links and contents entries to guess.
    QHash<int32_t, int> uses;
    uses.reserve(topics.Count());
    for (int i = 0; i < topics.Count(); ++i)
        ++uses[topics.Items(i)->TopicID()];
    for (const TQMTopic *topic : std::as_const(chosen)) {
        const int count = uses.value(topic->TopicID());
        if (count > 1)
            throw EQMException(
                WizardStrings::SharedTopicNumber().arg(topic->TopicID()).arg(topic->Title()).arg(count));
    }

    QSet<int32_t> staying;
    staying.reserve(topics.Count());
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic *topic = topics.Items(i);
        if (!moving.contains(topic))
            staying.insert(topic->TopicID());
    }
    std::vector<int32_t> oldNumbers;
    oldNumbers.reserve(size_t(chosen.size()));
    for (const TQMTopic *topic : std::as_const(chosen))
        oldNumbers.push_back(topic->TopicID());
    const std::vector<int32_t> newNumbers = PlanMoveTopics(staying, oldNumbers, m_settings);

    m_plan.clear();
    for (size_t k = 0; k < oldNumbers.size(); ++k)
        m_plan.push_back({chosen.at(qsizetype(k)), oldNumbers[k], newNumbers[k]});
    m_report = TMoveTopicsReport();
    return true;
}

void TMoveTopicsWizard::SetNumbering(TQuillmarkDoc &doc)
{
    const bool grid = m_settings.Option == TMoveOption::TopicGrid;
    doc.SetTopicGridEnabled(grid);
    if (grid)
        doc.SetTopicGrid(m_settings.Number);
    else
        doc.SetTopicIncrement(m_settings.Number);
}

void TMoveTopicsWizard::Execute(TWizardRun &run)
{
    TQuillmarkDoc &doc = run.Document();
    TQMTopics &topics = *doc.Topics();
    TQMContentsItems &contents = *doc.Contents();
    run.SetProgressMaximum(topics.Count() + int(m_plan.size()) + contents.Count());

    struct Moved
    {
        int32_t oldNumber;
        bool contextChanged;
    };
    QHash<const TQMTopic *, Moved> moved;
    moved.reserve(qsizetype(m_plan.size()));
    // Old number to new, for the topics whose number changes. Every link of
    // the project is looked up in it, most of them in vain, so it is the
    // flat hash of the library rather than the chained table: a project's
    // first topic is often numbered 0, which that table cannot hold anyway.
    QHash<int32_t, int32_t> map;
    map.reserve(qsizetype(m_plan.size()));

    // Nothing is touched unless a number changes, so a move that leaves
    // every topic where it was does not make the project look edited.
    bool anyChange = false;
    for (const auto &placement : m_plan)
        anyChange = anyChange || placement.newNumber != placement.oldNumber;
    if (!anyChange) {
        for (const auto &placement : m_plan) {
            run.Reselect(placement.topic);
            run.Step();
        }
        return;
    }

    TQMTopic *current = doc.TopicIndex() >= 0 ? topics.Items(doc.TopicIndex()) : nullptr;
    TUpdateScope<TCollection> topicsBracket(topics);
    for (const auto &placement : m_plan) {
        TQMTopic *topic = placement.topic;
        run.Reselect(topic);
        if (placement.newNumber != placement.oldNumber) {
            const QString oldDefault = TQMTopic::DefaultContextString(placement.oldNumber);
            topic->StoreTopicID(placement.newNumber);
            // A context string that only said the number follows it; one the
            // author chose stays.
            const bool followsNumber = topic->ContextString().isEmpty() ||
                                       topic->ContextString().compare(oldDefault, Qt::CaseInsensitive) == 0;
            if (followsNumber)
                topic->SetContextString(TQMTopic::DefaultContextString(placement.newNumber));
            moved.insert(topic, {placement.oldNumber, followsNumber});
            map.insert(placement.oldNumber, placement.newNumber);
            m_report.Topics.push_back({placement.oldNumber, placement.newNumber});
        }
        run.Step();
    }
    // One sort puts every renumbered topic in its place.
    topics.Sort([](const TCollectionItem *a, const TCollectionItem *b) {
        return static_cast<const TQMTopic *>(a)->TopicID() < static_cast<const TQMTopic *>(b)->TopicID();
    });
    if (current)
        doc.SetTopicIndex(current->Index());

    const TTopicNumberLookup lookup = [&](int32_t number) -> std::optional<int32_t> {
        const auto found = map.constFind(number);
        if (found == map.constEnd())
            return std::nullopt;
        return *found;
    };

    const QString lineBreak = QStringLiteral("\r\n");
    QStringList problems;
    for (int i = 0; i < topics.Count(); ++i) {
        TQMTopic *topic = topics.Items(i);
        QString text = topic->Text()->ToQStringList().join(lineBreak);
        problems.clear();
        const int rewritten = RenumberTopicNumberLinks(text, lookup, &problems);
        for (const QString &problem : std::as_const(problems))
            run.Warn(WizardStrings::TopicProblem().arg(topic->TopicID()).arg(problem));
        if (rewritten > 0) {
            topic->Text()->AssignStrings(text.split(lineBreak));
            m_report.Links += rewritten;
            ++m_report.TopicsWithLinks;
        }
        run.Step();
    }

    {
        TUpdateScope<TCollection> contentsBracket(contents);
        const QString prefix = QuillmarkDocStrings::ContextStringPrefix();
        for (int i = 0; i < contents.Count(); ++i) {
            TQMContentsItem *item = contents.Items(i);
            TQMTopic *topic = item->Topic();
            const auto found = topic ? moved.constFind(topic) : moved.constEnd();
            if (found != moved.constEnd()) {
                // An entry keeps naming its topic the way it did: by number,
                // or by a context string, which changed only when it was the
                // number's default one.
                const QString link = item->Link();
                const qsizetype window = link.indexOf(u'>');
                const QString windowPart = window >= 0 ? link.mid(window) : QString();
                QString newLink;
                if (link.contains(prefix))
                    newLink = prefix + QString::number(topic->TopicID()) + windowPart;
                else if (found->contextChanged)
                    newLink = topic->ContextString() + windowPart;
                if (!newLink.isEmpty() && newLink != link) {
                    item->SetLink(newLink);
                    if (item->Topic() != topic)
                        item->SetTopic(topic);
                    ++m_report.ContentsEntries;
                }
            }
            run.Step();
        }
    }

    if (TXMLToDoListType *toDos = run.ToDos()) {
        // Walked once: the list finds an item by index from its start.
        const QList<TXMLToDoType> items = toDos->Items();
        for (qsizetype i = 0; i < items.size(); ++i) {
            TXMLToDoType toDo = items.at(i);
            if (!toDo.HasTopic())
                continue;
            const QString value = toDo.TopicText();
            const std::optional<int64_t> number = TryStrToInt64(value);
            if (!number) {
                run.Warn(WizardStrings::ToDoProblem().arg(i + 1).arg(
                    FoundationStrings::ConvertError().arg(value)));
                continue;
            }
            if (*number < std::numeric_limits<int32_t>::min() || *number > HighestNumber)
                continue;
            if (const std::optional<int32_t> renumbered = lookup(int32_t(*number))) {
                run.SetToDoTopic(toDo, QString::number(*renumbered));
                ++m_report.ToDos;
            }
        }
    }
}
