/*
 * Makes the object inspector widget and gives it the standard presets, each a settings record
 * whose "..." button handler calls back into this grid. Each dialog editor follows the same path.
 * It reads the current value from the inspector, shows a Qt dialog, and then either commits text
 * through the inspector, which validates it and writes it into every object, or changes the value
 * objects directly. The strings preset also puts a short preview of the list into the entry's
 * hint.
 */
#include "inspector/PvObjectInspector.h"

#include "inspector/PvFont.h"
#include "inspector/PvItemListModel.h"
#include "inspector/PvStringListEditor.h"
#include "inspector/PvValueText.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>

namespace {

// The string type kinds, used by the font name preset so that any string flavour of TFontName
// matches.
constexpr TPvTypeKinds StringKinds{tkString, tkLString, tkWString, tkUString};

// A string list's text as a hint: at most four lines, then "...".
QString ListHint(const QStringList &lines)
{
    // Builds the preview text: ["a","b","c","d","e"] gives "a\nb\nc\nd\n...", while ["a",""] gives
    // "a\n", which the trimming loop cuts to "a".
    QString hint;
    if (lines.size() > 4) {
        for (int i = 0; i < 4; ++i)
            hint += lines.at(i) + u'\n';
        hint += QStringLiteral("...");
    } else {
        hint = lines.join(u'\n');
    }
    while (!hint.isEmpty() && hint.back().isSpace())
        hint.chop(1);
    return hint;
}

// The strings preset also shows the list's text as the hint while one
// object is inspected and it has no hint of its own.
class TStringsPreset : public TPvPropertyPreset
{
public:
    using TPvPropertyPreset::TPvPropertyPreset;

    void Applied(TPvInspector *inspector, TPvItemProp *item) override
    {
        // Leaves the hint alone unless this preset acts on hints and sets no hint text of its own.
        if (!Actions.Contains(pftHint) || !Hint.isEmpty())
            return;
        // With several objects the lists may differ, so no single list can be shown.
        if (inspector && inspector->Objects().size() != 1)
            return;
        // Without an inspector the value is empty, so the hint is set to an empty string.
        const QVariant value = inspector ? inspector->ObjectValue(item, 0) : QVariant();
        item->SetHint(ListHint(value.toStringList()));
    }
};

} // namespace

// Inspector() static_casts List() to TPvInspector, which holds because this constructor hands a
// TPvInspector to the base.
TPvObjectInspector::TPvObjectInspector(QWidget *parent)
    : TPvItemListEditor(std::make_unique<TPvInspector>(), parent)
{
    setAccessibleName(QStringLiteral("Object properties"));
    PvAddStandardPresets(this);
}

TPvObjectInspector::~TPvObjectInspector() = default;

bool TPvObjectInspector::CanEditText(const TPvItemProp *item, int col) const
{
    return Inspector()->CanEditText(item, col);
}

void TPvObjectInspector::Rescan()
{
    Inspector()->Rescan();
}

void TPvObjectInspector::EditFont(TPvItemProp *item)
{
    // Only inspector entries have value objects. Any other entry makes the button do nothing.
    auto *entry = dynamic_cast<TPvObjectProperty *>(item);
    if (!entry)
        return;
    // The first TPvFont among the inspected values seeds the dialog and the result.
    const TPvFont *first = nullptr;
    for (TObject *value : entry->ValueObjects()) {
        if ((first = dynamic_cast<const TPvFont *>(value)))
            break;
    }
    if (!first || !first->Font())
        return;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, PvQFont(*first->Font(), font()), this);
    if (!ok)
        return;
    // Starts from a copy of the first font, so anything the dialog does not set carries over.
    TFont result;
    result.Assign(first->Font());
    result.SetName(chosen.family());
    // Qt reports -1 for a pixel-sized font, and then the copied size is kept.
    if (chosen.pointSize() > 0)
        result.SetSize(chosen.pointSize());
    // The style is rebuilt from the dialog's four flags alone, not merged with the old style.
    TFontStyles style;
    style.setFlag(fsBold, chosen.bold());
    style.setFlag(fsItalic, chosen.italic());
    style.setFlag(fsUnderline, chosen.underline());
    style.setFlag(fsStrikeOut, chosen.strikeOut());
    result.SetStyle(style);
    // Every TPvFont among the objects gets the same result. Other value objects are skipped.
    Inspector()->ChangeObjects(item, [&result](TObject *value) {
        if (auto *view = dynamic_cast<TPvFont *>(value))
            view->Assign(&result);
    });
}

void TPvObjectInspector::EditStrings(TPvItemProp *item, TPvStringsViews views)
{
    TPvStringListEditor dialog(views, this);
    // Only the first value column seeds the editor.
    dialog.SetLines(Inspector()->ObjectValue(item, 0).toStringList());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Through the commit like a typed value: validated, written into every
    // object between the property change events.
    Inspector()->CommitValue(item, qMax(0, List()->CurrentItem() == item ? List()->CurrentColumn() : 0),
                             dialog.Lines().join(u'\n') + u'\n');
}

