# Settings shared by every Windows target of the project.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)
add_compile_options(-Wall -Wextra -ffunction-sections -fdata-sections
                    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)

# A self-contained program: no MinGW runtime DLLs, unused code dropped, no symbols in the
# shipped file (the archive must start within the first 4 MiB of the package).
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections
                 $<$<NOT:$<CONFIG:Debug>>:-s>)

# Links a static library so that objects nothing references still register themselves
# (7-Zip's formats and codecs are installed by static constructors).
function(jvt_link_whole_archive target library)
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive)
    add_dependencies(${target} ${library})
endfunction()
