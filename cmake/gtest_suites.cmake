# Run by CTest, included from the test list of one test program: asks the program for its tests
# (--gtest_list_tests) and adds one CTest test per test suite, "<Suite>.*", which runs that
# suite's tests in one process. A process per test cost more in starting the program (its
# libraries, the sanitizers' set-up, the window system) than most tests take to run; a suite's
# tests share their fixture and expect to run one after another. A failing test is named in the
# output; `<program> --gtest_filter=<Suite>.<Test>` runs one test alone.
#
# Set by the including file: KX_TEST_PROGRAM, KX_TEST_TIMEOUT, KX_TEST_ENVIRONMENT, and
# KX_TEST_BY_TEST, the suites whose tests still run a process each (a test of theirs leaves
# process-wide state that a later one of the suite trips over).
cmake_policy(PUSH)
cmake_policy(SET CMP0011 NEW)
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
if(NOT EXISTS "${KX_TEST_PROGRAM}")
  add_test("${KX_TEST_PROGRAM}_NOT_BUILT" "${KX_TEST_PROGRAM}")
  cmake_policy(POP)
  return()
endif()
foreach(setting IN LISTS KX_TEST_ENVIRONMENT)
  if(setting MATCHES "^([^=]+)=(.*)$")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()
execute_process(COMMAND "${KX_TEST_PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
  add_test("${KX_TEST_PROGRAM}_CANNOT_LIST" "${KX_TEST_PROGRAM}" --gtest_list_tests)
  cmake_policy(POP)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  # Suites start at the left margin and end in "."; their tests are indented. A comment after "#"
  # names a typed or parameterised test's parameter.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST KX_TEST_BY_TEST)
      add_test("${suite}.*" "${KX_TEST_PROGRAM}" "--gtest_filter=${suite}.*")
      set_tests_properties("${suite}.*" PROPERTIES TIMEOUT ${KX_TEST_TIMEOUT}
                           ENVIRONMENT "${KX_TEST_ENVIRONMENT}")
    endif()
  elseif(suite IN_LIST KX_TEST_BY_TEST AND line MATCHES "^  ([^ #]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    add_test("${test}" "${KX_TEST_PROGRAM}" "--gtest_filter=${test}")
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${KX_TEST_TIMEOUT} ENVIRONMENT "${KX_TEST_ENVIRONMENT}")
  endif()
endforeach()
cmake_policy(POP)
