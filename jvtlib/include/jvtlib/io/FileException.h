#pragma once
// The exception of the library's file access, and the error information attached to it and
// read back by FormatExceptionMessage.
#include <jvtlib/io/FileModes.h>

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/filesystem/path.hpp>

#include <ios>
#include <string>
#include <system_error>

namespace jvtlib
{

using tag_errinfo_path = boost::error_info<struct errinfo_path_tag, boost::filesystem::path>;
using tag_errinfo_path2 = boost::error_info<struct errinfo_path2_tag, boost::filesystem::path>;
// UTF-8 labels shown in place of "Path" for the first and second path.
using tag_errinfo_path_label = boost::error_info<struct errinfo_path_label_tag, std::string>;
using tag_errinfo_path2_label = boost::error_info<struct errinfo_path2_label_tag, std::string>;
using tag_errinfo_code = boost::error_info<struct errinfo_code_tag, std::error_code>;
using tag_errinfo_openmode = boost::error_info<struct errinfo_openmode_tag, FileOpenMode>;
using tag_errinfo_sharemode = boost::error_info<struct errinfo_sharemode_tag, FileShareMode>;
// The file handle's value; -1 when no file is open.
using tag_errinfo_handle = boost::error_info<struct errinfo_handle_tag, int>;
using tag_errinfo_file_op = boost::error_info<struct errinfo_file_op_tag, FileOp>;

// A failed file operation. The code is both the system_error code and a tag_errinfo_code,
// so it survives code that only looks at the error information.
struct FileException : std::ios_base::failure, boost::exception
{
    // The message is UTF-8.
    FileException(const char* message, const std::error_code& code);
};

} // namespace jvtlib
