# Includes that climb out of their folder. A layer compiles against its own include root, but a
# quoted include searches the including file's folder first and ".." resolves through the real
# folder, so "../xci/looks/ColourScheme.h" from a file in store/ would reach a higher layer's
# header all the same. A layer's sources therefore name every header by its path from an include
# root, and no include path has a ".." in it; qvf_add_layer (cmake/QvfLayers.cmake) refuses a
# layer whose sources do.
#
# Also a script, for the check's own test:
#   cmake -DQVF_CHECK_FILES=<file>[;<file>...] -P cmake/QvfLayerIncludes.cmake
# fails, listing each climbing include, when any of the files holds one.

# qvf_find_climbing_includes(<out> <file>...): "<file>: <include line>" for each include whose path
# has a ".." step, quoted or angled.
function(qvf_find_climbing_includes out)
    set(found)
    foreach(file ${ARGN})
        if(NOT file MATCHES "\\.(h|hpp|cpp|c|inl)$")
            continue()
        endif()
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${lines})
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
                set(path "${CMAKE_MATCH_1}")
                if(path MATCHES "(^|/)\\.\\.(/|$)")
                    list(APPEND found "${file}: ${line}")
                endif()
            endif()
        endforeach()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# qvf_refuse_climbing_includes(<layer> <file>...): stops the configure when a file climbs.
function(qvf_refuse_climbing_includes layer)
    qvf_find_climbing_includes(climbing ${ARGN})
    if(climbing)
        list(JOIN climbing "\n  " listed)
        message(FATAL_ERROR "Sources of ${layer} include a header through \"..\"; name it by its path "
                            "from an include root instead (see docs/architecture.md):\n  ${listed}")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QVF_CHECK_FILES)
    qvf_refuse_climbing_includes("the files given" ${QVF_CHECK_FILES})
endif()
