/*
 * Builds and runs the preferences dialog: a Program tab of editor settings, and a Project tab
 * whose pages edit a working copy of the document's project options. One of those pages is a raw
 * property grid on that same copy. ReadFromDocument copies the document's options into m_options,
 * shows them in the controls and keeps a snapshot in m_shown. On closing, done() copies into
 * m_options only the options whose control value differs from that snapshot, so raw-grid edits to
 * other options survive. WriteToDocument then pushes into the document only what differs from it,
 * and the status fonts only when they were edited.
 */
#include "prefs/PrefsDialog.h"

#include "inspector/PvItemListModel.h"
#include "inspector/PvObjectInspector.h"
#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QMStatuses.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

// A colour chooser showing its colour; the value is a stored colour
// (0x00BBGGRR or a system colour).
class TColorButton : public QPushButton
{
public:
    // The colour dialog opens at the current colour; cancelling returns an invalid colour and
    // changes nothing. A chosen colour is packed with red in the low byte, so pure blue becomes
    // 0xFF0000.
    explicit TColorButton(QWidget *parent)
        : QPushButton(parent)
    {
        setMinimumWidth(90);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(PvQColor(m_color), this);
            if (chosen.isValid())
                SetColor(TColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
        });
    }
    TColor Color() const { return m_color; }
    // Paints the button in the colour, with its #rrggbb name as caption. The text is white on dark
    // colours (lightness under 128) and black otherwise, so the caption stays readable.
    void SetColor(TColor color)
    {
        m_color = color;
        const QColor shown = PvQColor(color);
        setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                          .arg(shown.name(),
                               shown.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
        setText(shown.name());
    }

private:
    TColor m_color = 0;
};

namespace {

// The options that have a control, by property name; the help window
// position's fields are compared one by one below.
const char *const ControlledOptions[] = {
    "Title",
    "Copyright",
    "LocaleID",
    "BitmapPaths",
    "Output",
    "HelpFileType",
    "BuildTag",
    "HelpFileKind",
    "Configuration",
    "Baggage",
    "Citation",
    "Compress",
    "IncludeImages",
    "GenerateCFile",
    "HTMLBackgroundColor",
    "HTMLTextColor",
    "HTMLLinksColor",
    "HTMLVisitedColor",
    "HTMLActiveColor",
    "HTMLPngImages",
    "AutoCollapseTOC",
    "IncludeSearchInfo",
    "EnableAdvancedSearch",
    "FavoritesTabVisible",
    "ConvertPopupLinks",
};
// The THelpWindowPosition property names that TakeChangedControls compares and copies one at a
// time, so a changed field replaces only itself.
const char *const WindowPositionFields[] = {"Left", "Top", "Width", "Height", "Persistent"};

// An unknown name yields index -1 and so an invalid QMetaProperty.
QMetaProperty OptionProperty(const char *name)
{
    const QMetaObject &meta = TQMProjectOptions::staticMetaObject;
    return meta.property(meta.indexOfProperty(name));
}

QMetaProperty PositionProperty(const char *name)
{
    const QMetaObject &meta = THelpWindowPosition::staticMetaObject;
    return meta.property(meta.indexOfProperty(name));
}

// Compares by value the properties declared on TQMProjectOptions itself; starting at
// propertyOffset skips inherited ones. Pointer-typed properties are skipped because their variants
// hold pointers, not contents. The two nested objects are then compared through Equals.
bool SameOptions(const TQMProjectOptions &a, const TQMProjectOptions &b)
{
    const QMetaObject &meta = TQMProjectOptions::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (property.metaType().flags().testFlag(QMetaType::PointerToGadget) ||
            property.metaType().flags().testFlag(QMetaType::PointerToQObject) ||
            QByteArray(property.typeName()).endsWith('*'))
            continue;
        if (property.readOnGadget(&a) != property.readOnGadget(&b))
            return false;
    }
    return a.WebExportOptions()->Equals(*b.WebExportOptions()) &&
           a.HelpWindowPosition()->Equals(*b.HelpWindowPosition());
}

// Joins the entries with line breaks, one per memo line.
QString Lines(const TStringList &list)
{
    return list.ToQStringList().join(QLatin1Char('\n'));
}

// An empty memo gives an empty list rather than one empty entry. A trailing line break adds a
// final empty entry: "a\nb\n" gives ["a", "b", ""].
QStringList MemoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QPlainTextEdit *NewMemo(QWidget *parent, const QString &name, bool wrap)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return memo;
}

