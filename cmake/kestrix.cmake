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

# kx_tests(DIR LIBS...): one test program per DIR/tests/*.cpp and DIR/<folder>/tests/*.cpp,
# registered with CTest. Each file is its own program so that a test of one area never waits
# on another's build.
function(kx_tests dir)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/*.cpp
       ${CMAKE_SOURCE_DIR}/${dir}/*/tests/*.cpp)
  string(REPLACE "/" "_" prefix ${dir})
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target test_${prefix}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} platform_testing GTest::gtest GTest::gmock)
    # GoogleTest's ASSERT_* expand to an if/else; one under a plain if is fine.
    target_compile_options(${target} PRIVATE -Wno-dangling-else)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
