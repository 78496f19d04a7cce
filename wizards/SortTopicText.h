#pragma once

// Sort Topic Text: puts the lines of each chosen topic in order, for the
// lists authors keep by hand (a "See Also" section, a list of members).
// Every line keeps its own formatting. The lines down to a protecting
// keyword stay where they are, and so do blank lines at either end of what
// is sorted. A table is never taken apart: its lines stay in place, and the
// lines on either side of it are sorted each on their own.

#include "wizards/WizardRunFrame.h"

#include <QCollator>
#include <QString>
#include <QStringList>

#include <memory>

class TQMTopic;
class TRichTextBuffer;

struct TSortTopicTextSettings
{
    // The line holding this word (found as a whole word in any letter case)
    // and every line above it stay in place; empty: nothing is protected.
    QString ProtectUntil;
    bool Ascending = true;
};

// Sorts topic texts one after another in the scratch editors it keeps, so
// that a run over thousands of topics does not build them anew each time.
class TTopicTextSorter
{
public:
    explicit TTopicTextSorter(const TSortTopicTextSettings &settings);
    ~TTopicTextSorter();
    TTopicTextSorter(const TTopicTextSorter &) = delete;
    TTopicTextSorter &operator=(const TTopicTextSorter &) = delete;

    enum TOutcome {
        soUnchanged, // the lines were in order already; the topic was not touched
        soSorted,    // the text was stored back in its new order
        soRefused,   // left as it was: the engine could not read the text
                     // cleanly, or could not sort it without changing a line;
                     // Refusal() says which
    };

    TOutcome SortTopicText(TQMTopic &topic);

    const QString &Refusal() const { return m_refusal; }

private:
    void SortStretchBesideTables(int first, int count);

    TSortTopicTextSettings m_settings;
    QCollator m_collator;
    std::unique_ptr<TRichTextBuffer> m_editor;
    std::unique_ptr<TRichTextBuffer> m_scratch;
    std::unique_ptr<TRichTextBuffer> m_stretch;
    QString m_refusal;
};

class TSortTopicTextWizard : public TWizard
{
public:
    explicit TSortTopicTextWizard(const TSortTopicTextSettings &settings);

    // Every topic the run went through counts as sorted, also one whose
    // lines were in order already; a refused topic does not.
    QString SummaryText() const override;
    void Execute(TWizardRun &run) override;

    // How many topics the last run actually changed.
    int ChangedCount() const { return m_changed; }

protected:
    int ProcessTopic(TWizardRun &run, TQMTopic &topic) override;

private:
    TTopicTextSorter m_sorter;
    int m_changed = 0;
};
