# qvf_add_test_shards(<name> <command> <shards> <filter>): the cases of a GoogleTest binary that pass
# <filter>, run in <shards> processes, the CTest tests <name>.shard<index>, each running its share
# of them one after another (GoogleTest's own sharding: every case runs exactly once).
#
# A skipped case must show as a skip in the run's summary without ever hiding a failure. CTest
# takes a match of SKIP_REGULAR_EXPRESSION over a non-zero exit status, so a shard whose output
# lists a skipped case would read skipped even when another of its cases failed. Instead the shard
# ends with its own exit status for "something skipped, nothing failed" (the test main's
# --qvf-skipped-exit-code), which CTest reads as a skip: a failure, a crash, or a sanitizer's
# report at exit, which replaces the status, still reads failed.
set(QVF_SKIPPED_EXIT_CODE 77)

function(qvf_add_test_shards name command shards filter)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}.shard${shard}
            COMMAND ${command} "--gtest_filter=${filter}" --qvf-skipped-exit-code=${QVF_SKIPPED_EXIT_CODE})
        set_tests_properties(${name}.shard${shard} PROPERTIES
            LABELS ${name}
            SKIP_RETURN_CODE ${QVF_SKIPPED_EXIT_CODE}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()
