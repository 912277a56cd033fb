# The warning standard of the project's own code (framework, product, tests, benchmarks, fuzz
# targets): JUCE's recommended warnings for the compiler in use, with -Wextra on top, and, unless
# QVF_WERROR is switched off, as errors. Targets opt in by linking qvf_warnings privately; JUCE's
# own compilation units never do, and JUCE's headers reach our code as system headers
# (cmake/QvfJuce.cmake), so only our code is held to it.
option(QVF_WERROR "Treat warnings in the project's own code as errors" ON)

add_library(qvf_warnings INTERFACE)
target_compile_options(qvf_warnings INTERFACE
    $<TARGET_PROPERTY:juce_recommended_warning_flags,INTERFACE_COMPILE_OPTIONS>
    -Wextra
    # JUCE's set silences these two for GCC; our code is clean of them, so they stay on.
    $<$<CXX_COMPILER_ID:GNU>:-Wimplicit-fallthrough -Wmaybe-uninitialized>
    $<$<BOOL:${QVF_WERROR}>:-Werror>
    # GCC reports juce::ListenerList's iterator, inlined into our code, as a dangling pointer: it
    # deregisters itself before it goes out of scope, which the check cannot see.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# Sanitizer instrumentation defeats GCC's flow analysis: std::regex and std::function then draw
# "may be used uninitialized" reports that a plain build does not. Kept as warnings there.
if(QVF_SANITIZE)
    target_compile_options(qvf_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized>)
endif()

# For targets that mix our sources with JUCE's (the plug-in targets JUCE creates): the standard
# goes on the given source files only, with the very flags of qvf_warnings.
function(qvf_apply_warnings_to_sources)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
        "$<TARGET_PROPERTY:qvf_warnings,INTERFACE_COMPILE_OPTIONS>")
endfunction()
