# Run after a test program is linked (cmake -P): lists its GoogleTest cases and writes the CTest tests of them to
# CTEST_FILE. Each test suite is one CTest test, named PREFIX + the suite, whose cases run in one process, one after
# the other, each from the clean state its fixture gives it; with CASES_APART each case is a test of its own,
# PREFIX + Suite.Case, in a process of its own (for cases that cannot share a process: the Java VM starts once a
# process). Disabled cases (DISABLED_) are left to the cases that start them.
# Input: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_PREFIX, TEST_PROPERTIES (a list), CASES_APART, CTEST_FILE.

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
endif()

# Names go into the file between brackets that no name can close.
function(scv_quoted text var)
    set(equals "=")
    while(text MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${var} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

set(properties "")
foreach(property ${TEST_PROPERTIES})
    scv_quoted("${property}" quoted)
    string(APPEND properties " ${quoted}")
endforeach()
scv_quoted("${TEST_EXECUTABLE}" executable)
scv_quoted("${TEST_WORKING_DIR}" folder)

# The listing's brackets and semicolons are kept out of CMake's list while it is split into lines.
function(scv_restored text var)
    string(REPLACE "<scv-open>" "[" text "${text}")
    string(REPLACE "<scv-close>" "]" text "${text}")
    string(REPLACE "<scv-semicolon>" ";" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(script "")
set(count 0)
# One test: NAME runs the cases FILTER selects.
macro(scv_add_listed name filter)
    scv_restored("${TEST_PREFIX}${name}" restored_name)
    scv_restored("--gtest_filter=${filter}" restored_filter)
    scv_quoted("${restored_name}" quoted_name)
    scv_quoted("${restored_filter}" quoted_filter)
    string(APPEND script "add_test(${quoted_name} ${executable} ${quoted_filter})\n"
                         "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${folder}${properties})\n")
    math(EXPR count "${count} + 1")
endmacro()

# Lines of the listing: "Suite." (with "  # TypeParam = ..." for typed suites), then "  Case" (with
# "  # GetParam() = ..." for value-parameterised cases).
string(REPLACE "[" "<scv-open>" output "${output}")
string(REPLACE "]" "<scv-close>" output "${output}")
string(REPLACE ";" "<scv-semicolon>" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suite "")
set(enabled_cases 0)
macro(scv_end_suite)
    if(NOT CASES_APART AND NOT suite STREQUAL "" AND enabled_cases GREATER 0)
        scv_add_listed("${suite}" "${suite}.*")
    endif()
endmacro()
foreach(line ${lines})
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
        scv_end_suite()
        set(suite "${CMAKE_MATCH_1}")
        set(enabled_cases 0)
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
        set(case "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
            math(EXPR enabled_cases "${enabled_cases} + 1")
            if(CASES_APART)
                scv_add_listed("${suite}.${case}" "${suite}.${case}")
            endif()
        endif()
    endif()
endforeach()
scv_end_suite()

if(count EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} lists no case")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
