# What a layer's sources may include, beyond what its include roots already decide.
#
# Includes that climb out of their folder. A layer compiles against its own include root, but a
# quoted include searches the including file's folder first and ".." resolves through the real
# folder, so "../xci/looks/ColourScheme.h" from a file in store/ would reach a higher layer's
# header all the same. A layer's sources therefore name every header by its path from an include
# root, and no include path has a ".." in it; qvf_add_layer (cmake/QvfLayers.cmake) refuses a
# layer whose sources do.
#
# Floors inside a layer. The folders of one layer's folder may stand in floors (qvf_add_layer's
# FLOORS), each folder including only headers of its own and of the floors below it; one include
# root serves the whole layer, so this is checked on the sources' includes, each taken as the file
# it names however it is spelt: qvf_add_layer refuses a layer where a folder includes a header of
# its own floor's other folders or of a higher floor, or where a folder stands on no floor.
#
# Includes and links that reach another layer's folder. A layer's include roots hold only the
# layers it uses, but an include by a full path, or through a link inside the layer's folder,
# opens any file: "/.../qvf_plugin/xci/looks/ColourScheme.h" from store/ compiles all the same.
# Once every layer is declared, the configure takes each include of a layer's sources that names a
# file by its full path, and each link inside a layer's folders, as the file or folder it leads to
# (the path made plain, every link followed), and stops when that lies in the folder of a layer the
# including one may not use (qvf_refuse_reaching_past_layers). Any other include opens a file
# beside its source or through an include root, and with no ".." step and no such link, neither
# leads out of the folders of the layers it may use.
#
# Includes the checks cannot read. Each check reads an include from its one line, a quoted or
# angled path after "#include"; a source spelling one any other way (a digraph, a comment before
# the path, a macro, a line continuation) is refused wherever its includes are read
# (qvf_read_include_lines), since its include would pass every check unseen.
#
# Also a script, for the checks' own tests and for a check of the tree as it is now:
#   cmake -DQVF_CHECK_FILES=<file>[;<file>...] -P cmake/QvfLayerIncludes.cmake
# fails, listing each climbing include, when any of the files holds one;
#   cmake -DQVF_CHECK_FLOORED=<folder> -DQVF_CHECK_INCLUDED_AS=<path> "-DQVF_CHECK_FLOORS=<floor> <floor>..."
#         -P cmake/QvfLayerIncludes.cmake
# fails, listing each breach, when the sources under the folder (whose headers are included as
# "<path>/...") break the floors given, bottom first, separated by spaces.

