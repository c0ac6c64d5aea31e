# Cross-compiles for Windows with Debian's mingw-w64 (i686, posix thread model).
set(JVT_MINGW_ARCH i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
