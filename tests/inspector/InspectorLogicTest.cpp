/*
 * Unit tests that drive TPvInspector and TPvItemList without a window. An inspector is given one
 * or more objects, its entries are found by dotted path such as "Font.Color", and their values are
 * read, compared across objects or written back through CommitValue. Event handlers are set as
 * lambdas that append to a QStringList, so the order of validate, change and scan callbacks can be
 * compared as one list. TRecordingView stands in for a view and counts what the list reports to
 * it. Presets, categories, pick-list handlers and display options are set before AddObject or
 * SetObjects, or are followed by Rescan, because the tests expect them to apply when the
 * properties are read.
 */
#include "InspectorSamples.h"
#include "QtPrinters.h"
#include "TestHelpers.h"

#include "inspector/PvFont.h"
#include "inspector/PvInspector.h"
#include "inspector/PvItemList.h"
#include "inspector/PvStrings.h"

#include "foundation/KvDeltaFont.h"
#include "quillmarkdoc/QMTopics.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records what the grid tells its view.
class TRecordingView : public TPvItemListView
{
public:
    // Only the reset count is kept; UpdateBracketsResetTheViewOnce expects twenty AddItem calls
    // inside BeginUpdate/EndUpdate to give exactly one.
    void BeginReset() override { ++Resets; }
    void EndReset() override {}
    void ValuesChanged() override { ++ValueChanges; }
    void CurrentChanged() override {}
    void ExpandedChanged(TPvItemProp *) override {}
    // Counted so that DestroyedObjectIsDroppedAndNeverWritten can check that losing an inspected
    // object asks the view for a single rescan.
    void RescanRequested() override { ++Rescans; }

    // Each test makes its own view, so these counters start at zero for it.
    int Resets = 0;
    int ValueChanges = 0;
    int Rescans = 0;
};

// Collects each row's Caption in row order, so that what the grid shows, headings included, can be
// compared as one list.
QStringList Captions(const QList<TPvItemProp *> &rows)
{
    QStringList names;
    for (const TPvItemProp *row : rows)
        names << row->Caption();
    return names;
}

// The dynamic_cast gives null for a path that is missing or names an entry of another kind.
// EXPECT_NE records the failure with the path but still returns null, so a caller that goes on
// must check the result.
TPvItemProperty *Entry(TPvItemList &list, const QString &path)
{
    auto *entry = dynamic_cast<TPvItemProperty *>(list.FindItem(path));
    EXPECT_NE(entry, nullptr) << path.toStdString();
    return entry;
}

TEST(PvInspector, ReadsEveryPublishedPropertyOnce)
{
    TSampleShape shape;
    shape.SetKind(TSampleShape::skCircle);
    shape.SetStyle(fsBold);
    shape.SetColor(clRed);
    // The font's colour differs from the shape's, so Font.Color can only pass if it reads the
    // nested font and not the shape.
    shape.Font()->SetColor(clBlue);
    TPvInspector inspector;
    inspector.AddObject(&shape);

    struct Case
    {
        const char16_t *path;
        const char16_t *value;
        bool readOnly;
    };
    // Set and object entries ("Style", "Font", "Font.Style") are read-only, but their members are
    // editable. Font.Style shows [] because only the shape's own Style was made bold.
    const Case cases[] = {
        {u"Active", u"False", false},
        {u"Caption", u"", false},
        {u"Color", u"clRed", false},
        {u"Count", u"3", true},
        {u"Font", u"(TFont)", true},
        {u"Font.Color", u"clBlue", false},
        {u"Font.Name", u"MS Sans Serif", false},
        {u"Font.Style", u"[]", true},
        {u"Font.Style.fsItalic", u"False", false},
        {u"Kind", u"skCircle", false},
        {u"Lines", u"(TStrings)", false},
        {u"Ratio", u"1.5", false},
        {u"Style", u"[fsBold]", true},
        {u"Style.fsBold", u"True", false},
        {u"Width", u"10", false},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        TPvItemProperty *entry = Entry(inspector, path);
        // Entry has already recorded the failure, so the case is skipped rather than dereferencing
        // null.
        if (!entry)
            continue;
        EXPECT_EQ(entry->Value(), QString::fromUtf16(c.value)) << path.toStdString();
        EXPECT_EQ(entry->ReadOnly(), c.readOnly) << path.toStdString();
    }
    // Sorted by name, each property once, the font's attributes in its branch.
    QStringList top;
    // Only the top level is walked: nested entries such as Font.Color must not appear here, and
    // the names must come out sorted.
    for (int i = 0; i < inspector.Items()->Count(); ++i)
        top << inspector.Items()->Items(i)->Name();
    EXPECT_EQ(top, (QStringList{u"Active"_s, u"Caption"_s, u"Color"_s, u"Count"_s, u"Font"_s, u"Kind"_s,
                                u"Lines"_s, u"Ratio"_s, u"Style"_s, u"Width"_s}));
    // The Font branch has to hold exactly seven entries, which checks that none of the font's
    // attributes is listed twice.
    EXPECT_EQ(inspector.FindItem(u"Font"_s)->Items()->Count(), 7);
}

