#pragma once

// Class topics: the convention by which a help project documents a class. A
// class topic's title ends with a word such as "class"; its text has the
// headings "Properties", "Methods", "Events" and "See Also", each followed by
// a link to a sub-topic, and those sub-topics link to one topic per member,
// whose text carries the declaration in the line after a heading containing
// "declaration". This model is read out of the topics whenever a wizard
// needs it and never stored; it follows later edits only in that a topic
// that is destroyed drops out of every reference.

#include "quillmarkdoc/QMCollections.h"
#include "quillmarkdoc/QMTopics.h"

#include <QString>

#include <memory>

class TQuillmarkDoc;
class TStringList;

// Whether a title names a class topic: it ends, in any letter case, with
// "class", "object", "exception", "component" or "interface". The test is on
// the end of the whole title, not on a word, so "TFooObject" counts too.
// Every caller that asks whether a topic documents a class asks this.
bool IsClassTopicTitle(const QString &title);

class TQMClassMemberTopic : public TQMCollectionItem
{
    Q_GADGET
    Q_PROPERTY(QString Declaration READ Declaration WRITE SetDeclaration)
    Q_PROPERTY(TQMTopic *Topic READ Topic WRITE SetTopic)
    Q_PROPERTY(TQMTopic *SeeAlsoTopic READ SeeAlsoTopic WRITE SetSeeAlsoTopic)
    Q_PROPERTY(TQMTopic *ExampleTopic READ ExampleTopic WRITE SetExampleTopic)

public:
    QM_METAOBJECT

    explicit TQMClassMemberTopic(TCollection *collection = nullptr);
    ~TQMClassMemberTopic() override;

    const QString &Declaration() const { return m_declaration; }
    void SetDeclaration(const QString &value);
    TQMTopic *Topic() const { return m_topic; }
    void SetTopic(TQMTopic *value);
    TQMTopic *SeeAlsoTopic() const { return m_seeAlsoTopic; }
    void SetSeeAlsoTopic(TQMTopic *value);
    TQMTopic *ExampleTopic() const { return m_exampleTopic; }
    void SetExampleTopic(TQMTopic *value);

    // The four fields, one change notification, then the selection flag.
    void Assign(const TPersistent *source) override;
    // The declaration; without one the member topic's title; without that
    // the class name.
    QString GetDisplayName() const override;

    // The line after the first line that contains "declaration" (in any
    // letter case, anywhere in the RTF line) without its RTF control words
    // and link markups, untrimmed; empty when there is no such line or it is
    // the last one.
    static QString ExtractDeclaration(const TStringList &lines);

    void Notification(TGCollectionItem *other) override;
    void BeforeDestruction() override;

private:
    // Points a reference field at a topic without reporting a change.
    void Link(TQMTopic *&field, TQMTopic *value);
    void Store(TQMTopic *&field, TQMTopic *value);

    QString m_declaration;
    TQMTopic *m_topic = nullptr;
    TQMTopic *m_seeAlsoTopic = nullptr;
    TQMTopic *m_exampleTopic = nullptr;
};

class TQMClassMemberTopics : public TQMCollection
{
    Q_GADGET

public:
    QM_METAOBJECT

    explicit TQMClassMemberTopics(TPersistent *owner = nullptr);
    ~TQMClassMemberTopics() override;

    TQMClassMemberTopic *Add() { return static_cast<TQMClassMemberTopic *>(TCollection::Add()); }
    TQMClassMemberTopic *Items(int index) const
    {
        return static_cast<TQMClassMemberTopic *>(TCollection::Items(index));
    }
};

class TQMClassTopic : public TQMCollectionItem
{
    Q_GADGET
    Q_PROPERTY(TQMClassMemberTopics *Properties READ Properties WRITE SetProperties)
    Q_PROPERTY(TQMClassMemberTopics *Methods READ Methods WRITE SetMethods)
    Q_PROPERTY(TQMClassMemberTopics *Events READ Events WRITE SetEvents)
    Q_PROPERTY(TQMTopic *SeeAlso READ SeeAlso WRITE SetSeeAlso)
    Q_PROPERTY(TQMTopic *Topic READ Topic WRITE SetTopic)
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    QM_METAOBJECT

    // Joins the collection when one is given; wizards also keep class topics
    // of their own, outside any collection.
    explicit TQMClassTopic(TCollection *collection = nullptr);
    ~TQMClassTopic() override;

    TQMClassMemberTopics *Properties() const { return m_properties.get(); }
    TQMClassMemberTopics *Methods() const { return m_methods.get(); }
    TQMClassMemberTopics *Events() const { return m_events.get(); }
    // Setting copies the given members.
    void SetProperties(const TQMClassMemberTopics *value);
    void SetMethods(const TQMClassMemberTopics *value);
    void SetEvents(const TQMClassMemberTopics *value);
    TQMTopic *SeeAlso() const { return m_seeAlso; }
    void SetSeeAlso(TQMTopic *value);
    TQMTopic *Topic() const { return m_topic; }
    void SetTopic(TQMTopic *value);
    const QString &Name() const { return m_name; }
    void SetName(const QString &value);

    // Builds the model from a class topic of a document: its name, its
    // "See Also" topic and the members its sections list. A topic whose title
    // is not a class topic's is refused with EQMException; Topic is then set
    // and the member lists are empty. A section link whose target is not a
    // topic number raises EConvertError; a target with a window part
    // ("200>main") is read as its number.
    void ReadFromTopic(TQMTopic *topic);
    // Adds one member for every link of the list topic that names a topic of
    // its document, in text order; other links are skipped.
    void ReadMembers(TQMClassMemberTopics *members, TQMTopic *listTopic);
    // The topic that the first link after the heading leads to: the heading
    // (any letter case) must be followed by the link after nothing but blanks
    // and RTF control words. Null when there is no such link or no topic
    // with its number. Without a document the topic's own collection is used.
    static TQMTopic *FindSectionTopic(TQuillmarkDoc *document, TQMTopic *topic, const QString &heading);

    // Name, the three member lists item by item, SeeAlso and Topic, one
    // change notification, then the selection flag.
    void Assign(const TPersistent *source) override;
    // Name, or the class name while it is empty.
    QString GetDisplayName() const override;

    void Notification(TGCollectionItem *other) override;
    void BeforeDestruction() override;

private:
    void Link(TQMTopic *&field, TQMTopic *value);
    void Store(TQMTopic *&field, TQMTopic *value);

    std::unique_ptr<TQMClassMemberTopics> m_properties;
    std::unique_ptr<TQMClassMemberTopics> m_methods;
    std::unique_ptr<TQMClassMemberTopics> m_events;
    TQMTopic *m_seeAlso = nullptr;
    TQMTopic *m_topic = nullptr;
    QString m_name;
};

class TQMClassTopics : public TQMCollection
{
    Q_GADGET

public:
    QM_METAOBJECT

    explicit TQMClassTopics(TPersistent *owner = nullptr);
    ~TQMClassTopics() override;

    TQMClassTopic *Add() { return static_cast<TQMClassTopic *>(TCollection::Add()); }
    TQMClassTopic *Items(int index) const { return static_cast<TQMClassTopic *>(TCollection::Items(index)); }
};
