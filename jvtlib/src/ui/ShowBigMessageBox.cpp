// The MessageBox-style entry to the rich-text message box.
#include <jvtlib/ui/BigMessageBox.h>

#include <jvtlib/localization/IStringResources.h>

#include <mfc/WinApp.h>

#include <memory>
#include <vector>

namespace jvtlib
{
namespace
{
// The key serves twice: as the name looked up in the string resources and as the label shown when
// that lookup gives nothing.
struct ButtonKey
{
    int id;
    const wchar_t* key;
};
// Abort shows the "Cancel" text, Try Again "Retry" and Continue "Ignore"; the ids stay.
constexpr ButtonKey kButtonKeys[] = {
    {IDOK, L"OK"},         {IDCANCEL, L"Cancel"}, {IDABORT, L"Cancel"},    {IDRETRY, L"Retry"}, {IDTRYAGAIN, L"Retry"},
    {IDIGNORE, L"Ignore"}, {IDCONTINUE, L"Ignore"}, {IDYES, L"Yes"}, {IDNO, L"No"},
};

// Takes the first table entry with this id. A null strings pointer or an empty resource string
// falls back to the key itself, so IDTRYAGAIN without resources reads "Retry".
CString ButtonLabel(const IStringResources* strings, int id)
{
    for (const ButtonKey& entry : kButtonKeys)
    {
        if (entry.id != id)
            continue;
        const std::wstring text = strings != nullptr ? strings->GetString(entry.key) : std::wstring();
        return text.empty() ? CString(entry.key) : CString(text);
    }
    // An id outside the table gets an empty label.
    return CString();
}

// The order matters: MakeBigMessageBox adds the buttons in this order and counts the default
// button by position in it.
std::vector<int> ButtonIdsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // The empty list tells MakeBigMessageBox to fall back to a single OK button.
    default: return {};
    }
}

BigMessageBoxIcon IconOf(UINT type) noexcept
{
    switch (type & MB_ICONMASK)
    {
    case MB_ICONHAND: return BigMessageBoxIcon::Error;
    case MB_ICONQUESTION: return BigMessageBoxIcon::Question;
    case MB_ICONEXCLAMATION: return BigMessageBoxIcon::Warning;
    case MB_ICONASTERISK: return BigMessageBoxIcon::Information;
    default: return BigMessageBoxIcon::None;
    }
}
} // namespace

int ShowBigMessageBox(CWnd* parent, const IStringResources* strings, const wchar_t* caption, const wchar_t* headline,
                      const wchar_t* text, UINT type, BigMessageBoxFlags flags)
{
    // The temporary unique_ptr lives until the end of the full expression, so the box outlasts
    // DoModal and is destroyed before the caller gets the result.
    return static_cast<int>(MakeBigMessageBox(parent, strings, caption, headline, text, type, flags)->DoModal());
}

std::unique_ptr<CBigMessageBox> MakeBigMessageBox(CWnd* parent, const IStringResources* strings,
                                                  const wchar_t* caption, const wchar_t* headline,
                                                  const wchar_t* text, UINT type, BigMessageBoxFlags flags)
{
    // Only the caption has a null fallback here; headline and text are handed on as they came.
    auto box = std::make_unique<CBigMessageBox>(parent, caption != nullptr ? caption : AfxGetAppName(), headline,
                                                text, IconOf(type), flags);
    // MB_DEFBUTTON1 to MB_DEFBUTTON4 mark the first to fourth button.
    const std::size_t defaultPosition = (type >> 8) & 0xF;
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the shift and mask give position 1, and the list {IDYES,
    // IDNO} makes IDNO the default. A position past the end of the list marks no button, as with
    // MB_OK | MB_DEFBUTTON2.
    const std::vector<int> ids = ButtonIdsOf(type);
    for (std::size_t position = 0; position < ids.size(); ++position)
        box->AddButton(ids[position], ButtonLabel(strings, ids[position]), position == defaultPosition);
    if (ids.empty())
        box->AddButton(IDOK, ButtonLabel(strings, IDOK), true);
    return box;
}

} // namespace jvtlib
