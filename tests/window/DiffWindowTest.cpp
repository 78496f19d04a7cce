/*
 * Widget tests of the comparison window TfrmMain. They cover opening two project files, the topic
 * grid with its status colours and counts, the four panes with marked differences, copying topics
 * either way, stepping through differences, saving, and accessible names. The DiffWindow fixture
 * saves two small projects in which each topic produces one compare status, and replaces every
 * dialog with hooks that record errors and file-name requests and answer them from a queue. Marked
 * renders a pane's background runs as bracketed text so a test can state the expected markup in
 * one string. A final timing test opens two large projects and reports how long opening, choosing
 * a row and stepping take.
 */
#include "CompareTestSupport.h"
#include "QtPrinters.h"

#include "diff/DiffReport.h"
#include "diff/window/QuillmarkDiffMain.h"
#include "richtext/RichTextView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <ctime>
#include <iostream>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The pane's text with its marked runs written as [K:...], K being A, R or
// C for the added, removed and changed backgrounds; "|" is a paragraph break.
QString Marked(const TRichTextView *pane)
{
    // Walks every character except the final paragraph separator that ends each QTextDocument. The
    // cursor is placed after each character because charFormat reports the format of the character
    // before the cursor. A bracket opens or closes only when the kind changes: "ab" with only "b"
    // on the added colour gives "a[A:b]", and an unknown colour shows as "?".
    const QTextDocument *doc = pane->document();
    QString out;
    QChar open;
    for (int position = 0; position < doc->characterCount() - 1; ++position) {
        QTextCursor cursor(const_cast<QTextDocument *>(doc));
        cursor.setPosition(position + 1);
        const QChar ch = doc->characterAt(position);
        QChar kind;
        const QBrush background = cursor.charFormat().background();
        // Paragraph separators are never marked, so a run that spans a break is closed before "|"
        // and reopened after it.
        if (ch != QChar::ParagraphSeparator && background.style() != Qt::NoBrush) {
            const QColor color = background.color();
            if (color == TfrmMain::DifferenceColor(ekAdded))
                kind = u'A';
            else if (color == TfrmMain::DifferenceColor(ekRemoved))
                kind = u'R';
            else if (color == TfrmMain::DifferenceColor(ekChanged))
                kind = u'C';
            else
                kind = u'?';
        }
        if (kind != open) {
            if (!open.isNull())
                out += u']';
            if (!kind.isNull())
                out += u'[' + QString(kind) + u':';
            open = kind;
        }
        out += ch == QChar::ParagraphSeparator ? QChar(u'|') : ch;
    }
    if (!open.isNull())
        out += u']';
    return out;
}

QString PlainText(const TRichTextView *pane)
{
    // toPlainText puts "\n" between paragraphs; turning it into "|" matches Marked's notation.
    return pane->document()->toPlainText().replace(u'\n', u'|');
}

class DiffWindow : public ::testing::Test
{
protected:
    // Seven topics, one per case: 10 identical, 20 with changed text, 25 with changed text and
    // keywords, 30 differing only in keywords, 40 with characters gained at the start in the
    // History, 50 only in the Original and 60 only in the History. The counts expected later (3
    // different, 1 identical, 1 same text, 1 new, 1 deleted) follow from this list.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::tie(originalPath,
                 historyPath) = SaveProjects(dir, [](TQuillmarkDoc &original, TQuillmarkDoc &history) {
            AddTopic(original, 10, u"Same"_s, {u"alpha"_s});
            AddTopic(history, 10, u"Same"_s, {u"alpha"_s});
            AddTopic(original, 20, u"Changed"_s, {u"The gauge shows a value."_s, u"It moves smoothly."_s});
            AddTopic(history, 20, u"Changed"_s, {u"The gauge shows a valve."_s, u"It moves."_s});
            AddTopic(original, 25, u"both"_s, {u"text one"_s})->SetKeywords(u"k1"_s);
            AddTopic(history, 25, u"both"_s, {u"text two"_s})->SetKeywords(u"k2"_s);
            AddTopic(original, 30, u"Keywords"_s, {u"beta"_s})->SetKeywords(u"more;words"_s);
            AddTopic(history, 30, u"Keywords"_s, {u"beta"_s});
            AddTopic(original, 40, u"Prefix"_s, {u"abc"_s});
            AddTopic(history, 40, u"Prefix"_s, {u"XYabc"_s});
            AddTopic(original, 50, u"New"_s, {u"only here"_s});
            AddTopic(history, 60, u"Gone"_s, {u"only there"_s});
        });

        // The hooks stand in for the dialogs: errors are collected for the assertions, each
        // file-name request is recorded, and answers are handed out in order. Once the queue is
        // empty the answer is an empty name, which the open test shows the window takes as a
        // cancel.
        window.OnShowError = [this](const QString &message) { errors.append(message); };
        window.OnAskFileName = [this](const TFileNameRequest &request) {
            requests.push_back(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        // The window is shown at a fixed size so the grid's column widths and the pixel grabs are
        // the same on every run.
        window.resize(889, 691);
        window.show();
    }

    void Open()
    {
        // Puts the collected errors into the failure message, since a failed open reports through
        // OnShowError.
        ASSERT_TRUE(window.OpenFiles(originalPath, historyPath)) << errors.join(u'\n').toStdString();
    }

    // Searches row by row through the topic each row holds, because sorting and hiding move rows;
    // returns -1 when the topic is not listed.
    int RowOf(int topicID) const
    {
        for (int row = 0; row < window.sgTopics()->rowCount(); ++row)
            if (window.RowTopic(row)->TopicID() == topicID)
                return row;
        return -1;
    }

    void Choose(int topicID)
    {
        const int row = RowOf(topicID);
        ASSERT_GE(row, 0) << topicID;
        // Selects column 1, as a click on the title would; processEvents lets the window run the
        // comparison and fill the panes before the test looks.
        window.sgTopics()->setCurrentCell(row, 1);
        QCoreApplication::processEvents();
    }

    // Each row as "ID Title Diff", the three grid columns joined by spaces.
    QStringList GridRows() const
    {
        QStringList rows;
        const QTableWidget *grid = window.sgTopics();
        for (int row = 0; row < grid->rowCount(); ++row)
            rows.append(grid->item(row, 0)->text() + u' ' + grid->item(row, 1)->text() + u' ' +
                        grid->item(row, 2)->text());
        return rows;
    }

    QStringList Panels() const
    {
        QStringList texts;
        // Six panels: five counts, then the status of the current pair.
        for (int panel = 0; panel < 6; ++panel)
            texts.append(window.StatusPanel(panel)->text());
        return texts;
    }

    // The four copy actions are enabled and disabled together. Each call also checks that, so a
    // test only asserts the shared value.
    bool CopyEnabled() const
    {
        const bool enabled = window.CopyToOrig()->isEnabled();
        EXPECT_EQ(window.CopyTextToOrig()->isEnabled(), enabled);
        EXPECT_EQ(window.CopyToHist()->isEnabled(), enabled);
        EXPECT_EQ(window.CopyTextToHist()->isEnabled(), enabled);
        return enabled;
    }

    QTemporaryDir dir;
    QString originalPath;
    QString historyPath;
    TfrmMain window;
    QStringList errors;
    QStringList answers;
    std::vector<TFileNameRequest> requests;
};

