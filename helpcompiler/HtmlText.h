#pragma once

// Text as HTML: every character that HTML reads as markup is escaped, and
// characters that an HTML document may not hold are replaced, so whatever a
// project holds reaches the page as the text it is.

#include <QString>
#include <QStringView>

// For element content and for attribute values in double or single quotes.
QString HtmlEscaped(QStringView text);
// The same, with every character beyond ASCII as a numeric reference: for
// the contents and index files of the CHM format, whose readers assume the
// code page of the help file's language.
QString HtmlEscapedAscii(QStringView text);
// "#rrggbb" of a colour value of the project options (0x00BBGGRR); system
// colours (negative values) give the fallback.
QString CssColor(int colorValue, const QString &fallback);
