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

# The libraries above platform/ are compiled with the same flags, and so are the test programs: each
# group shares one precompiled header, made once by a target of one empty file, rather than each
# target making the same one again (about as long as compiling a heavy file, and first in line
# before any of that target's files can start).
if(KX_PRECOMPILED_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kx_pch/empty.cpp CONTENT "// Holds the shared precompiled header.\n")
  add_library(kx_library_pch OBJECT ${CMAKE_BINARY_DIR}/kx_pch/empty.cpp)
  kx_precompile(kx_library_pch)
  add_library(kx_test_pch OBJECT ${CMAKE_BINARY_DIR}/kx_pch/empty.cpp)
  target_link_libraries(kx_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(kx_test_pch PRIVATE -Wno-dangling-else -O0)
  kx_precompile(kx_test_pch <gtest/gtest.h> <gmock/gmock.h>)
endif()

# kx_shared_precompile(TARGET GROUP): TARGET takes the precompiled header of GROUP (library, test).
function(kx_shared_precompile target group)
  if(KX_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM kx_${group}_pch)
  endif()
endfunction()

# Files compiled a few to a unit (a unity build): most of a file's compile is the headers it
# includes, the precompiled header's loading and the templates they bring, then paid once for the
# unit. A file goes alone (KX_COMPILED_ALONE, paths from the top of the tree) when it defines a
# file-local name that another file of its unit defines too, or includes headers that clash with
# ours. Off: every file is its own unit.
option(KX_UNITY "Compile the libraries' files a few to a unit" ON)
set(KX_UNIT_FILES 8)
set(KX_COMPILED_ALONE
    # File-local names defined alike in a file of the same unit.
    charts/base/draw_view_panel.cpp
    charts/trend/tick_paint.cpp
    charts/trend/trend_paint.cpp
    controls/faces/up_down_face.cpp
    feed/login/password_change.cpp
    feed/login/server_list.cpp
    feed/requests/request_kinds.cpp
    formula/dialogs/index_manager_transfer.cpp
    foundation/files/count_decimals.cpp
    marketdata/agents/agent_merge.cpp
    marketdata/bars/day_series.cpp
    marketdata/cache/cache_paths.cpp
    shell/commands/smart_kb.cpp
    shell/entry/program_entry.cpp
    shell/entry/trading_programs.cpp
    shell/entry/web_link.cpp
    shell/frame/window/unsaved_at_close.cpp
    shell/menus/runtime_menus.cpp
    techchart/kline/drawing/tech_line_files.cpp
    techchart/kline/drawing/tech_line_set.cpp
    techchart/kline/form/tech_live.cpp
    techchart/kline/form/tech_render.cpp
    techchart/kline/form/tech_titles.cpp
    techchart/kline/input/tech_bar_table.cpp
    techchart/kline/input/tech_mouse.cpp
    techchart/kline/rules/ex_rights.cpp
    trading/orders/order_typing.cpp
    trading/windows/quick_deal_bar.cpp
    views/quotelist/report_commands.cpp
    views/quotelist/report_drop.cpp
    # File-local functions named as another file's of the same unit (tools/unit_names.py).
    feed/login/change_password_dialog.cpp
    feed/login/login_dialog.cpp
    formula/evaluation/window_state.cpp
    foundation/files/text_buffer.cpp
    shell/commands/smart_kb_search.cpp
    techchart/kline/form/tech_panes.cpp
    techchart/lines/line_straight.cpp
    views/blocks/modi_bk.cpp
    views/info/info_link_dlg.cpp
    views/info/news_view.cpp
    views/info/notes_view.cpp
    views/quotelist/report_draw.cpp)

# kx_units(OUT TARGET SOURCES...): SOURCES as the files that TARGET compiles: the ones named in
# KX_COMPILED_ALONE as they are, the others KX_UNIT_FILES to a unit. The units are written here
# rather than by CMake's unity build, whose units name each file by its absolute path: the compiler
# cache, which takes paths relative to the checkout, would compile every unit again in each new
# clone. These name them from the top of the tree, which is on the include path; a unit is
# rewritten only when its list of files changes.
function(kx_units out target)
  if(NOT KX_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(compiled "")
  set(units "")
  set(unit_text "")
  set(in_unit 0)
  set(batched "")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST KX_COMPILED_ALONE)
      list(APPEND compiled ${source})
    else()
      list(APPEND batched ${relative})
    endif()
  endforeach()
  list(LENGTH batched left)
  foreach(relative IN LISTS batched)
    string(APPEND unit_text "#include \"${relative}\"\n")
    math(EXPR in_unit "${in_unit} + 1")
    math(EXPR left "${left} - 1")
    if(in_unit EQUAL KX_UNIT_FILES OR left EQUAL 0)
      list(LENGTH units number)
      set(unit ${CMAKE_BINARY_DIR}/units/${target}/unit_${number}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "// Files of ${target} compiled as one unit.\n${unit_text}")
      list(APPEND units ${unit})
      set(unit_text "")
      set(in_unit 0)
    endif()
  endforeach()
  # Units of an earlier configuration that no longer exist are removed.
  file(GLOB written ${CMAKE_BINARY_DIR}/units/${target}/unit_*.cpp)
  list(REMOVE_ITEM written ${units})
  if(written)
    file(REMOVE ${written})
  endif()
  set(${out} ${compiled} ${units} PARENT_SCOPE)
endfunction()

# kx_library(NAME DEPS...): one static library of every .cpp under NAME/ except its tests/.
function(kx_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  if(sources)
    kx_units(sources ${name} ${sources})
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
    kx_shared_precompile(${name} library)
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
  kx_shared_precompile(${target} test)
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
