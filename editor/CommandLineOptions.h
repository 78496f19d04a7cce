#pragma once

// The NAME=VALUE parameters that follow the project on the editor's command
// line: how one is split, the help file kind names, and setting a published
// option of a document by its name with the value converted by the option's
// type.

#include <QString>
#include <QStringView>

#include <optional>

class TQMProjectOptions;

struct TCommandLineParameter
{
    // Upper-cased text before the first "="; the whole text without one.
    QString Name;
    // Text after the first "="; "0" for a bare name.
    QString Value;
    // A bare name stands for the number 0, whatever the option's type.
    bool Bare = false;
};

TCommandLineParameter SplitParameter(const QString &argument);

// The number of a help file kind name ("D7" is 112), compared without regard
// to case; nothing for a name the table lacks.
std::optional<int> HelpFileKindNumber(QStringView name);
// The kind a HELPFILEKIND value leaves: the named kind, else the current one
// when it is a known kind, else 0.
int HelpFileKindFor(QStringView value, int current);

enum class TOptionTarget { None, ProjectOption, WebExportOption };

// Sets the published project option, or else web export option, that the
// parameter names (without regard to case). Returns which was set, or None
// when neither has that name. A value the option's type refuses, or an
// option of list or object type, is an EConvertError and changes nothing.
// changed tells whether the value differed from what was there.
TOptionTarget SetOptionByName(TQMProjectOptions &options, const TCommandLineParameter &parameter,
                              bool *changed = nullptr);
