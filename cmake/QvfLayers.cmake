# Layers: one library per layer, each compiling against an include root of its own (see
# docs/architecture.md). The framework (corelib/CMakeLists.txt) and the product
# (panowrangler/CMakeLists.txt) build their layers with these functions. They expect the target
# qvf_warnings (QvfWarnings.cmake) and qvf_compile_quickly (QvfBuildSpeed.cmake); the climbing
# include check comes with them.
include(${CMAKE_CURRENT_LIST_DIR}/QvfLayerIncludes.cmake)

# qvf_add_layer(<name> [PREFIX <dir>] FOLDERS <folder>... [USES <target>...] [SOURCES <extra source>...]
#               [FLOORS <floor>...])
# Sources are gathered per folder (relative to the calling CMakeLists.txt), so a file added to a
# folder joins that folder's layer. A layer's headers are included by their path from its include
# root: "<folder>/...", or "<dir>/<folder>/..." with a PREFIX, so that a product's header never
# reads as the framework's header of the same name. A layer of headers alone is an interface
# library. The product builds its layers with this function too.
# FLOORS, for a layer of one folder: the folders inside it in floors, bottom first, a floor of
# several folders joined by commas. Each folder includes only headers of its own and of the floors
# before it, and every folder stands on a floor; the configure stops otherwise
# (qvf_refuse_floor_breaches, cmake/QvfLayerIncludes.cmake).
# Once every layer is declared, the configure also stops when a layer's source includes a file of a
# layer it may not use by its full path, or a link in its folders leads into one
# (qvf_refuse_reaching_past_layers).
function(qvf_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "PREFIX" "FOLDERS;USES;SOURCES;FLOORS")
    set(root ${CMAKE_CURRENT_BINARY_DIR}/layers/${name})
    set(links ${root})
    if(LAYER_PREFIX)
        set(links ${root}/${LAYER_PREFIX})
    endif()
    set(sources ${LAYER_SOURCES})

    foreach(folder ${LAYER_FOLDERS})
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
        list(APPEND sources ${folder_sources})

        get_filename_component(parent ${links}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${links}/${folder} SYMBOLIC)
    endforeach()

    qvf_refuse_climbing_includes(${name} ${sources} FULL_PATHS full_paths)

    # An include by a full path, or a link, may reach a layer declared later: checked once all are.
    get_property(deferred GLOBAL PROPERTY QVF_LAYERS_REACH_CHECK_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY QVF_LAYERS_REACH_CHECK_DEFERRED ON)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qvf_refuse_reaching_past_layers)
    endif()

    if(LAYER_FLOORS)
        list(LENGTH LAYER_FOLDERS folder_count)
        if(NOT folder_count EQUAL 1)
            message(FATAL_ERROR "${name}: floors stand inside a layer of one folder, not ${LAYER_FOLDERS}")
        endif()
        set(included_as ${LAYER_FOLDERS})
        if(LAYER_PREFIX)
            set(included_as ${LAYER_PREFIX}/${LAYER_FOLDERS})
        endif()
        qvf_refuse_floor_breaches(${name} FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/${LAYER_FOLDERS} INCLUDED_AS ${included_as}
            FLOORS ${LAYER_FLOORS} FILES ${sources})
    endif()

    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${LAYER_USES} PRIVATE qvf_warnings)
        qvf_compile_quickly(${name})
    else()
        add_library(${name} INTERFACE ${sources})
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${LAYER_USES})
    endif()

    set_property(GLOBAL APPEND PROPERTY QVF_LAYERS ${name})
    set_property(GLOBAL APPEND PROPERTY QVF_LAYER_SOURCES ${sources})
    set_target_properties(${name} PROPERTIES
        QVF_LAYER_FOLDERS "${LAYER_FOLDERS}"
        QVF_LAYER_FULL_PATHS "${full_paths}"
        QVF_LAYER_USES "${LAYER_USES}"
        QVF_LAYER_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}"
        QVF_LAYER_PREFIX "${LAYER_PREFIX}"
        QVF_LAYER_FLOORS "${LAYER_FLOORS}")
endfunction()

# qvf_require_layered_sources([EXCEPT <folder>...]): stops the configure when a source under the
# calling CMakeLists.txt, outside the folders named, is in no layer's folder: no target would
# build it.
function(qvf_require_layered_sources)
    cmake_parse_arguments(PARSE_ARGV 0 CHECK "" "" "EXCEPT")
    file(GLOB_RECURSE unlayered CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(built_elsewhere)
    foreach(folder ${CHECK_EXCEPT})
        file(GLOB_RECURSE excepted ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
        list(APPEND built_elsewhere ${excepted})
    endforeach()
    get_property(layered GLOBAL PROPERTY QVF_LAYER_SOURCES)
    foreach(source ${layered} ${built_elsewhere})
        list(REMOVE_ITEM unlayered ${source})
    endforeach()
    if(unlayered)
        message(FATAL_ERROR "These sources are in no layer's folder; give their folder to a layer "
                            "(qvf_add_layer in ${CMAKE_CURRENT_LIST_FILE}): ${unlayered}")
    endif()
endfunction()
