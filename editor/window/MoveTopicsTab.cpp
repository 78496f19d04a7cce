/*
 * Builds the Move Topics wizard page and turns its inputs into a TMoveTopicsWizard. The
 * constructor lays out a destination spin box, three exclusive radio buttons and a number spin
 * box. Settings copies their current values into a TMoveTopicsSettings, and CreateWizard hands
 * that copy to a new wizard, so later edits on the tab do not reach a wizard already made. The
 * number row is enabled or disabled from the checked option each time the choice toggles.
 */
#include "editor/window/MoveTopicsTab.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TMoveTopicsTab::TMoveTopicsTab(QWidget *parent)
    : TWizardTab(WizardTag, parent)
{
    setObjectName(QStringLiteral("tsMoveTopics"));
    auto *layout = new QVBoxLayout(this);
    auto *description =
        new QLabel(QStringLiteral("Moves the checked topics to new topic IDs and renumbers them, updating "
                                  "all references to the moved topics."),
                   this);
    description->setWordWrap(true);
    layout->addWidget(description);

    auto *destinationLabel = new QLabel(QStringLiteral("Enter the Topic ID to move the topics to:"), this);
    m_seMoveTopicsTo = new QSpinBox(this);
    m_seMoveTopicsTo->setObjectName(QStringLiteral("seMoveTopicsTo"));
    // Both spin boxes accept 1 up to the largest 32-bit int, so a topic ID or step of zero or
    // below cannot be entered; each starts at 10.
    m_seMoveTopicsTo->setRange(1, std::numeric_limits<int32_t>::max());
    m_seMoveTopicsTo->setValue(10);
    destinationLabel->setBuddy(m_seMoveTopicsTo);
    layout->addWidget(destinationLabel);
    layout->addWidget(m_seMoveTopicsTo);

    auto *options = new QGroupBox(QStringLiteral("Move &Option"), this);
    options->setObjectName(QStringLiteral("rgMoveOption"));
    auto *optionLayout = new QVBoxLayout(options);
    m_rgMoveOption = new QButtonGroup(this);
    const QString texts[] = {QStringLiteral("&Attempt to Preserve Relative Spacing"),
                             QStringLiteral("&Use Topic Grid (Topic IDs Divisable by Number)"),
                             QStringLiteral("&Increment by Number")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(texts[i], options);
        // Each button's id is its position, and the other methods convert ids to and from
        // TMoveOption by value, so the texts must stay in the enum's order.
        m_rgMoveOption->addButton(button, i);
        optionLayout->addWidget(button);
    }
    // The first option is checked before the toggle handler is connected, so it is the call after
    // the connect that sets the starting enabled state.
    m_rgMoveOption->button(0)->setChecked(true);
    layout->addWidget(options);

    auto *numberRow = new QHBoxLayout;
    m_lblNumber = new QLabel(QStringLiteral("Number"), this);
    m_seMoveTopicInc = new QSpinBox(this);
    m_seMoveTopicInc->setObjectName(QStringLiteral("seMoveTopicInc"));
    m_seMoveTopicInc->setRange(1, std::numeric_limits<int32_t>::max());
    m_seMoveTopicInc->setValue(10);
    m_seMoveTopicInc->setToolTip(QStringLiteral("Specify the Topic Grid Number or Increment Number"));
    m_lblNumber->setBuddy(m_seMoveTopicInc);
    numberRow->addWidget(m_lblNumber);
    numberRow->addWidget(m_seMoveTopicInc, 1);
    layout->addLayout(numberRow);
    layout->addStretch(1);

    // idToggled fires for the button turned off and again for the one turned on; each run reads
    // checkedId, so both runs give the same result.
    connect(m_rgMoveOption, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateNumberEnabled(); });
    UpdateNumberEnabled();
}

void TMoveTopicsTab::UpdateNumberEnabled()
{
    // Preserving the spacing needs no number of its own.
    const bool enabled = m_rgMoveOption->checkedId() != int(TMoveOption::PreserveSpacing);
    m_lblNumber->setEnabled(enabled);
    m_seMoveTopicInc->setEnabled(enabled);
}

TMoveTopicsSettings TMoveTopicsTab::Settings() const
{
    TMoveTopicsSettings settings;
    settings.Destination = m_seMoveTopicsTo->value();
    settings.Option = TMoveOption(m_rgMoveOption->checkedId());
    settings.Number = m_seMoveTopicInc->value();
    return settings;
}

void TMoveTopicsTab::SetOption(TMoveOption option)
{
    m_rgMoveOption->button(int(option))->setChecked(true);
}

void TMoveTopicsTab::SetNumber(int number)
{
    m_seMoveTopicInc->setValue(number);
}

std::unique_ptr<TWizard> TMoveTopicsTab::CreateWizard() const
{
    return std::make_unique<TMoveTopicsWizard>(Settings());
}
