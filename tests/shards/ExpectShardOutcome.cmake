# Configures the fixture project (fixture/) with one shard of the cases QVF_CASES names, runs it
# with ctest and passes only when ctest reads the shard as QVF_OUTCOME (Passed, Skipped or Failed).
#   cmake -DQVF_CMAKE_DIR=<dir> -DQVF_FIXTURE=<source dir> -DQVF_FIXTURE_BUILD=<build dir>
#         -DQVF_BINARY=<test binary> -DQVF_CASES=<filter> -DQVF_OUTCOME=<outcome> -P ExpectShardOutcome.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE ${QVF_FIXTURE_BUILD})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${QVF_FIXTURE} -B ${QVF_FIXTURE_BUILD} -DQVF_CMAKE_DIR=${QVF_CMAKE_DIR}
                    -DQVF_FIXTURE_BINARY=${QVF_BINARY} -DQVF_FIXTURE_CASES=${QVF_CASES}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ExpectShardOutcome: the fixture's configure failed (${status}):\n${output}")
endif()

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${QVF_FIXTURE_BUILD} --output-on-failure
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

# ctest's line for the test: "1/1 Test #1: cases.shard0 ......   Passed" ("***Skipped", "***Failed").
if(NOT output MATCHES "cases\\.shard0 \\.+ *\\**([A-Za-z]+)")
    message(FATAL_ERROR "ExpectShardOutcome: ctest gave no outcome for the shard")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL QVF_OUTCOME)
    message(FATAL_ERROR "ExpectShardOutcome: the shard of ${QVF_CASES} read ${CMAKE_MATCH_1}, not ${QVF_OUTCOME}")
endif()