// Before any file is open the window shows the design's texts, matches by ID with identical topics
// hidden, and has an empty grid. The three columns share 200 pixels, the ID column is at least six
// digits wide, and copying is off.
TEST_F(DiffWindow, StartsEmptyWithTheDesignTexts)
{
    EXPECT_TRUE(window.windowTitle().startsWith(u"Quillmark Tandem Diff v"_s))
        << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().contains(u"Copyright"_s));
    EXPECT_EQ(window.cbMatch()->currentText(), u"Match Topics By ID"_s);
    EXPECT_EQ(window.cbMatch()->count(), 3);
    EXPECT_TRUE(window.cbHideSame()->isChecked());
    EXPECT_EQ(window.sgTopics()->rowCount(), 0);
    EXPECT_EQ(window.OriginalFrame()->title(), u"File"_s);
    EXPECT_EQ(window.HistoryFrame()->title(), u"File"_s);
    EXPECT_EQ(Panels(),
              (QStringList{u"Different Topics:"_s, u"Identical Topics:"_s, u"Identical Text Topics:"_s,
                           u"New Topics:"_s, u"Deleted Topics:"_s, u"Different"_s}));
    const QHeaderView *header = window.sgTopics()->horizontalHeader();
    // The design's total width, and every column follows its section.
    EXPECT_GE(header->sectionSize(0), 50);
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), 200);
    EXPECT_GE(header->sectionSize(2), 50);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(window.sgTopics()->columnWidth(column), header->sectionSize(column));
    const QFontMetrics metrics(window.sgTopics()->font());
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(u"000000"_s));
    EXPECT_FALSE(CopyEnabled());
}

// Each action's tooltip and status tip carry the same hint. Whole-topic copies use E and text-only
// copies use T, with Alt added for copies towards the History.
TEST_F(DiffWindow, ActionsCarryTheirHintsAndShortcuts)
{
    struct Case
    {
        QAction *action;
        QString hint;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {window.CopyToOrig(), u"Copy ENTIRE Topic from History to Original"_s, QKeySequence(u"Ctrl+E"_s)},
        {window.CopyTextToOrig(), u"Copy Topic TEXT ONLY from History to Original"_s,
         QKeySequence(u"Ctrl+T"_s)},
        {window.CopyToHist(), u"Copy ENTIRE Topic from Original To History"_s, QKeySequence(u"Ctrl+Alt+E"_s)},
        {window.CopyTextToHist(), u"Copy Topic TEXT ONLY from Original to History"_s,
         QKeySequence(u"Ctrl+Alt+T"_s)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.action->toolTip(), c.hint);
        EXPECT_EQ(c.action->statusTip(), c.hint);
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
    }
}

