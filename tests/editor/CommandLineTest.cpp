// The command line after the project: help file kinds, options set by name
// with the value converted by the option's type, and the whole line run by
// the model (open, apply, save and close).

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "TestHelpers.h"
#include "editor/CommandLineOptions.h"
#include "editor/EditorStrings.h"
#include "editor/ProjectFiles.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMOptions.h"

#include <QFileInfo>
#include <QMetaProperty>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The split is at the first "=": "Title=a=b" gives name TITLE and value "a=b". A bare "close"
// gives CLOSE with value "0" and Bare set.
TEST(CommandLineParameter, SplitsAtTheFirstEqualsSignAndUpperCasesTheName)
{
    const TCommandLineParameter title = SplitParameter(u"Title=a=b"_s);
    EXPECT_EQ(title.Name, u"TITLE"_s);
    EXPECT_EQ(title.Value, u"a=b"_s);
    EXPECT_FALSE(title.Bare);

    const TCommandLineParameter bare = SplitParameter(u"close"_s);
    EXPECT_EQ(bare.Name, u"CLOSE"_s);
    EXPECT_EQ(bare.Value, u"0"_s);
    EXPECT_TRUE(bare.Bare);

    // A trailing "=" gives an empty value, not the "0" a bare name gets.
    EXPECT_EQ(SplitParameter(u"Output="_s).Value, QString());
}

TEST(CommandLineParameter, HelpFileKindsFollowTheTable)
{
    struct Case
    {
        const char16_t *value;
        int current;
        int expected;
    };
    // Names are matched without regard to case ("cppb6", "d7"). Traced: "d7" from 0 gives 112,
    // "Regular" from 112 gives 0, "CPPB1" from 0 gives 272, and an empty value keeps 48.
    const Case cases[] = {
        {u"d7", 0, 112},
        {u"Regular", 112, 0},
        {u"CPPB1", 0, 272},
        {u"cppb6", 16, 352},
        // No such kind: a known current kind stays, an unknown one becomes 0.
        {u"CPPB2", 112, 112},
        {u"CPPB2", 5, 0},
        {u"", 48, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        EXPECT_EQ(HelpFileKindFor(QString::fromUtf16(c.value), c.current), c.expected);
    }
}

TEST(CommandLineParameter, OptionsAreSetByNameAndConvertedByTheirType)
{
    struct Case
    {
        const char16_t *argument;
        const char *property;
        bool web;
        QVariant expected;
    };
    // Property names are matched without regard to case, and so are enum and colour names
    // ("clwindowtext"); a plain number is also taken for a colour. WEBFILENAME reaches WebFilename
    // on the nested web export options.
    const Case cases[] = {
        {u"Title=Manual", "Title", false, u"Manual"_s},
        {u"title=lower case name", "Title", false, u"lower case name"_s},
        {u"Compress=true", "Compress", false, true},
        {u"Compress=FALSE", "Compress", false, false},
        // A bare name is the number 0: false for a Boolean, "0" for a text.
        {u"FavoritesTabVisible", "FavoritesTabVisible", false, false},
        {u"Output", "Output", false, u"0"_s},
        {u"HelpFileType=ftHTML", "HelpFileType", false, int(ftHTML)},
        {u"HelpFileType=ft16bit", "HelpFileType", false, int(ft16Bit)},
        {u"FileVersion=14", "FileVersion", false, 14},
        {u"HTMLTextColor=clRed", "HTMLTextColor", false, 0x0000FF},
        {u"HTMLBackgroundColor=clwindowtext", "HTMLBackgroundColor", false, int(clWindowText)},
        {u"HTMLLinksColor=12345", "HTMLLinksColor", false, 12345},
        {u"OutputFormat=ofContents", "OutputFormat", true, int(ofContents)},
        {u"WEBFILENAME=site.htm", "WebFilename", true, u"site.htm"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.argument).toStdString());
        TQMProjectOptions options;
        // FavoritesTabVisible starts as true, so the bare name's false is a visible change.
        if (QLatin1String(c.property) == QLatin1String("FavoritesTabVisible"))
            options.SetFavoritesTabVisible(true);
        bool changed = false;
        const TOptionTarget target =
            SetOptionByName(options, SplitParameter(QString::fromUtf16(c.argument)), &changed);
        EXPECT_EQ(target, c.web ? TOptionTarget::WebExportOption : TOptionTarget::ProjectOption);
        const QMetaObject &meta =
            c.web ? TQMWebExportOptions::staticMetaObject : TQMProjectOptions::staticMetaObject;
        // Web export options are a separate gadget inside the project options, so the property is
        // read from that object.
        const void *gadget = c.web ? static_cast<const void *>(options.WebExportOptions()) : &options;
        QVariant value = meta.property(meta.indexOfProperty(c.property)).readOnGadget(gadget);
        // Enum and colour properties may come back as their own types; converting them to int lets
        // them equal the int expectations.
        if (c.expected.typeId() == QMetaType::Int)
            value = value.toInt();
        EXPECT_EQ(value, c.expected);
    }
}

