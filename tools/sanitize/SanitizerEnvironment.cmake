# What every run of a sanitized program needs: the leak suppressions for the
# system libraries, and stack traces for undefined behaviour. The build uses
# QUOLM_SANITIZER_ENVIRONMENT to run the asset generator; ctest sets it for
# every test, however the test was added, from the file written here.
set(QUOLM_SANITIZER_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/leaks.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1")

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/SanitizerEnvironment.ctest.cmake CONTENT [[
foreach(setting IN ITEMS @QUOLM_SANITIZER_ENVIRONMENT@)
    string(FIND "${setting}" "=" equals)
    string(SUBSTRING "${setting}" 0 ${equals} name)
    math(EXPR equals "${equals} + 1")
    string(SUBSTRING "${setting}" ${equals} -1 value)
    set(ENV{${name}} "${value}")
endforeach()
]] @ONLY)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_BINARY_DIR}/SanitizerEnvironment.ctest.cmake)