TEST(PvInspector, EnumerationsOfferTheirNamesSortedAndBooleansFalseTrue)
{
    TSampleShape shape;
    TPvInspector inspector;
    inspector.AddObject(&shape);
    // The names are sorted, not given in declaration order (skSquare, skCircle, skArrow).
    EXPECT_EQ(inspector.PickListOf(inspector.FindItem(u"Kind"_s)),
              (QStringList{u"skArrow"_s, u"skCircle"_s, u"skSquare"_s}));
    // A boolean offers False before True.
    EXPECT_EQ(inspector.PickListOf(inspector.FindItem(u"Active"_s)), (QStringList{u"False"_s, u"True"_s}));
    EXPECT_EQ(inspector.FindItem(u"Kind"_s)->EditStyle(), esPickList);
}

TEST(PvInspector, TwoTopicsShowOnlyWhatTheyShare)
{
    // The titles differ only in case, while the statuses are the same.
    TQMTopic first;
    TQMTopic second;
    first.SetTitle(u"Foo"_s);
    second.SetTitle(u"FOO"_s);
    first.SetStatus(u"Draft"_s);
    second.SetStatus(u"Draft"_s);
    TPvInspector inspector;
    inspector.SetObjects({&first, &second});

    // Titles that differ only in case are different titles.
    TPvItemProperty *title = Entry(inspector, u"Title"_s);
    EXPECT_FALSE(title->IsAllEqual());
    // When the values disagree, value column 0 shows empty text.
    EXPECT_EQ(title->DisplayValue(0), QString());
    TPvItemProperty *status = Entry(inspector, u"Status"_s);
    EXPECT_TRUE(status->IsAllEqual());
    EXPECT_EQ(status->DisplayValue(0), u"Draft"_s);

    // A single commit writes the new title to both topics. After that, the entry that was found
    // again reports them as equal.
    EXPECT_TRUE(inspector.CommitValue(title, 0, u"Bar"_s));
    EXPECT_EQ(first.Title(), u"Bar"_s);
    EXPECT_EQ(second.Title(), u"Bar"_s);
    EXPECT_TRUE(Entry(inspector, u"Title"_s)->IsAllEqual());
    EXPECT_EQ(Entry(inspector, u"Title"_s)->DisplayValue(0), u"Bar"_s);
}

TEST(PvInspector, CommitRunsItsEventsInOrder)
{
    TSampleShape a;
    TSampleShape b;
    TPvInspector inspector;
    inspector.SetObjects({&a, &b});
    QStringList events;
    // The validator logs a's width at call time. The expected "width 10" shows that validation
    // runs before any object is written.
    inspector.OnValidate = [&](TPvItemList *, TPvItemProp *item, int, const QString &value) {
        events << u"validate "_s + item->Name() + u'=' + value + u" width "_s + QString::number(a.Width());
    };
    inspector.OnPropertyChanging = [&](TPvInspector *, TPvItemProp *) {
        events << u"changing width "_s + QString::number(a.Width());
    };
    // Both widths read 25 here, so every object is written before OnPropertyChanged fires.
    inspector.OnPropertyChanged = [&](TPvInspector *, TPvItemProp *) {
        events << u"changed width "_s + QString::number(a.Width()) + u',' + QString::number(b.Width());
    };
    // The entry's own Value already reads 25 by the time OnValidated runs.
    inspector.OnValidated = [&](TPvItemList *, TPvItemProp *item, int, const QString &) {
        events << u"validated "_s + item->Value();
    };
    EXPECT_TRUE(inspector.CommitValue(inspector.FindItem(u"Width"_s), 0, u"25"_s));
    EXPECT_EQ(events, (QStringList{u"validate Width=25 width 10"_s, u"changing width 10"_s,
                                   u"changed width 25,25"_s, u"validated 25"_s}));
}

