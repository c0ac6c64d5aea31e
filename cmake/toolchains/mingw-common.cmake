# Shared by the per-target toolchain files, which set JVT_MINGW_ARCH first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${JVT_MINGW_ARCH})

set(JVT_MINGW_PREFIX ${JVT_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER   ${JVT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JVT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${JVT_MINGW_PREFIX}-windres)
set(CMAKE_AR           ${JVT_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${JVT_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${JVT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The oldest Windows the launcher targets; Boost is built with the same value so that
# neither imports functions that Windows lacks (newer ones are looked up at run time).
set(JVT_WIN32_WINNT 0x0600)
add_compile_definitions(_WIN32_WINNT=${JVT_WIN32_WINNT} WINVER=${JVT_WIN32_WINNT}
                        BOOST_USE_WINAPI_VERSION=${JVT_WIN32_WINNT})
