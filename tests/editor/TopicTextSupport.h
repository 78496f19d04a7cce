#pragma once

// Shared by the editor's tests: topic texts as RTF lines from plain text,
// their plain text again, and what a saved file holds per topic.

#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"

#include <QMap>
#include <QString>
#include <QStringList>

inline QStringList RtfOf(const QString &plain)
{
    TRichTextBuffer buffer;
    buffer.SetPlainText(plain);
    return buffer.RtfLines();
}

inline QString PlainText(const QStringList &rtf)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(rtf);
    return buffer.Text();
}

// Each topic's number and text, as a file holds them.
inline QMap<int, QStringList> TopicTexts(const QString &fileName)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    QMap<int, QStringList> texts;
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        texts.insert(doc.Topics()->Items(i)->TopicID(), doc.Topics()->Items(i)->Text()->ToQStringList());
    return texts;
}
