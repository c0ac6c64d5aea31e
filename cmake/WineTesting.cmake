# Runs the Windows test programs under Wine through a wrapper that owns the tree's prefix.
set(JVT_WINEPREFIX "${CMAKE_BINARY_DIR}/wine/prefix")
set(JVT_WINE_HOME "${CMAKE_BINARY_DIR}/wine/home")
# Held shared by every run that uses the prefix; its server is ended only by whoever can hold
# it alone (wine-run.sh --prepare-prefix and --release-prefix).
set(JVT_WINEPREFIX_USERS_LOCK "${JVT_WINEPREFIX}.users.lock")
configure_file("${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in" "${CMAKE_BINARY_DIR}/wine-run.sh"
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
set(JVT_WINE "${CMAKE_BINARY_DIR}/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR "${JVT_WINE}")
