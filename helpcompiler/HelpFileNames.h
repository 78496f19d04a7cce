#pragma once

// File names of the pages of a help site. Context strings are whatever an
// author typed, so a page name keeps only characters that every file
// system, every URL and the CHM format take as they are; names that differ
// only in letter case count as the same, since the CHM format and some file
// systems do not tell them apart.

#include <QSet>
#include <QString>

// Letters and digits of ASCII, "-" and "_" stay; every other character
// becomes "_". Never empty, never a device name of any file system, at most
// MaxStemLength characters.
QString SafeFileStem(const QString &text);

class THelpFileNamer
{
public:
    static constexpr int MaxStemLength = 80;

    // A name nobody else may take (the site's own pages).
    void Reserve(const QString &fileName);
    // stem made safe, plus extension (".html"), made unique by a number.
    QString Take(const QString &stem, const QString &extension);

private:
    QSet<QString> m_taken; // case-folded
};