// Topic 10 is hidden, so six of the seven topics are listed, each with its Diff text. Panels 0 to
// 4 are drawn in the colour StatusColor gives the status of the same number, so the first five
// status values must follow the panel order.
TEST_F(DiffWindow, OpeningFillsTheGridAndTheStatusBar)
{
    Open();
    EXPECT_EQ(window.OriginalFrame()->title(), originalPath);
    EXPECT_EQ(window.HistoryFrame()->title(), historyPath);
    // The identical topic 10 is hidden; the History's own topic comes last.
    EXPECT_EQ(GridRows(), (QStringList{u"000020 Changed Different"_s, u"000025 both Different"_s,
                                       u"000030 Keywords SameText"_s, u"000040 Prefix Different"_s,
                                       u"000050 New New"_s, u"000060 Gone Deleted"_s}));
    // The first row is chosen at once: its pair differs.
    EXPECT_EQ(Panels(),
              (QStringList{u"Different Topics: 3"_s, u"Identical Topics: 1"_s, u"Identical Text Topics: 1"_s,
                           u"New Topics: 1"_s, u"Deleted Topics: 1"_s, u"Different"_s}));
    for (int status = 0; status < 5; ++status)
        EXPECT_EQ(window.StatusPanel(status)->palette().color(QPalette::WindowText),
                  TfrmMain::StatusColor(TTopicCompareStatus(status)));

    // One expected text colour per listed row in grid order: red for the three different pairs,
    // grey for the same-text pair, blue for the new topic, and a colour of its own for the deleted
    // one.
    const QColor expected[] = {QColor(255, 0, 0), QColor(255, 0, 0), QColor(128, 128, 128),
                               QColor(255, 0, 0), QColor(0, 0, 255), QColor(128, 128, 0)};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(window.RowTextColor(row), expected[row]) << row;
    // The compare result is stored on the Original's topic as its tag.
    EXPECT_EQ(window.QuillmarkDoc1()->Topics()->FindTopic(30)->Tag(), csSameText);

    // Unhiding lists the identical topic; counts stay those of all topics.
    window.cbHideSame()->click();
    // Unhiding lists topic 10 as row 0, ahead of the others in ID order, while the counts stay as
    // they were.
    EXPECT_EQ(window.sgTopics()->rowCount(), 7);
    EXPECT_EQ(window.sgTopics()->item(0, 2)->text(), u"Same"_s);
    EXPECT_EQ(window.StatusPanel(1)->text(), u"Identical Topics: 1"_s);
}

// Grabs each title cell from the viewport and counts strongly red pixels. The identical topic has
// none and the changed one has some, so the status colour reaches the painted text and not only
// the item's data.
TEST_F(DiffWindow, GridCellsAreDrawnInTheirStatusColour)
{
    Open();
    window.cbHideSame()->click();
    // processEvents lets the grid repaint after unhiding, before it is grabbed.
    QCoreApplication::processEvents();
    const QTableWidget *grid = window.sgTopics();
    const auto redPixels = [grid](int row) {
        const QRect cell = grid->visualItemRect(grid->item(row, 1));
        const QImage image = grid->viewport()->grab(cell).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 90 && c.blue() < 90;
            }
        return count;
    };
    EXPECT_EQ(redPixels(RowOf(10)), 0);
    EXPECT_GT(redPixels(RowOf(20)), 0);
}

