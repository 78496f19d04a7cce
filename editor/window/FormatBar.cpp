/*
 * Adds the main window's formatting actions and three new boxes (colour, font name, font size) to
 * a toolbar and applies them to rich text. Actions are looked up by object name among the window's
 * direct children. Each edit goes through TFormatCommands on the target view's buffer. UpdateState
 * then reads the selection's format back into the checked actions and the boxes while their
 * signals are blocked. Choices made through a box, and applied text macros, are committed to the
 * topic at once. UpdateActions sets enabled state from whether the topic editor is enabled, and
 * RefillMacros rebuilds the macro box from a document's text macros.
 */
#include "editor/window/FormatBar.h"

#include "editor/FormatCommands.h"
#include "editor/window/TopicsPage.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"
#include "textutil/QMTextMacroApply.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMainWindow>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// The name is the box entry's text. The rgb value becomes the entry's data, which UpdateState
// matches with findData.
struct TNamedColor
{
    const char *name;
    QRgb rgb;
};

// The standard colours, then the extended ones; "Custom..." asks for any.
constexpr TNamedColor NamedColors[] = {
    {"Black", 0x000000},       {"Maroon", 0x800000},   {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},        {"Purple", 0x800080},   {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},      {"Red", 0xFF0000},      {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},        {"Fuchsia", 0xFF00FF},  {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xA6CAF0}, {"Cream", 0xFFFBF0}, {"Medium Gray", 0xA4A0A0},
};
// This entry has no data, so findData never selects it and itemData gives an invalid colour.
const QString CustomColorEntry = QStringLiteral("Custom...");