QCheckBox *NewCheck(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *NewEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QSpinBox *NewSpin(QWidget *parent, const QString &name, int minimum, int maximum)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    return spin;
}

QPushButton *NewEllipsis(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setFixedWidth(32);
    return button;
}

// Puts the field and its button in one margin-free row; the field takes all spare width.
QWidget *WithButton(QWidget *parent, QWidget *field, QPushButton *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

// The display names and stored values of the help file kinds, in combo order. ShowOptions looks up
// these values as item data, and ApplyControls writes them back.
const std::vector<TfrmPrefs::THelpFileKindName> &TfrmPrefs::HelpFileKinds()
{
    static const std::vector<THelpFileKindName> kinds = {
        {u"Regular Help File", 0},
        {u"Delphi 1 Component", 16},
        {u"Delphi 2 Component", 32},
        {u"Delphi 3 Component", 48},
        {u"Delphi 4 Component", 64},
        {u"Delphi 5 Component", 80},
        {u"Delphi 6 VCL/CLX Component", 96},
        {u"Delphi 7 VCL/CLX Component", 112},
        {u"C++Builder 1 Component", 272},
        {u"C++Builder 3 Component", 304},
        {u"C++Builder 4 Component", 320},
        {u"C++Builder 5 Component", 336},
        {u"C++Builder 6 VCL/CLX Component", 352},
    };
    return kinds;
}

// Drops trailing blanks and adds a comma unless the text already ends in one. So "img " plus
// "pics" gives "img,pics", and an empty list gives ",pics".
QString TfrmPrefs::AppendBitmapPath(const QString &paths, const QString &folder)
{
    QString text = paths;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (!text.endsWith(QLatin1Char(',')))
        text += QLatin1Char(',');
    return text + folder;
}

// "a;b" gives two lines. An empty tag gives no lines rather than one empty line.
QStringList TfrmPrefs::BuildTagLines(const QString &buildTag)
{
    return buildTag.isEmpty() ? QStringList() : buildTag.split(QLatin1Char(';'));
}

// Carriage returns are removed and blank lines dropped, so "a\r\n\nb" gives "a;b".
QString TfrmPrefs::BuildTagFromLines(const QString &memoText)
{
    // A line break in the option would end its line in the project file and
    // shift every value after it; the tags share the line instead.
    QStringList tags;
    for (QString line : memoText.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.trimmed().isEmpty())
            tags << line;
    }
    return tags.join(QLatin1Char(';'));
}

// Builds both tab sets and the button row; values arrive later through ReadFromDocument. The
// status list is given the base font object, which ReadFromDocument later fills from the document.
// BrowseFolder starts at the application folder until a browse picks another.
TfrmPrefs::TfrmPrefs(QWidget *parent)
    : QDialog(parent)
    , m_baseFont(std::make_unique<TFont>())
    , m_options(std::make_unique<TQMProjectOptions>())
    , m_shown(std::make_unique<TQMProjectOptions>())
    , m_statuses(std::make_unique<TQMStatuses>(nullptr, m_baseFont.get()))
{
    setObjectName(QStringLiteral("frmPrefs"));
    setWindowTitle(QStringLiteral("Edit Preferences"));
    BrowseFolder = QCoreApplication::applicationDirPath();

    auto *layout = new QVBoxLayout(this);
    m_pcMain = new QTabWidget(this);
    m_pcMain->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(m_pcMain, 1);
    CreateProgramPage(m_pcMain);
    auto *project = new QWidget(m_pcMain);
    project->setObjectName(QStringLiteral("tsProject"));
    auto *projectLayout = new QVBoxLayout(project);
    m_pcProject = new QTabWidget(project);
    m_pcProject->setObjectName(QStringLiteral("pcProject"));
    projectLayout->addWidget(m_pcProject);
    m_pcMain->addTab(project, QStringLiteral("Pro&ject"));
    CreateGeneralPage(m_pcProject);
    CreateWindowsHelpPage(m_pcProject);
    CreateHtmlHelpPage(m_pcProject);
    CreateRawPage(m_pcProject);
    m_pcMain->setCurrentIndex(0);
    m_pcProject->setCurrentIndex(0);

    auto *bottom = new QHBoxLayout;
    m_cbDefault = NewCheck(this, QStringLiteral("cbDefault"), QStringLiteral("Default"));
    m_cbDefault->setToolTip(
        QStringLiteral("Save these preferences as the default preferences for any new help file"));
    bottom->addWidget(m_cbDefault);
    bottom->addStretch(1);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help is forwarded only when OnHelp is set; otherwise the button does nothing.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(640, 520);
}

