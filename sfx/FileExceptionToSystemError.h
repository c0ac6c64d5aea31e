#pragma once
// Turns the framework's file exception into a standard one that the exception formatter can
// describe, so that it can travel in a std::exception_ptr.
#include <mfc/AfxException.h>

#include <exception>

// A std::system_error with the exception's OS error (system category), its text and its file
// as tag_errinfo_path. Whatever goes wrong while building it is what the pointer then holds.
std::exception_ptr FileExceptionToSystemError(const CFileException& error);