// A 12 by 12 square of solid colour used as the entry's icon.
QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// The window owns this object. Everything is inserted in front of the action before, so the bar
// keeps its other items after these.
TFormatBar::TFormatBar(QMainWindow *window, QToolBar *bar, QAction *before, QComboBox *macroBox,
                       TTopicsPage *topics)
    : QObject(window)
    , m_window(window)
    , m_topics(topics)
    , m_cbTextMacros(macroBox)
{
    // Checkable so each button can show whether the selection has that style or paragraph format.
    for (const char *name :
         {"FormatBullets1", "FormatBold1", "FormatItalic1", "FormatUnderline1", "FormatStrikeout1",
          "FormatAlignCenter1", "FormatAlignRight1", "FormatAlignLeft1"})
        Action(name)->setCheckable(true);
    // The desktop theme's icons; without them a short text keeps the bar
    // narrow enough for its boxes.
    const std::pair<const char *, std::pair<const char *, const char16_t *>> looks[] = {
        {"FormatBullets1", {"format-list-unordered", u"\u2022"}},
        {"FormatBold1", {"format-text-bold", u"B"}},
        {"FormatItalic1", {"format-text-italic", u"I"}},
        {"FormatUnderline1", {"format-text-underline", u"U"}},
        {"FormatStrikeout1", {"format-text-strikethrough", u"S"}},
        {"FormatAlignCenter1", {"format-justify-center", u"Ctr"}},
        {"FormatAlignRight1", {"format-justify-right", u"Rt"}},
        {"FormatAlignLeft1", {"format-justify-left", u"Lt"}},
        {"SortAscending1", {"view-sort-ascending", u"A-Z"}},
        {"SortDescending1", {"view-sort-descending", u"Z-A"}},
    };
    for (const auto &[name, look] : looks) {
        QAction *action = Action(name);
        action->setIcon(QIcon::fromTheme(QLatin1String(look.first)));
        action->setIconText(QString::fromUtf16(look.second));
    }
    // An exclusive group: checking one alignment unchecks the others, so UpdateState only has to
    // check one. Left starts checked.
    auto *alignment = new QActionGroup(this);
    alignment->setExclusive(true);
    for (const char *name : {"FormatAlignCenter1", "FormatAlignRight1", "FormatAlignLeft1"})
        alignment->addAction(Action(name));
    Action("FormatAlignLeft1")->setChecked(true);

    // Each insert goes just before before, so items keep the order of these lists: styles,
    // alignments, sorting, then the colour, font and size boxes, with separators between the
    // groups.
    for (const char *name :
         {"FormatBullets1", "FormatBold1", "FormatItalic1", "FormatUnderline1", "FormatStrikeout1"})
        bar->insertAction(before, Action(name));
    bar->insertSeparator(before);
    for (const char *name : {"FormatAlignCenter1", "FormatAlignRight1", "FormatAlignLeft1"})
        bar->insertAction(before, Action(name));
    bar->insertSeparator(before);
    for (const char *name : {"SortAscending1", "SortDescending1"})
        bar->insertAction(before, Action(name));
    bar->insertSeparator(before);

    m_cbColor = new QComboBox(bar);
    m_cbColor->setObjectName(QStringLiteral("cbColor"));
    m_cbColor->setAccessibleName(QStringLiteral("Text colour"));
    m_cbColor->setToolTip(QStringLiteral("Colour of the selected text"));
    // Each colour is added with a swatch, its name and the QColor as data.
    for (const TNamedColor &color : NamedColors)
        m_cbColor->addItem(Swatch(QColor(color.rgb)), QLatin1String(color.name), QColor(color.rgb));
    m_cbColor->addItem(CustomColorEntry);
    // The box's width comes from this many characters plus the icon, not from its longest entry.
    m_cbColor->setMinimumContentsLength(6);
    m_cbColor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbFontName = new QComboBox(bar);
    m_cbFontName->setObjectName(QStringLiteral("cbFontName"));
    m_cbFontName->setAccessibleName(QStringLiteral("Font name"));
    m_cbFontName->setToolTip(QStringLiteral("Font of the selected text"));
    m_cbFontName->setEditable(true);
    // Editable, so any font name can be shown, but typed text is never added to the list.
    m_cbFontName->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_cbFontName->addItems(families);
    m_cbFontName->setMinimumContentsLength(10);
    m_cbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbFontSize = new QComboBox(bar);
    m_cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    m_cbFontSize->setAccessibleName(QStringLiteral("Font size"));
    m_cbFontSize->setToolTip(QStringLiteral("Size of the selected text"));
    m_cbFontSize->setEditable(true);
    m_cbFontSize->setInsertPolicy(QComboBox::NoInsert);
    m_cbFontSize->addItems(TFormatCommands::FontSizes());
    m_cbFontSize->setMinimumContentsLength(3);
    m_cbFontSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The returned action is kept so UpdateActions can hide the colour box through the action's
    // visibility.
    m_colorAction = bar->insertWidget(before, m_cbColor);
    // Empty until a topic's selection fills them.
    m_cbFontName->setCurrentIndex(-1);
    m_cbFontSize->setCurrentIndex(-1);
    bar->insertWidget(before, m_cbFontName);
    bar->insertWidget(before, m_cbFontSize);
    bar->insertSeparator(before);

    // Connects an action to a change of the target buffer, run only when there is a target editor
    // and it is not read-only, then refreshes the bar. For example, Bold toggles fsBold through
    // ToggleStyle, and UpdateState checks or unchecks the button to match.
    const auto on = [this](const char *name, auto &&change) {
        connect(Action(name), &QAction::triggered, this, [this, change] {
            if (TRichTextView *editor = Editor(); editor && !editor->isReadOnly()) {
                change(editor->Buffer());
                UpdateState();
            }
        });
    };
    on("FormatBold1", [](TRichTextBuffer &b) { TFormatCommands::ToggleStyle(b, TFont::fsBold); });
    on("FormatItalic1", [](TRichTextBuffer &b) { TFormatCommands::ToggleStyle(b, TFont::fsItalic); });
    on("FormatUnderline1", [](TRichTextBuffer &b) { TFormatCommands::ToggleStyle(b, TFont::fsUnderline); });
    on("FormatStrikeout1", [](TRichTextBuffer &b) { TFormatCommands::ToggleStyle(b, TFont::fsStrikeOut); });
    on("FormatBullets1", [](TRichTextBuffer &b) { TFormatCommands::ToggleBullets(b); });
    on("FormatAlignLeft1", [](TRichTextBuffer &b) { TFormatCommands::Align(b, TParaAlignment::Left); });
    on("FormatAlignCenter1", [](TRichTextBuffer &b) { TFormatCommands::Align(b, TParaAlignment::Center); });
    on("FormatAlignRight1", [](TRichTextBuffer &b) { TFormatCommands::Align(b, TParaAlignment::Right); });
    // The font dialog is connected on its own because it asks the user before changing anything.
    connect(Action("FormatFont1"), &QAction::triggered, this, &TFormatBar::ShowFontDialog);

    // Only a choice of the user's changes the text: activated is never sent
    // for a box set from code.
    connect(m_cbColor, &QComboBox::activated, this, [this](int index) {
        // Without a target editor the choice changes nothing, and Changed is not reached.
        TRichTextView *editor = Editor();
        if (!editor)
            return;
        QColor color = m_cbColor->itemData(index).value<QColor>();
        // Custom... opens the colour dialog at the selection's colour. Cancelling gives an invalid
        // colour, so nothing is applied, but Changed still runs and puts the box back to the
        // selection's colour.
        if (m_cbColor->itemText(index) == CustomColorEntry)
            color = QColorDialog::getColor(editor->Buffer().SelAttributes().color, m_window);
        if (color.isValid())
            TFormatCommands::SetColor(editor->Buffer(), color);
        Changed();
    });
    connect(m_cbFontName, &QComboBox::activated, this, [this](int index) {
        if (TRichTextView *editor = Editor())
            TFormatCommands::SetFontName(editor->Buffer(), m_cbFontName->itemText(index));
        Changed();
    });
    connect(m_cbFontSize, &QComboBox::activated, this, [this](int index) {
        if (TRichTextView *editor = Editor())
            TFormatCommands::SetSize(editor->Buffer(), m_cbFontSize->itemText(index));
        Changed();
    });

    // The bar follows the topic editor's cursor, selection and character format.
    TRichTextView *editor = m_topics->reTopicText();
    connect(editor, &QTextEdit::cursorPositionChanged, this, &TFormatBar::UpdateState);
    connect(editor, &QTextEdit::selectionChanged, this, &TFormatBar::UpdateState);
    connect(editor, &QTextEdit::currentCharFormatChanged, this, &TFormatBar::UpdateState);
}

