/*
 * Turns arbitrary text into file-name stems and hands out unique names, comparing them case-folded
 * so that names differing only in letter case collide.
 */
#include "helpcompiler/HelpFileNames.h"

#include <QStringList>

namespace {

bool IsKept(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' ||
           u == u'_';
}

// Names that Windows file systems refuse whatever the extension.
bool IsDeviceName(const QString &stem)
{
    static const QStringList devices = {QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                        QStringLiteral("nul")};
    const QString lower = stem.toLower();
    if (devices.contains(lower))
        return true;
    // COM or LPT followed by one digit, such as "lpt1" or "COM9"; "com10" has five characters and
    // passes.
    return lower.size() == 4 &&
           (lower.startsWith(QLatin1String("com")) || lower.startsWith(QLatin1String("lpt"))) &&
           lower.at(3) >= u'0' && lower.at(3) <= u'9';
}

} // namespace

QString SafeFileStem(const QString &text)
{
    QString stem;
    stem.reserve(qMin(text.size(), qsizetype(THelpFileNamer::MaxStemLength)));
    for (const QChar c : text) {
        if (stem.size() == THelpFileNamer::MaxStemLength)
            break;
        stem.append(IsKept(c) ? c : QChar(u'_'));
    }
    // Only empty input ends up empty, because every other character is kept or becomes "_".
    if (stem.isEmpty())
        stem = QStringLiteral("topic");
    // The underscore is added after the length limit, so "con" becomes "con_".
    if (IsDeviceName(stem))
        stem.append(u'_');
    return stem;
}

void THelpFileNamer::Reserve(const QString &fileName)
{
    m_taken.insert(fileName.toCaseFolded());
}

QString THelpFileNamer::Take(const QString &stem, const QString &extension)
{
    const QString safe = SafeFileStem(stem);
    QString name = safe + extension;
    // The first clash gets "-2": taking "Intro" twice with ".html" gives Intro.html and then
    // Intro-2.html. A later "INTRO" also gets a number, because the check is case-folded.
    for (int n = 2; m_taken.contains(name.toCaseFolded()); ++n)
        name = safe + u'-' + QString::number(n) + extension;
    m_taken.insert(name.toCaseFolded());
    return name;
}
