# Prints the size of FILE and fails when it exceeds LIMIT bytes.
file(SIZE "${FILE}" _size)
math(EXPR _kib "${_size} / 1024")
message(STATUS "${FILE}: ${_size} bytes (${_kib} KiB), limit ${LIMIT}")
if(_size GREATER LIMIT)
    message(FATAL_ERROR "${FILE} is larger than ${LIMIT} bytes")
endif()
