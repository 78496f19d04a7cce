/*
 * Declares TSampleShape, a TPersistent that publishes one Qt property for each kind of value the
 * inspector tests need: a bool, a string, a colour int named by class info, a read-only int, an
 * owned font object, an enumeration, a string list, a double and a font-style set. Every Set*
 * method except SetCountForTest goes through Store. Store counts in Writes only the calls that
 * changed a field, so tests can check that a refused or failed commit wrote nothing.
 */
#pragma once

// A small published class with one property of every kind the inspector
// treats differently, for the inspector suites.

#include "foundation/Font.h"
#include "foundation/Persistent.h"

#include <QString>
#include <QStringList>

#include <memory>

class TSampleShape : public TPersistent
{
    Q_GADGET
    Q_CLASSINFO("TypeName.Color", "TColor")
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(TFont *Font READ Font)
    Q_PROPERTY(TSampleShape::TShapeKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(TFont::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    QM_METAOBJECT

    enum TShapeKind { skSquare, skCircle, skArrow };
    Q_ENUM(TShapeKind)

    TSampleShape()
        : m_font(std::make_unique<TFont>())
    {}

    bool Active() const { return m_active; }
    void SetActive(bool value) { Store(m_active, value); }
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &value) { Store(m_caption, value); }
    int Color() const { return m_color; }
    void SetColor(int value) { Store(m_color, value); }
    int Count() const { return m_count; }
    // Writes the field directly, so it neither counts in Writes nor skips equal values.
    void SetCountForTest(int value) { m_count = value; }
    TFont *Font() const { return m_font.get(); }
    TShapeKind Kind() const { return m_kind; }
    void SetKind(TShapeKind value) { Store(m_kind, value); }
    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &value) { Store(m_lines, value); }
    double Ratio() const { return m_ratio; }
    void SetRatio(double value) { Store(m_ratio, value); }
    TFont::TFontStyles Style() const { return m_style; }
    void SetStyle(TFont::TFontStyles value) { Store(m_style, value); }
    int Width() const { return m_width; }
    void SetWidth(int value) { Store(m_width, value); }

    // How many setter calls changed a value.
    int Writes = 0;

private:
    // Compares first, and an equal value is neither assigned nor counted. For example,
    // SetWidth(10) on a fresh shape leaves Writes at 0, while SetWidth(11) makes it 1.
    template<class T> void Store(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        ++Writes;
    }

    bool m_active = false;
    QString m_caption;
    int m_color = 0;
    // These defaults (Count 3, Ratio 1.5, Width 10, Kind skSquare) are the values the inspector
    // suites expect to read from an untouched shape.
    int m_count = 3;
    std::unique_ptr<TFont> m_font;
    TShapeKind m_kind = skSquare;
    QStringList m_lines;
    double m_ratio = 1.5;
    TFont::TFontStyles m_style;
    int m_width = 10;
};