// For each different pair the lower panes show the compared text with added (A), removed (R) and
// changed (C) runs. Where one side lacks characters, the other side's placeholder holds as many
// spaces: "s " against two spaces and "moothly" against seven, so both panes keep the same
// columns.
TEST_F(DiffWindow, ChoosingARowMarksTheDifferencesInBothPanes)
{
    Open();
    struct Case
    {
        int topicID;
        QString original;
        QString history;
    };
    const Case cases[] = {
        // The second paragraph lies behind a CR LF in the compared text but
        // behind a single break in the pane.
        {20, u"The gauge shows a val[C:u]e.|It move[R:s ]s[R:moothly]."_s,
         u"The gauge shows a val[C:v]e.|It move[R:  ]s[R:       ]."_s},
        // Characters gained at the very start put the placeholders there.
        {40, u"[A:  ]abc"_s, u"[A:XY]abc"_s},
        {25, u"text [A:  ]o[R:ne]"_s, u"text [A:tw]o[R:  ]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topicID);
        Choose(c.topicID);
        EXPECT_EQ(Marked(window.reOrigDiff()), c.original);
        EXPECT_EQ(Marked(window.reHistoryDiff()), c.history);
        // Choosing a row makes its two topics the current pair.
        EXPECT_EQ(window.CurrentOriginal(), window.QuillmarkDoc1()->Topics()->FindTopic(c.topicID));
        EXPECT_EQ(window.CurrentHistory(), window.QuillmarkDoc2()->Topics()->FindTopic(c.topicID));
        EXPECT_EQ(window.StatusPanel(5)->text(), u"Different"_s);
        EXPECT_TRUE(CopyEnabled());
    }
    // The upper panes show the topics as they are, unmarked.
    EXPECT_EQ(PlainText(window.RichEdit1()), u"text one"_s);
    EXPECT_EQ(PlainText(window.RichEdit2()), u"text two"_s);
}

// A topic without a counterpart fills only its own side and leaves the other side's panes empty.
// Its text carries no marks, copying is disabled, and the status panel still reads "Different".
TEST_F(DiffWindow, PairsWithoutACounterpartShowOneSideOnly)
{
    Open();
    Choose(50);
    EXPECT_EQ(window.CurrentHistory(), nullptr);
    EXPECT_EQ(Marked(window.reOrigDiff()), u"only here"_s);
    EXPECT_EQ(PlainText(window.reHistoryDiff()), QString());
    EXPECT_EQ(PlainText(window.RichEdit2()), QString());
    EXPECT_FALSE(CopyEnabled());
    EXPECT_EQ(window.StatusPanel(5)->text(), u"Different"_s);

    Choose(60);
    EXPECT_EQ(window.CurrentOriginal(), nullptr);
    EXPECT_EQ(window.CurrentHistory(), window.QuillmarkDoc2()->Topics()->FindTopic(60));
    EXPECT_EQ(PlainText(window.RichEdit1()), QString());
    EXPECT_EQ(PlainText(window.reOrigDiff()), QString());
    EXPECT_EQ(Marked(window.RichEdit2()), u"only there"_s);
    EXPECT_EQ(Marked(window.reHistoryDiff()), u"only there"_s);
    EXPECT_FALSE(CopyEnabled());

    // An identical pair cannot be copied either.
    window.cbHideSame()->click();
    Choose(10);
    EXPECT_FALSE(CopyEnabled());
    EXPECT_EQ(window.StatusPanel(5)->text(), u"Identical"_s);
}

// Copying the whole History topic into the Original makes the pair equal. Both panes reload
// without marks, copying switches off, and one pair moves from Different to Identical (3 and 1
// become 2 and 2).
TEST_F(DiffWindow, CopyingATopicReloadsThePanesAndRecounts)
{
    Open();
    Choose(20);
    ASSERT_TRUE(CopyEnabled());
    window.CopyToOrig()->trigger();
    QCoreApplication::processEvents();

    const TQMTopic *original = window.QuillmarkDoc1()->Topics()->FindTopic(20);
    EXPECT_TRUE(original->IsEqual(window.QuillmarkDoc2()->Topics()->FindTopic(20)));
    EXPECT_EQ(PlainText(window.RichEdit1()), u"The gauge shows a valve.|It moves."_s);
    EXPECT_EQ(Marked(window.reOrigDiff()), u"The gauge shows a valve.|It moves."_s);
    EXPECT_EQ(Marked(window.reHistoryDiff()), u"The gauge shows a valve.|It moves."_s);
    EXPECT_FALSE(CopyEnabled());
    EXPECT_EQ(Panels(),
              (QStringList{u"Different Topics: 2"_s, u"Identical Topics: 2"_s, u"Identical Text Topics: 1"_s,
                           u"New Topics: 1"_s, u"Deleted Topics: 1"_s, u"Identical"_s}));
    // The colour follows at once; the "Diff" text waits for the next fill.
    const int row = RowOf(20);
    // Black is the colour of an identical row here, while the Diff cell still reads "Different".
    EXPECT_EQ(window.RowTextColor(row), QColor(0, 0, 0));
    EXPECT_EQ(window.sgTopics()->item(row, 2)->text(), u"Different"_s);
    // The copy marks the Original document as modified, which the close test relies on.
    EXPECT_TRUE(window.QuillmarkDoc1()->Modified());
}

// After the text copy topic 25 keeps its keyword "k1", so the counts become 2 different, 1
// identical and 2 same text, and copying stays on because the pair still differs.
TEST_F(DiffWindow, CopyingTheTextOnlyCountsWhatThePairHasBecome)
{
    Open();
    // Topic 25 differs in its keywords as well: after the text copy it is a
    // pair with the same text, not an identical one.
    Choose(25);
    window.CopyTextToOrig()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(PlainText(window.RichEdit1()), u"text two"_s);
    EXPECT_EQ(window.QuillmarkDoc1()->Topics()->FindTopic(25)->Keywords(), u"k1"_s);
    EXPECT_EQ(Panels().mid(0, 3), (QStringList{u"Different Topics: 2"_s, u"Identical Topics: 1"_s,
                                               u"Identical Text Topics: 2"_s}));
    EXPECT_TRUE(CopyEnabled());

    // The other way round the History takes the Original's whole topic.
    Choose(40);
    window.CopyToHist()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(PlainText(window.RichEdit2()), u"abc"_s);
    EXPECT_EQ(Marked(window.reHistoryDiff()), u"abc"_s);
    // Topic 40 is now fully identical, raising the identical count from 1 to 2.
    EXPECT_EQ(window.StatusPanel(1)->text(), u"Identical Topics: 2"_s);
    EXPECT_FALSE(window.QuillmarkDoc2()->Topics()->FindTopic(40)->Text()->Text().contains(u"XY"_s));
}

// The queued call chooses topic 40's row while topic 20 is still being compared. Once that
// comparison ends, the window must show topic 40, not the pair that started it.
TEST_F(DiffWindow, ARowChosenDuringAComparisonIsShownWhenItEnds)
{
    Open();
    const int later = RowOf(40);
    // Runs from the comparison's yield hook, while topic 20 is compared.
    QMetaObject::invokeMethod(
        &window, [this, later] { window.sgTopics()->setCurrentCell(later, 0); }, Qt::QueuedConnection);
    // Choosing topic 20 starts the comparison; processEvents drives both it and the queued call.
    window.sgTopics()->setCurrentCell(RowOf(20), 0);
    QCoreApplication::processEvents();

    EXPECT_EQ(window.CurrentOriginal(), window.QuillmarkDoc1()->Topics()->FindTopic(40));
    EXPECT_EQ(Marked(window.reOrigDiff()), u"[A:  ]abc"_s);
    EXPECT_EQ(Marked(window.reHistoryDiff()), u"[A:XY]abc"_s);
}

// Matching by title keeps six rows, because every title here belongs to the same ID on both sides;
// the chosen pair and its marked panes stay as they were.
TEST_F(DiffWindow, MatchingByTitleReclassifiesButKeepsThePanes)
{
    Open();
    Choose(20);
    const QString before = Marked(window.reOrigDiff());
    window.cbMatch()->setCurrentIndex(1);
    EXPECT_EQ(window.Comparison().MatchBy(), TTopicMatchBy::Title);
    EXPECT_EQ(window.sgTopics()->rowCount(), 6);
    EXPECT_EQ(Marked(window.reOrigDiff()), before);
    EXPECT_EQ(window.CurrentOriginal(), window.QuillmarkDoc1()->Topics()->FindTopic(20));
}

// A click on the title header sorts the rows. "both" sorting before "Changed" shows that case is
// ignored, since a case-sensitive order puts capitals first.
TEST_F(DiffWindow, SortsByAColumnIgnoringCase)
{
    Open();
    QHeaderView *header = window.sgTopics()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    QStringList titles;
    for (int row = 0; row < window.sgTopics()->rowCount(); ++row)
        titles.append(window.sgTopics()->item(row, 1)->text());
    EXPECT_EQ(titles,
              (QStringList{u"both"_s, u"Changed"_s, u"Gone"_s, u"Keywords"_s, u"New"_s, u"Prefix"_s}));
    // Every cell moved with its row and still knows its topic.
    Choose(40);
    EXPECT_EQ(window.sgTopics()->item(RowOf(40), 1)->text(), u"Prefix"_s);
    EXPECT_EQ(Marked(window.reHistoryDiff()), u"[A:XY]abc"_s);
}

// For topic 20 the shared bar's maximum is 2. Setting it to 1 puts the cursor of both lower panes
// at the start of their second paragraph, so the panes move together.
TEST_F(DiffWindow, TheSharedScrollBarCoversTheLongerPane)
{
    Open();
    Choose(20);
    EXPECT_EQ(window.ScrollBar1()->maximum(), 2);
    EXPECT_EQ(window.ScrollBar1()->value(), 0);
    window.ScrollBar1()->setValue(1);
    EXPECT_EQ(window.reOrigDiff()->textCursor().blockNumber(), 1);
    EXPECT_EQ(window.reHistoryDiff()->textCursor().blockNumber(), 1);
    EXPECT_EQ(window.reHistoryDiff()->textCursor().positionInBlock(), 0);
}

// Only the Original gets an answer; the History request then receives an empty name, so the window
// compares against nothing. All six of the Original's topics are New, the History frame keeps its
// "File" title, and no error is shown; both requests share the filter and the default suffix.
TEST_F(DiffWindow, OpenAsksForBothFilesAndCancellingTheHistoryComparesWithNothing)
{
    answers = {originalPath};
    window.btnOpenFiles()->click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Title, u"Open Latest Quillmark File"_s);
    EXPECT_EQ(requests[1].Title, u"Open Quillmark History File"_s);
    for (const TFileNameRequest &request : requests) {
        EXPECT_EQ(request.Kind, TFileNameRequest::Open);
        EXPECT_EQ(request.Filter, u"Quillmark File (*.qmp)"_s);
        EXPECT_EQ(request.DefaultSuffix, u"qmp"_s);
    }
    EXPECT_EQ(window.HistoryFrame()->title(), u"File"_s);
    EXPECT_EQ(window.sgTopics()->rowCount(), 6);
    EXPECT_EQ(window.StatusPanel(3)->text(), u"New Topics: 6"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Tries a file that is not a project, a truncated one and a missing one. Each time exactly one
// error is shown, starting with the path and ": " and followed by the reader's own text. The
// History is not asked for, the grid is cleared and no pair is current, yet the Original loaded
// before keeps its six topics.
TEST_F(DiffWindow, AFileThatCannotBeReadLeavesTheWindowUsable)
{
    Open();
    Choose(20);
    const QString unreadable[] = {
        QStringLiteral(QM_TEST_DATA_DIR "/compare/not-a-project.qmp"),
        QStringLiteral(QM_TEST_DATA_DIR "/compare/truncated.qmp"),
        dir.filePath(u"missing.qmp"_s),
    };
    for (const QString &path : unreadable) {
        SCOPED_TRACE(path.toStdString());
        errors.clear();
        requests.clear();
        answers = {path, historyPath};
        window.btnOpenFiles()->click();
        ASSERT_EQ(errors.size(), 1);
        // The file is named before the reader's own message.
        EXPECT_TRUE(errors[0].startsWith(path + u": "_s)) << errors[0].toStdString();
        EXPECT_GT(errors[0].size(), path.size() + 2);
        // The History is not asked for, the grid is empty, no pair is
        // current, and the Original shown until now is still there.
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_EQ(window.sgTopics()->rowCount(), 0);
        EXPECT_EQ(window.CurrentOriginal(), nullptr);
        EXPECT_EQ(window.OriginalFrame()->title(), originalPath);
        EXPECT_EQ(window.QuillmarkDoc1()->Topics()->Count(), 6);
    }
    // Changing the match choice fills the grid again from what is loaded.
    window.cbMatch()->setCurrentIndex(2);
    EXPECT_EQ(window.sgTopics()->rowCount(), 6);
}

// Save As writes the Original, holding the copied text, under the chosen name, while the window
// keeps the old path as the Original's title. A second save into a missing folder shows one error
// and changes neither document nor the file written before.
TEST_F(DiffWindow, SaveAsWritesTheOriginalAndAFailedSaveLosesNothing)
{
    Open();
    Choose(20);
    window.CopyTextToOrig()->trigger();

    const QString target = dir.filePath(u"saved.qmp"_s);
    answers = {target};
    window.btnSaveFile()->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, TFileNameRequest::Save);
    EXPECT_EQ(requests[0].Title, u"Save Latest File As..."_s);
    EXPECT_EQ(requests[0].InitialName, originalPath);
    EXPECT_EQ(requests[0].Filter, u"Quillmark File (*.qmp)"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    TQuillmarkDoc saved;
    saved.LoadFromFile(target);
    EXPECT_EQ(saved.Topics()->Count(), 6);
    EXPECT_EQ(saved.Topics()->FindTopic(20)->Text()->Text(),
              window.QuillmarkDoc2()->Topics()->FindTopic(20)->Text()->Text());
    EXPECT_EQ(window.OriginalFrame()->title(), originalPath);

    // A folder that does not exist: the error is shown and both the
    // documents and the file saved before stay as they were.
    const QByteArray savedBytes = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    answers = {dir.filePath(u"no/such/folder/saved.qmp"_s)};
    window.btnSaveFile()->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(window.QuillmarkDoc1()->Topics()->Count(), 6);
    EXPECT_EQ(window.QuillmarkDoc1()->Topics()->FindTopic(20)->Text()->Text(),
              window.QuillmarkDoc2()->Topics()->FindTopic(20)->Text()->Text());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), savedBytes);
}

