// The "Copy Class/Interface Topic Texts Wizard" dialog, driven as a user
// drives it.

#include "editor/window/CopyClassTextsDialog.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextView.h"

#include "QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Confirms every question, so a wizard run never waits for an answer.
class TAnsweringView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

// Wraps one body line into a minimal RTF text of three lines.
QStringList Lines(const QString &body)
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"),
            QStringLiteral("\\pard\\f0\\fs20 ") + body, QStringLiteral("}")};
}

// A member topic's text: a Declaration heading over the declaration and a Description heading over
// the description, each ending a paragraph.
QStringList Member(const QString &declaration, const QString &description)
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"),
            QStringLiteral("\\pard\\f0\\fs20 Declaration\\par"),
            declaration + QStringLiteral("\\par"),
            QStringLiteral("Description\\par"),
            description + QStringLiteral("\\par"),
            QStringLiteral("}")};
}

void Add(TQuillmarkDoc &doc, int number, const QString &title, const QStringList &text)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    topic->Text()->AssignStrings(text);
}

// TBase documents Color and Caption, TDerived Caption and Width; "About the
// TBase class" is no class topic.
void FillProject(TQuillmarkDoc &doc)
{
    // Each class topic links by linkID to its properties list, which links to the member topics.
    // Caption 120's description links back to itself.
    Add(doc, 100, QStringLiteral("TBase class"), Lines(QStringLiteral("Properties\\{linkID=101\\}\\par")));
    Add(doc, 101, QStringLiteral("TBase - Properties"),
        Lines(QStringLiteral("Color\\{linkID=110\\}\\par Caption\\{linkID=120\\}\\par")));
    Add(doc, 110, QStringLiteral("Color property"),
        Member(QStringLiteral("property Color: TColor;"), QStringLiteral("Base colour.")));
    Add(doc, 120, QStringLiteral("Caption property"),
        Member(QStringLiteral("property Caption: TCaption;"),
               QStringLiteral("Base caption, see Caption\\{linkID=120\\}.")));
    Add(doc, 200, QStringLiteral("TDerived class"), Lines(QStringLiteral("Properties\\{linkID=201\\}\\par")));
    Add(doc, 201, QStringLiteral("TDerived - Properties"),
        Lines(QStringLiteral("Caption\\{linkID=210\\}\\par Width\\{linkID=220\\}\\par")));
    Add(doc, 210, QStringLiteral("Caption property"),
        Member(QStringLiteral("property Caption: string;"), QStringLiteral("Own.")));
    Add(doc, 220, QStringLiteral("Width property"),
        Member(QStringLiteral("property Width: Integer;"), QStringLiteral("Own width.")));
    Add(doc, 300, QStringLiteral("About the TBase class"), Lines(QStringLiteral("About\\par")));
}

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

class CopyClassTextsDialog : public testing::Test
{
protected:
    // The document is marked unmodified after filling, so only the dialog's work modifies it.
    // Error messages are collected instead of shown.
    CopyClassTextsDialog()
    {
        doc.SetUndoStackSize(5);
        FillProject(doc);
        doc.SetModified(false);
        dialog.OnShowError = [this](const QString &message) { errors.append(message); };
    }

    QComboBox *ChoiceOf(int category, int row) const
    {
        // The first index picks a category row at the top level and the second picks a member row
        // under it. The member's source choice is the combo box in column 1.
        QTreeWidgetItem *item = dialog.KvItemListEditor1->topLevelItem(category)->child(row);
        return qobject_cast<QComboBox *>(dialog.KvItemListEditor1->itemWidget(item, 1));
    }

    TQuillmarkDoc doc;
    TQuillmarkDocStack undo;
    TAnsweringView view;
    TCopyClassTopicTextsForm dialog;
    QStringList errors;
};

