#pragma once

// The link kinds the link editor offers, in the order it shows them, with
// the fields each one uses; and the link the editor's values make. The
// editor's window only shows these fields and hands their contents here.

#include "quillmarkdoc/QMLinkMarkup.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class TRichTextBuffer;

// Which field names the target.
enum class TLinkTopicField {
    TopicList,   // a topic of this project, chosen or typed
    TopicNumber, // a topic number of another project
    TopicText,   // free text
};

struct TLinkKind
{
    QString Caption;     // the radio item
    QString DisplayName; // what the labels are made of
    TLinkType Type;
    TLinkTopicField TopicField;
    QString TopicLabel;
    bool UsesFile;
    bool UsesMember;
    QString MemberLabel; // empty when the kind has no member
    bool UsesWindow;

    QString FileLabel() const { return DisplayName + u':'; }
};

inline constexpr int LinkKindCount = 11;

const std::array<TLinkKind, LinkKindCount> &LinkKinds();
// The kind that produces the type; a type the editor does not offer is
// never asked for.
int LinkKindIndex(TLinkType type);

// What the link editor's fields hold.
struct TLinkEditorValues
{
    TLinkType Type = ltNormal;
    TLinkedTextStyle Style = ltsGreenUnderline;
    bool Popup = false;
    QString TopicBox;  // the topic list's text: "Title (n)" or a number
    int TopicID = 0;   // the topic number of another project
    QString TopicText; // every other kind's target
    QString Member;
    QString FileName;
    QString WindowLine; // a window definition line; its name is before "="
};

// The topic number the topic list's text names: a number on its own, or an
// entry's text, which ends in the number in parentheses. Nothing else.
std::optional<int32_t> TopicNumberOfEntry(const QString &text);

// The values the link is made of, each read as the kind asks.
QString LinkTarget(const TLinkEditorValues &values);
QString LinkWindowName(const TLinkEditorValues &values);
QString LinkMember(const TLinkEditorValues &values);

// Whether the values make a link: the target the kind needs is there (a
// topic of this project as a number or an entry), a help file is named
// where the kind needs one, and no value holds a brace, which would end
// the markup early. OK stays disabled while this is false.
bool CanMakeLink(const TLinkEditorValues &values);

// Turns the buffer's selection into the link; returns the markup.
QString MakeEditorLink(TRichTextBuffer &buffer, const TLinkEditorValues &values, bool useDelphiLinks);