// The member objects are freed before QDialog deletes the child grids. The grids must therefore
// drop their references to the fonts and options first.
TfrmPrefs::~TfrmPrefs()
{
    // The grids let go of the working copies before these are freed.
    m_statusGrid->Inspector()->ClearObjects();
    m_raw->Inspector()->ClearObjects();
}

void TfrmPrefs::CreateProgramPage(QTabWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsProgram"));
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;

    auto *grid = new QGroupBox(QStringLiteral("&Topic ID Grid"), page);
    auto *gridLayout = new QFormLayout(grid);
    m_cbTopicGrid = NewCheck(grid, QStringLiteral("cbTopicGrid"), QStringLiteral("&Snap to Topic Grid"));
    gridLayout->addRow(m_cbTopicGrid);
    m_seGridSize = NewSpin(grid, QStringLiteral("seGridSize"), 0, 1000);
    gridLayout->addRow(QStringLiteral("&Grid Size:"), m_seGridSize);
    top->addWidget(grid);

    auto *numbers = new QFormLayout;
    m_seTopicInc = NewSpin(page, QStringLiteral("seTopicInc"), 1, 100000);
    numbers->addRow(QStringLiteral("Topic ID &Increment:"), m_seTopicInc);
    m_seUndoStackSize = NewSpin(page, QStringLiteral("seUndoStackSize"), 0, 1000);
    numbers->addRow(QStringLiteral("&Undo Stack Size"), m_seUndoStackSize);
    top->addLayout(numbers);
    layout->addLayout(top);

    auto *location = new QFormLayout;
    m_leQMLocation = NewEdit(page, QStringLiteral("leQMLocation"));
    QPushButton *find = NewEllipsis(page, QStringLiteral("btnQMFind"));
    // When set, OnBrowseExecutable replaces the file dialog. Either way, an empty result leaves
    // the edit unchanged.
    connect(find, &QPushButton::clicked, this, [this] {
        QString chosen;
        if (OnBrowseExecutable) {
            chosen = OnBrowseExecutable(m_leQMLocation->text());
        } else {
            QFileDialog dialog(this, QStringLiteral("Find Quillmark Executable"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(QStringLiteral("Executable File (*)"));
            dialog.selectFile(m_leQMLocation->text());
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                chosen = dialog.selectedFiles().first();
        }
        if (!chosen.isEmpty())
            m_leQMLocation->setText(chosen);
    });
    location->addRow(QStringLiteral("Quillmark Executable Location"), WithButton(page, m_leQMLocation, find));
    layout->addLayout(location);

    auto *display = new QGroupBox(QStringLiteral("&Display"), page);
    auto *displayLayout = new QVBoxLayout(display);
    m_statusGrid = new TPvObjectInspector(display);
    m_statusGrid->setObjectName(QStringLiteral("StatusFontGrid"));
    // Multi-column values let each status font take its own column, as SetStatuses lays them out.
    TPvDisplayOptions options = m_statusGrid->Inspector()->DisplayOptions();
    options += doMultiColValues;
    m_statusGrid->Inspector()->SetDisplayOptions(options);
    // Any edit in this grid marks the statuses as touched, which WriteToDocument requires before
    // it copies them back.
    m_statusGrid->Inspector()->OnPropertyChanged = [this](TPvInspector *, TPvItemProp *) {
        m_statusesTouched = true;
    };
    m_statusGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_statusGrid, &QWidget::customContextMenuRequested, this, &TfrmPrefs::StatusGridMenu);
    displayLayout->addWidget(m_statusGrid);
    layout->addWidget(display, 1);

    pages->addTab(page, QStringLiteral("&Program"));
}

void TfrmPrefs::CreateGeneralPage(QTabWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto *layout = new QFormLayout(page);
    m_leTitle = NewEdit(page, QStringLiteral("leTitle"));
    layout->addRow(QStringLiteral("Project &Title:"), m_leTitle);
    m_leCopyright = NewEdit(page, QStringLiteral("leCopyright"));
    layout->addRow(QStringLiteral("&Copyright:"), m_leCopyright);

    m_cbLocale = new QComboBox(page);
    m_cbLocale->setObjectName(QStringLiteral("cbLocale"));
    // Editable with NoInsert, so a locale name that is not listed can be typed and kept as the
    // current text without being added to the list. ApplyControls reads currentText.
    m_cbLocale->setEditable(true);
    m_cbLocale->setInsertPolicy(QComboBox::NoInsert);
    QStringList languages;
    // Every locale except C contributes its language name. Duplicates from several territories are
    // removed, and the list is sorted ignoring case.
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.language() != QLocale::C)
            languages << QLocale::languageToString(locale.language());
    }
    languages.removeDuplicates();
    languages.sort(Qt::CaseInsensitive);
    m_cbLocale->addItems(languages);
    layout->addRow(QStringLiteral("&Locale:"), m_cbLocale);

    m_leBitmapPaths = NewEdit(page, QStringLiteral("leBitmapPaths"));
    m_leOutputFolder = NewEdit(page, QStringLiteral("leOutputFolder"));
    // When set, OnBrowseFolder replaces the directory dialog. A cancelled choice changes nothing.
    // A chosen folder becomes the next starting folder and is either appended to the comma list or
    // replaces the text.
    const auto browse = [this](QLineEdit *edit, bool append) {
        QString chosen;
        if (OnBrowseFolder)
            chosen = OnBrowseFolder(BrowseFolder);
        else
            chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"), BrowseFolder,
                                                       QFileDialog::ShowDirsOnly);
        if (chosen.isEmpty())
            return;
        BrowseFolder = chosen;
        edit->setText(append ? AppendBitmapPath(edit->text(), chosen) : chosen);
    };
    QPushButton *bitmapButton = NewEllipsis(page, QStringLiteral("btnBitmapPaths"));
    connect(bitmapButton, &QPushButton::clicked, this, [=, this] { browse(m_leBitmapPaths, true); });
    QPushButton *outputButton = NewEllipsis(page, QStringLiteral("btnOutputFolder"));
    connect(outputButton, &QPushButton::clicked, this, [=, this] { browse(m_leOutputFolder, false); });
    layout->addRow(QStringLiteral("&Bitmap Paths:"), WithButton(page, m_leBitmapPaths, bitmapButton));
    layout->addRow(QStringLiteral("&Output Folder:"), WithButton(page, m_leOutputFolder, outputButton));

    auto *type = new QGroupBox(QStringLiteral("Help File Typ&e"), page);
    type->setObjectName(QStringLiteral("rcHelpFileType"));
    auto *typeLayout = new QVBoxLayout(type);
    const QString captions[3] = {QStringLiteral("&16-bit Windows Help File"),
                                 QStringLiteral("&32-bit Windows Help File (Recommended)"),
                                 QStringLiteral("HT&ML Help")};
    // Button i stands for help file type i; ShowOptions and ApplyControls rely on this index
    // match.
    for (int i = 0; i < 3; ++i) {
        m_rbHelpFileType[i] = new QRadioButton(captions[i], type);
        m_rbHelpFileType[i]->setObjectName(QStringLiteral("rbHelpFileType%1").arg(i));
        typeLayout->addWidget(m_rbHelpFileType[i]);
    }
    layout->addRow(type);
    m_mmBuildTags = NewMemo(page, QStringLiteral("mmBuildTags"), true);
    layout->addRow(QStringLiteral("Build T&ags:"), m_mmBuildTags);
    pages->addTab(page, QStringLiteral("&General"));
}

