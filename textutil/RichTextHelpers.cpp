#include "textutil/RichTextHelpers.h"

#include "foundation/StringList.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <memory>
#include <vector>

void CopyFormattedSelection(const TRichTextBuffer &source, TRichTextBuffer &target)
{
    target.SetSelRtf(QByteArrayView(source.SelRtf()));
}

namespace {

// Makes the buffer writable for the work and gives it back as it was, also
// when the work fails.
class TWritable
{
public:
    explicit TWritable(TRichTextBuffer &buffer)
        : m_buffer(buffer)
        , m_readOnly(buffer.ReadOnly())
    {
        m_buffer.SetReadOnly(false);
    }
    ~TWritable() { m_buffer.SetReadOnly(m_readOnly); }
    TWritable(const TWritable &) = delete;
    TWritable &operator=(const TWritable &) = delete;

private:
    TRichTextBuffer &m_buffer;
    bool m_readOnly;
};

// Where the section of the buffer's text starts: at or after the marker, or
// at the fallback without one; -1 when the marker is not in the text.
int SectionStart(const TRichTextBuffer &buffer, const QString &marker, bool includeMarker, int fallback)
{
    if (marker.isEmpty())
        return fallback;
    const int at = buffer.Find(marker, 0, -1, TFindOption::WholeWord);
    if (at < 0)
        return -1;
    return includeMarker ? at : at + int(marker.size());
}

} // namespace

bool MergeSectionText(TRichTextBuffer &buffer, TStringList &targetText, const TStringList &sourceText,
                      bool includeSourceMarker, bool includeTargetMarker, const QString &sourceMarker,
                      const QString &targetMarker)
{
    const TWritable writable(buffer);

    CopyRichText(sourceText, buffer);
    const int start = SectionStart(buffer, sourceMarker, includeSourceMarker, 0);
    if (start < 0)
        return false;
    buffer.SetSelection(start, buffer.Length() - start);
    const QByteArray part = buffer.SelRtf();

    CopyRichText(targetText, buffer);
    const int insertAt = SectionStart(buffer, targetMarker, includeTargetMarker, buffer.Length());
    if (insertAt < 0)
        return false;
    buffer.SetSelection(insertAt, buffer.Length() - insertAt);
    buffer.SetSelRtf(QByteArrayView(part));
    CopyRichText(buffer, targetText);
    return true;
}

void SortLines(TRichTextBuffer &buffer, int first, int count, TRichTextBuffer *scratch, bool ascending)
{
    const int lineCount = buffer.LineCount();
    first = std::max(first, 0);
    count = std::min(count, lineCount - first);
    if (count <= 1)
        return;

    std::unique_ptr<TRichTextBuffer> own;
    if (!scratch) {
        own = std::make_unique<TRichTextBuffer>();
        scratch = own.get();
    }
    scratch->Clear();

    struct TLine
    {
        QString text;
        int line;
    };
    std::vector<TLine> lines;
    lines.reserve(size_t(count));
    for (int line = first; line < first + count; ++line)
        lines.push_back({buffer.Line(line), line});
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(lines.begin(), lines.end(), [&collator](const TLine &a, const TLine &b) {
        return collator.compare(a.text, b.text) < 0;
    });
    if (!ascending)
        std::reverse(lines.begin(), lines.end());

    const int lastLine = lineCount - 1;
    for (const TLine &line : lines) {
        const int start = buffer.LineStart(line.line);
        const int end = line.line < lastLine ? buffer.LineStart(line.line + 1) : buffer.Length();
        buffer.SetSelection(start, end - start);
        scratch->SetSelection(scratch->Length(), 0);
        CopyFormattedSelection(buffer, *scratch);
        if (line.line == lastLine) {
            // The document's last line has no paragraph break of its own: it
            // gets one here, and its paragraph format with it.
            const TParaAttributes paragraph = buffer.ParaAttributes();
            scratch->SetSelText(QStringLiteral("\r"));
            scratch->SetSelection(scratch->LineStart(scratch->LineCount() - 2), 0);
            scratch->SetParaAttributes(paragraph, TParaAttribute::All);
        }
    }

    // Every copied line ends with its break and the scratch text with an
    // empty last paragraph, which is left out.
    scratch->SetSelection(0, scratch->Length());
    const QByteArray sorted = scratch->SelRtf();
    const int start = buffer.LineStart(first);
    const bool toTheEnd = first + count > lastLine;
    const int end = toTheEnd ? buffer.Length() : buffer.LineStart(first + count);
    buffer.SetSelection(start, end - start);
    buffer.SetSelRtf(QByteArrayView(sorted));
    if (toTheEnd) {
        // The lines replaced the end of the text, so the break of the line
        // that now comes last is one too many.
        buffer.SetSelection(buffer.Length() - 1, 1);
        buffer.SetSelText(QString());
    }
}
