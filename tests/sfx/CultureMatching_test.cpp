/*
 * Checks how the culture of a run is chosen from the language sections of a configuration.
 * BuildCultureFallbackList turns the user's culture into an ordered list of candidates, and
 * CollectConfigCultures matches that list against the offered cultures. The user's culture comes
 * in through a function pointer, so a fake that reads a global and counts its calls replaces the
 * system setting. The remaining tests cover the lookup tables, the search by native name and the
 * rule for showing the language dialog.
 */
#include "CultureMatching.h"
#include "OfferedCultures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Names = std::vector<CString>;

// A configuration with one language section per offered culture, in that order.
SfxConfig ConfigOffering(const Names& cultures)
{
    // Each section gets an entry, because a section without entries would not be offered.
    CString text = L"[main]\nProductName=Product\n";
    for (const CString& culture : cultures)
        text += L"[LANG_" + culture + L"]\nProductName=" + culture + L"\n";
    SfxConfig config;
    config.Parse(text);
    return config;
}

CString g_userCulture;
// Counts the calls of the fake, to show when the user's culture is not read at all.
int g_userCultureReads = 0;

CString FakeUserDefaultCulture()
{
    ++g_userCultureReads;
    return g_userCulture;
}

// The requested culture is empty, so the choice rests on the fake user culture. The global must be
// set before the call that reads it.
std::optional<OfferedCultures> CollectForUser(const Names& offered, const CString& userCulture)
{
    g_userCulture = userCulture;
    return CollectConfigCultures(ConfigOffering(offered), CString(), &FakeUserDefaultCulture);
}

struct MatchCase
{
    const wchar_t* name;
    const wchar_t* user;
    Names offered;
    // The complete fallback list in the order it is tried, repeats included.
    Names candidates;
    const wchar_t* chosen;
};

