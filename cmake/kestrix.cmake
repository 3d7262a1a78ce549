# The standard headers most files include, parsed once per target rather than once per file: most
# of a file's compile is the standard library's text. Off: every file parses its own includes.
option(KX_PRECOMPILED_HEADERS "Precompile the common standard headers (and the test framework's)" ON)
set(KX_COMMON_HEADERS <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
    <memory> <string> <string_view> <utility> <vector>)

# kx_precompile(TARGET HEADERS...): the common headers and HEADERS precompiled for TARGET.
function(kx_precompile target)
  if(KX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${KX_COMMON_HEADERS} ${ARGN})
  endif()
endfunction()

# kx_library(NAME DEPS...): one static library of every .cpp under NAME/ except its tests/.
function(kx_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
    kx_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  kx_tests(${name} ${name})
endfunction()

# Suites whose tests run a process each, for a test that leaves process-wide state behind for a
# later one: none, as every fixture puts back what it changes.
set(KX_TEST_BY_TEST "")

# kx_tests(DIR LIBS...): one test program, test_<DIR with _ for />, of every tests/*.cpp at any depth
# under DIR (a tests/ folder's own subfolders hold fixtures, not tests), registered with CTest suite
# by suite. One program per directory rather than per file: each link of the static libraries costs
# more than most test files take to compile. Test files of one program share its namespace: a class
# that two of them define alike outside an anonymous namespace is one class to the linker
# (tools/test_name_clashes.py finds such pairs).
function(kx_tests dir)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER tests INCLUDE REGEX "/tests/[^/]+\\.cpp$")
  if(NOT tests)
    return()
  endif()
  string(REPLACE "/" "_" prefix ${dir})
  set(target test_${prefix})
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${ARGN} platform_testing GTest::gtest GTest::gmock)
  # GoogleTest's ASSERT_* expand to an if/else; one under a plain if is fine. The tests' own code
  # is not optimised: it runs once, and optimising it took longer than anything else in the build.
  target_compile_options(${target} PRIVATE -Wno-dangling-else -O0)
  kx_precompile(${target} <gtest/gtest.h> <gmock/gmock.h>)
  # CTest runs the program's tests suite by suite (cmake/gtest_suites.cmake).
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${suites} CONTENT "set(KX_TEST_PROGRAM \"$<TARGET_FILE:${target}>\")
set(KX_TEST_TIMEOUT 900)
set(KX_TEST_ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\")
set(KX_TEST_BY_TEST ${KX_TEST_BY_TEST})
include(\"${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites})
endfunction()