TEST(PvInspector, FailedCommitsLeaveEveryObjectAsItWas)
{
    struct Case
    {
        const char16_t *path;
        const char16_t *text;
        const char16_t *message;
    };
    // Each message has the form "\"text\" is not a valid <type> value: <reason>". Color is
    // reported as TColor because of the Q_CLASSINFO in TSampleShape, not as its C++ int type.
    const Case cases[] = {
        {u"Width", u"12x", u"\"12x\" is not a valid Integer value: '12x' is not a valid integer value"},
        {u"Kind", u"skOval", u"\"skOval\" is not a valid TShapeKind value: Invalid property value"},
        {u"Style.fsItalic", u"perhaps", u"\"perhaps\" is not a valid Boolean value: Invalid property value"},
        // A "%1" the user typed is part of the text, not a placeholder.
        {u"Color", u"%1%2", u"\"%1%2\" is not a valid TColor value: '%1%2' is not a valid integer value"},
    };
    // Each case gets fresh shapes and a fresh inspector, so Writes and the handler counters start
    // at zero.
    for (const Case &c : cases) {
        TSampleShape a;
        TSampleShape b;
        TPvInspector inspector;
        inspector.SetObjects({&a, &b});
        int changing = 0;
        inspector.OnPropertyChanging = [&](TPvInspector *, TPvItemProp *) { ++changing; };
        QString message;
        // With this handler set, the failure comes back as a false return and a captured message,
        // not as an exception reaching the caller.
        inspector.OnValidateError = [&](TPvItemList *, TPvItemProp *, int, const EPvException &error) {
            message = error.Message();
        };
        const QString path = QString::fromUtf16(c.path);
        EXPECT_FALSE(inspector.CommitValue(inspector.FindItem(path), 0, QString::fromUtf16(c.text)));
        EXPECT_EQ(message, QString::fromUtf16(c.message));
        // Writes counts only setter calls that changed a field, so zero means neither shape was
        // modified.
        EXPECT_EQ(a.Writes + b.Writes, 0) << path.toStdString();
        // A text that cannot be parsed is rejected before OnPropertyChanging, so no changing event
        // fires.
        EXPECT_EQ(changing, 0) << path.toStdString();
    }
}

TEST(PvInspector, ValidatorThatThrowsKeepsTheValueAndNamesTheText)
{
    TQMTopic topic;
    topic.SetTitle(u"Old"_s);
    TPvInspector inspector;
    inspector.AddObject(&topic);
    inspector.OnValidate = [](TPvItemList *, TPvItemProp *, int, const QString &) {
        throw Exception(u"Titles are frozen (%1)"_s);
    };
    // Without an error handler the message reaches the caller.
    const QString message =
        ErrorOf([&] { inspector.CommitValue(inspector.FindItem(u"Title"_s), 0, u"%1 New"_s); });
    EXPECT_EQ(message, u"\"%1 New\" is not a valid string value: Titles are frozen (%1)"_s);
    EXPECT_EQ(topic.Title(), u"Old"_s);
    EXPECT_EQ(inspector.FindItem(u"Title"_s)->Value(), u"Old"_s);

    // A silent abort ends the commit without a message.
    inspector.OnValidate = [](TPvItemList *, TPvItemProp *, int, const QString &) { throw EPvAbort(); };
    // An EPvAbort gives false from CommitValue and an empty error text, and the title is not
    // written.
    EXPECT_EQ(
        ErrorOf([&] { EXPECT_FALSE(inspector.CommitValue(inspector.FindItem(u"Title"_s), 0, u"X"_s)); }),
        QString());
    EXPECT_EQ(topic.Title(), u"Old"_s);
}