// The selected text of a pane, paragraph breaks as "|".
QString Selected(const TRichTextView *pane)
{
    // selectedText joins paragraphs with U+2029, which is replaced by "|" as in Marked.
    return pane->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'|');
}

// After either way of opening, row 0 (topic 20) is current and its first difference is selected in
// both lower panes: "u" against "v", shown as difference 1 of 3.
TEST_F(DiffWindow, OpeningChoosesTheFirstRowWithItsFirstDifferenceInView)
{
    // From the command line (OpenFiles) and through the dialogs alike.
    for (const bool throughDialogs : {false, true}) {
        SCOPED_TRACE(throughDialogs);
        if (throughDialogs) {
            answers = {originalPath, historyPath};
            window.btnOpenFiles()->click();
        } else {
            Open();
        }
        EXPECT_EQ(window.sgTopics()->currentRow(), 0);
        EXPECT_EQ(window.CurrentOriginal(), window.QuillmarkDoc1()->Topics()->FindTopic(20));
        EXPECT_EQ(Selected(window.reOrigDiff()), u"u"_s);
        EXPECT_EQ(Selected(window.reHistoryDiff()), u"v"_s);
        EXPECT_EQ(window.DifferencePanel()->text(), u"Difference 1 of 3"_s);
    }
}

// Alt+Down steps through the differences of topic 20, then 25, then 40. The forward walk is
// recorded in order and the backward walk prepends each place, so both must build the same list.
// At either end one more step stays put, and the tool button beside the copy buttons runs the same
// action.
TEST_F(DiffWindow, NextAndPreviousDifferenceStepAcrossTopics)
{
    Open();
    // Describes the current place as the topic ID (-1 when there is no Original topic), the
    // difference panel, and the selections of both lower panes.
    const auto where = [this] {
        return u"%1 %2 [%3|%4]"_s.arg(window.CurrentOriginal() ? window.CurrentOriginal()->TopicID() : -1)
            .arg(window.DifferencePanel()->text(), Selected(window.reOrigDiff()),
                 Selected(window.reHistoryDiff()));
    };
    // Topic 30 (same text), 50 (new) and 60 (deleted) have no text
    // differences and are stepped over.
    const QStringList forwards = {
        u"20 Difference 1 of 3 [u|v]"_s,
        u"20 Difference 2 of 3 [s |  ]"_s,
        u"20 Difference 3 of 3 [moothly|       ]"_s,
        u"25 Difference 1 of 2 [  |tw]"_s,
        u"25 Difference 2 of 2 [ne|  ]"_s,
        u"40 Difference 1 of 1 [  |XY]"_s,
    };
    // The first entry is the place that opening already chose.
    QStringList seen{where()};
    for (int step = 1; step < forwards.size(); ++step) {
        // Alt+Down is the shortcut of NextDifference, checked at the end of the test.
        QTest::keyClick(&window, Qt::Key_Down, Qt::AltModifier);
        seen << where();
    }
    EXPECT_EQ(seen, forwards);
    // Past the last difference of the last topic, nothing moves.
    window.NextDifference()->trigger();
    EXPECT_EQ(where(), forwards.last());

    QStringList backwards{where()};
    for (int step = 1; step < forwards.size(); ++step) {
        QTest::keyClick(&window, Qt::Key_Up, Qt::AltModifier);
        backwards.prepend(where());
    }
    EXPECT_EQ(backwards, forwards);
    window.PreviousDifference()->trigger();
    EXPECT_EQ(where(), forwards.first());

    // The buttons beside the copy buttons run the same actions.
    auto *next = window.findChild<QToolButton *>(u"btnNextDifference"_s);
    ASSERT_NE(next, nullptr);
    next->click();
    EXPECT_EQ(where(), forwards[1]);
    EXPECT_EQ(window.NextDifference()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Down));
    EXPECT_EQ(window.PreviousDifference()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Up));
}

