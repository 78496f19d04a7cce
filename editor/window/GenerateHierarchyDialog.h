#pragma once

// "Generate Class Hierarchy": the class mapping the user edits, loads, saves
// or calculates from Object Pascal units, the list of those units, and the
// class tree built from the mapping, the default hierarchy and the registry
// for the selected classes. Everything but the widgets lives in the wizards
// library; the dialog keeps its state from one showing to the next.

#include "wizards/ClassHierarchy.h"

#include <QDialog>

#include <functional>

class IClassRegistry;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

class TfrmGenHier : public QDialog
{
    Q_OBJECT

public:
    // Reads the default hierarchy from the file; one that cannot be read
    // leaves it empty, and the dialog says so.
    TfrmGenHier(const QString &defaultHierarchyFile, const IClassRegistry &registry,
                QWidget *parent = nullptr);
    ~TfrmGenHier() override;

    // Empty when the default hierarchy was read.
    const QString &DefaultHierarchyWarning() const { return m_defaultWarning; }
    const TDefaultHierarchy &DefaultHierarchy() const { return m_defaults; }

    // Replaces the selection and gives each selected class its row.
    void SetSelectedClasses(const TSelectedClasses &selected);
    const TSelectedClasses &SelectedClasses() const { return m_selected; }

    TClassMapping Mapping() const;
    void SetMapping(const TClassMapping &mapping);
    bool MappingChanged() const { return m_mappingChanged; }
    // Whether the row's ancestor has no row of its own (it is drawn red).
    bool AncestorUndefined(int row) const;

    QStringList SourceFiles() const;
    void SetSourceFiles(const QStringList &files);

    // The tree as the class hierarchy page shows it; rebuilt first when the
    // mapping changed since it was last built.
    const TClassTree &Tree();

    // The commands behind the buttons, with the file already chosen; errors
    // are shown and leave everything as it was.
    void LoadHierarchy(const QString &fileName);
    void SaveHierarchy(const QString &fileName);
    void LoadSourceList(const QString &fileName);
    void SaveSourceList(const QString &fileName);
    void Calculate();

    // OK checks that every chain ends at a proper root first.
    void accept() override;

    // Asked for files: the caption, the filter, whether to save, whether
    // several may be picked. The default shows a file dialog.
    std::function<QStringList(const QString &caption, const QString &filter, bool save, bool multiple)>
        OnAskFileNames;
    // Told what went wrong or what keeps the dialog open; the defaults show
    // message boxes.
    std::function<void(const QString &)> OnShowError;
    std::function<void(const QString &)> OnShowWarning;

    QTabWidget *pcHierarchy = nullptr;
    QTableWidget *vleMapping = nullptr;
    QListWidget *ListBox1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QLabel *lblDefaultHierarchy = nullptr;
    QPushButton *btnLoadMapping = nullptr;
    QPushButton *btnSaveMapping = nullptr;
    QPushButton *btnClearMapping = nullptr;
    QPushButton *btnAddRow = nullptr;
    QPushButton *btnDeleteRow = nullptr;
    QPushButton *btnAddSources = nullptr;
    QPushButton *btnLoadSources = nullptr;
    QPushButton *btnSaveSources = nullptr;
    QPushButton *btnClearSources = nullptr;
    QPushButton *btnCalculate = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMappingPage(QWidget *page);
    void BuildTreePage(QWidget *page);
    void MarkMappingChanged();
    void RebuildTreeIfChanged();
    void FillTreeView();
    QString AskFileName(const QString &caption, const QString &filter, const QString &suffix, bool save);
    void ShowError(const QString &message);

    const IClassRegistry &m_registry;
    TDefaultHierarchy m_defaults;
    QString m_defaultWarning;
    TSelectedClasses m_selected;
    TClassTree m_tree;
    bool m_mappingChanged = true;
    bool m_filling = false;
    QSet<QString> m_namesWithRows;
};
