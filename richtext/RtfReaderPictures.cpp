/*
 * Reads \pict groups. PictureWord stores the picture's kind, goal size and scale in m_picture, and
 * PictureDigit packs the group's hex digits into bytes. When the group ends, FinishPicture decodes
 * PNG or JPEG data into an image resource and inserts an image object that also carries the
 * group's raw bytes. Any other picture, or data that does not decode, is kept as a raw object
 * instead.
 */
#include "richtext/RtfParser.h"

#include "richtext/RichTextStrings.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace RtfRead {

template<class TSource> void TParser<TSource>::FinishPicture(const TFrame &frame, qsizetype end)
{
    const TFrame &parent = Top();
    // A picture in a destination that is not text inserts nothing.
    if (!IsTextDest(parent.dest))
        return;
    // Kind 0 means neither \pngblip nor \jpegblip came, so the group goes straight to the raw keep
    // below.
    if (m_picture.kind != 0) {
        QImage image;
        image.loadFromData(m_picture.data, m_picture.kind == 1 ? "PNG" : "JPEG");
        if (!image.isNull()) {
            const QByteArray raw = RawGroup(frame.start, end);
            // The resource name comes from the MD5 hash of the group's bytes, so identical
            // pictures share one resource and the name is plain hex.
            const QString name =
                QStringLiteral("rtfpict:") +
                QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Md5).toHex());
            QTextDocument *document = m_cursor.document();
            document->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat format;
            format.merge(FormatFor(parent.chars, parent.field));
            format.setObjectType(QTextFormat::ImageObject);
            format.setName(name);
            // A positive goal size in twips takes the place of the image's own pixel size, and the
            // scale percentages then apply. For example, a goal width of 1440 with \picscalex50
            // gives half of TwipsToPixels(1440).
            double width = m_picture.goalWidth > 0 ? TwipsToPixels(m_picture.goalWidth) : image.width();
            double height = m_picture.goalHeight > 0 ? TwipsToPixels(m_picture.goalHeight) : image.height();
            width = width * m_picture.scaleX / 100.0;
            height = height * m_picture.scaleY / 100.0;
            format.setWidth(width);
            format.setHeight(height);
            // The group's bytes go with the image, so the picture can be written back as it was
            // read.
            format.setProperty(PropRawRtf, raw);
            MarkResult(parent.field);
            InsertObject(format);
            m_picture = TPicture();
            return;
        }
        // The data did not decode: this is reported, and the group is kept raw below.
        Report(RichTextStrings::UnreadablePicture());
    }
    m_picture = TPicture();
    // Keeps the picture's bytes as a raw object, so they are not lost.
    InsertRaw(parent.chars, parent.field, frame.start, end, false);
}

template<class TSource> void TParser<TSource>::PictureWord(TWord word, int param)
{
    switch (word) {
    case wPngblip:
        m_picture.kind = 1;
        return;
    case wJpegblip:
        m_picture.kind = 2;
        return;
    case wPicwgoal:
        // Clamped to 0..0x7FFF*20 twips. A value of 0 leaves FinishPicture using the image's own
        // size.
        m_picture.goalWidth = Clamp(param, 0, 0x7FFF * 20);
        return;
    case wPichgoal:
        m_picture.goalHeight = Clamp(param, 0, 0x7FFF * 20);
        return;
    case wPicscalex:
        // Clamped to 1..1000 percent, so a scale never makes the size zero or negative.
        m_picture.scaleX = Clamp(param, 1, 1000);
        return;
    case wPicscaley:
        m_picture.scaleY = Clamp(param, 1, 1000);
        return;
    default:
        return;
    }
}

// A hex digit of the picture's data.
template<class TSource> void TParser<TSource>::PictureDigit(char16_t c)
{
    int digit = -1;
    if (c >= u'0' && c <= u'9')
        digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
        digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        digit = c - u'A' + 10;
    // Characters that are not hex digits, such as spaces and line breaks, are skipped.
    if (digit < 0)
        return;
    // A nibble of -1 means no high digit is waiting. For example, "8" then "9" appends the byte
    // 0x89. A last odd digit never becomes a byte.
    if (m_picture.nibble < 0) {
        m_picture.nibble = digit;
    } else {
        m_picture.data.append(static_cast<char>(m_picture.nibble * 16 + digit));
        m_picture.nibble = -1;
    }
}

template void TParser<TByteSource>::FinishPicture(const TFrame &, qsizetype);
template void TParser<TByteSource>::PictureWord(TWord, int);
template void TParser<TByteSource>::PictureDigit(char16_t);
template void TParser<TStringSource>::FinishPicture(const TFrame &, qsizetype);
template void TParser<TStringSource>::PictureWord(TWord, int);
template void TParser<TStringSource>::PictureDigit(char16_t);

} // namespace RtfRead
