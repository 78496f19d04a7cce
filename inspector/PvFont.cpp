/*
 * Each getter reads through Read(), which falls back to a shared default font once the watched
 * font is gone, and each setter writes only while a font remains. A view given a font registers as
 * its watcher so ObjectDestroyed can clear the pointer; a view owning its font never watches it.
 */
#include "inspector/PvFont.h"

namespace {

const TFont &DefaultFont()
{
    // Built on first use and shared by every view without a font, so Read can return a reference.
    static const TFont font;
    return font;
}

} // namespace

TPvFont::TPvFont(TFont *font)
    : m_font(font)
{
    if (m_font)
        m_font->AddWatcher(this);
}

TPvFont::TPvFont()
    : m_own(std::make_unique<TFont>())
    , m_font(m_own.get())
{}

TPvFont::~TPvFont()
{
    // Only a font passed in was watched, so an owned font, or one already destroyed, is not
    // unregistered.
    if (m_font && m_font != m_own.get())
        m_font->RemoveWatcher(this);
}

void TPvFont::ObjectDestroyed(TObject *object)
{
    if (object == m_font)
        m_font = nullptr;
}

const TFont &TPvFont::Read() const
{
    return m_font ? *m_font : DefaultFont();
}

int TPvFont::Charset() const
{
    return Read().Charset();
}

void TPvFont::SetCharset(int value)
{
    if (m_font)
        m_font->SetCharset(static_cast<TFontCharset>(value));
}

int TPvFont::Color() const
{
    return Read().Color();
}

void TPvFont::SetColor(int value)
{
    if (m_font)
        m_font->SetColor(value);
}

int TPvFont::Height() const
{
    return Read().Height();
}

void TPvFont::SetHeight(int value)
{
    if (m_font)
        m_font->SetHeight(value);
}

QString TPvFont::Name() const
{
    return Read().Name();
}

void TPvFont::SetName(const QString &value)
{
    if (m_font)
        m_font->SetName(value);
}

TFont::TFontPitch TPvFont::Pitch() const
{
    return Read().Pitch();
}

void TPvFont::SetPitch(TFont::TFontPitch value)
{
    if (m_font)
        m_font->SetPitch(value);
}

int TPvFont::Size() const
{
    return Read().Size();
}

void TPvFont::SetSize(int value)
{
    if (m_font)
        m_font->SetSize(value);
}

TFont::TFontStyles TPvFont::Style() const
{
    return Read().Style();
}

void TPvFont::SetStyle(TFont::TFontStyles value)
{
    if (m_font)
        m_font->SetStyle(value);
}

void TPvFont::Assign(const TPersistent *source)
{
    // Another view's current values are copied, defaults included when its font is gone; with no
    // font here the copy is dropped.
    if (const auto *view = dynamic_cast<const TPvFont *>(source)) {
        if (m_font)
            m_font->Assign(&view->Read());
        return;
    }
    if (m_font && dynamic_cast<const TFont *>(source)) {
        m_font->Assign(source);
        return;
    }
    TPersistent::Assign(source);
}