set(QVF_INCLUDE_LINE_REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")

# qvf_read_include_lines(<out> <file>): the file's include lines as written, quoted or angled;
# none for a file that is no source. The checks read an include by its one line, so the configure
# stops on a file with an include they cannot read that way, naming each line and why: a directive
# spelt with the digraph "%:", a comment between "#" and the directive's name, an #import (GCC
# takes it as an include, and only a warning, an error under -Werror alone, says so), an include whose
# quoted or angled path does not follow "include" on its line (a comment before the path, a macro),
# and an include or a directive's name continued on the next line. Each would compile into any
# layer or floor unchecked. The file is read twice and each filter goes over its directives once.
function(qvf_read_include_lines out file)
    set(lines)
    if(file MATCHES "\\.(h|hpp|cpp|c|inl)$")
        # The lines continued on the next are read apart: a "\" at the end of one would escape the
        # separator of the CMake list after it, so each is given a space there.
        file(STRINGS ${file} directives REGEX "^[ \t]*(#|%:)(.*[^\\])?$")
        file(STRINGS ${file} continued REGEX "^[ \t]*(#|%:).*\\\\$")
        if(continued)
            string(REPLACE "\\;" "\\ ;" continued "${continued}")
            string(APPEND continued " ")
        endif()
        set(lines ${directives})
        list(FILTER lines INCLUDE REGEX "${QVF_INCLUDE_LINE_REGEX}")

        set(digraphs ${directives} ${continued})
        list(FILTER digraphs INCLUDE REGEX "^[ \t]*%:")
        list(TRANSFORM digraphs APPEND "  (a directive spelt with the digraph \"%:\")")
        set(comments ${directives})
        list(FILTER comments INCLUDE REGEX "^[ \t]*#[ \t]*/\\*")
        list(TRANSFORM comments APPEND "  (a comment before the directive's name)")
        set(imports ${directives})
        list(FILTER imports INCLUDE REGEX "^[ \t]*#[ \t]*import")
        list(TRANSFORM imports APPEND "  (an #import, which the checks do not read: write #include)")
        set(includes ${directives})
        list(FILTER includes INCLUDE REGEX "^[ \t]*#[ \t]*include")
        list(FILTER includes EXCLUDE REGEX "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]*\"|<[^>]*>)")
        list(TRANSFORM includes APPEND "  (no quoted or angled path after \"include\": a comment before it, or a macro)")
        list(FILTER continued INCLUDE REGEX "^[ \t]*#[ \t]*([A-Za-z_]*[ \t]*\\\\|/\\*|include)")
        list(TRANSFORM continued APPEND " (an include, or a directive's name, continued on the next line)")
        set(unreadable ${digraphs} ${comments} ${imports} ${includes} ${continued})
        list(TRANSFORM unreadable PREPEND "${file}: ")
        qvf_refuse("Includes the layer checks cannot read, which would compile into any layer or floor unchecked; write each as #include \"<path>\" or #include <path>, on one line (see docs/architecture.md)"
            "${unreadable}")
    endif()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# qvf_refuse(<what> <found>): stops the configure with the message, listing what was found, when
# anything was.
function(qvf_refuse what found)
    if(found)
        list(JOIN found "\n  " listed)
        message(FATAL_ERROR "${what}:\n  ${listed}")
    endif()
endfunction()

# qvf_refuse_climbing_includes(<layer> <file>... [FULL_PATHS <out>]): stops the configure when a
# file climbs, listing "<file>: <include line>" for each include whose path has a ".." step, quoted
# or angled. With FULL_PATHS, also sets <out> to the includes that name a file by its full path,
# each "<file>: <include line>|<path>". The files are read once for both checks, and each file's
# lines are sorted by filters over the whole list, which cost the configure far less than a step per
# line.
function(qvf_refuse_climbing_includes layer)
    cmake_parse_arguments(PARSE_ARGV 1 CHECK "" "FULL_PATHS" "")
    set(start "^[ \t]*#[ \t]*include[ \t]*")
    set(found)
    set(full_paths)
    foreach(file ${CHECK_UNPARSED_ARGUMENTS})
        qvf_read_include_lines(lines ${file})
        if(NOT lines)
            continue()
        endif()
        set(climbing ${lines})
        list(FILTER climbing INCLUDE REGEX "${start}[\"<]([^\">]*/)?\\.\\.[/\">]")
        list(TRANSFORM climbing PREPEND "${file}: ")
        list(APPEND found ${climbing})
        if(CHECK_FULL_PATHS)
            set(full ${lines})
            list(FILTER full INCLUDE REGEX "${start}[\"<]/")
            list(TRANSFORM full REPLACE "^(${start}[\"<]([^\">]*)[\">].*)$" "${file}: \\1|\\2")
            list(APPEND full_paths ${full})
        endif()
    endforeach()
    if(CHECK_FULL_PATHS)
        set(${CHECK_FULL_PATHS} "${full_paths}" PARENT_SCOPE)
    endif()
    qvf_refuse("Sources of ${layer} include a header through \"..\"; name it by its path from an include root instead (see docs/architecture.md)" "${found}")
endfunction()

# qvf_included_file(<out> <file> <include line> FOLDER <folder> INCLUDED_AS <path>): the path,
# under <folder>, of the file that the include line of <file> names, as the compiler finds it and
# whatever the spelling ("//", "./"): a quoted include first beside <file> where that file exists,
# then, as an angled one, through the include root that names <folder> "<path>"; an absolute path
# names itself. A file that exists is followed through its links, as the compiler opens it (the
# include roots are links); one that does not is read by its text. Empty when the include names
# no file under <folder>.
function(qvf_included_file out file line)
    cmake_parse_arguments(PARSE_ARGV 3 INCLUDE "" "FOLDER;INCLUDED_AS" "")
    string(REGEX MATCH "${QVF_INCLUDE_LINE_REGEX}" delimited "${line}")
    set(path "${CMAKE_MATCH_1}")
    get_filename_component(beside ${file} DIRECTORY)

    set(found "")
    if(IS_ABSOLUTE "${path}")
        set(found "${path}")
    elseif(delimited MATCHES "\"$" AND EXISTS "${beside}/${path}")
        set(found "${beside}/${path}")
    else()
        cmake_path(NORMAL_PATH path OUTPUT_VARIABLE rooted)
        cmake_path(IS_PREFIX INCLUDE_INCLUDED_AS "${rooted}" NORMALIZE through_root)
        if(through_root)
            cmake_path(RELATIVE_PATH rooted BASE_DIRECTORY "${INCLUDE_INCLUDED_AS}" OUTPUT_VARIABLE below_root)
            set(found "${INCLUDE_FOLDER}/${below_root}")
        endif()
    endif()

    set(folder "${INCLUDE_FOLDER}")
    if(found AND EXISTS "${found}")
        file(REAL_PATH "${found}" found)
        file(REAL_PATH "${folder}" folder)
    endif()
    set(below "")
    if(found)
        cmake_path(NORMAL_PATH found)
        cmake_path(IS_PREFIX folder "${found}" NORMALIZE under_folder)
        if(under_folder)
            cmake_path(RELATIVE_PATH found BASE_DIRECTORY "${folder}" OUTPUT_VARIABLE below)
        endif()
    endif()
    set(${out} "${below}" PARENT_SCOPE)
endfunction()

# qvf_refuse_floor_breaches(<layer> FOLDER <folder> INCLUDED_AS <path> FLOORS <floor>... FILES <file>...)
# Stops the configure when the files break the floors. The folders of <folder>, whose headers are
# named "<path>/<folder>/...", stand in the floors given, bottom first, each floor one folder or
# several joined by commas ("context,streams"). A file under a folder includes headers of that
# folder and of folders of lower floors only. One line for each breach: a folder on no floor or on
# two, a floor naming no folder, a file outside every folder, and "<file>: <include line>" for an
# include that names a file of any other folder (qvf_included_file). Files outside <folder> are not
# looked at.
function(qvf_refuse_floor_breaches layer)
    cmake_parse_arguments(PARSE_ARGV 1 CHECK "" "FOLDER;INCLUDED_AS" "FLOORS;FILES")
    set(found)

    set(level 0)
    foreach(floor ${CHECK_FLOORS})
        string(REPLACE "," ";" members "${floor}")
        foreach(member ${members})
            if(DEFINED level_of_${member})
                list(APPEND found "${member}/ stands on two floors")
            elseif(NOT IS_DIRECTORY ${CHECK_FOLDER}/${member})
                list(APPEND found "the floors name ${member}/, which is no folder of ${CHECK_FOLDER}")
            endif()
            set(level_of_${member} ${level})
        endforeach()
        math(EXPR level "${level} + 1")
    endforeach()

    file(GLOB children RELATIVE ${CHECK_FOLDER} ${CHECK_FOLDER}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CHECK_FOLDER}/${child} AND NOT DEFINED level_of_${child})
            list(APPEND found "${CHECK_FOLDER}/${child}/ stands on no floor")
        endif()
    endforeach()

    foreach(file ${CHECK_FILES})
        file(RELATIVE_PATH relative ${CHECK_FOLDER} ${file})
        if(relative MATCHES "^\\.\\./")
            continue()
        endif()
        if(NOT relative MATCHES "^([^/]+)/")
            list(APPEND found "${file} stands on no floor: it is in no folder of ${CHECK_FOLDER}")
            continue()
        endif()
        set(own ${CMAKE_MATCH_1})
        if(NOT DEFINED level_of_${own})
            continue()
        endif()

        qvf_read_include_lines(lines ${file})
        foreach(line ${lines})
            qvf_included_file(below ${file} "${line}" FOLDER ${CHECK_FOLDER} INCLUDED_AS ${CHECK_INCLUDED_AS})
            if(NOT below MATCHES "^([^/]+)/")
                continue()
            endif()
            set(included ${CMAKE_MATCH_1})
            if(included STREQUAL own)
                continue()
            endif()
            if(DEFINED level_of_${included} AND level_of_${included} LESS level_of_${own})
                continue()
            endif()
            list(APPEND found "${file}: ${line}")
        endforeach()
    endforeach()
    qvf_refuse("Sources of ${layer} break its floors: a folder includes only its own headers and those of the floors below it, and every folder stands on a floor (FLOORS of qvf_add_layer; see docs/architecture.md)" "${found}")