TEST_F(CopyClassTextsDialog, PairsTheBestMatchesPreviewsAndCopiesOnlyThePairedTopics)
{
    // A zero-delay timer runs once Execute's event loop is going. This lets the checks drive the
    // open dialog, and clicking OK ends the run.
    QTimer::singleShot(0, &dialog, [this] {
        EXPECT_EQ(QStringList({QStringLiteral("TBase class"), QStringLiteral("TDerived class")}),
                  Items(dialog.cbFromClass));
        // OK stays disabled until both a source class and a target class are chosen.
        EXPECT_FALSE(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
        dialog.cbFromClass->setCurrentIndex(0);
        dialog.cbToClass->setCurrentIndex(1);
        ASSERT_TRUE(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());

        // TDerived's Caption is paired with TBase's Caption, and Width with Color. The second
        // category is empty.
        ASSERT_EQ(3, dialog.KvItemListEditor1->topLevelItemCount());
        EXPECT_EQ(QStringLiteral("property Caption: TCaption"), ChoiceOf(0, 0)->currentText());
        EXPECT_EQ(QStringLiteral("property Color: TColor"), ChoiceOf(0, 1)->currentText());
        EXPECT_EQ(0, dialog.KvItemListEditor1->topLevelItem(1)->childCount());

        ChoiceOf(0, 1)->setCurrentIndex(0); // Width: No Copy
        // Selecting the Caption row fills both views. The preview first shows the target's own
        // text together with the copied base text, and after clicking cbAppend it no longer
        // contains the own text.
        dialog.KvItemListEditor1->setCurrentItem(dialog.KvItemListEditor1->topLevelItem(0)->child(0));
        EXPECT_TRUE(dialog.reCurrent->Buffer().Text().contains(QStringLiteral("Own.")));
        EXPECT_TRUE(dialog.rePreview->Buffer().Text().contains(QStringLiteral("Own.")));
        EXPECT_TRUE(dialog.rePreview->Buffer().Text().contains(QStringLiteral("Base caption")));
        QTest::mouseClick(dialog.cbAppend, Qt::LeftButton); // Replace
        EXPECT_FALSE(dialog.rePreview->Buffer().Text().contains(QStringLiteral("Own.")));

        QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Only Caption stays paired, so a single undo step marks topic 210 as Merged and leaves 220
    // unmarked. The copied self-link to 120 now points at 210.
    const TWizardRunResult result = dialog.Execute(doc, &undo, view);
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome) << result.Error.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(1, undo.Count());
    EXPECT_EQ(QStringLiteral("Merged"), doc.Topics()->FindTopic(210)->Status());
    EXPECT_NE(QStringLiteral("Merged"), doc.Topics()->FindTopic(220)->Status());
    TRichTextBuffer caption;
    caption.LoadLines(doc.Topics()->FindTopic(210)->Text()->ToQStringList());
    EXPECT_TRUE(caption.Text().contains(QStringLiteral("Base caption, see Caption{linkID=210}.")))
        << caption.Text().toStdString();
    EXPECT_FALSE(caption.Text().contains(QStringLiteral("Own.")));
}

TEST_F(CopyClassTextsDialog, ClassesOfAnotherFileCarryItsNameAndCanBeCleared)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("Other.qmp"));
    {
        TQuillmarkDoc otherDoc;
        FillProject(otherDoc);
        otherDoc.SaveToFile(other);
    }
    dialog.SetDocument(&doc);
    dialog.FillClassLists();
    dialog.OnAskFileName = [other] { return other; };
    EXPECT_FALSE(dialog.actClearOther->isEnabled());
    dialog.actOpen->trigger();
    // Classes from the other file are added to the source list only, with the file name after " -
    // ". Refilling the lists keeps them.
    EXPECT_EQ(QStringList({QStringLiteral("TBase class"), QStringLiteral("TBase class - Other.qmp"),
                           QStringLiteral("TDerived class"), QStringLiteral("TDerived class - Other.qmp")}),
              Items(dialog.cbFromClass));
    EXPECT_EQ(2, dialog.cbToClass->count());
    dialog.FillClassLists();
    EXPECT_EQ(4, dialog.cbFromClass->count());
    EXPECT_TRUE(Items(dialog.cbFromClass).contains(QStringLiteral("TBase class - Other.qmp")));

    // A missing file reports exactly one error and keeps the classes already loaded. Clearing the
    // other file then leaves only the document's own two classes.
    dialog.OnAskFileName = [&dir] { return dir.filePath(QStringLiteral("Missing.qmp")); };
    dialog.actOpen->trigger();
    EXPECT_EQ(1, errors.size());
    EXPECT_EQ(4, dialog.cbFromClass->count());

    ASSERT_TRUE(dialog.actClearOther->isEnabled());
    dialog.actClearOther->trigger();
    EXPECT_EQ(2, dialog.cbFromClass->count());
}

} // namespace
