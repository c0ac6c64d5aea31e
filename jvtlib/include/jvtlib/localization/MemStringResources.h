#pragma once
// The in-memory string table: owns the texts of the loaded culture and shares its loaders.
#include <jvtlib/localization/IStringResources.h>

#include <boost/throw_exception.hpp>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace jvtlib
{

class MemStringResources : public IStringResources
{
public:
    MemStringResources() = default;

    void AddLoader(StringResourceLoaderPtr loader) override
    {
        if (loader)
            m_loaders.push_back(std::move(loader));
    }

    void ClearLoaders() override { m_loaders.clear(); }

    std::vector<StringResourceLoaderPtr> GetLoaders() const override { return m_loaders; }

    CultureSet GetAllCultures() const override
    {
        if (m_loaders.empty())
            BOOST_THROW_EXCEPTION(std::runtime_error("Cannot get available cultures: No resource loader defined"));
        CultureSet cultures;
        for (const StringResourceLoaderPtr& loader : m_loaders)
        {
            if (!loader)
                continue;
            const CultureSet loaderCultures = loader->GetAllCultures();
            cultures.insert(loaderCultures.begin(), loaderCultures.end());
        }
        return cultures;
    }

    void Load(const std::wstring& culture) override
    {
        // An empty table is loaded again even for the same culture: the last load may have
        // found nothing, or Clear was called.
        if (!m_table.empty() && culture == m_culture)
            return;
        if (m_loaders.empty())
            BOOST_THROW_EXCEPTION(std::runtime_error("Cannot load string resources: No resource loader defined"));

        // Loaders fill a fresh table; the current one is replaced only when all of them succeed.
        StringTable table;
        std::wstring loadedCulture = culture;
        for (const StringResourceLoaderPtr& loader : m_loaders)
        {
            if (loader)
                loader->Load(&table, culture);
        }
        m_table.swap(table);
        m_culture.swap(loadedCulture);
    }

    void Clear() override { m_table.clear(); }

    std::wstring GetCulture() const override { return m_culture; }

    std::wstring GetString(const std::wstring& key) const override
    {
        const auto entry = m_table.find(key);
        return entry != m_table.end() ? entry->second : std::wstring();
    }

    void SetString(const std::wstring& key, const std::wstring& text) override { m_table[key] = text; }

    StringTable GetAllStrings() const override { return m_table; }

private:
    std::vector<StringResourceLoaderPtr> m_loaders;
    StringTable m_table;
    std::wstring m_culture;
};

} // namespace jvtlib