TEST(CommandLineParameter, ValuesTheTypeRefusesAreErrorsThatChangeNothing)
{
    struct Case
    {
        const char16_t *argument;
        const char16_t *message;
    };
    // Configuration, WebExportOptions and HelpWindowPosition are names that exist but cannot be
    // set from text. FileVersion is accepted only from 10 to 16.
    const Case cases[] = {
        {u"Compress=yes", u"Invalid property element: yes"},
        {u"HelpFileType=ftPDF", u"Invalid property element: ftPDF"},
        {u"FileVersion=abc", u"'abc' is not a valid integer value"},
        // A version the reader refuses would make the saved project unreadable.
        {u"FileVersion=99", u"File version 99 could not be read back; give a version from 10 to 16."},
        {u"FileVersion=9", u"File version 9 could not be read back; give a version from 10 to 16."},
        {u"HTMLTextColor=clNotAColour", u"'clNotAColour' is not a valid integer value"},
        {u"Configuration=x", u"Invalid property type: Configuration"},
        {u"WebExportOptions=x", u"Invalid property type: WebExportOptions"},
        {u"HelpWindowPosition=1", u"Invalid property type: HelpWindowPosition"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.argument).toStdString());
        TQMProjectOptions options;
        TQMProjectOptions before;
        // A copy taken before the call, to show afterwards that a refused value changed none of
        // the fields checked.
        before.Assign(&options);
        // The text compared is what ErrorOf returns for the call.
        EXPECT_EQ(ErrorOf([&] { SetOptionByName(options, SplitParameter(QString::fromUtf16(c.argument))); }),
                  QString::fromUtf16(c.message));
        EXPECT_EQ(options.Compress(), before.Compress());
        EXPECT_EQ(options.FileVersion(), before.FileVersion());
        EXPECT_EQ(options.HTMLTextColor(), before.HTMLTextColor());
    }
    TQMProjectOptions options;
    // An unknown name is not an error here; it returns None. The model turns that into "Unknown
    // parameter", as the model tests show.
    EXPECT_EQ(SetOptionByName(options, SplitParameter(u"NoSuchOption=1"_s)), TOptionTarget::None);
}

// Runs the model against a scripted view with no window. The view records errors, questions and
// the caption for the tests to read.
class CommandLineModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<TAppMainModel>(view);
        // The model and the view point at each other before Start is called.
        view.Model = model.get();
        model->Start(dir.filePath(u"QMTPreferences.txt"_s));
        input = CopyProject(dir, u"in.qmp"_s);
        inputBytes = ReadBytes(input);
    }

    QTemporaryDir dir;
    TScriptedView view;
    std::unique_ptr<TAppMainModel> model;
    QString input;
    QByteArray inputBytes;
};

