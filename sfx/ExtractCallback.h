#pragma once
// 7-Zip's callbacks for one extraction. Include only from files that use 7-Zip: the
// archiver's Common.h must come before <windows.h>.
#include <Common/Common.h>

#include <Common/MyCom.h>
#include <Common/MyString.h>
#include <7zip/IPassword.h>
#include <7zip/UI/Common/ArchiveOpenCallback.h>
#include <7zip/UI/Common/IFileExtractCallback.h>

#include <atomic>
#include <cstdint>

class CExtractThread;

// Turns 7-Zip's extraction calls into messages to the extraction thread's notify window:
// progress, the overwrite question and the password request are sent (the worker waits for
// the answer). Made with new and held by CMyComPtr; the last Release deletes it. The
// progress calls may come from a coder thread of 7-Zip, hence the atomic reference count.
class MyExtractCallback final : public IFolderArchiveExtractCallback,
                                public IExtractCallbackUI,
                                public ICryptoGetTextPassword,
                                public CMyUnknownImp
{
    Z7_COM_QI_BEGIN2(IFolderArchiveExtractCallback)
    Z7_COM_QI_ENTRY(ICryptoGetTextPassword)
    Z7_COM_QI_END_MT
    Z7_COM_ADDREF_RELEASE_MT

public:
    // The thread must outlive the extraction that uses this object.
    explicit MyExtractCallback(CExtractThread& thread);

    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IFolderArchiveExtractCallback)
    Z7_IFACE_IMP(IExtractCallbackUI)
    Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)

    // The text of the last MessageError; empty when there was none.
    const UString& GetLastMessage() const noexcept { return m_lastMessage; }
    // The result of the failed archive open, S_OK when the archive opened (or none was tried).
    HRESULT GetOpenResult() const noexcept { return m_openResult; }

private:
    // Only Release deletes it: the object never lives on the stack.
    ~MyExtractCallback() = default;

    CExtractThread& m_thread;
    UString m_lastMessage;
    UString m_password;
    HRESULT m_openResult = S_OK;
    // The last progress step sent; 7-Zip reports far more often than the value changes.
    std::atomic<std::int64_t> m_lastReport{-1};
};

// Answers 7-Zip's archive-open calls: never cancels and gives no password, so an archive
// whose headers are encrypted cannot be opened. Lives on the stack of one extraction.
class MyOpenCallback final : public IOpenCallbackUI
{
public:
    Z7_IFACE_IMP(IOpenCallbackUI)
};
