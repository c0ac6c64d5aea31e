# The configuration block's key setting, read by the launcher's build and the packaging tool's.
function(jvt_check_config_key key)
    string(LENGTH "${key}" _length)
    if(NOT key MATCHES "^[0-9a-fA-F]+$" OR NOT _length EQUAL 32)
        message(FATAL_ERROR "JVT_CONFIG_KEY must be 32 hexadecimal digits (16 bytes), not \"${key}\"")
    endif()
endfunction()
