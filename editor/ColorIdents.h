#pragma once

// The colour identifiers a user may type where a colour is asked for
// ("clRed", "clWindowText"), as the project files' colour numbers.

#include "foundation/Font.h"

#include <QString>
#include <QStringView>

#include <optional>

// Compared without regard to case; nothing for a text that names no colour.
std::optional<TColor> IdentToColor(QStringView ident);
// The identifier of a colour number, or nothing when none has it.
std::optional<QString> ColorToIdent(TColor color);