void TfrmPrefs::CreateWindowsHelpPage(QTabWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsWindowsHelp"));
    auto *layout = new QFormLayout(page);
    m_cbHelpFileKind = new QComboBox(page);
    m_cbHelpFileKind->setObjectName(QStringLiteral("cbHelpFileKind"));
    for (const THelpFileKindName &kind : HelpFileKinds())
        m_cbHelpFileKind->addItem(QString::fromUtf16(kind.name), kind.value);
    layout->addRow(QStringLiteral("Help File &Kind:"), m_cbHelpFileKind);
    m_mmConfig = NewMemo(page, QStringLiteral("mmConfig"), false);
    layout->addRow(QStringLiteral("&Configuration:"), m_mmConfig);
    m_mmBaggage = NewMemo(page, QStringLiteral("mmBaggage"), false);
    QPushButton *baggage = NewEllipsis(page, QStringLiteral("btnBaggage"));
    // Each chosen file is appended as its own line; existing baggage entries are never replaced.
    connect(baggage, &QPushButton::clicked, this, [this] {
        const QStringList files =
            OnBrowseBaggage
                ? OnBrowseBaggage()
                : QFileDialog::getOpenFileNames(this, QStringLiteral("Select Files to add to Baggage"));
        for (const QString &file : files)
            m_mmBaggage->appendPlainText(file);
    });
    layout->addRow(QStringLiteral("&Baggage:"), WithButton(page, m_mmBaggage, baggage));
    m_leCitation = NewEdit(page, QStringLiteral("leCitation"));
    layout->addRow(QStringLiteral("C&itation:"), m_leCitation);
    m_cbCompress =
        NewCheck(page, QStringLiteral("cbCompress"), QStringLiteral("Co&mpress Generated Help File"));
    layout->addRow(m_cbCompress);
    m_cbExcludeImages = NewCheck(page, QStringLiteral("cbExcludeImages"),
                                 QStringLiteral("&Do not include Images in Help File"));
    layout->addRow(m_cbExcludeImages);
    m_cbCFileInclude = NewCheck(page, QStringLiteral("cbCFileInclude"),
                                QStringLiteral("Generate C Incl&ude File containingTopic Constants"));
    layout->addRow(m_cbCFileInclude);
    pages->addTab(page, QStringLiteral("&Windows Help"));
}