TEST_F(CommandLineModel, NewFileNameAndCloseWriteTheProjectThereAndLeaveTheInputAlone)
{
    const QString output = dir.filePath(u"out.qmp"_s);
    // With CLOSE at the end, the result is Close and not Done.
    const auto result = model->ProcessCommandLine(
        {input, u"NEWFILENAME="_s + output, u"Title=Manual"_s, u"HELPFILEKIND=d7"_s, u"CLOSE"_s});
    EXPECT_EQ(result, TAppMainModel::TCommandLineResult::Close);
    EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(view.Questions.isEmpty());
    EXPECT_EQ(ReadBytes(input), inputBytes);

    TQuillmarkDoc written;
    written.LoadFromFile(output);
    EXPECT_EQ(written.Options()->Title(), u"Manual"_s);
    // HELPFILEKIND=d7 is stored as 112, as the table test gives for d7 from kind 0.
    EXPECT_EQ(written.Options()->HelpFileKind(), 112);
    EXPECT_EQ(written.Topics()->Count(), model->Doc()->Topics()->Count());
    // out.qmp did not exist before, so there was nothing to back up.
    EXPECT_FALSE(QFileInfo::exists(HistoryFolderOf(output)));
    // NEWFILENAME also makes the output the project's name, so it appears in the caption.
    EXPECT_EQ(model->ProjectFileName(), output);
    EXPECT_EQ(view.Caption, output + u" - "_s + TAppMainModel::VersionCaption());
}

TEST_F(CommandLineModel, SavingOverAnExistingFileBacksItUp)
{
    // An older project already sits at the output path, so saving over it must keep a copy.
    const QString output = CopyProject(dir, u"out.qmp"_s, OlderExampleProject());
    const QByteArray old = ReadBytes(output);
    EXPECT_EQ(model->ProcessCommandLine({input, u"NEWFILENAME="_s + output, u"close"_s}),
              TAppMainModel::TCommandLineResult::Close);
    const QStringList backups = ExistingBackups(output);
    ASSERT_EQ(backups.size(), 1);
    // The single backup is named after the output with ".~0~" added, and it holds the old bytes.
    EXPECT_TRUE(backups.first().endsWith(u"out.qmp.~0~"_s));
    EXPECT_EQ(ReadBytes(backups.first()), old);
}

TEST_F(CommandLineModel, AnUnknownNameStopsTheRestAndCloseTakesNoEffect)
{
    const QString output = dir.filePath(u"out.qmp"_s);
    const QString title = model->Doc()->Options()->Title();
    const auto result = model->ProcessCommandLine(
        {input, u"NEWFILENAME="_s + output, u"foo=1"_s, u"Title=Skipped"_s, u"CLOSE"_s});
    EXPECT_EQ(result, TAppMainModel::TCommandLineResult::Failed);
    // The unknown name is reported upper-cased and quoted, and it stops the line there.
    EXPECT_EQ(view.Errors, QStringList{u"Unknown parameter: \"FOO\""_s});
    EXPECT_NE(model->Doc()->Options()->Title(), u"Skipped"_s);
    // CLOSE was never reached, so nothing was written.
    EXPECT_FALSE(QFileInfo::exists(output));
    // What came before the bad name stays applied.
    EXPECT_EQ(model->ProjectFileName(), output);
}

TEST_F(CommandLineModel, AWebExportOptionAloneStillReachesTheSavedFile)
{
    const QString output = dir.filePath(u"out.qmp"_s);
    // Saving in place: the option is the only change.
    EXPECT_EQ(model->ProcessCommandLine({input, u"WebFilename=site.htm"_s, u"CLOSE"_s}),
              TAppMainModel::TCommandLineResult::Close);
    TQuillmarkDoc written;
    written.LoadFromFile(input);
    EXPECT_EQ(written.Options()->WebExportOptions()->WebFilename(), u"site.htm"_s);
}

TEST_F(CommandLineModel, AProjectThatCannotBeOpenedSkipsTheParameters)
{
    const QString output = dir.filePath(u"out.qmp"_s);
    const auto result =
        model->ProcessCommandLine({dir.filePath(u"missing.qmp"_s), u"NEWFILENAME="_s + output, u"CLOSE"_s});
    EXPECT_EQ(result, TAppMainModel::TCommandLineResult::Failed);
    EXPECT_EQ(view.Errors.size(), 1);
    // No project name is taken from a file that failed to open, and the NEWFILENAME after it is
    // not applied.
    EXPECT_TRUE(model->ProjectFileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(CommandLineModel, CloseWithoutChangesWritesNothing)
{
    EXPECT_EQ(model->ProcessCommandLine({input, u"CLOSE"_s}), TAppMainModel::TCommandLineResult::Close);
    // With no change, CLOSE neither writes the file nor creates a history folder.
    EXPECT_FALSE(QFileInfo::exists(HistoryFolderOf(input)));
    EXPECT_EQ(ReadBytes(input), inputBytes);
}
