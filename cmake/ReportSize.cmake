# Prints the size of FILE (the launcher must leave room for the archive in a package's first 4 MiB).
file(SIZE "${FILE}" _size)
math(EXPR _kib "${_size} / 1024")
message(STATUS "${FILE}: ${_size} bytes (${_kib} KiB)")