void TfrmPrefs::CreateHtmlHelpPage(QTabWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsHTMLHelp"));
    auto *layout = new QGridLayout(page);

    auto *colors = new QGroupBox(QStringLiteral("&Colors"), page);
    auto *colorLayout = new QFormLayout(colors);
    const QString names[5] = {QStringLiteral("clrBackground"), QStringLiteral("clrText"),
                              QStringLiteral("clrLinks"), QStringLiteral("clrVisited"),
                              QStringLiteral("clrActive")};
    const QString captions[5] = {QStringLiteral("&Background:"), QStringLiteral("&Text:"),
                                 QStringLiteral("&Links:"), QStringLiteral("&Visited Links:"),
                                 QStringLiteral("&Active Links:")};
    for (int i = 0; i < 5; ++i) {
        m_colors[i] = new TColorButton(colors);
        m_colors[i]->setObjectName(names[i]);
        colorLayout->addRow(captions[i], m_colors[i]);
    }
    layout->addWidget(colors, 0, 0);

    auto *format = new QGroupBox(QStringLiteral("Image F&ormat"), page);
    format->setObjectName(QStringLiteral("rgImageFormat"));
    auto *formatLayout = new QVBoxLayout(format);
    m_rbPng = new QRadioButton(QStringLiteral("P&NG (Smaller, > 256 Colors) (Recommended)"), format);
    m_rbPng->setObjectName(QStringLiteral("rbPng"));
    m_rbGif = new QRadioButton(QStringLiteral("GI&F (<=256 Colors, Greater Support)"), format);
    m_rbGif->setObjectName(QStringLiteral("rbGif"));
    formatLayout->addWidget(m_rbPng);
    formatLayout->addWidget(m_rbGif);
    layout->addWidget(format, 0, 1);

    auto *checks = new QVBoxLayout;
    m_cbAutoCollapseTOC = NewCheck(page, QStringLiteral("cbAutoCollapseTOC"),
                                   QStringLiteral("A&utomatically Collapse Table of Contents"));
    m_cbCompileSearch = NewCheck(page, QStringLiteral("cbCompileSearch"),
                                 QStringLiteral("Co&mpile Full-Text Advanced Search Information"));
    m_cbEnableSearch =
        NewCheck(page, QStringLiteral("cbEnableSearch"), QStringLiteral("&Enable Advanced Full-Text Search"));
    m_cbFavTabs = NewCheck(page, QStringLiteral("cbFavTabs"), QStringLiteral("&Show Favorites Tab"));
    m_cbConvertPopupLinks = NewCheck(page, QStringLiteral("cbConvertPopupLinks"),
                                     QStringLiteral("C&onvert popup links into regular links"));
    // Advanced search can be switched on only while search information is compiled.
    connect(m_cbCompileSearch, &QCheckBox::toggled, m_cbEnableSearch, &QWidget::setEnabled);
    for (QCheckBox *box :
         {m_cbAutoCollapseTOC, m_cbCompileSearch, m_cbEnableSearch, m_cbFavTabs, m_cbConvertPopupLinks})
        checks->addWidget(box);
    layout->addLayout(checks, 1, 0);

    auto *position = new QGroupBox(QStringLiteral("Help Window Position"), page);
    auto *positionLayout = new QFormLayout(position);
    const QString fieldNames[4] = {QStringLiteral("seHelpWindowLeft"), QStringLiteral("seHelpWindowTop"),
                                   QStringLiteral("seHelpWindowWidth"), QStringLiteral("seHelpWindowHeight")};
    const QString fieldCaptions[4] = {QStringLiteral("&X:"), QStringLiteral("&Y:"), QStringLiteral("W&idth:"),
                                      QStringLiteral("&Height:")};
    for (int i = 0; i < 4; ++i) {
        // The full int range, so any stored position shows without clamping.
        m_seHelpWindow[i] = NewSpin(position, fieldNames[i], INT_MIN, INT_MAX);
        positionLayout->addRow(fieldCaptions[i], m_seHelpWindow[i]);
    }
    m_cbRememberHelpWindowPosition = NewCheck(position, QStringLiteral("cbRememberHelpWindowPosition"),
                                              QStringLiteral("&Remember window position set by user "));
    positionLayout->addRow(m_cbRememberHelpWindowPosition);
    layout->addWidget(position, 1, 1);
    layout->setRowStretch(2, 1);
    pages->addTab(page, QStringLiteral("&HTML Help"));
}