endfunction()

# qvf_layers_used_by(<layer> <out>): the layers the layer may use, itself included: its own and
# every layer its USES reach.
function(qvf_layers_used_by layer out)
    get_property(layers GLOBAL PROPERTY QVF_LAYERS)
    set(reached ${layer})
    get_target_property(uses ${layer} QVF_LAYER_USES)
    foreach(used ${uses})
        if(used IN_LIST layers)
            qvf_layers_used_by(${used} below)
            list(APPEND reached ${below})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES reached)
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# qvf_refuse_reaching_past_layers(): stops the configure when a layer's source includes a file of
# the folder of a layer it may not use by its full path, however spelt, or when a link
# inside a layer's folders leads into such a folder; one line for each, "<file>: <include line>"
# or "<link> leads to <target>", with the two layers. Runs once every layer is declared
# (qvf_add_layer defers it to the end of the top directory).
function(qvf_refuse_reaching_past_layers)
    get_property(layers GLOBAL PROPERTY QVF_LAYERS)

    # Where each layer's folders really are, each ended by "/" so that no folder is taken for
    # another whose name starts the same.
    set(places)
    foreach(layer ${layers})
        get_target_property(source_dir ${layer} QVF_LAYER_SOURCE_DIR)
        get_target_property(folders ${layer} QVF_LAYER_FOLDERS)
        foreach(folder ${folders})
            file(REAL_PATH ${source_dir}/${folder} real)
            list(APPEND places "${real}/")
            set(layer_of_${real}/ ${layer})
        endforeach()
    endforeach()

    set(found)
    foreach(layer ${layers})
        qvf_layers_used_by(${layer} usable)
        get_target_property(source_dir ${layer} QVF_LAYER_SOURCE_DIR)
        get_target_property(folders ${layer} QVF_LAYER_FOLDERS)
        get_target_property(full_paths ${layer} QVF_LAYER_FULL_PATHS)

        # What is reached: "<what reaches>|<the real path reached>".
        set(reaches)
        foreach(include ${full_paths})
            string(REGEX MATCH "^(.*)\\|([^|]*)$" include "${include}")
            if(EXISTS "${CMAKE_MATCH_2}")
                file(REAL_PATH "${CMAKE_MATCH_2}" reached)
                list(APPEND reaches "${CMAKE_MATCH_1}|${reached}")
            endif()
        endforeach()

        foreach(folder ${folders})
            file(GLOB_RECURSE entries LIST_DIRECTORIES true ${source_dir}/${folder}/*)
            foreach(entry ${entries})
                if(IS_SYMLINK ${entry} AND EXISTS ${entry})
                    file(REAL_PATH ${entry} reached)
                    list(APPEND reaches "${entry} leads to ${reached}|${reached}")
                endif()
            endforeach()
        endforeach()

        foreach(reach ${reaches})
            string(REGEX MATCH "^(.*)\\|([^|]*)$" reach "${reach}")
            set(what "${CMAKE_MATCH_1}")
            set(reached "${CMAKE_MATCH_2}/")
            foreach(place ${places})
                string(FIND "${reached}" "${place}" at)
                if(at EQUAL 0)
                    if(NOT layer_of_${place} IN_LIST usable)
                        list(APPEND found "${what} (${layer} may not use ${layer_of_${place}})")
                    endif()
                    break()
                endif()
            endforeach()
        endforeach()
    endforeach()
    qvf_refuse("Sources of a layer reach the folder of a layer it may not use, by a full path or a link; include a header of a layer it uses by its path from an include root, and keep links to higher layers out of its folders (see docs/architecture.md)" "${found}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QVF_CHECK_FILES)
    qvf_refuse_climbing_includes("the files given" ${QVF_CHECK_FILES})
endif()

if(CMAKE_SCRIPT_MODE_FILE AND QVF_CHECK_FLOORED)
    separate_arguments(floors UNIX_COMMAND "${QVF_CHECK_FLOORS}")
    file(GLOB_RECURSE files ${QVF_CHECK_FLOORED}/*)
    list(SORT files)
    qvf_refuse_floor_breaches("the folder given" FOLDER ${QVF_CHECK_FLOORED} INCLUDED_AS ${QVF_CHECK_INCLUDED_AS}
        FLOORS ${floors} FILES ${files})
endif()
