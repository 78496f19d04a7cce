/*
 * Holds the preset records and the list that owns them, in the order they were added. Setters copy
 * fonts into storage the preset owns, so a caller's font can go away after the call.
 */
#include "inspector/PvPresets.h"

TPvPropertyPreset::TPvPropertyPreset(const QString &name)
    : Name(name)
{}

TPvPropertyPreset::~TPvPropertyPreset() = default;

void TPvPropertyPreset::SetFont(const TFont *value)
{
    // Null clears the preset's font, which then reads as unset.
    if (!value) {
        m_font.reset();
        return;
    }
    if (!m_font)
        m_font = std::make_unique<TFont>();
    m_font->Assign(value);
}

void TPvPropertyPreset::SetValueFont(const TFont *value)
{
    if (!value) {
        m_valueFont.reset();
        return;
    }
    if (!m_valueFont)
        m_valueFont = std::make_unique<TFont>();
    m_valueFont->Assign(value);
}

void TPvPropertyPreset::SetPickList(const QStringList &value)
{
    m_pickList = value;
    // Only a simple style is promoted. An ellipsis or other style set earlier stays.
    if (EditStyle == esSimple && !value.isEmpty())
        EditStyle = esPickList;
}

void TPvPropertyPreset::Applied(TPvInspector *, TPvItemProp *) {}

TPvPropertyPresets::TPvPropertyPresets() = default;
TPvPropertyPresets::~TPvPropertyPresets() = default;

TPvPropertyPreset *TPvPropertyPresets::Add(std::unique_ptr<TPvPropertyPreset> preset)
{
    m_presets.push_back(std::move(preset));
    return m_presets.back().get();
}

TPvPropertyPreset *TPvPropertyPresets::Add(const QString &name)
{
    return Add(std::make_unique<TPvPropertyPreset>(name));
}

// A linear scan, so among duplicate names the earliest one wins.
TPvPropertyPreset *TPvPropertyPresets::Find(const QString &name) const
{
    for (const auto &preset : m_presets) {
        if (preset->Name.compare(name, Qt::CaseInsensitive) == 0)
            return preset.get();
    }
    return nullptr;
}

void TPvPropertyPresets::Delete(int index)
{
    m_presets.erase(m_presets.begin() + index);
}

void TPvPropertyPresets::Clear()
{
    m_presets.clear();
}
