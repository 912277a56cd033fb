# JUCE's insides: the files of JUCE that this project copies, or follows past JUCE's public API,
# listed with their fingerprints in cmake/JuceFollowedFiles.txt, which says who follows each and
# why. cmake/QvfJuce.cmake runs qvf_refuse_changed_juce_files over the JUCE it builds with at
# every configure, and its copies read JUCE's text through qvf_read_juce_source, which takes a
# listed file only: the list is the one place an upgrade of JUCE finds what to review.
#
# Also a script, to record the fingerprints again once the pieces are reviewed:
#   cmake -DQVF_JUCE_MODULES=<JUCE's modules folder> [-DQVF_JUCE_FOLLOWED=<list>] -P cmake/QvfJuceFollowed.cmake
# writes into the list (cmake/JuceFollowedFiles.txt unless another is given) the fingerprint of
# every file it names, as the file under the folder is now; a file gone from the folder stops it.

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.22)
endif()

set(QVF_JUCE_FOLLOWED_LIST ${CMAKE_CURRENT_LIST_DIR}/JuceFollowedFiles.txt)
set(QVF_JUCE_FOLLOWED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# qvf_read_juce_followed(<list> <modules folder>): reads the list against the JUCE whose modules
# are under the folder, and sets in the caller's scope:
#   QVF_JUCE_FOLLOWED_FILES      every file listed, by its path under the folder;
#   QVF_JUCE_FOLLOWED_DIFFERING  a line for each file that is not the one fingerprinted: what
#                                differs and the pieces to review;
#   QVF_JUCE_FOLLOWED_GONE       the files listed that are not under the folder;
#   QVF_JUCE_FOLLOWED_RECORDED   the list's text with the fingerprint of every file there as the
#                                file is now.
# A list it cannot read (a line of no known form, a file listed twice or followed by no piece)
# stops the configure, naming the line.
function(qvf_read_juce_followed list_file modules_dir)
    file(READ ${list_file} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    set(files)
    set(gone)
    set(recorded)
    set(entry "")
    set(line_number 0)

    # Line by line without making the text a CMake list, whose separators and brackets the
    # reasons may hold.
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR next "${end} + 1")
            string(SUBSTRING "${text}" ${next} -1 text)
        endif()
        math(EXPR line_number "${line_number} + 1")

        if(line MATCHES "^([^ #-][^ ]*)  sha256=([0-9a-f]*)$")
            set(file ${CMAKE_MATCH_1})
            set(fingerprint "${CMAKE_MATCH_2}")
            if(file IN_LIST files)
                message(FATAL_ERROR "${list_file}:${line_number}: ${file} is listed twice")
            endif()
            list(APPEND files ${file})
            string(MAKE_C_IDENTIFIER ${file} entry)
            set(pieces_of_${entry})
            set(difference_of_${entry})
            if(NOT EXISTS ${modules_dir}/${file})
                list(APPEND gone ${file})
                set(difference_of_${entry} "is gone")
            else()
                file(SHA256 ${modules_dir}/${file} now)
                set(line "${file}  sha256=${now}")
                if(fingerprint STREQUAL "")
                    set(difference_of_${entry} "has no fingerprint yet")
                elseif(NOT fingerprint STREQUAL now)
                    set(difference_of_${entry} "changed")
                endif()
            endif()
        elseif(line MATCHES "^  - ([^ :]+): [^ ]" AND entry)
            list(APPEND pieces_of_${entry} ${CMAKE_MATCH_1})
        elseif(line MATCHES "^    [^ ]" AND entry)
            # A reason, continued.
        elseif(NOT line MATCHES "^(#.*)?$")
            message(FATAL_ERROR "${list_file}:${line_number}: not an entry, a piece of one, its continuation or a comment "
                                "(the list's first lines give its form): ${line}")
        endif()
        string(APPEND recorded "${line}\n")
    endwhile()

    set(differing)
    foreach(file ${files})
        string(MAKE_C_IDENTIFIER ${file} entry)
        if(NOT pieces_of_${entry})
            message(FATAL_ERROR "${list_file}: ${file} names no piece that follows it")
        endif()
        if(difference_of_${entry})
            list(JOIN pieces_of_${entry} ", " pieces)
            list(APPEND differing "${file} ${difference_of_${entry}}: review ${pieces}")
        endif()
    endforeach()

    set(QVF_JUCE_FOLLOWED_FILES "${files}" PARENT_SCOPE)
    set(QVF_JUCE_FOLLOWED_DIFFERING "${differing}" PARENT_SCOPE)
    set(QVF_JUCE_FOLLOWED_GONE "${gone}" PARENT_SCOPE)
    set(QVF_JUCE_FOLLOWED_RECORDED "${recorded}" PARENT_SCOPE)
endfunction()

# qvf_refuse_changed_juce_files(<modules folder> [<list>]): stops the configure when a file of the
# list (cmake/JuceFollowedFiles.txt unless another is given) differs from its fingerprint, is gone
# or has none yet, naming each with the pieces to review and the command that records the
# fingerprints again. The configure runs again whenever the list or a listed file changes, so a
# JUCE upgraded under a build tree stops its next build too.
function(qvf_refuse_changed_juce_files modules_dir)
    set(list_file ${QVF_JUCE_FOLLOWED_LIST})
    if(ARGC GREATER 1)
        set(list_file ${ARGV1})
    endif()
    qvf_read_juce_followed(${list_file} ${modules_dir})

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    foreach(file ${QVF_JUCE_FOLLOWED_FILES})
        if(NOT file IN_LIST QVF_JUCE_FOLLOWED_GONE)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${modules_dir}/${file})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY QVF_JUCE_FOLLOWED_FILES ${QVF_JUCE_FOLLOWED_FILES})
    set_property(GLOBAL PROPERTY QVF_JUCE_FOLLOWED_LIST_READ ${list_file})

    if(QVF_JUCE_FOLLOWED_DIFFERING)
        list(JOIN QVF_JUCE_FOLLOWED_DIFFERING "\n  " listed)
        message(FATAL_ERROR
            "Not the JUCE this project was reviewed against: files in ${modules_dir} that the project copies or "
            "follows differ from their fingerprints in ${list_file}:\n  ${listed}\n"
            "Review each piece named against the file as it is now (the list says what each relies on), mend what "
            "no longer holds, then record the fingerprints again (docs/architecture.md, \"JUCE's insides\"):\n"
            "  cmake -DQVF_JUCE_MODULES=${modules_dir} -DQVF_JUCE_FOLLOWED=${list_file} -P ${QVF_JUCE_FOLLOWED_SCRIPT}")
    endif()