TEST(CultureMatching, UserCultureFindsTheBestOfferedCulture)
{
    const Names english = {L"en-II", L"en-GB", L"en-US", L"en"};
    // Puts the candidates of one language in front of the shared English tail. The head is taken
    // by value, so appending changes just the copy.
    auto then = [](Names head, const Names& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Candidates are tried in order, and the first that matches an offered culture wins: de-AT is
    // not offered, so de-DE is taken. A bare language matches the earliest offered culture with a
    // further part, so "fr" picks fr-CA although fr-FR is offered too. It does not match a bare
    // "de"; with {de, en-US} the search goes on to en-US. If the whole list fails, the first
    // offered culture is taken, which is how "de" can still win.
    const MatchCase cases[] = {
        {L"region falls back to the language's specific culture", L"de-AT", {L"en-US", L"de-DE"},
         then({L"de-AT", L"de-DE", L"de"}, english), L"de-DE"},
        {L"Hong Kong reads traditional Chinese", L"zh-HK", {L"zh-TW"},
         then({L"zh-HK", L"zh-TW", L"zh-Hant", L"zh"}, english), L"zh-TW"},
        {L"Singapore reads simplified Chinese, by script too", L"zh-SG", {L"zh-TW", L"zh-Hans"},
         then({L"zh-SG", L"zh-CN", L"zh-Hans", L"zh"}, english), L"zh-Hans"},
        {L"other English prefers British over American", L"en-AU", {L"de-DE", L"en-US", L"en-GB"},
         then({L"en-AU"}, english), L"en-GB"},
        {L"international English comes first", L"en-AU", {L"en-US", L"EN-ii"}, then({L"en-AU"}, english),
         L"EN-ii"},
        {L"British is not repeated", L"en-GB", {L"fr-FR", L"en-US"}, {L"en-GB", L"en-II", L"en-US", L"en"},
         L"en-US"},
        {L"American is not repeated", L"EN-us", {L"en-CA"}, {L"EN-us", L"en-II", L"en-GB", L"en"}, L"en-CA"},
        {L"bare language matches the earliest culture of it", L"fr", {L"de-DE", L"fr-CA", L"fr-FR"},
         then({L"fr", L"fr-FR", L"fr"}, english), L"fr-CA"},
        {L"bare candidate needs a region in the culture", L"de-DE", {L"de", L"en-US"}, then({L"de-DE", L"de"}, english),
         L"en-US"},
        {L"nothing matches: the first offered culture", L"de-DE", {L"ja-JP", L"ko-KR"},
         then({L"de-DE", L"de"}, english), L"ja-JP"},
        {L"a bare offered culture is taken only as the first", L"de-DE", {L"de", L"ja-JP"},
         then({L"de-DE", L"de"}, english), L"de"},
        {L"case is ignored and the offered spelling kept", L"DE-at", {L"EN-us", L"De-De"},
         then({L"DE-at", L"de-DE", L"de"}, english), L"De-De"},
        {L"no user culture: only English", L"", {L"fr-FR", L"en-US"}, english, L"en-US"},
        {L"language without a specific culture", L"ro-RO", {L"ro-MD", L"en-GB"}, then({L"ro-RO", L"ro"}, english),
         L"ro-MD"},
    };
    for (const MatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list is compared before the choice, so a wrong candidate can be told from a wrong
        // match.
        EXPECT_EQ(c.candidates, BuildCultureFallbackList(c.user));
        const std::optional<OfferedCultures> offered = CollectForUser(c.offered, c.user);
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(c.chosen, offered->chosen);
    }
}

TEST(CultureMatching, RequestedCultureWinsAndUserCultureIsReadOnlyWithoutIt)
{
    g_userCulture = L"de-DE";
    // Other tests call the fake as well, so the count starts afresh here.
    g_userCultureReads = 0;
    const SfxConfig config = ConfigOffering({L"de-DE", L"fr-FR"});
    // A requested bare language goes through the same matching: "fr" finds fr-FR although the
    // user's culture is offered too.
    EXPECT_EQ(L"fr-FR", CollectConfigCultures(config, L"fr", &FakeUserDefaultCulture)->chosen);
    EXPECT_EQ(0, g_userCultureReads);
    EXPECT_EQ(L"de-DE", CollectConfigCultures(config, L"", &FakeUserDefaultCulture)->chosen);
    EXPECT_EQ(1, g_userCultureReads);
}

TEST(CultureMatching, LanguageSectionsInAnyCaseAreOfferedWithTheirNativeNames)
{
    SfxConfig config;
    config.Parse(L"[main]\nProductName=P\n[lang_de-DE]\nX=1\n[Lang_ro-RO]\nX=1\n[LANG_]\nX=1\n[LANGUAGE]\nX=1\n"
                 L"[LANG_ja-jp]\n\n");
    const std::optional<OfferedCultures> offered = CollectConfigCultures(config, L"", &FakeUserDefaultCulture);
    ASSERT_TRUE(offered.has_value());
    // [LANG_] offers a culture with an empty name, and [LANGUAGE] offers none because the
    // underscore is missing. ro-RO is offered although no native name is known for it; its name is
    // just empty.
    const CultureNativeNames expected = {
        {L"", L""}, {L"de-DE", L"Deutsch (Deutschland)"}, {L"ro-RO", L""}};
    EXPECT_EQ(expected, offered->nativeNames) << "a section without entries offers nothing";

    SfxConfig none;
    none.Parse(L"[main]\nCulture=de-DE\n[LANG_fr-FR]\n");
    // Without an offered language there is no result, even though a culture is requested and the
    // main section names one.
    EXPECT_FALSE(CollectConfigCultures(none, L"de-DE", &FakeUserDefaultCulture).has_value());
}

TEST(CultureMatching, TablesAreSearchedIgnoringCase)
{
    // Pairs of a tag and the culture expected for it, where an empty text means no entry. Blanks
    // around the language part do not prevent a match, as " pt -BR" shows.
    const std::pair<const wchar_t*, const wchar_t*> specific[] = {
        {L"no", L"nb-NO"}, {L"ZH-mo", L"zh-TW"}, {L"zh-sg", L"zh-CN"}, {L"de-CH", L"de-DE"},
        {L" pt -BR", L"pt-PT"}, {L"zh-Hant", L""}, {L"ja-JP", L""}, {L"", L""},
    };
    for (const auto& [tag, culture] : specific)
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(culture, GetSpecificCulture(tag));
    }
    EXPECT_EQ(L"Deutsch (Deutschland)", GetCultureNativeName(L"DE-de"));
    EXPECT_EQ(L"\u4e2d\u6587(\u7e41\u9ad4)", GetCultureNativeName(L"zh-tw"));
    EXPECT_EQ(L"P\u0443\u0441\u0441\u043a\u0438\u0439 (\u0420\u043e\u0441\u0441\u0438\u044f)",
              GetCultureNativeName(L"ru-RU"))
        << "the first letter is the Latin P";
    // A native name needs the whole tag. The bare language finds nothing, and neither does the tag
    // with a trailing blank below.
    EXPECT_EQ(L"", GetCultureNativeName(L"de"));
    EXPECT_EQ(L"", GetCultureNativeName(L"de-DE "));
}

TEST(CultureMatching, NativeNameFindsTheFirstCultureInMapOrder)
{
    // The map is ordered by culture, not by the order written here: de-DE, ro-RO, xx-YY. Two
    // cultures have an empty name, and ro-RO comes before xx-YY, so it is the one found.
    const CultureNativeNames names = {
        {L"xx-YY", L""}, {L"ro-RO", L""}, {L"de-DE", L"Deutsch (Deutschland)"}};
    EXPECT_EQ(L"ro-RO", FindCultureByNativeName(names, L""));
    EXPECT_EQ(L"de-DE", FindCultureByNativeName(names, L"Deutsch (Deutschland)"));
    EXPECT_EQ(L"", FindCultureByNativeName(names, L"deutsch (deutschland)")) << "exactly, case too";
    EXPECT_EQ(L"", FindCultureByNativeName(names, L"Deutsch"));
}

TEST(CultureMatching, DialogAsksOnlyAtTheFullLevelWhenAllowedAndNothingWasRequested)
{
    // All three conditions hold here; each line after it breaks one of them.
    EXPECT_TRUE(ShouldAskForLanguage(UiLevel::Normal, true, L""));
    EXPECT_FALSE(ShouldAskForLanguage(UiLevel::Normal, true, L"de-DE"));
    EXPECT_FALSE(ShouldAskForLanguage(UiLevel::Normal, false, L""));
    // The levels are listed by hand, so a new UiLevel has to be added here to be covered.
    for (const UiLevel level : {UiLevel::Silent, UiLevel::Minimal, UiLevel::Basic, UiLevel::Reduced})
        EXPECT_FALSE(ShouldAskForLanguage(level, true, L"")) << static_cast<int>(level);
}

} // namespace