// At both window sizes the three sections fill the viewport exactly and the title column is wider
// than the other two together. The columns stay user-resizable and the header stays clickable for
// sorting.
TEST_F(DiffWindow, TheTitleColumnTakesTheRoomTheGridHasLeft)
{
    Open();
    const QHeaderView *header = window.sgTopics()->horizontalHeader();
    for (const QSize size : {QSize(889, 691), QSize(1200, 700)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                  window.sgTopics()->viewport()->width());
        EXPECT_GT(header->sectionSize(1), header->sectionSize(0) + header->sectionSize(2));
    }
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(header->sectionResizeMode(column), QHeaderView::Interactive) << column;
    EXPECT_TRUE(header->sectionsClickable());
}

// The four panes and the grid have fixed names. Beyond those, every visible widget that takes
// focus must report a non-empty accessible name of its own. Children of scroll areas, such as
// viewports and scroll bars, are skipped as parts of their area.
TEST_F(DiffWindow, EveryWidgetHasAnAccessibleNameOfItsOwn)
{
    Open();
    const std::pair<QWidget *, QString> named[] = {
        {window.RichEdit1(), u"Original"_s},
        {window.RichEdit2(), u"History"_s},
        {window.reOrigDiff(), u"Original Differences"_s},
        {window.reHistoryDiff(), u"History Differences"_s},
        {window.sgTopics(), u"Topics"_s},
    };
    for (const auto &[widget, name] : named)
        EXPECT_EQ(widget->accessibleName(), name) << widget->objectName().toStdString();

    // What a screen reader says for every widget a user can reach.
    QStringList names;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || widget->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className() << ' '
                                     << widget->objectName().toStdString();
        names << name;
    }
    names.sort();
    // removeDuplicates returns how many entries it dropped, so 0 means all names are distinct;
    // sorting puts the message in a stable order.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u", "_s).toStdString();
}