void TfrmPrefs::CreateRawPage(QTabWidget *pages)
{
    // The raw grid edits m_options directly. TakeChangedControls later writes into that same
    // object only the options whose controls changed.
    m_raw = new TPvObjectInspector(pages);
    m_raw->setObjectName(QStringLiteral("RawInspector"));
    m_raw->Inspector()->SetComponent(m_options.get());
    pages->addTab(m_raw, QStringLiteral("Raw"));
}

// ---------------------------------------------------------------- values

void TfrmPrefs::ReadFromDocument(const TQuillmarkDoc &doc)
{
    // The Default box starts cleared on every read.
    m_cbDefault->setChecked(false);
    m_options->Assign(doc.Options());
    ShowOptions();
    m_baseFont->Assign(doc.Font());
    m_statuses->Assign(doc.Statuses());
    // The copied statuses start untouched, so an unedited list is not written back.
    m_statusesTouched = false;
    SetStatuses();
    m_seTopicInc->setValue(doc.TopicIncrement());
    m_cbTopicGrid->setChecked(doc.TopicGridEnabled());
    m_seGridSize->setValue(doc.TopicGrid());
    m_seUndoStackSize->setValue(doc.UndoStackSize());
    m_leQMLocation->setText(doc.QMLocation());
}

// Fills the controls from m_options. Afterwards m_shown holds the same values as the baseline for
// TakeChangedControls, and the raw grid rereads them.
void TfrmPrefs::ShowOptions()
{
    const TQMProjectOptions &o = *m_options;
    m_leTitle->setText(o.Title());
    m_leCopyright->setText(o.Copyright());
    m_cbLocale->setEditText(o.LocaleID());
    m_leBitmapPaths->setText(o.BitmapPaths());
    m_leOutputFolder->setText(o.Output());
    for (int i = 0; i < 3; ++i)
        m_rbHelpFileType[i]->setChecked(int(o.HelpFileType()) == i);
    // The shown memo text is remembered, so ApplyControls can tell whether the user changed it.
    // For example, "a;;b" shows as "a\n\nb" and stays "a;;b" unless edited.
    m_mmBuildTags->setPlainText(BuildTagLines(o.BuildTag()).join(QLatin1Char('\n')));
    m_shownBuildTags = m_mmBuildTags->toPlainText();

    // findData gives -1 for a kind missing from the table, leaving the combo empty; ApplyControls
    // then keeps the stored kind.
    m_cbHelpFileKind->setCurrentIndex(m_cbHelpFileKind->findData(o.HelpFileKind()));
    m_mmConfig->setPlainText(Lines(*o.Configuration()));
    m_mmBaggage->setPlainText(Lines(*o.Baggage()));
    m_leCitation->setText(o.Citation());
    m_cbCompress->setChecked(o.Compress());
    m_cbExcludeImages->setChecked(!o.IncludeImages());
    m_cbCFileInclude->setChecked(o.GenerateCFile());

    for (int i = 0; i < 5; ++i)
        m_colors[i]->SetColor(o.HTMLColor(i));
    m_rbPng->setChecked(o.HTMLPngImages());
    m_rbGif->setChecked(!o.HTMLPngImages());
    m_cbAutoCollapseTOC->setChecked(o.AutoCollapseTOC());
    m_cbCompileSearch->setChecked(o.IncludeSearchInfo());
    m_cbEnableSearch->setChecked(o.EnableAdvancedSearch());
    // Set explicitly because setChecked emits toggled only when the check state actually changes.
    m_cbEnableSearch->setEnabled(o.IncludeSearchInfo());
    m_cbFavTabs->setChecked(o.FavoritesTabVisible());
    m_cbConvertPopupLinks->setChecked(o.ConvertPopupLinks());
    const THelpWindowPosition &position = *o.HelpWindowPosition();
    m_seHelpWindow[0]->setValue(position.Left());
    m_seHelpWindow[1]->setValue(position.Top());
    m_seHelpWindow[2]->setValue(position.Width());
    m_seHelpWindow[3]->setValue(position.Height());
    m_cbRememberHelpWindowPosition->setChecked(position.Persistent());

    m_shown->Assign(m_options.get());
    m_raw->Inspector()->Rescan();
}

