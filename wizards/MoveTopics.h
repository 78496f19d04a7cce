#pragma once

// Move Topics: renumbers a chosen set of topics so that they start at a
// destination number, and carries every reference with them: the topic-number
// links in every topic's text, the table of contents and the to-dos. After a
// move each of them reaches exactly the topic it reached before, and nothing
// else in the project changes.
//
// The move is planned on numbers alone before anything is touched; a plan
// that cannot be carried out refuses the run instead of failing half-way.

#include "wizards/WizardRunFrame.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TQMTopic;

enum class TMoveOption {
    // Each topic keeps its distance to the one before it, as far as free
    // numbers allow.
    PreserveSpacing = 0,
    // The topics land on multiples of Number.
    TopicGrid = 1,
    // The topics follow one another Number apart.
    Increment = 2,
};

struct TMoveTopicsSettings
{
    // 1 .. 2147483647
    int32_t Destination = 10;
    TMoveOption Option = TMoveOption::PreserveSpacing;
    // The grid or the increment, 1 .. 2147483647; unused by PreserveSpacing
    // except when a taken number has to be stepped over.
    int32_t Number = 10;
};

// The new numbers of the topics to move, given their old numbers in ascending
// order without repeats, and the numbers of the topics that stay. A number is
// taken when a staying topic or an already placed one has it; the old numbers
// of topics still waiting to be placed are free. EQMException when the plan
// would need numbers beyond the 32-bit range.
std::vector<int32_t> PlanMoveTopics(const QSet<int32_t> &staying, const std::vector<int32_t> &moving,
                                    const TMoveTopicsSettings &settings);

// The number a renumbered topic link leads to now; nothing for links that
// stay.
using TTopicNumberLookup = std::function<std::optional<int32_t>(int32_t number)>;

// Rewrites the topic-number links of RTF text through the lookup in one pass
// and returns how many it changed. A link is a topic-number link when its
// opening says so, whatever its window name holds; only the leading number of
// its target changes, never the window name, and nothing else of the text.
// A link whose number cannot be read is left as it is and described in
// problems.
int RenumberTopicNumberLinks(QString &text, const TTopicNumberLookup &lookup,
                             QStringList *problems = nullptr);

// What a move did, for the caller to report.
struct TMoveTopicsReport
{
    struct Renumbered
    {
        int32_t OldNumber;
        int32_t NewNumber;
    };
    // Ascending old numbers.
    std::vector<Renumbered> Topics;
    int Links = 0;
    int TopicsWithLinks = 0;
    int ContentsEntries = 0;
    int ToDos = 0;
};

class TMoveTopicsWizard : public TWizard
{
public:
    explicit TMoveTopicsWizard(const TMoveTopicsSettings &settings);

    // The move shows no summary.
    QString SummaryText() const override;
    // The two warnings, then the plan.
    bool Prepare(TWizardRun &run) override;
    void SetNumbering(TQuillmarkDoc &doc) override;
    void Execute(TWizardRun &run) override;

    const TMoveTopicsReport &Report() const { return m_report; }

private:
    struct Placement
    {
        TQMTopic *topic;
        int32_t oldNumber;
        int32_t newNumber;
    };

    TMoveTopicsSettings m_settings;
    std::vector<Placement> m_plan;
    TMoveTopicsReport m_report;
};