// OnAskSave counts each question and returns the preset answer. Copies into the History never ask.
// After a copy into the Original, Cancel keeps the window open and, when other files are opened,
// keeps the loaded ones without asking for names. Save with no name cancels the close and with a
// name writes the file; Discard closes after one question.
TEST_F(DiffWindow, ClosingAfterCopiesIntoTheOriginalAsksToSaveIt)
{
    int asked = 0;
    TSaveAnswer answer = TSaveAnswer::Cancel;
    window.OnAskSave = [&] {
        ++asked;
        return answer;
    };
    Open();

    // Copies into the History cannot be saved and are not asked about.
    window.CopyTextToHist()->trigger();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 0);
    // Closing hid the window; it is shown again for the next step.
    window.show();

    Open();
    window.CopyTextToOrig()->trigger();
    answer = TSaveAnswer::Cancel;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 1);

    // Opening other files asks the same; Cancel keeps what is open.
    answers = {originalPath, historyPath};
    window.btnOpenFiles()->click();
    EXPECT_EQ(asked, 2);
    // No file-name request was made, so the open stopped at the save question.
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(window.QuillmarkDoc1()->Modified());

    // Save asks for a name; cancelling that cancels the close too.
    answer = TSaveAnswer::Save;
    answers.clear();
    // Save is chosen but the name request is answered empty, which cancels the close as well.
    EXPECT_FALSE(window.close());
    const QString target = dir.filePath(u"kept.qmp"_s);
    answers = {target};
    EXPECT_TRUE(window.close());
    TQuillmarkDoc saved;
    saved.LoadFromFile(target);
    EXPECT_EQ(saved.Topics()->FindTopic(20)->Text()->Text(),
              window.QuillmarkDoc2()->Topics()->FindTopic(20)->Text()->Text());

    window.show();
    Choose(25);
    window.CopyTextToOrig()->trigger();
    answer = TSaveAnswer::Discard;
    asked = 0;
    EXPECT_TRUE(window.close());
    EXPECT_EQ(asked, 1);
}

// The saved report must equal DiffReport::Html for the same two files, loaded afresh and matched
// by ID. A missing folder produces one error beginning "Cannot write ".
TEST_F(DiffWindow, SaveReportWritesTheComparisonAsQmtoolDoes)
{
    Open();
    const QString target = dir.filePath(u"report.html"_s);
    answers = {target};
    window.btnSaveReport()->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, TFileNameRequest::Save);
    EXPECT_EQ(requests[0].DefaultSuffix, u"html"_s);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TQuillmarkDoc original;
    original.LoadFromFile(originalPath);
    TQuillmarkDoc history;
    history.LoadFromFile(historyPath);
    EXPECT_EQ(file.readAll(),
              DiffReport::Html(original, history, originalPath, historyPath, TTopicMatchBy::ID));

    answers = {dir.filePath(u"no/such/folder/report.html"_s)};
    window.btnSaveReport()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"Cannot write "_s)) << errors[0].toStdString();
}

