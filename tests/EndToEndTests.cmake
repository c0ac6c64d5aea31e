# Tests that run the real launcher (and the packaging tool) from Python on the build machine.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    # The shipping build runs a small set under emulation, where each 32-bit process takes about
    # a minute: only the launcher under test is 32-bit, the harness's helpers (runexit, the stub
    # installer, window_info) come from the 64-bit build beside this one (scripts/test.sh builds
    # it first).
    set(JVT_HELPERS_BUILD_DIR "${CMAKE_BINARY_DIR}/../x86_64" CACHE PATH
        "The x86_64 build whose runexit and stub installer the i686 tests use")
    set(_stub "${JVT_HELPERS_BUILD_DIR}/tests/stub/stub_setup.exe")
    set(_runexit "${JVT_HELPERS_BUILD_DIR}/tests/tools/runexit.exe")
    set(_window_info "${JVT_HELPERS_BUILD_DIR}/tests/tools/window_info.exe")
    set(_e2e_scripts "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_shipping.py")
else()
    # The shipping launcher, built in its own tree beside this one: the file checks read it
    # here. Tests that need it skip when it is not there.
    set(JVT_I686_LAUNCHER "${CMAKE_BINARY_DIR}/../i686/sfx/jvtsfx.exe" CACHE FILEPATH
        "The i686 launcher that the file checks read")
    add_test(NAME tools.packsfx COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/test_packsfx.py")
    set_tests_properties(tools.packsfx PROPERTIES LABELS tools ENVIRONMENT
        "PACKSFX=${JVT_PACKSFX};JVT_CONFIG_KEY=${JVT_CONFIG_KEY};LAUNCHER=$<TARGET_FILE:sfx>;PYTHONDONTWRITEBYTECODE=1")
    set(_stub "$<TARGET_FILE:stub_setup>")
    set(_runexit "$<TARGET_FILE:runexit>")
    set(_window_info "$<TARGET_FILE:window_info>")
    # Each tests/e2e/test_*.py script is one test.
    file(GLOB _e2e_scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_*.py")
endif()

set(JVT_E2E_ENV
    "JVT_LAUNCHER=$<TARGET_FILE:sfx>" "JVT_PACKSFX=${JVT_PACKSFX}"
    "JVT_STUB=${_stub}" "JVT_RUNEXIT=${_runexit}"
    "JVT_WINE=${JVT_WINE}" "JVT_WINEPREFIX=${JVT_WINEPREFIX}" "JVT_WINE_HOME=${JVT_WINE_HOME}"
    "JVT_TEST_TMP=${CMAKE_BINARY_DIR}/e2e-tmp" "JVT_CONFIG_KEY=${JVT_CONFIG_KEY}"
    "JVT_FAKE_MLANG=$<TARGET_FILE:fake_mlang>" "JVT_LOADLIBRARY_PROBE=$<TARGET_FILE:loadlibrary_probe>"
    "JVT_FILELENGTHCHECK=$<TARGET_FILE:filelengthcheck>" "JVT_LAUNCHER_I686=${JVT_I686_LAUNCHER}"
    "JVT_DIALOG_DRIVER=$<TARGET_FILE:dialog_driver>" "JVT_WINDOW_INFO=${_window_info}"
    "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/e2e" "PYTHONDONTWRITEBYTECODE=1")

# Each test holds the prefix's users lock for its whole life, as the Windows programs it starts
# (Explorer, helper windows) may outlive one call of the wrapper; flock keeps it in its own
# process, so that none of them inherits it.
set(_holding_prefix flock --shared --close "${JVT_WINEPREFIX_USERS_LOCK}")

# Scripts whose test classes share nothing (no private prefix among them) run as one entry per
# class ("class NameTest(...)"): as one entry they took half its timeout on two busy cores.
set(_split_by_class extraction)

# One entry per unittest name: "e2e.<script>.<last part of the name>".
function(_add_e2e_entries name script timeout)
    foreach(_selector IN LISTS ARGN)
        string(REGEX REPLACE "^.*\\." "" _suffix "${_selector}")
        add_test(NAME e2e.${name}.${_suffix}
                 COMMAND ${_holding_prefix} "${Python3_EXECUTABLE}" "${script}" "${_selector}")
        set_tests_properties(e2e.${name}.${_suffix} PROPERTIES LABELS e2e TIMEOUT ${timeout} ENVIRONMENT "${JVT_E2E_ENV}")
    endforeach()
endfunction()

foreach(_script IN LISTS _e2e_scripts)
    get_filename_component(_name "${_script}" NAME_WE)
    string(REGEX REPLACE "^test_" "" _name "${_name}")
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
        # One test per case, so that they share the machine's cores.
        file(STRINGS "${_script}" _cases REGEX "^    def test_")
        list(TRANSFORM _cases REPLACE "^    def (test_[a-z0-9_]+).*" "ShippingTest.\\1")
        _add_e2e_entries(${_name} "${_script}" 1500 ${_cases})
    elseif(_name IN_LIST _split_by_class)
        file(STRINGS "${_script}" _classes REGEX "^class [A-Za-z0-9_]+Test\\(")
        list(TRANSFORM _classes REPLACE "^class ([A-Za-z0-9_]+Test)\\(.*" "\\1")
        _add_e2e_entries(${_name} "${_script}" 900 ${_classes})
    else()
        add_test(NAME e2e.${_name} COMMAND ${_holding_prefix} "${Python3_EXECUTABLE}" "${_script}")
        set_tests_properties(e2e.${_name} PROPERTIES LABELS e2e TIMEOUT 900 ENVIRONMENT "${JVT_E2E_ENV}")
    endif()
endforeach()

add_test(NAME build.launcher_file
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tools/check_launcher_file.sh" "${CMAKE_OBJDUMP}" $<TARGET_FILE:sfx>)
set_tests_properties(build.launcher_file PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    add_test(NAME build.launcher_file_i686
             COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tools/check_launcher_file.sh" "${CMAKE_OBJDUMP}" "${JVT_I686_LAUNCHER}")
    set_tests_properties(build.launcher_file_i686 PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
endif()
