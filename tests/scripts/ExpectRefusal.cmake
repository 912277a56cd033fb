# Runs a command that must be refused: it must stop (a non-zero exit status) and say why, its
# output matching a regular expression. A refusal turned into a warning goes on, and fails here.
#   cmake "-DQVF_REFUSAL=<regular expression>" -P tests/scripts/ExpectRefusal.cmake -- <command> <argument>...
# Prints the command's output, then passes or fails with a line saying which of the two was missed.
cmake_minimum_required(VERSION 3.22)

set(command)
set(after_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
    if(after_separator)
        list(APPEND command "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "--")
        set(after_separator ON)
    endif()
endforeach()

if(NOT command OR "${QVF_REFUSAL}" STREQUAL "")
    message(FATAL_ERROR "ExpectRefusal: give -DQVF_REFUSAL=<regular expression> and the command after \"--\"")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

if(status EQUAL 0)
    message(FATAL_ERROR "ExpectRefusal: the command went on (exit status 0); it must stop")
endif()
if(NOT output MATCHES "${QVF_REFUSAL}")
    message(FATAL_ERROR "ExpectRefusal: the command stopped (${status}), but its output does not match: ${QVF_REFUSAL}")
endif()
message(STATUS "ExpectRefusal: refused as expected (exit status ${status})")
