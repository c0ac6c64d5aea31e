#pragma once
// The launcher's XML string tables, read for a culture. A package may offer a language the
// launcher has no table for (Romanian, say): then the table of the first culture of that
// culture's fallback list that has one is read, in the end an English one, so the run goes on
// with readable texts instead of failing.
#include <jvtlib/localization/XmlStringResourcesLoader.h>

#include <string>

class FallbackStringResourceLoader : public jvtlib::XmlAppStringResourceLoader
{
public:
    // A culture without a language id reads the table Windows chooses, as the base does.
    void Load(jvtlib::StringTable* table, const std::wstring& culture) override;
};
