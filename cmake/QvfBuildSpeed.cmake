# How the project's own targets (framework, product, tests) are compiled quickly. Nearly every
# source of ours includes JUCE's module headers, and every test source GoogleTest's: parsing them
# and instantiating their templates costs several times what the source's own code does.
#
# Batches (unity builds): CMake compiles the sources of a target in batches, each batch one
# compilation unit that includes its sources one after another, so the headers are parsed once per
# batch. Names at file scope (anonymous namespaces, static functions, file-scope using-directives)
# are then shared by the sources of a batch: keep such names distinct across the files of a
# target, or keep a source out of the batches with qvf_compile_alone. Sources with compile
# options or definitions of their own are compiled alone anyway. JUCE's own compilation units
# (qvf_juce) are never batched: each configures the modules with macros before including them.
option(QVF_UNITY_BUILD "Compile the project's sources in batches (unity builds)" ON)
set(QVF_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch when QVF_UNITY_BUILD is on")

# Precompiled headers, with clang only (the fuzz build): GCC's precompiled JUCE headers are a dump
# of a quarter gigabyte that costs as much to load as the headers cost to parse.
option(QVF_PRECOMPILED_HEADERS "Precompile JUCE's (and in tests GoogleTest's) headers (clang)" ON)

set(QVF_PRECOMPILED_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_cryptography/juce_cryptography.h>)

# Sources compiled on their own: neither batched nor given the precompiled header.
function(qvf_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# qvf_compile_quickly(<target> [extra headers to precompile...])
function(qvf_compile_quickly target)
    if(QVF_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON
            UNITY_BUILD_MODE BATCH
            UNITY_BUILD_BATCH_SIZE ${QVF_UNITY_BATCH_SIZE})
        # In a batch a source is an included file, and GCC reports every class that derives from
        # one in an included file's anonymous namespace (a test fixture, for one) as if that file
        # were a header shared by several compilation units.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

        # A using-directive at file scope reaches the sources after it in its batch: after "using
        # namespace qvf;", "qvf" also names the nested qvf::qvf and every "qvf::" is ambiguous.
        # Such sources are compiled outside the batches (with the precompiled header still), unless
        # the directive sits in a namespace named after the source, which keeps it to that file.
        # The tests' "using namespace qvf::test;" is harmless.
        get_target_property(sources ${target} SOURCES)
        foreach(source ${sources})
            if(source MATCHES "\\.cpp$")
                file(STRINGS ${source} directives REGEX "^using namespace ")
                list(FILTER directives EXCLUDE REGEX "^using namespace (::)?qvf::test *;")
                get_filename_component(stem ${source} NAME_WE)
                file(STRINGS ${source} own_scope REGEX "^namespace ${stem}$")
                if(directives AND NOT own_scope)
                    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endif()
        endforeach()
    endif()

    if(QVF_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_precompile_headers(${target} PRIVATE ${QVF_PRECOMPILED_JUCE_HEADERS} ${ARGN})
    endif()
endfunction()