// ---------------------------------------------------------------- timing

// A paragraph of about 100 characters, different for every seed.
QString Paragraph(int seed)
{
    // Twelve words; each one is picked by the upper bits of the state, taken modulo 12.
    static const char16_t *const words[] = {u"gauge", u"needle", u"value", u"range", u"minimum", u"maximum",
                                            u"dial",  u"draws",  u"moves", u"when",  u"the",     u"a"};
    QString text;
    // Neighbouring seeds start from states far apart, and the recurrence below then gives a fixed
    // word sequence for each seed, so every run builds the same projects.
    unsigned state = unsigned(seed) * 2654435761u + 1;
    // Words are added until the text reaches 100 characters, so it ends at or just past that
    // length, with a trailing space.
    while (text.size() < 100) {
        state = state * 1103515245u + 12345u;
        text += QString::fromUtf16(words[(state >> 16) % 12]) + u' ';
    }
    return text;
}

// CPU time of this thread: on a shared machine the wall clock mostly
// measures the other processes.
double ThreadCpuMs()
{
    // Combines seconds and nanoseconds into milliseconds.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Reports the times of the two operations the comparison window must keep
// quick; the figures go to the performance page.
TEST(DiffWindowTiming, LargeProjectsAndLongTopics)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "timings mean nothing under the sanitizers";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Topic 1 is long, 200 paragraphs, with three paragraphs changed in case and one gaining
    // words; every tenth topic gets a different paragraph in the History. That gives 20000 / 10 =
    // 2000 differing short topics plus topic 1, so 2001 rows are listed with identical topics
    // hidden.
    constexpr int TopicCount = 20000;
    // The projects are gone from memory before the window opens their files.
    const auto [originalPath, historyPath] =
        SaveProjects(dir, [](TQuillmarkDoc &original, TQuillmarkDoc &history) {
            QStringList longText;
            for (int i = 0; i < 200; ++i)
                longText.append(Paragraph(i));
            QStringList editedText = longText;
            for (int i : {20, 90, 170})
                editedText[i].replace(u"the"_s, u"THE"_s);
            editedText[120].insert(10, u"inserted words "_s);
            for (int i = 1; i <= TopicCount; ++i) {
                const QStringList text = i == 1 ? longText : QStringList{Paragraph(i)};
                AddTopic(original, i, u"Topic %1"_s.arg(i), i == 1 ? editedText : text);
                AddTopic(history, i, u"Topic %1"_s.arg(i), i % 10 == 0 ? QStringList{Paragraph(-i)} : text);
            }
        });

    TfrmMain window;
    window.show();
    QElapsedTimer timer;
    timer.start();
    // Wall time and this thread's CPU time are taken around the same call.
    double cpu = ThreadCpuMs();
    ASSERT_TRUE(window.OpenFiles(originalPath, historyPath));
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    const double openCpuMs = ThreadCpuMs() - cpu;
    ASSERT_EQ(window.sgTopics()->rowCount(), TopicCount / 10 + 1);

    std::vector<double> chooseMs;
    std::vector<double> chooseCpuMs;
    // Row 1 is chosen before each run because setting the current cell to the row that is already
    // current changes nothing. The five runs are sorted, so index 2 is the median.
    for (int run = 0; run < 5; ++run) {
        window.sgTopics()->setCurrentCell(1, 0); // a short topic between the runs
        timer.restart();
        cpu = ThreadCpuMs();
        window.sgTopics()->setCurrentCell(0, 0);
        chooseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        chooseCpuMs.push_back(ThreadCpuMs() - cpu);
    }
    std::sort(chooseMs.begin(), chooseMs.end());
    std::sort(chooseCpuMs.begin(), chooseCpuMs.end());

    std::vector<double> nextMs;
    // Three steps, sorted, so index 1 is the median; after them the window reports 3 as the
    // current difference.
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        window.NextDifference()->trigger();
        nextMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(nextMs.begin(), nextMs.end());
    EXPECT_EQ(window.Differences().Current(), 3);
    // The long pane holds more than 20000 characters and a changed run, which shows the timings
    // were taken on the large pair.
    EXPECT_GT(window.reOrigDiff()->document()->characterCount(), 20000);
    EXPECT_NE(Marked(window.reOrigDiff()).indexOf(u"[C:"_s), -1);

    std::cout << "open two projects of " << TopicCount << " topics and fill the grid: " << openMs
              << " ms wall, " << openCpuMs << " ms CPU\n"
              << "choose a row of two " << window.reOrigDiff()->document()->characterCount() - 1
              << "-character topics: median " << chooseMs[2] << " ms wall, " << chooseCpuMs[2] << " ms CPU\n"
              << "next difference: median " << nextMs[1] << " ms wall\n";
    // RecordProperty stores the figures in the test's XML report alongside the printed text.
    RecordProperty("open_ms", std::to_string(openMs));
    RecordProperty("choose_ms", std::to_string(chooseMs[2]));
}

} // namespace
