#pragma once

// The object inspector as a widget: the grid over TPvInspector, with the
// standard presets (colour and font name drop-downs, the font dialog, the
// string list editor, file names) in place. Owners set the objects and
// handle the property events on Inspector().

#include "inspector/PvInspector.h"
#include "inspector/PvItemListEditor.h"

class TPvObjectInspector : public TPvItemListEditor
{
    Q_OBJECT

public:
    explicit TPvObjectInspector(QWidget *parent = nullptr);
    ~TPvObjectInspector() override;

    TPvInspector *Inspector() const { return static_cast<TPvInspector *>(List()); }

    bool CanEditText(const TPvItemProp *item, int col) const override;

    // The dialog editors behind the "..." buttons, for the presets.
    void EditFont(TPvItemProp *item);
    void EditStrings(TPvItemProp *item, TPvStringsViews views);
    void EditFileName(TPvItemProp *item);

protected:
    void Rescan() override;
};

// The standard presets, in the order they apply; dialogs open over grid.
void PvAddStandardPresets(TPvObjectInspector *grid);