void TPvObjectInspector::EditFileName(TPvItemProp *item)
{
    // Cancelling returns an empty name and commits nothing.
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), item->ValueOf(0));
    if (!fileName.isEmpty())
        Inspector()->CommitValue(item, qMax(0, List()->CurrentColumn()), fileName);
}

void PvAddStandardPresets(TPvObjectInspector *grid)
{
    TPvPropertyPresets *presets = grid->Inspector()->Presets();

    // The order of these calls is the order the presets apply. A later match overrides an earlier
    // one, so the INI strings preset below replaces the plain strings button wherever both match.
    TPvPropertyPreset *fontName = presets->Add(QStringLiteral("Font Drop Down List Property Editor"));
    fontName->MatchTypes = {mtPropertyType};
    fontName->TypeKinds = StringKinds;
    fontName->TypeNames = {QStringLiteral("TFontName")};
    fontName->Actions = {pftEditStyle};
    fontName->EditStyle = esPickList;
    fontName->OnGetPickList = [](TPvItemList *, const QString &, QStringList &values) {
        values << QFontDatabase::families();
    };

    TPvPropertyPreset *color = presets->Add(QStringLiteral("Color Drop Down List Property Editor"));
    color->MatchTypes = {mtPropertyType};
    color->TypeKinds = {tkInteger};
    color->TypeNames = {QStringLiteral("TColor")};
    color->Actions = {pftEditStyle, pftValidate};
    // A non-empty colour list turns the simple edit style into a drop-down.
    color->SetPickList(PvColorNames());

    TPvPropertyPreset *fontDialog = presets->Add(QStringLiteral("Font Editor Dialog Property Editor"));
    fontDialog->MatchTypes = {mtPropertyType};
    fontDialog->TypeKinds = {tkClass};
    fontDialog->TypeNames = {QStringLiteral("TFont")};
    fontDialog->Actions = {pftEditStyle};
    fontDialog->EditStyle = esEllipsis;
    fontDialog->OnEditButtonClick = [grid](TPvItemList *, TPvItemProp *item) { grid->EditFont(item); };

    auto strings = std::make_unique<TStringsPreset>(QStringLiteral("TStrings Property Editor"));
    strings->MatchTypes = {mtPropertyType};
    strings->TypeKinds = {tkClass};
    strings->TypeNames = {QStringLiteral("TStrings")};
    strings->Actions = {pftHint, pftEditStyle};
    strings->EditStyle = esEllipsis;
    strings->OnEditButtonClick = [grid](TPvItemList *, TPvItemProp *item) {
        grid->EditStrings(item, {svNormal});
    };
    presets->Add(std::move(strings));

    auto iniStrings = std::make_unique<TStringsPreset>(QStringLiteral("INI TStrings Property Editor"));
    iniStrings->MatchTypes = {mtPropertyName, mtPropertyType, mtClassName};
    iniStrings->TypeKinds = {tkClass};
    iniStrings->TypeNames = {QStringLiteral("TStrings")};
    iniStrings->PropNames = {QStringLiteral("Strings")};
    // Matches the "Strings" property only inside those two classes, and opens the editor in its
    // name and value table view.
    iniStrings->ParentClassNames = {QStringLiteral("TValueListEditor"),
                                    QStringLiteral("TPvCustomItemListEditor")};
    iniStrings->Actions = {pftHint, pftEditStyle};
    iniStrings->EditStyle = esEllipsis;
    iniStrings->OnEditButtonClick = [grid](TPvItemList *, TPvItemProp *item) {
        grid->EditStrings(item, {svINI});
    };
    presets->Add(std::move(iniStrings));

    TPvPropertyPreset *fileNameType = presets->Add(QStringLiteral("TFilename Dialog Property editor"));
    fileNameType->MatchTypes = {mtPropertyType};
    fileNameType->TypeKinds = {tkLString, tkUString};
    fileNameType->TypeNames = {QStringLiteral("TFilename")};
    fileNameType->Actions = {pftEditStyle};
    fileNameType->EditStyle = esEllipsis;
    fileNameType->OnEditButtonClick = [grid](TPvItemList *, TPvItemProp *item) { grid->EditFileName(item); };

    // Catches string properties named "filename" that are not declared with the TFilename type.
    TPvPropertyPreset *fileNameProp =
        presets->Add(QStringLiteral("Filename property Dialog Property Editor"));
    fileNameProp->MatchTypes = {mtPropertyName, mtPropertyType};
    fileNameProp->TypeKinds = {tkLString, tkUString};
    fileNameProp->PropNames = {QStringLiteral("filename")};
    fileNameProp->Actions = {pftEditStyle};
    fileNameProp->EditStyle = esEllipsis;
    fileNameProp->OnEditButtonClick = [grid](TPvItemList *, TPvItemProp *item) { grid->EditFileName(item); };
}
