# Cross-compiles for Windows with Debian's mingw-w64 (x86_64, posix thread model).
set(JVT_MINGW_ARCH x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
