# kx_library(NAME DEPS...): one static library of every .cpp under NAME/ except its tests/.
function(kx_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  kx_tests(${name} ${name})
endfunction()

# kx_tests(DIR LIBS...): one test program, test_<DIR with _ for />, of every tests/*.cpp at any depth
# under DIR (a tests/ folder's own subfolders hold fixtures, not tests), registered with CTest test
# by test, so that each test still runs, passes or fails by its own name and in its own process.
# One program per directory rather than per file: each link of the static libraries costs more than
# most test files take to compile.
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
  # GoogleTest's ASSERT_* expand to an if/else; one under a plain if is fine.
  target_compile_options(${target} PRIVATE -Wno-dangling-else)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
