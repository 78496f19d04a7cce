#pragma once

// One topic's rich text as the HTML of a help page. The walk goes through
// frames, tables, lists, blocks and fragments as the document holds them, so
// whatever structure the RTF reader builds reaches the page.
//
// The markup an author types into the text is compiled here: a link markup
// turns the hot spot in front of it (the struck-out or underlined run, else
// the word before it) into a link and disappears; "{keepn}" ends the region
// that stays at the top of the window, which becomes the page header;
// "{bmc name}", "{bml name}" and "{bmr name}" (with "t" for a transparent
// picture) place a picture. Everything else of the text reaches the page as
// it is, so the page shows exactly the topic's text without the markup.

#include <QImage>
#include <QString>
#include <QStringList>

class QTextDocument;

// What the pages of a site can link to. The page writer calls it from
// several threads at once.
class THtmlTargets
{
public:
    virtual ~THtmlTargets();
    // The file of the topic's page, relative to the site; empty when no
    // topic has that number or context string.
    virtual QString TopicPage(int number) const = 0;
    virtual QString ContextPage(const QString &contextString) const = 0;
    // The site file of a picture the text names; empty, with the problem
    // set, when it cannot be shown.
    virtual QString NamedPicture(const QString &name, QString &problem) = 0;
    // The site file of a picture held in the RTF itself; key tells pictures
    // apart (equal keys are equal pictures).
    virtual QString EmbeddedPicture(const QString &key, const QImage &image) = 0;
};

struct TTopicHtmlStyle
{
    // The font the style sheet gives the page; text in it needs no style of
    // its own.
    QString fontFamily = QStringLiteral("Arial");
    double fontPointSize = 10;
    // Popup links become ordinary links (the project's ConvertPopupLinks).
    bool convertPopupLinks = false;
};

struct TTopicHtml
{
    QString header; // the non-scrolling region; empty when the topic has none
    QString body;
    QStringList problems; // each once, in the order found
};

TTopicHtml TopicToHtml(const QTextDocument &document, THtmlTargets &targets, const TTopicHtmlStyle &style);

// The CSS font-family value for a face name from an RTF font table, with a
// generic family behind it.
QString CssFontFamily(const QString &face);