// Returns nullptr when no direct child has that name, and callers use the result at once. Each
// name used here must therefore be an action that is a direct child of the window.
QAction *TFormatBar::Action(const char *name) const
{
    return m_window->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// A focused rich text view is chosen first. Otherwise the topic editor is chosen while it is
// enabled. With neither, the result is nullptr.
TRichTextView *TFormatBar::Editor() const
{
    if (auto *focused = qobject_cast<TRichTextView *>(QApplication::focusWidget()))
        return focused;
    TRichTextView *editor = m_topics->reTopicText();
    return editor->isEnabled() ? editor : nullptr;
}

void TFormatBar::UpdateState()
{
    TRichTextView *editor = Editor();
    if (!editor)
        return;
    const TFormatState state = TFormatCommands::StateOf(editor->Buffer());
    // Checking an action sends no triggered signal, so nothing is applied.
    Action("FormatBold1")->setChecked(state.Style.testFlag(TFont::fsBold));
    Action("FormatItalic1")->setChecked(state.Style.testFlag(TFont::fsItalic));
    Action("FormatUnderline1")->setChecked(state.Style.testFlag(TFont::fsUnderline));
    Action("FormatStrikeout1")->setChecked(state.Style.testFlag(TFont::fsStrikeOut));
    Action("FormatBullets1")->setChecked(state.Bullets);
    // There is no Justify button, so justified paragraphs show as Left.
    switch (state.Alignment) {
    case TParaAlignment::Center:
        Action("FormatAlignCenter1")->setChecked(true);
        break;
    case TParaAlignment::Right:
        Action("FormatAlignRight1")->setChecked(true);
        break;
    case TParaAlignment::Left:
    case TParaAlignment::Justify:
        Action("FormatAlignLeft1")->setChecked(true);
        break;
    }
    // The blockers silence the boxes' other signals while they are set, up to the end of the
    // function.
    const QSignalBlocker colorBlock(m_cbColor);
    const QSignalBlocker nameBlock(m_cbFontName);
    const QSignalBlocker sizeBlock(m_cbFontSize);
    // An invalid colour shows as Black. A colour missing from the list, say 0x123456, gives
    // findData -1 and leaves the box with no entry.
    const QColor color = state.Color.isValid() ? state.Color : QColor(Qt::black);
    m_cbColor->setCurrentIndex(m_cbColor->findData(color));
    // setEditText shows the selection's font and size even when the list has no such entry.
    m_cbFontName->setEditText(state.FontName);
    m_cbFontSize->setEditText(state.Size);
}

// topicsShowing only decides whether the colour box is visible. Enabled state follows the topic
// editor. The macro box is enabled when it has entries, and applying a macro also needs a chosen
// entry.
void TFormatBar::UpdateActions(bool topicsShowing)
{
    // The editor is enabled exactly while it shows a topic.
    const bool shown = m_topics->reTopicText()->isEnabled();
    for (QComboBox *box : {m_cbColor, m_cbFontName, m_cbFontSize})
        box->setEnabled(shown);
    Action("FormatFont1")->setEnabled(shown);
    for (const char *name : {"FormatBold1", "FormatItalic1", "FormatUnderline1", "FormatStrikeout1",
                             "FormatAlignLeft1", "FormatAlignCenter1", "FormatAlignRight1", "FormatBullets1"})
        Action(name)->setEnabled(shown);
    m_colorAction->setVisible(topicsShowing);
    m_cbTextMacros->setEnabled(m_cbTextMacros->count() > 0);
    Action("ApplyTextMacro1")->setEnabled(shown && m_cbTextMacros->currentIndex() >= 0);
}

// The previous choice is looked up again among the new names. The blocker keeps clear and refill
// from reporting changes to listeners.
void TFormatBar::RefillMacros(const TQuillmarkDoc &doc)
{
    const QString previous = m_cbTextMacros->currentText();
    const QStringList names = TFormatCommands::MacroNames(*doc.TextMacros());
    const QSignalBlocker block(m_cbTextMacros);
    m_cbTextMacros->clear();
    m_cbTextMacros->addItems(names);
    m_cbTextMacros->setCurrentIndex(TFormatCommands::MacroEntryAfterRefill(names, previous));
}

// Always targets the topic editor, not the focused view. Nothing happens when no macro has the
// box's name, or when the editor is disabled or read-only.
void TFormatBar::ApplyMacro(const TQuillmarkDoc &doc)
{
    TRichTextView *editor = m_topics->reTopicText();
    const TQMTextMacro *macro = TFormatCommands::MacroNamed(*doc.TextMacros(), m_cbTextMacros->currentText());
    if (!macro || !editor->isEnabled() || editor->isReadOnly())
        return;
    ApplyTextMacro(*macro, editor->Buffer());
    // The topic has it at once, whether or not the editor ever gets the focus.
    m_topics->CommitTopicText();
    UpdateState();
}

// Refreshes the bar, commits a modified topic, then gives the focus back to the editor so typing
// goes on where it was.
void TFormatBar::Changed()
{
    UpdateState();
    // A change made through a box reaches the topic at once, although the
    // editor never had the focus.
    if (m_topics->TopicTextModified())
        m_topics->CommitTopicText();
    if (TRichTextView *editor = Editor())
        editor->setFocus();
}

// The dialog opens at the selection's font. A size of 0 or less leaves QFont's own default size.
void TFormatBar::ShowFontDialog()
{
    TRichTextView *editor = Editor();
    if (!editor)
        return;
    TRichTextBuffer &buffer = editor->Buffer();
    const TTextAttributes current = buffer.SelAttributes();
    QFont initial(current.fontName);
    if (current.size > 0)
        initial.setPointSizeF(current.size);
    initial.setBold(current.style.testFlag(TFont::fsBold));
    initial.setItalic(current.style.testFlag(TFont::fsItalic));
    initial.setUnderline(current.style.testFlag(TFont::fsUnderline));
    initial.setStrikeOut(current.style.testFlag(TFont::fsStrikeOut));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_window);
    // Cancelling changes nothing.
    if (!ok)
        return;
    // A fresh attributes value. The mask applies only font name, size and style, so the
    // selection's colour is kept.
    TTextAttributes attributes;
    attributes.fontName = chosen.family();
    attributes.size = chosen.pointSizeF();
    if (chosen.bold())
        attributes.style |= TFont::fsBold;
    if (chosen.italic())
        attributes.style |= TFont::fsItalic;
    if (chosen.underline())
        attributes.style |= TFont::fsUnderline;
    if (chosen.strikeOut())
        attributes.style |= TFont::fsStrikeOut;
    buffer.SetSelAttributes(attributes,
                            TTextAttribute::FontName | TTextAttribute::Size | TTextAttribute::Style);
    UpdateState();
}