// Writes every control into o. With no help file type checked or no kind selected, o keeps its
// value. The window position starts as a copy of o's, so only the edited fields change.
void TfrmPrefs::ApplyControls(TQMProjectOptions &o) const
{
    o.SetTitle(m_leTitle->text());
    o.SetCopyright(m_leCopyright->text());
    o.SetLocaleID(m_cbLocale->currentText());
    o.SetBitmapPaths(m_leBitmapPaths->text());
    o.SetOutput(m_leOutputFolder->text());
    for (int i = 0; i < 3; ++i) {
        if (m_rbHelpFileType[i]->isChecked())
            o.SetHelpFileType(THelpFileType(i));
    }
    // The memo as shown keeps the option exactly as it was.
    if (m_mmBuildTags->toPlainText() != m_shownBuildTags)
        o.SetBuildTag(BuildTagFromLines(m_mmBuildTags->toPlainText()));

    if (m_cbHelpFileKind->currentIndex() >= 0)
        o.SetHelpFileKind(m_cbHelpFileKind->currentData().toInt());
    // Configuration and Baggage are written through their meta properties as string lists, one
    // entry per memo line.
    OptionProperty("Configuration").writeOnGadget(&o, MemoLines(m_mmConfig));
    OptionProperty("Baggage").writeOnGadget(&o, MemoLines(m_mmBaggage));
    o.SetCitation(m_leCitation->text());
    o.SetCompress(m_cbCompress->isChecked());
    o.SetIncludeImages(!m_cbExcludeImages->isChecked());
    o.SetGenerateCFile(m_cbCFileInclude->isChecked());

    for (int i = 0; i < 5; ++i)
        o.SetHTMLColor(i, m_colors[i]->Color());
    o.SetHTMLPngImages(m_rbPng->isChecked());
    o.SetAutoCollapseTOC(m_cbAutoCollapseTOC->isChecked());
    o.SetIncludeSearchInfo(m_cbCompileSearch->isChecked());
    o.SetEnableAdvancedSearch(m_cbEnableSearch->isChecked());
    o.SetFavoritesTabVisible(m_cbFavTabs->isChecked());
    o.SetConvertPopupLinks(m_cbConvertPopupLinks->isChecked());
    THelpWindowPosition position;
    position.Assign(o.HelpWindowPosition());
    position.SetLeft(m_seHelpWindow[0]->value());
    position.SetTop(m_seHelpWindow[1]->value());
    position.SetWidth(m_seHelpWindow[2]->value());
    position.SetHeight(m_seHelpWindow[3]->value());
    position.SetPersistent(m_cbRememberHelpWindowPosition->isChecked());
    o.SetHelpWindowPosition(&position);
}

void TfrmPrefs::TakeChangedControls()
{
    TQMProjectOptions fromControls;
    fromControls.Assign(m_shown.get());
    ApplyControls(fromControls);
    for (const char *name : ControlledOptions) {
        const QMetaProperty property = OptionProperty(name);
        const QVariant value = property.readOnGadget(&fromControls);
        if (value != property.readOnGadget(m_shown.get()))
            property.writeOnGadget(m_options.get(), value);
    }
    // Handled field by field on a copy of the current m_options position, and written back only
    // when some field changed. Raw-grid edits to the other fields are therefore kept.
    THelpWindowPosition position;
    position.Assign(m_options->HelpWindowPosition());
    bool positionChanged = false;
    for (const char *name : WindowPositionFields) {
        const QMetaProperty property = PositionProperty(name);
        const QVariant value = property.readOnGadget(fromControls.HelpWindowPosition());
        if (value != property.readOnGadget(m_shown->HelpWindowPosition())) {
            property.writeOnGadget(&position, value);
            positionChanged = true;
        }
    }
    if (positionChanged)
        m_options->SetHelpWindowPosition(&position);
}

