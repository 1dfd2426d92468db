# Fails when a test case of this build is named by the bytes or the index of
# its parameter instead of by its suite's name generator: a failing line in
# ctest must say which case failed.
# cmake -DTEST_DIR=<build dir> -P ReadableNames.cmake
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N --test-dir ${TEST_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest -N failed:\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(unreadable "")
foreach(line IN LISTS lines)
    if(line MATCHES "Test +#[0-9]+: (.*)$")
        set(name "${CMAKE_MATCH_1}")
        if(name MATCHES "byte object|GetParam|/[0-9]+$")
            string(APPEND unreadable "  ${name}\n")
        endif()
    endif()
endforeach()
if(unreadable)
    message(FATAL_ERROR "Cases without a readable name (give INSTANTIATE_TEST_SUITE_P a name generator):\n${unreadable}")
endif()
