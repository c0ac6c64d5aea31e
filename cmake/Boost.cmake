# Boost 1.81, built for this target by scripts/setup-deps.sh with Boost's own CMake support.
# Its per-library package files re-read their whole dependency tree for every library, which
# made configuring take minutes, so the few compiled libraries are named here directly.
set(_boost_root "${JVT_BOOST_ROOT_${CMAKE_SYSTEM_PROCESSOR}}")
set(_boost_include "${_boost_root}/include/boost-1_81")
if(NOT EXISTS "${_boost_include}/boost/version.hpp")
    message(FATAL_ERROR "Boost for ${CMAKE_SYSTEM_PROCESSOR} is missing at '${_boost_root}': run scripts/setup.sh")
endif()

add_library(jvt_boost INTERFACE)
target_include_directories(jvt_boost SYSTEM INTERFACE "${_boost_include}")
# Link order matters for static libraries: users before what they use.
foreach(_lib IN ITEMS log filesystem iostreams thread chrono date_time atomic)
    file(GLOB _archive "${_boost_root}/lib/libboost_${_lib}-*.a")
    if(NOT _archive)
        message(FATAL_ERROR "libboost_${_lib} is missing in ${_boost_root}/lib: run scripts/setup.sh")
    endif()
    target_link_libraries(jvt_boost INTERFACE "${_archive}")
endforeach()
target_link_libraries(jvt_boost INTERFACE ws2_32 mswsock bcrypt advapi32)
target_compile_definitions(jvt_boost INTERFACE BOOST_ALL_NO_LIB)