// Control values are taken into m_options for every result, before the dialog closes.
void TfrmPrefs::done(int result)
{
    TakeChangedControls();
    QDialog::done(result);
}

// Sets only the values that differ from the document, except the topic grid flag, which is always
// set. Statuses go back only when touched.
void TfrmPrefs::WriteToDocument(TQuillmarkDoc &doc)
{
    if (!SameOptions(*doc.Options(), *m_options))
        doc.SetOptions(m_options.get());
    if (doc.TopicIncrement() != m_seTopicInc->value())
        doc.SetTopicIncrement(m_seTopicInc->value());
    doc.SetTopicGridEnabled(m_cbTopicGrid->isChecked());
    if (doc.TopicGrid() != m_seGridSize->value())
        doc.SetTopicGrid(m_seGridSize->value());
    if (doc.QMLocation() != m_leQMLocation->text())
        doc.SetQMLocation(m_leQMLocation->text());
    if (doc.UndoStackSize() != m_seUndoStackSize->value())
        doc.SetUndoStackSize(m_seUndoStackSize->value());
    if (m_statusesTouched)
        doc.SetStatuses(m_statuses.get());
}

bool TfrmPrefs::IsDefault() const
{
    return m_cbDefault->isChecked();
}

// ---------------------------------------------------------------- status fonts

void TfrmPrefs::SetStatuses()
{
    // Caption 0 titles the property-name column. Each status then adds its text as a column title
    // and its font as that column's object, in list order. The previous objects are released
    // before the new titles and objects are set.
    TPvInspector &inspector = *m_statusGrid->Inspector();
    QStringList captions{QStringLiteral("Status Font")};
    std::vector<TObject *> fonts;
    for (int i = 0; i < m_statuses->Count(); ++i) {
        captions << m_statuses->Items(i)->Text();
        fonts.push_back(m_statuses->Items(i)->Font());
    }
    inspector.ClearObjects();
    inspector.SetTitleCaptions(captions);
    inspector.SetObjects(fonts);
}

// Column 0 holds the property names, so only columns 1 up to the caption count minus one are
// statuses. With ["Status Font", "Draft", "Final"], column 2 gives an enabled "Delete Final";
// column 0 or -1 gives a disabled "Delete".
QString TfrmPrefs::DeleteStatusCaption(int column, bool *enabled) const
{
    const QStringList &captions = m_statusGrid->Inspector()->TitleCaptions();
    const bool onStatus = column >= 1 && column < captions.size();
    if (enabled)
        *enabled = onStatus;
    return onStatus ? QStringLiteral("Delete ") + captions.at(column) : QStringLiteral("Delete");
}

// The status is found by its caption text. The grid releases its fonts before the status is
// deleted, and is then rebuilt from the shortened list.
void TfrmPrefs::DeleteStatusColumn(int column)
{
    const QStringList &captions = m_statusGrid->Inspector()->TitleCaptions();
    if (column < 1 || column >= captions.size())
        return;
    const int index = m_statuses->IndexOfText(captions.at(column));
    if (index < 0)
        return;
    m_statusGrid->Inspector()->ClearObjects();
    m_statuses->Delete(index);
    m_statusesTouched = true;
    SetStatuses();
}

void TfrmPrefs::StatusGridMenu(const QPoint &point)
{
    // ColumnAt picks the column under the click. DeleteStatusCaption supplies the action's text
    // and enabled state, and the column is deleted only when that action is chosen.
    const int column = m_statusGrid->ColumnAt(point);
    bool enabled = false;
    QMenu menu(this);
    QAction *remove = menu.addAction(DeleteStatusCaption(column, &enabled));
    remove->setObjectName(QStringLiteral("DeleteStatus1"));
    remove->setEnabled(enabled);
    if (menu.exec(m_statusGrid->viewport()->mapToGlobal(point)) == remove)
        DeleteStatusColumn(column);
}
