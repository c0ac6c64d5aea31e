# Tests that run the real launcher (and the packaging tool) from Python on the build machine.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

# The shipping 32-bit launcher, built in its own tree (scripts/build.sh i686); this kernel cannot
# run it, so tests only read its file. Tests that need it skip when it is not there.
set(JVT_I686_LAUNCHER "${CMAKE_BINARY_DIR}/../i686/sfx/jvtsfx.exe" CACHE FILEPATH
    "The i686 launcher that the file checks read")

add_test(NAME tools.packsfx COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/test_packsfx.py")
set_tests_properties(tools.packsfx PROPERTIES LABELS tools ENVIRONMENT
    "PACKSFX=${JVT_PACKSFX};JVT_CONFIG_KEY=${JVT_CONFIG_KEY};LAUNCHER=$<TARGET_FILE:sfx>;PYTHONDONTWRITEBYTECODE=1")

set(JVT_E2E_ENV
    "JVT_LAUNCHER=$<TARGET_FILE:sfx>" "JVT_PACKSFX=${JVT_PACKSFX}"
    "JVT_STUB=$<TARGET_FILE:stub_setup>" "JVT_RUNEXIT=$<TARGET_FILE:runexit>"
    "JVT_WINE=${JVT_WINE}" "JVT_WINEPREFIX=${JVT_WINEPREFIX}"
    "JVT_TEST_TMP=${CMAKE_BINARY_DIR}/e2e-tmp" "JVT_CONFIG_KEY=${JVT_CONFIG_KEY}"
    "JVT_FAKE_MLANG=$<TARGET_FILE:fake_mlang>" "JVT_LOADLIBRARY_PROBE=$<TARGET_FILE:loadlibrary_probe>"
    "JVT_FILELENGTHCHECK=$<TARGET_FILE:filelengthcheck>" "JVT_LAUNCHER_I686=${JVT_I686_LAUNCHER}"
    "JVT_DIALOG_DRIVER=$<TARGET_FILE:dialog_driver>" "JVT_WINDOW_INFO=$<TARGET_FILE:window_info>"
    "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/e2e" "PYTHONDONTWRITEBYTECODE=1")

# Each tests/e2e/test_*.py script is one test.
file(GLOB _e2e_scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_*.py")
foreach(_script IN LISTS _e2e_scripts)
    get_filename_component(_name "${_script}" NAME_WE)
    string(REGEX REPLACE "^test_" "" _name "${_name}")
    add_test(NAME e2e.${_name} COMMAND "${Python3_EXECUTABLE}" "${_script}")
    set_tests_properties(e2e.${_name} PROPERTIES LABELS e2e TIMEOUT 900 ENVIRONMENT "${JVT_E2E_ENV}")
endforeach()

add_test(NAME build.launcher_file
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tools/check_launcher_file.sh" "${CMAKE_OBJDUMP}" $<TARGET_FILE:sfx>)
add_test(NAME build.launcher_file_i686
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tools/check_launcher_file.sh" "${CMAKE_OBJDUMP}" "${JVT_I686_LAUNCHER}")
set_tests_properties(build.launcher_file build.launcher_file_i686 PROPERTIES LABELS unit SKIP_RETURN_CODE 77)

# Tests that type or click into the launcher's windows on the shared display and prefix. They
# would take each other's input, so they take turns.
set_tests_properties(e2e.startup e2e.extraction e2e.language PROPERTIES RESOURCE_LOCK wine_input)
