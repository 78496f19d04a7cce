#pragma once

// What the hierarchy generator makes of its class tree: the link definitions
// that say where each class of the tree is documented, and for each class
// topic a "Hierarchy" sub-topic showing its chain of ancestors from the root
// down, one linked name a line, the class's own name in bold.

#include "wizards/WizardRunFrame.h"

#include <QList>
#include <QString>

class TClassTree;
class TDefaultHierarchy;
class TQMLinks;
class TQMTopic;
class TQuillmarkDoc;
class TSelectedClasses;

namespace ClassHierarchy {

// The class of each topic, named by its title's first word.
TSelectedClasses SelectedClassesOf(const QList<TQMTopic *> &topics);

// One definition per tree node, in tree order: a class topic of this project
// by number when one is named after it (the selected ones first), a class of
// the class library when the default hierarchy names it, otherwise a topic
// of another help file for the user to name.
void BuildLinkDefinitions(TQMLinks &links, const TQuillmarkDoc &doc, const TDefaultHierarchy &defaults,
                          const TSelectedClasses &selected, const TClassTree &tree);

// Writes the class topic's "Hierarchy" sub-topic, making it (and the class
// topic's link to it) when there is none; the text is rewritten either way.
// With addAtEnd a new sub-topic keeps the number it was made with, after the
// last topic; otherwise it takes the first free number after the class
// topic. A class the tree does not hold raises EQMException.
TQMTopic *GenerateHierarchyTopic(TQuillmarkDoc &doc, TQMTopic &classTopic, const TClassTree &tree,
                                 const TQMLinks &links, bool addAtEnd);

} // namespace ClassHierarchy

// The run over the checked class topics; tree and links must outlive it.
class TClassHierarchyWizard : public TWizard
{
public:
    TClassHierarchyWizard(const TClassTree &tree, const TQMLinks &links, bool addAtEnd);
    QString SummaryText() const override;
    void SetNumbering(TQuillmarkDoc &doc) override;

protected:
    int ProcessTopic(TWizardRun &run, TQMTopic &topic) override;

private:
    const TClassTree &m_tree;
    const TQMLinks &m_links;
    bool m_addAtEnd;
};
