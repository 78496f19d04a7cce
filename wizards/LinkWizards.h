#pragma once

// The link rewriting of the class documentation wizards: Fix Delphi Links
// turns links into the class library's own help, which compiled HTML help
// cannot follow, into web searches of its online documentation; Copy Links
// to See Also gathers a topic's links in its "See Also" sub-topic.

#include "wizards/WizardRunFrame.h"

#include <QString>

class TQMTopic;
class TQuillmarkDoc;

// Replaces every class-library link of the topic's text by a link to a web
// search for its name; the visible text stays. Returns how many links were
// replaced; the text is stored back only when there was one. A failure is
// an EQMException naming the topic, and the text stays as it was.
int FixDelphiLinks(TQMTopic &topic);

// Appends each link of the topic's text, with its visible text, to the
// topic's "See Also" sub-topic (made when there is none), one per line.
// Each markup is copied as it stands, so every kind of link survives. A link
// the sub-topic shows already (its visible text followed by its markup, in
// any letter case), the link to the sub-topic itself and a link without
// visible text are not copied. Returns the sub-topic.
TQMTopic *CopyLinksToSeeAlso(TQuillmarkDoc &doc, TQMTopic &topic);

class TFixDelphiLinksWizard : public TWizard
{
public:
    QString SummaryText() const override;

protected:
    int ProcessTopic(TWizardRun &run, TQMTopic &topic) override;
};