TEST(PvInspector, ReadOnlyEntriesRefuseAndHideWithoutShowReadOnly)
{
    TSampleShape shape;
    TPvInspector inspector;
    inspector.AddObject(&shape);
    // Count has no setter in TSampleShape, so the commit has to be refused. Only SetCountForTest
    // could change the stored 3.
    EXPECT_FALSE(inspector.CommitValue(inspector.FindItem(u"Count"_s), 0, u"7"_s));
    EXPECT_EQ(shape.Count(), 3);

    EXPECT_TRUE(Captions(inspector.Rows()).contains(u"Count"_s));
    TPvDisplayOptions options = inspector.DisplayOptions();
    // The options are a set value: it is copied, the flag is removed, and the result is written
    // back.
    options -= doShowReadOnly;
    inspector.SetDisplayOptions(options);
    const QStringList rows = Captions(inspector.Rows());
    EXPECT_FALSE(rows.contains(u"Count"_s));
    // Sets and objects stay, their members are edited in their branches.
    EXPECT_TRUE(rows.contains(u"Style"_s));
    EXPECT_TRUE(rows.contains(u"Font"_s));
}

TEST(PvInspector, SetMembersChangeOneBitInEachObject)
{
    TSampleShape a;
    TSampleShape b;
    a.SetStyle(fsBold);
    b.SetStyle(fsUnderline);
    TPvInspector inspector;
    inspector.SetObjects({&a, &b});
    // Each shape gains only the italic bit and keeps its own other bits, instead of both receiving
    // one shared set.
    EXPECT_TRUE(inspector.CommitValue(inspector.FindItem(u"Style.fsItalic"_s), 0, u"True"_s));
    EXPECT_EQ(a.Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(b.Style(), TFontStyles(fsUnderline | fsItalic));
    EXPECT_EQ(Entry(inspector, u"Style.fsItalic"_s)->Value(), u"True"_s);
    // After the commit the two Style sets still differ (bold+italic against underline+italic), so
    // the set row is blank while its fsItalic member agrees on True.
    EXPECT_EQ(Entry(inspector, u"Style"_s)->DisplayValue(0), QString());
}

TEST(PvInspector, MultiColumnModeGivesEachObjectItsColumn)
{
    // The widths are 10, 11 and 12, so each column shows which object it reads.
    TSampleShape objects[3];
    for (int i = 0; i < 3; ++i)
        objects[i].SetWidth(10 + i);
    TPvInspector inspector;
    // doMultiColValues is set before SetObjects, and ValueColumnCount is then expected to equal
    // the object count, 3.
    TPvDisplayOptions options = inspector.DisplayOptions();
    options += doMultiColValues;
    inspector.SetDisplayOptions(options);
    inspector.SetObjects({&objects[0], &objects[1], &objects[2]});
    EXPECT_EQ(inspector.ValueColumnCount(), 3);
    TPvItemProp *width = inspector.FindItem(u"Width"_s);
    EXPECT_EQ(width->Values(), (QStringList{u"10"_s, u"11"_s, u"12"_s}));
    EXPECT_EQ(width->DisplayValue(1), u"11"_s);
    // The column argument chooses the object: column 1 writes only objects[1], and its neighbours
    // keep 10 and 12.
    EXPECT_TRUE(inspector.CommitValue(width, 1, u"99"_s));
    EXPECT_EQ(objects[0].Width(), 10);
    EXPECT_EQ(objects[1].Width(), 99);
    EXPECT_EQ(objects[2].Width(), 12);
}

TEST(PvInspector, StatusFontsShowThroughTheFontView)
{
    TFont base;
    // Both delta fonts report `base` as their base font. The lambdas capture it by reference, and
    // it is declared first, so it outlives them.
    TKvCustomDeltaFont fonts[2];
    for (TKvCustomDeltaFont &font : fonts)
        font.OnGetBaseFont = [&base](TObject *, const TFont *&baseFont) { baseFont = &base; };
    fonts[1].SetColor(clRed);
    TPvInspector inspector;
    TPvDisplayOptions options = inspector.DisplayOptions();
    options += doMultiColValues;
    inspector.SetDisplayOptions(options);
    inspector.SetObjects({&fonts[0], &fonts[1]});
    // fonts[0] is untouched and reports clWindowText, while fonts[1] reports the red set above.
    EXPECT_EQ(inspector.FindItem(u"Color"_s)->Values(), (QStringList{u"clWindowText"_s, u"clRed"_s}));
    // A colour that differs from a default font's is a changed value.
    EXPECT_FALSE(inspector.FindItem(u"Color"_s)->IsValueChanged(0));
    EXPECT_TRUE(inspector.FindItem(u"Color"_s)->IsValueChanged(1));
    // Committing bold in column 0 writes only fonts[0] and also sets its dfBold delta flag;
    // fonts[1] keeps an empty style.
    EXPECT_TRUE(inspector.CommitValue(inspector.FindItem(u"Style.fsBold"_s), 0, u"True"_s));
    EXPECT_EQ(fonts[0].Style(), TFontStyles(fsBold));
    EXPECT_TRUE(fonts[0].DeltaFlags().testFlag(TKvCustomDeltaFont::dfBold));
    EXPECT_EQ(fonts[1].Style(), TFontStyles());
}

TEST(PvInspector, ValuesThatDifferFromTheRegisteredDefaultAreMarked)
{
    // Width 11 differs from the 10 a fresh TSampleShape holds, so it is flagged. Kind still holds
    // its default, skSquare, so it is not.
    TPvInspector::RegisterDefaults<TSampleShape>();
    TSampleShape shape;
    shape.SetWidth(11);
    TPvInspector inspector;
    inspector.AddObject(&shape);
    EXPECT_TRUE(inspector.FindItem(u"Width"_s)->IsValueChanged(0));
    EXPECT_FALSE(inspector.FindItem(u"Kind"_s)->IsValueChanged(0));
    // Only ordinal kinds are compared.
    shape.SetCaption(u"x"_s);
    // The shape was changed directly, so the entries are read again before the check.
    inspector.RefreshValues();
    EXPECT_FALSE(inspector.FindItem(u"Caption"_s)->IsValueChanged(0));
    // Switching the changed-value font off makes IsValueChanged false even for the differing
    // Width.
    inspector.SetShowValueChangedFont(false);
    EXPECT_FALSE(inspector.FindItem(u"Width"_s)->IsValueChanged(0));
}

TEST(PvInspector, RescanKeepsTheCurrentRow)
{
    TSampleShape shape;
    TPvInspector inspector;
    inspector.AddObject(&shape);
    // The current row is a nested entry, so the rescan has to find it again by path inside a
    // rebuilt branch.
    inspector.SetCurrentItem(inspector.FindItem(u"Font.Color"_s), 0);
    shape.Font()->SetColor(clRed);
    inspector.Rescan();
    ASSERT_NE(inspector.CurrentItem(), nullptr);
    // The rescan keeps the same path current, reads its new value and leaves the Font branch
    // expanded so the row stays visible.
    EXPECT_EQ(inspector.CurrentItem()->FullName(), u"Font.Color"_s);
    EXPECT_EQ(inspector.CurrentItem()->Value(), u"clRed"_s);
    EXPECT_TRUE(inspector.FindItem(u"Font"_s)->Expanded());
}

TEST(PvInspector, ScanEventsFrameTheReading)
{
    TSampleShape shape;
    TPvInspector inspector;
    QStringList events;
    // A null item stands for the whole reading; the Font item frames the reading of its own
    // branch.
    inspector.OnBeforeScan = [&](TPvInspector *, TPvItemProp *item, bool &) {
        events << u"before "_s + (item ? item->Name() : u"-"_s);
    };
    inspector.OnAfterScan = [&](TPvInspector *sender, TPvItemProp *item) {
        events << u"after "_s + (item ? item->Name() : u"-"_s);
        // The owner's own entries join at the end of a reading.
        if (!item)
            sender->AddItem(u"ToDos"_s, u"2"_s);
    };
    inspector.AddObject(&shape);
    // The events nest: the outer reading opens first and closes last, and Font's branch sits
    // inside it.
    EXPECT_EQ(events, (QStringList{u"before -"_s, u"before Font"_s, u"after Font"_s, u"after -"_s}));
    EXPECT_NE(inspector.FindItem(u"ToDos"_s), nullptr);

    // Refused, the entries stay as they are.
    inspector.OnBeforeScan = [](TPvInspector *, TPvItemProp *item, bool &result) {
        result = item != nullptr;
    };
    inspector.OnAfterScan = nullptr;
    shape.SetWidth(50);
    inspector.Rescan();
    EXPECT_EQ(inspector.FindItem(u"Width"_s)->Value(), u"10"_s);
    EXPECT_NE(inspector.FindItem(u"ToDos"_s), nullptr);
}

TEST(PvInspector, DestroyedObjectIsDroppedAndNeverWritten)
{
    TRecordingView view;
    TPvInspector inspector;
    inspector.SetView(&view);
    auto first = std::make_unique<TQMTopic>();
    TQMTopic second;
    first->SetTitle(u"A"_s);
    second.SetTitle(u"B"_s);
    inspector.SetObjects({first.get(), &second});

    // Destroying the topic removes it from Objects right away and asks the view for one rescan.
    // The inspector does not rescan by itself.
    first.reset();
    EXPECT_EQ(inspector.Objects(), std::vector<TObject *>{&second});
    EXPECT_EQ(view.Rescans, 1);
    // Until the rescan runs, a commit reaches only the object that is left.
    EXPECT_TRUE(inspector.CommitValue(inspector.FindItem(u"Title"_s), 0, u"C"_s));
    EXPECT_EQ(second.Title(), u"C"_s);
    inspector.Rescan();
    // After the rescan the entry holds one value per remaining object, here just "C".
    EXPECT_EQ(Entry(inspector, u"Title"_s)->ObjectValues(), QStringList{u"C"_s});

    // The font a view stands for may go too; the view then reads a default.
    {
        TPvInspector fonts;
        auto font = std::make_unique<TFont>();
        font->SetColor(clRed);
        fonts.AddObject(font.get());
        font.reset();
        EXPECT_TRUE(fonts.Objects().empty());
        // No objects remain, so this refresh must run without reading the destroyed font; the test
        // passes if it returns.
        fonts.RefreshValues();
    }
}

TEST(PvPresets, LaterMatchingPresetsOverrideEarlierOnes)
{
    TQMTopic topic;
    TPvInspector inspector;
    // "status" is lower case but matches the Status property, so name matching ignores case.
    TPvPropertyPreset *byName = inspector.Presets()->Add(u"Status by name"_s);
    byName->MatchTypes = {mtPropertyName};
    byName->PropNames = {u"status"_s};
    byName->Actions = {pftEditStyle, pftAlias};
    byName->EditStyle = esEllipsis;
    byName->Alias = u"Topic status"_s;
    // This preset matches every string property. SetPickList is expected to switch its EditStyle
    // to esPickList, which overrides byName's esEllipsis, while byName's alias stays because
    // byType acts only on the edit style.
    TPvPropertyPreset *byType = inspector.Presets()->Add(u"Strings as lists"_s);
    byType->MatchTypes = {mtPropertyType};
    byType->TypeKinds = {tkUString};
    byType->Actions = {pftEditStyle};
    byType->SetPickList({u"Draft"_s, u"Done"_s});
    // Inclusive = false turns the type match around: every property that is not an integer gets
    // the hint, and TopicID is expected to get none.
    TPvPropertyPreset *inverted = inspector.Presets()->Add(u"Everything but numbers is hinted"_s);
    inverted->MatchTypes = {mtPropertyType};
    inverted->TypeKinds = {tkInteger};
    inverted->Inclusive = false;
    inverted->Actions = {pftHint};
    inverted->Hint = u"not a number"_s;
    inspector.AddObject(&topic);

    TPvItemProp *status = inspector.FindItem(u"Status"_s);
    EXPECT_EQ(byType->EditStyle, esPickList);
    EXPECT_EQ(status->EditStyle(), esPickList);
    EXPECT_EQ(status->Caption(), u"Topic status"_s);
    EXPECT_EQ(inspector.PickListOf(status), (QStringList{u"Draft"_s, u"Done"_s}));
    EXPECT_EQ(status->Hint(), u"not a number"_s);
    EXPECT_EQ(inspector.FindItem(u"TopicID"_s)->Hint(), QString());
    EXPECT_EQ(inspector.FindItem(u"Title"_s)->EditStyle(), esPickList);

    // A handler may overrule the match, and inactive presets do nothing.
    inspector.OnMatchPreset = [&](TPvInspector *, TPvPropertyPreset *preset, TPvItemProp *item,
                                  bool &result) {
        if (preset == byType && item->Name() == u"Title"_s)
            result = false;
    };
    // With byName inactive, its alias no longer applies, and Status shows its own name again.
    byName->Active = false;
    inspector.Rescan();
    EXPECT_EQ(inspector.FindItem(u"Title"_s)->EditStyle(), esSimple);
    EXPECT_EQ(inspector.FindItem(u"Status"_s)->Caption(), u"Status"_s);
}

TEST(PvPresets, ObjectTypesMatchByAncestryAndParentTests)
{
    TSampleShape shape;
    TPvInspector inspector;
    // A class preset with TypeNames TPersistent is expected to match Font, whose TFont value is
    // published, but not Lines.
    TPvPropertyPreset *fonts = inspector.Presets()->Add(u"Fonts"_s);
    fonts->MatchTypes = {mtPropertyType};
    fonts->TypeKinds = {tkClass};
    fonts->TypeNames = {u"TPersistent"_s};
    fonts->Actions = {pftHint};
    fonts->Hint = u"an object"_s;
    // The parent name is matched without regard to case, so every entry inside the Font branch
    // becomes read-only while top-level Width stays editable.
    TPvPropertyPreset *inside = inspector.Presets()->Add(u"Inside the font"_s);
    inside->MatchTypes = {mtParentPropertyName};
    inside->ParentPropNames = {u"font"_s};
    inside->Actions = {pftReadOnly};
    inspector.AddObject(&shape);
    EXPECT_EQ(inspector.FindItem(u"Font"_s)->Hint(), u"an object"_s);
    EXPECT_EQ(inspector.FindItem(u"Lines"_s)->Hint(), QString());
    EXPECT_TRUE(inspector.FindItem(u"Font.Size"_s)->ReadOnly());
    EXPECT_FALSE(inspector.FindItem(u"Width"_s)->ReadOnly());
}

TEST(PvItemList, CategoriesKeepTheOwnersOrderAndAppendNewOnes)
{
    // A and B exist as categories before arranging begins, and B is expanded. The handler sends
    // "first" to a new category C and "second" to the existing B, and "third" gets none.
    TPvItemList list;
    TPvItemProp *a = list.AddItem(u"A"_s);
    a->SetCategory(true);
    TPvItemProp *b = list.AddItem(u"B"_s);
    b->SetCategory(true);
    b->SetExpanded(true);
    list.OnCategorize = [](TPvItemList *, TPvItemProp *, const QString &propName, QString &category) {
        if (propName == u"first"_s)
            category = u"C"_s;
        else if (propName == u"second"_s)
            category = u"B"_s;
    };
    list.SetArrangeByCategory(true);
    list.AddItem(u"first"_s);
    list.AddItem(u"second"_s);
    list.AddItem(u"third"_s);
    // Categories that already exist keep their order, even A with no entries. C and the fallback
    // Miscellaneous are added after them in the order they are first needed.
    EXPECT_EQ(Captions(list.Rows()),
              (QStringList{u"A"_s, u"B"_s, u"second"_s, u"C"_s, u"first"_s, u"Miscellaneous"_s, u"third"_s}));
    // The category heading is not part of an entry's path.
    EXPECT_EQ(list.FindItem(u"third"_s)->FullName(), u"third"_s);

    list.SetArrangeByCategory(false);
    // Turning arranging off removes the headings. The entries keep the order the categories gave
    // them (second, first, third), not the order they were added.
    EXPECT_EQ(Captions(list.Rows()), (QStringList{u"second"_s, u"first"_s, u"third"_s}));
    // RemoveCategory refuses an item that is not a category and throws this message.
    EXPECT_EQ(ErrorOf([&] { list.Items()->RemoveCategory(list.FindItem(u"first"_s)); }),
              u"Cannot delete item, not a category"_s);
}

TEST(PvItemList, InspectorCategoriesComeFromTheNameListAndTheHandler)
{
    TQMTopic topic;
    TPvInspector inspector;
    // Each "Property=Category" pair assigns a category. The handler adds Status, which the name
    // list does not mention.
    inspector.Items()->SetCategories({u"Title=Text"_s, u"Keywords=Search"_s});
    inspector.OnCategorize = [](TPvItemList *, TPvItemProp *, const QString &propName, QString &category) {
        if (propName == u"Status"_s)
            category = u"Workflow"_s;
    };
    inspector.SetArrangeByCategory(true);
    inspector.AddObject(&topic);
    QStringList headings;
    for (int i = 0; i < inspector.Items()->Count(); ++i)
        headings << inspector.Items()->Items(i)->Name();
    // Headings appear in the order they were first needed while the topic's properties were read,
    // so Text comes last even though it is listed first.
    EXPECT_EQ(headings, (QStringList{u"Miscellaneous"_s, u"Search"_s, u"Workflow"_s, u"Text"_s}));
    EXPECT_EQ(inspector.FindItem(u"Status"_s)->Parent()->Name(), u"Workflow"_s);
    EXPECT_EQ(inspector.FindItem(u"Title"_s)->Parent()->Name(), u"Text"_s);
}

TEST(PvItemList, EntriesAnswerByNameValueAndPath)
{
    TPvItemList list;
    // With propUnique, names clash regardless of case, which is why "PARENT" is refused. FindItem
    // likewise resolves "parent.child" regardless of case.
    list.SetPropertyOptions({propUnique});
    TPvItemProp *parent = list.AddItem(u"Parent"_s);
    TPvItemProp *child = list.AddItem(u"Child"_s, u"  x  "_s, parent);
    EXPECT_EQ(list.FindItem(u"parent.child"_s), child);
    // The spaces around "  x  " are trimmed from the single value.
    EXPECT_EQ(child->Value(), u"x"_s);
    EXPECT_EQ(list.FindItem(u"Parent.None"_s), nullptr);
    // ItemByName is the throwing form of FindItem and names the path in its message.
    EXPECT_EQ(ErrorOf([&] { list.ItemByName(u"Parent.None"_s); }), u"Property not found: Parent.None"_s);
    EXPECT_EQ(ErrorOf([&] { list.AddItem(u"PARENT"_s); }), u"Property name is not unique: PARENT"_s);

    TPvDisplayOptions options = list.DisplayOptions();
    options += doMultiColValues;
    list.SetDisplayOptions(options);
    list.SetValueColumnCount(3);
    // In multi-column mode the text is split on ';' into the three columns, each keeping its inner
    // spaces. Value joins them again trimmed, and the trailing empty piece is dropped.
    child->SetValue(u" a ;b;c;"_s);
    EXPECT_EQ(child->Values(), (QStringList{u" a "_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(child->Value(), u"a;b;c"_s);
    // Making column 1 current turns Value into that column's "b" and expands the parent so the
    // child is visible.
    list.SetCurrentItem(child, 1);
    EXPECT_EQ(child->Value(), u"b"_s);
    EXPECT_TRUE(parent->Expanded());
}

TEST(PvItemList, PickListsJoinTheEntrysListAndOneHandler)
{
    TPvItemList list;
    TPvItemProp *item = list.AddItem(u"Status"_s);
    item->SetPickList({u"Open"_s});
    list.OnGetPickList = [](TPvItemList *, const QString &propName, QStringList &values) {
        values << propName + u" from grid"_s;
    };
    // The entry's own list comes first, and the list-wide handler appends to it.
    EXPECT_EQ(list.PickListOf(item), (QStringList{u"Open"_s, u"Status from grid"_s}));
    // Once the entry has its own handler, the result is whatever that handler leaves; it clears
    // the list it is given, so only "Own" remains.
    item->OnGetPickList = [](TPvItemList *, const QString &, QStringList &values) {
        values.clear();
        values << u"Own"_s;
    };
    EXPECT_EQ(list.PickListOf(item), QStringList{u"Own"_s});
}

TEST(PvItemList, UpdateBracketsResetTheViewOnce)
{
    TRecordingView view;
    TPvItemList list;
    list.SetView(&view);
    // Twenty AddItem calls inside one update bracket must reach the view as one reset, not twenty.
    list.BeginUpdate();
    for (int i = 0; i < 20; ++i)
        list.AddItem(QString::number(i));
    list.EndUpdate();
    EXPECT_EQ(view.Resets, 1);
    list.SetView(nullptr);
}

} // namespace
