#pragma once

// The format bar and the Format menu's commands, wired to the topic text
// editor: the style and alignment buttons follow the selection, the colour,
// font name and size boxes show and change it, and the text-macro box with
// its Apply button applies a named format. What a command does to the text
// is TFormatCommands'; this class only connects widgets to it. Boxes set
// from code never change the text or mark the topic modified.

#include <QObject>

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;
class TTopicsPage;
class TRichTextView;
class TQuillmarkDoc;

class TFormatBar : public QObject
{
    Q_OBJECT

public:
    // Puts the buttons and boxes on the bar before the action given (Back),
    // and takes the Format menu's actions and the macro box of the window.
    TFormatBar(QMainWindow *window, QToolBar *bar, QAction *before, QComboBox *macroBox, TTopicsPage *topics);

    QComboBox *cbColor() const { return m_cbColor; }
    QComboBox *cbFontName() const { return m_cbFontName; }
    QComboBox *cbFontSize() const { return m_cbFontSize; }

    // Shows the selection's formats in the buttons and boxes.
    void UpdateState();
    // The enable rules: the boxes and the Font command while a topic is
    // shown, the colour box only on the Topics page.
    void UpdateActions(bool topicsShowing);
    // Fills the macro box from the document again, keeping the chosen
    // macro by its name.
    void RefillMacros(const TQuillmarkDoc &doc);
    // Applies the chosen macro to the editor's selection and writes the
    // topic back at once. Raises what the macro raises.
    void ApplyMacro(const TQuillmarkDoc &doc);

private:
    QAction *Action(const char *name) const;
    // The rich-text control with the focus, else the topic editor.
    TRichTextView *Editor() const;
    // After a change through a box: the topic gets it, the editor the focus.
    void Changed();
    void ShowFontDialog();

    QMainWindow *m_window;
    TTopicsPage *m_topics;
    QComboBox *m_cbTextMacros;
    QComboBox *m_cbColor;
    // The colour box's place on the bar, hidden off the Topics page.
    QAction *m_colorAction;
    QComboBox *m_cbFontName;
    QComboBox *m_cbFontSize;
};
