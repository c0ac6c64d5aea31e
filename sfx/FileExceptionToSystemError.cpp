/*
 * Builds the standard exception from the OS code, its text and the file name, then throws it and
 * catches it at once, so that std::current_exception can hand it over as a pointer.
 */
#include "FileExceptionToSystemError.h"

#include <jvtlib/io/FileException.h>
#include <jvtlib/io/SystemErrorText.h>
#include <jvtlib/text/Utf8.h>

#include <boost/exception/enable_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <system_error>

std::exception_ptr FileExceptionToSystemError(const CFileException& error)
{
    try
    {
        const CString text = jvtlib::GetSystemErrorText(static_cast<std::uint32_t>(error.m_lOsError));
        // enable_error_info adds the boost::exception base that << needs to attach the path.
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::system_error(static_cast<int>(error.m_lOsError),
                                                                         std::system_category(),
                                                                         jvtlib::WideToUtf8(text)))
                              << jvtlib::tag_errinfo_path(boost::filesystem::path(error.m_strFileName)));
    }
    catch (...)
    {
        return std::current_exception();
    }
}
