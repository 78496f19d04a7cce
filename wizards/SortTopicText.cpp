#include "wizards/SortTopicText.h"

#include "foundation/StringList.h"
#include "quillmarkdoc/QMTopics.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/RichTextHelpers.h"
#include "wizards/WizardStrings.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Blank as the author sees it: nothing but spaces and control characters.
bool IsBlankLine(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

bool IsInTable(const QTextBlock &block)
{
    return QTextCursor(block).currentTable() != nullptr;
}

// A run of lines sorted on its own, and what sorting it would do.
struct TStretch
{
    int first;
    int count;
    // The order differs from the text's.
    bool moves = false;
    // Some line gets a line of other text in its place; when only lines of
    // equal text change places, the text may read exactly as before.
    bool changesText = false;
};

} // namespace

// ---------------------------------------------------------------- sorter

TTopicTextSorter::TTopicTextSorter(const TSortTopicTextSettings &settings)
    : m_settings(settings)
    , m_collator(QLocale())
    , m_editor(std::make_unique<TRichTextBuffer>())
    , m_scratch(std::make_unique<TRichTextBuffer>())
    , m_stretch(std::make_unique<TRichTextBuffer>())
{
    // The order SortLines gives, so that a text already in that order is
    // recognised without sorting it.
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
}

TTopicTextSorter::~TTopicTextSorter() = default;

TTopicTextSorter::TOutcome TTopicTextSorter::SortTopicText(TQMTopic &topic)
{
    TRichTextBuffer &editor = *m_editor;
    m_refusal.clear();
    const QStringList problems = editor.LoadLines(topic.Text()->ToQStringList());

    std::vector<QString> texts;
    std::vector<bool> inTable;
    texts.reserve(size_t(editor.LineCount()));
    inTable.reserve(size_t(editor.LineCount()));
    for (QTextBlock block = editor.Document()->begin(); block.isValid(); block = block.next()) {
        texts.push_back(block.text());
        inTable.push_back(IsInTable(block));
    }
    const int lineCount = int(texts.size());
    const bool hasTable = std::find(inTable.begin(), inTable.end(), true) != inTable.end();

    int first = 0;
    if (!m_settings.ProtectUntil.isEmpty()) {
        const int at = editor.Find(m_settings.ProtectUntil, 0, -1, TFindOption::WholeWord);
        if (at >= 0)
            first = editor.LineOfOffset(at) + 1;
    }

    // Lines of a table stay where they are; the lines between tables are
    // sorted stretch by stretch, each without its blank ends, so that blank
    // lines do not gather at the top.
    std::vector<TStretch> stretches;
    for (int line = first; line < lineCount;) {
        if (inTable[size_t(line)]) {
            ++line;
            continue;
        }
        int start = line;
        while (line < lineCount && !inTable[size_t(line)])
            ++line;
        int end = line;
        while (start < end && IsBlankLine(texts[size_t(start)]))
            ++start;
        while (end > start && IsBlankLine(texts[size_t(end - 1)]))
            --end;
        if (end - start > 1)
            stretches.push_back({start, end - start});
    }

    // The lines as they will read, planned before anything moves.
    std::vector<QString> planned = texts;
    bool moves = false;
    bool changesText = false;
    for (TStretch &stretch : stretches) {
        std::vector<int> order(size_t(stretch.count));
        std::iota(order.begin(), order.end(), stretch.first);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return m_collator.compare(texts[size_t(a)], texts[size_t(b)]) < 0;
        });
        if (!m_settings.Ascending)
            std::reverse(order.begin(), order.end());
        for (int i = 0; i < stretch.count; ++i) {
            const int from = order[size_t(i)];
            const int to = stretch.first + i;
            planned[size_t(to)] = texts[size_t(from)];
            if (from != to) {
                stretch.moves = true;
                if (texts[size_t(from)] != texts[size_t(to)])
                    stretch.changesText = true;
            }
        }
        moves = moves || stretch.moves;
        changesText = changesText || stretch.changesText;
    }
    if (!moves)
        return soUnchanged;
    // Storing a repaired reading would replace what the engine could not
    // read with what it made of it.
    if (!problems.isEmpty()) {
        m_refusal = WizardStrings::TopicTextNotRead().arg(problems.join(QStringLiteral("; ")));
        return soRefused;
    }

    const QByteArray before = changesText ? QByteArray() : editor.Rtf();
    for (const TStretch &stretch : stretches) {
        if (!stretch.moves)
            continue;
        if (hasTable)
            SortStretchBesideTables(stretch.first, stretch.count);
        else
            SortLines(editor, stretch.first, stretch.count, m_scratch.get(), m_settings.Ascending);
    }
    // Whatever the engine made of the text, it must hold the lines it held,
    // in their new order; anything else is not stored.
    bool asPlanned = editor.LineCount() == lineCount;
    for (int line = 0; asPlanned && line < lineCount; ++line)
        asPlanned = editor.Line(line) == planned[size_t(line)];
    if (!asPlanned) {
        m_refusal = WizardStrings::TopicTextNotSortable();
        return soRefused;
    }
    if (!changesText && editor.Rtf() == before)
        return soUnchanged;

    const QStringList sorted = editor.RtfLines();
    if (topic.Text()->ToQStringList() != sorted)
        topic.Text()->AssignStrings(sorted);
    return soSorted;
}

// Sorting lines in place replaces them up to the start of the line after
// them, and when that line opens a table its opening would go with them. So
// the stretch is sorted in a buffer of its own and put back over its text
// alone, leaving the breaks on either side, and with them the tables, where
// they are.
void TTopicTextSorter::SortStretchBesideTables(int first, int count)
{
    TRichTextBuffer &editor = *m_editor;
    TRichTextBuffer &stretch = *m_stretch;
    const int last = first + count - 1;
    const int start = editor.LineStart(first);
    const int end = editor.LineStart(last) + int(editor.Line(last).size());
    editor.SetSelection(start, end - start);
    stretch.LoadRtf(QByteArrayView(editor.SelRtf()));
    SortLines(stretch, 0, stretch.LineCount(), m_scratch.get(), m_settings.Ascending);

    // The last line goes back with a break of its own, so that it keeps its
    // paragraph format; the break that is then one too many is the one it
    // brought.
    stretch.SetSelection(stretch.Length(), 0);
    stretch.SetSelText(QStringLiteral("\r"));
    stretch.SetSelection(0, stretch.Length());
    const QByteArray sorted = stretch.SelRtf();
    editor.SetSelection(start, end - start);
    editor.SetSelRtf(QByteArrayView(sorted));
    editor.SetSelection(editor.SelStart() - 1, 1);
    editor.SetSelText(QString());
}

// ---------------------------------------------------------------- wizard

TSortTopicTextWizard::TSortTopicTextWizard(const TSortTopicTextSettings &settings)
    : m_sorter(settings)
{}

QString TSortTopicTextWizard::SummaryText() const
{
    return WizardStrings::TopicsSorted();
}

void TSortTopicTextWizard::Execute(TWizardRun &run)
{
    m_changed = 0;
    TWizard::Execute(run);
}

int TSortTopicTextWizard::ProcessTopic(TWizardRun &run, TQMTopic &topic)
{
    switch (m_sorter.SortTopicText(topic)) {
    case TTopicTextSorter::soSorted:
        ++m_changed;
        return 1;
    case TTopicTextSorter::soUnchanged:
        return 1;
    case TTopicTextSorter::soRefused:
        break;
    }
    run.Warn(WizardStrings::TopicProblem().arg(topic.TopicID()).arg(m_sorter.Refusal()));
    return 0;
}
