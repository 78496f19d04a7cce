#pragma once

// The inspector's view of a font: the attributes a user edits, published
// with the types a user knows them by (a colour is a TColor shown as
// "clRed", a name a TFontName picked from the installed fonts). It reads and
// writes through the font it stands for, so a delta font recomputes which
// attributes differ from its base on every change. Without a font of its
// own it stands for a default font, which is what the inspector compares
// values against to show them as changed.

#include "foundation/Font.h"
#include "foundation/Persistent.h"

#include <memory>

class TPvFont : public TPersistent, private TObjectWatcher
{
    Q_GADGET
    Q_CLASSINFO("TypeName.Color", "TColor")
    Q_CLASSINFO("TypeName.Name", "TFontName")
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TFont::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(TFont::TFontStyles Style READ Style WRITE SetStyle)

public:
    QM_METAOBJECT

    // A view of the font (which must outlive the view, or be destroyed
    // while watched: the view then stands for nothing and reads defaults).
    explicit TPvFont(TFont *font);
    // A view of a default font of its own.
    TPvFont();
    ~TPvFont() override;

    // The font written through; null once that font went away.
    TFont *Font() const { return m_font; }

    int Charset() const;
    void SetCharset(int value);
    int Color() const;
    void SetColor(int value);
    int Height() const;
    void SetHeight(int value);
    QString Name() const;
    void SetName(const QString &value);
    TFont::TFontPitch Pitch() const;
    void SetPitch(TFont::TFontPitch value);
    int Size() const;
    void SetSize(int value);
    TFont::TFontStyles Style() const;
    void SetStyle(TFont::TFontStyles value);

    // From a font or another view: every attribute into the font.
    void Assign(const TPersistent *source) override;

private:
    void ObjectDestroyed(TObject *object) override;
    const TFont &Read() const;

    std::unique_ptr<TFont> m_own;
    TFont *m_font;
};
