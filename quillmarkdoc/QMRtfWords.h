#pragma once

// Reducing one line of a topic's RTF to its plain words, as the class-topic
// reader takes a member's declaration and the wizards a heading. It works on
// the RTF text itself (characters of Windows-1252 standing for their bytes),
// without a rich-text engine, so the document model can use it.

#include <QString>
#include <QStringView>

// Drops RTF control words the way RTF ends them: a backslash, letters, an
// optional signed number and one optional blank that only delimits it, so
// "Value\i0: Integer" keeps its colon. "\'hh" becomes the Windows-1252
// character of that byte and "\uN" the character N (its stand-in after it
// is dropped); "\tab" becomes a tab, so words it separates stay apart. Other
// control symbols ("\~", "\-", "\*") are dropped. Escaped backslashes and
// braces pass unchanged with their backslash, and so do group braces, so a
// link markup "\{linkID=12\}" stays whole for the link remover.
QString StripRtfControlWords(QStringView rtf);