endfunction()

# qvf_read_juce_source(<out> <modules folder> <path under it>): the text of a JUCE source that a
# copy is made from, every line ended by LF alone. The file must be on the list, which
# qvf_refuse_changed_juce_files has read.
function(qvf_read_juce_source out modules_dir path)
    get_property(listed GLOBAL PROPERTY QVF_JUCE_FOLLOWED_FILES)
    get_property(list_file GLOBAL PROPERTY QVF_JUCE_FOLLOWED_LIST_READ)
    if(NOT list_file)
        set(list_file ${QVF_JUCE_FOLLOWED_LIST})
    endif()
    if(NOT path IN_LIST listed)
        message(FATAL_ERROR "${path} is read for a copy, but it is not on ${list_file}: "
                            "list it, with the piece that copies it")
    endif()
    file(READ ${modules_dir}/${path} text)
    # JUCE's sources end their lines with CRLF and the texts a copy replaces are written with LF.
    # CMake's file(READ) drops those CRs as it stands, but says nowhere that it does.
    string(REPLACE "\r\n" "\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QVF_JUCE_MODULES)
    if(NOT QVF_JUCE_FOLLOWED)
        set(QVF_JUCE_FOLLOWED ${QVF_JUCE_FOLLOWED_LIST})
    endif()
    qvf_read_juce_followed(${QVF_JUCE_FOLLOWED} ${QVF_JUCE_MODULES})
    if(QVF_JUCE_FOLLOWED_GONE)
        list(JOIN QVF_JUCE_FOLLOWED_GONE "\n  " gone)
        message(FATAL_ERROR "Not recorded: these files of the list are not in ${QVF_JUCE_MODULES}; give each its new "
                            "path in ${QVF_JUCE_FOLLOWED}, or take it off once no piece follows it:\n  ${gone}")
    endif()
    file(READ ${QVF_JUCE_FOLLOWED} before)
    if(NOT before STREQUAL QVF_JUCE_FOLLOWED_RECORDED)
        file(WRITE ${QVF_JUCE_FOLLOWED} "${QVF_JUCE_FOLLOWED_RECORDED}")
    endif()
    message(STATUS "Recorded the fingerprints of ${QVF_JUCE_MODULES} in ${QVF_JUCE_FOLLOWED}")
endif()
