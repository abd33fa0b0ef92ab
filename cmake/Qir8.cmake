# Helpers shared by every area: one static library per area, one test program per area,
# one benchmark program per file in bench/.

# The areas bottom to top, as src/levels.txt lists them (one area a line, '#' starts a comment): the
# build adds them in that order and tests/levels checks that every include and link runs down it.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/levels.txt qir8_level_lines)
set(QIR8_ALL_AREAS "")
foreach(line IN LISTS qir8_level_lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(NOT line STREQUAL "")
    list(APPEND QIR8_ALL_AREAS ${line})
  endif()
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/levels.txt)

set(QIR8_WARNINGS -Wall -Wextra)
if(QIR8_WERROR)
  list(APPEND QIR8_WARNINGS -Werror)
endif()

# True when AREA is to be built (QIR8_AREAS empty means all).
function(qir8_area_enabled area out)
  if(QIR8_AREAS STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  else()
    list(FIND QIR8_AREAS ${area} idx)
    if(idx EQUAL -1)
      set(${out} FALSE PARENT_SCOPE)
    else()
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(qir8_set_warnings target)
  target_compile_options(${target} PRIVATE ${QIR8_WARNINGS})
endfunction()

# qir8_add_library(NAME <target> [DIR <subdir-relative>] [SOURCES ...] [GLOB] DEPS ...)
# With GLOB every *.cpp of the current directory (not below) is compiled.
function(qir8_add_library)
  cmake_parse_arguments(A "GLOB" "NAME" "SOURCES;EXCLUDE;DEPS;PUBLIC_DEPS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(A_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(ex ${A_EXCLUDE})
      list(FILTER globbed EXCLUDE REGEX "/${ex}$")
    endforeach()
    list(APPEND srcs ${globbed})
  endif()
  if(srcs)
    add_library(${A_NAME} STATIC ${srcs})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} ${A_PUBLIC_DEPS})
    qir8_set_warnings(${A_NAME})
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS} ${A_PUBLIC_DEPS})
  endif()
endfunction()

# CTest runs each GoogleTest test as a process of its own (gtest_discover_tests), or, with
# QIR8_TESTS_BY_SUITE, the tests of a program in few processes, several suites in one
# (cmake/Qir8SuiteTests.cmake): there a process's start (its libraries' relocations, the sanitizers'
# own set-up, the window system, the leak check at its end) took most of a short test's time, some
# 1 s under the sanitizers, and a program of 96 table-engine tests ran 110 s of CTest's time test by
# test and 4 s as one. Tests named in a *.cmake file of the program's source folder (a long test's
# cost or time limit) stay tests of their own. A failing test fails its CTest test, whose output
# names it.
option(QIR8_TESTS_BY_SUITE "Register the GoogleTest programs' suites in few processes instead of test by test" OFF)

# qir8_discover_tests(<target> [TEST_FILTER <filter>] [PROPERTIES <name> <value> ...]): registers the
# program's tests with CTest test by test or, with QIR8_TESTS_BY_SUITE, in few processes.
function(qir8_discover_tests target)
  cmake_parse_arguments(A "" "TEST_FILTER" "PROPERTIES" ${ARGN})
  if(NOT QIR8_TESTS_BY_SUITE)
    set(filter_args "")
    if(A_TEST_FILTER)
      set(filter_args TEST_FILTER "${A_TEST_FILTER}")
    endif()
    set(prop_args "")
    if(A_PROPERTIES)
      set(prop_args PROPERTIES ${A_PROPERTIES})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${filter_args} ${prop_args})
    return()
  endif()
  # The properties as NAME=value items, apart by the unit separator (a value may hold a ';').
  string(ASCII 31 sep)
  set(props "")
  set(key "")
  foreach(item IN LISTS A_PROPERTIES)
    if(key STREQUAL "")
      set(key "${item}")
    else()
      string(APPEND props "${key}=${item}${sep}")
      set(key "")
    endif()
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${target}>" -D "OUT=${out}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -D "FILTER=${A_TEST_FILTER}" -D "PROPS=${props}"
            -D "LONG_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
            -D "KEEP=${PROJECT_SOURCE_DIR}/tests/sanitized_elsewhere.txt"
            -P ${PROJECT_SOURCE_DIR}/cmake/Qir8SuiteTests.cmake
    VERBATIM)
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(WRITE "${include}"
    "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# qir8_add_test(<area> LIBS ...): one GoogleTest program per area from every *_test.cpp in
# tests/<area>/, registered with CTest test by test.
function(qir8_add_area_tests area)
  cmake_parse_arguments(A "" "" "LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target qir8_${area}_tests)
  add_executable(${target} ${srcs} ${A_EXTRA_SOURCES}
    ${PROJECT_SOURCE_DIR}/tests/support/process_folder_cleanup.cpp)
  target_link_libraries(${target} PRIVATE ${A_LIBS} qir8_test_support qir8_test_records GTest::gtest
    GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    QIR8_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QIR8_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    QIR8_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  qir8_set_warnings(${target})
  qir8_discover_tests(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${area})
endfunction()

# qir8_long_test(<test> TIMEOUT <seconds> COST <weight> [RUN_LIMIT_VAR <name>]): a long test's
# own time limit and its place in the queue. TIMEOUT is the limit on the ordinary build, doubled
# in a sanitizer build (whose code runs two to three times slower, as its CTest default of 1200 s
# against 600 s); it is set at three times or more what the test takes on two busy cores, so that
# a loaded machine does not fail it. CTest starts the tests of the highest COST first (until a
# run has left its own times in Testing/Temporary/CTestCostData.txt), so that the run does not end
# on one long test started late. A test with a limit of its own inside gets it in the environment
# variable RUN_LIMIT_VAR, 60 s below TIMEOUT, so that it ends its processes itself first.
function(qir8_long_test test)
  cmake_parse_arguments(A "" "TIMEOUT;COST;RUN_LIMIT_VAR" "" ${ARGN})
  if(NOT A_TIMEOUT OR NOT A_COST)
    message(FATAL_ERROR "qir8_long_test(${test}): TIMEOUT and COST are both needed")
  endif()
  set(timeout ${A_TIMEOUT})
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    math(EXPR timeout "${timeout} * 2")
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} COST ${A_COST})
  if(A_RUN_LIMIT_VAR)
    math(EXPR limit "${timeout} - 60")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${A_RUN_LIMIT_VAR}=${limit})
  endif()
endfunction()

# Precompiled headers. Reading the standard, GoogleTest and Qt Widgets headers is a large part of
# the compile time of a source under clang, even in a unity batch; they are compiled once per kind
# of target and every target of that kind reuses the result:
#   qir8_pch_plain      the libraries and programs without Qt or GoogleTest (standard headers)
#   qir8_pch_qt         the Qt libraries (src/<area>/qt, src/app's window composition) and the
#                       benchmarks of Qt forms
#   qir8_pch_tests      the GoogleTest programs without Qt
#   qir8_pch_gui_tests  the GoogleTest programs with Qt Widgets
# A precompiled header fits only sources compiled with the same options, so each one is made in a
# target of its own that takes its options from the same libraries as the targets it serves (its
# macros are a subset of theirs; the headers read none of the macros the targets add); a target
# with compile options of its own (an outside reader built without the sanitizers, a fuzzer)
# compiles without. gcc (-Winvalid-pch, an error with QIR8_WERROR) and clang refuse one that does
# not fit, nothing falls back silently. Targets of any other kind compile as before.
# Only clang (the sanitizer build) uses them (a library batch there: 7 s of compiler time without,
# 5 s with). Under gcc 12 (-O2) one saves little: loading a header file of 100 to 200 MB costs
# nearly what parsing the headers does (a batch of six forms 16 to 18 s without, 13 to 15 with; a
# batch of GUI tests 31 s without, 28 with), and its late warnings on inlined std::string code
# (-Warray-bounds, -Wstringop-overread, false alarms of that version on concatenating a temporary
# string with a literal) depend on how that code is inlined, which a precompiled header changes:
# three sources that compile cleanly without fail the warnings-as-errors build with.
# QIR8_PCH=OFF builds without.
option(QIR8_PCH "Precompile the standard, GoogleTest and Qt headers (clang)" ON)

set(QIR8_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view>
  <utility> <vector>)
set(QIR8_PCH_QT <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox>
  <QCheckBox> <QRadioButton> <QGroupBox> <QToolButton> <QHBoxLayout> <QVBoxLayout> <QGridLayout>
  <QTableWidget> <QHeaderView> <QMenu> <QMenuBar> <QAction> <QSpinBox> <QPlainTextEdit> <QScreen>
  <QKeyEvent> <QPainter> <QMessageBox> <QListWidget> <QString> <QPrinter>)

# Sets OUT to the targets of DIR and of every directory below it.
function(qir8_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qir8_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets OUT to every library TARGET links, directly or through the libraries it links.
function(qir8_link_closure target out)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen)
      continue()
    endif()
    # Imported targets (Qt6::Widgets, GTest::gtest) are seen only in the folder that found them:
    # named, not followed.
    if(t MATCHES "::")
      list(APPEND seen ${t})
      continue()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} LINK_LIBRARIES)
      if(deps)
        list(APPEND pending ${deps})
      endif()
    endif()
    get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Makes the header-holding targets and points every fitting target of the build at one.
# Called once, after every directory was added.
function(qir8_precompile_headers)
  if(NOT QIR8_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/qir8_pch)
  file(CONFIGURE OUTPUT ${dir}/pch_holder.cpp
       CONTENT "// Holds the precompiled headers other targets reuse; no code of its own.\n")
  qir8_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(made "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    # Options of its own beyond the warnings (-fno-sanitize=all, -fsanitize=fuzzer): another
    # compilation than the holders', except the test programs' -O0 of a sanitizer build, which
    # their holders share (qir8_sanitized_test_level).
    get_target_property(options ${t} COMPILE_OPTIONS)
    set(level_o0 FALSE)
    if(options STREQUAL "${QIR8_WARNINGS};-O0")
      set(level_o0 TRUE)
    elseif(options AND NOT options STREQUAL "${QIR8_WARNINGS}")
      continue()
    endif()
    qir8_link_closure(${t} libs)
    set(qt FALSE)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^Qt6::")
        set(qt TRUE)
      endif()
    endforeach()
    set(widgets FALSE)
    if("Qt6::Widgets" IN_LIST libs AND "Qt6::PrintSupport" IN_LIST libs)
      set(widgets TRUE)
    endif()
    set(gtest FALSE)
    if("GTest::gtest" IN_LIST libs)
      set(gtest TRUE)
    endif()
    set(kind "")
    if(type STREQUAL "EXECUTABLE" AND gtest AND NOT qt)
      set(kind tests)
    elseif(type STREQUAL "EXECUTABLE" AND gtest AND widgets)
      set(kind gui_tests)
    elseif(NOT gtest AND widgets)
      set(kind qt)
    elseif(NOT gtest AND NOT qt)
      set(kind plain)
    endif()
    if(kind STREQUAL "")
      continue()
    endif()
    # In a sanitizer build the GoogleTest holders are compiled at the test programs' -O0; a test
    # program kept at the build's level compiles without.
    if(kind MATCHES "tests" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=" AND NOT level_o0)
      continue()
    endif()
    set(holder qir8_pch_${kind})
    if(NOT holder IN_LIST made)
      if(kind MATCHES "tests")
        find_package(GTest REQUIRED)
      endif()
      if(kind MATCHES "qt|gui")
        find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
      endif()
      list(APPEND made ${holder})
      add_library(${holder} OBJECT ${dir}/pch_holder.cpp)
      if(kind STREQUAL "tests")
        target_link_libraries(${holder} PRIVATE GTest::gtest)
        target_precompile_headers(${holder} PRIVATE ${QIR8_PCH_STD} <gtest/gtest.h>)
      elseif(kind STREQUAL "gui_tests")
        target_link_libraries(${holder} PRIVATE GTest::gtest Qt6::Widgets Qt6::PrintSupport)
        target_precompile_headers(${holder} PRIVATE ${QIR8_PCH_STD} ${QIR8_PCH_QT} <gtest/gtest.h>)
      elseif(kind STREQUAL "qt")
        target_link_libraries(${holder} PRIVATE Qt6::Widgets Qt6::PrintSupport)
        target_precompile_headers(${holder} PRIVATE ${QIR8_PCH_STD} ${QIR8_PCH_QT})
      else()
        target_precompile_headers(${holder} PRIVATE ${QIR8_PCH_STD})
      endif()
      qir8_set_warnings(${holder})
      if(level_o0)
        target_compile_options(${holder} PRIVATE -O0)
      endif()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${holder})
  endforeach()
endfunction()

# Unity builds. Most of a source's compile time is reading the same standard, Qt, GoogleTest and
# kernel headers again; compiling the sources of one target in batches of QIR8_UNITY_BATCH as one
# translation unit reads them once per batch (a form test program of 13 sources: 150 s of compiler
# time apart, 33 s together; the libraries and the program about a third of their time apart).
# Batches of 16 rather than 8 read them a sixth fewer times (144 batches become 120; the report
# tests' three batches took 75 s of compiler time, their two 63 s).
# Helpers a source keeps to itself therefore need names of their own within their target; a source
# that cannot share its unit says so with SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
# Every warning still applies to every line. QIR8_UNITY=OFF compiles each source on its own.
option(QIR8_UNITY "Compile the sources of each library and program in batches" ON)
set(QIR8_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one unity batch")

function(qir8_unity_builds)
  if(NOT QIR8_UNITY)
    return()
  endif()
  qir8_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    # Each batch is a group named after its target (unity_<target>_<n>_cxx.cxx), so that an object
    # file still tells which target its code belongs to (tests/app/gui_module_check.py reads that).
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(batch 0)
    set(count 0)
    foreach(src IN LISTS sources)
      if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${src}")
        set(src "${dir}/${src}")
      endif()
      get_source_file_property(skip "${src}" TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(group "${src}" TARGET_DIRECTORY ${t} UNITY_GROUP)
      if(skip OR group)
        continue()
      endif()
      set_source_files_properties("${src}" TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP ${t}_${batch})
      math(EXPR count "${count} + 1")
      if(count EQUAL QIR8_UNITY_BATCH)
        math(EXPR batch "${batch} + 1")
        set(count 0)
      endif()
    endforeach()
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endforeach()
endfunction()

# The test programs' own code at -O0 in the sanitizer build (clang). There the optimiser working on
# the instrumented code is most of a test source's compile time (the test programs' sources: 915 s
# of the build's 1,313 s of compiler time all at -O1, 517 s of 899 s with most at -O0), while a
# test's run time is mostly the libraries' code, which keeps the build's -O1: the form, shell,
# kernel and DBF tests ran in the same processor time at either level. The programs whose own checks
# compute much (reports compared over sets and files, the saves compared on exit, the typed
# numbers) ran a fifth to three quarters longer at -O0 and keep -O1: QIR8_SANITIZED_TESTS_OPTIMISED.
# With std::string's optimised members linked first (qir8_optimised_strings_first, below) they were
# measured at -O0 again: 150 s less compiler time, but on two busy cores their tests took some
# 170 s longer (the sweeps over every project file 23-34 s -> 44-66 s each), so they keep -O1. The
# window's walks compile at -O0 (40 s of compiler time at -O1, 13 at -O0): their long walk is the
# ordinary run's, their short walks ran alike. The set drawing tests' sources whose own loops are
# most of their time keep -O1 (QIR8_TEST_SOURCES_OPTIMISED, below): their two batches took 75 and
# 35 s of compiler time at -O1, 16 and 7 at -O0, and their tests ran alike.
# Called before qir8_precompile_headers().
set(QIR8_SANITIZED_TESTS_OPTIMISED qir8_reports_tests qir8_app_exit_tests qir8_typed_numbers_tests)

# Test sources whose own loops are most of their tests' time, compiled each on its own (outside the
# unity batches and the precompiled header of -O0) at LEVEL while their program compiles at -O0:
# the carrier parts' sweep sorts every solid's vertices to find its open edges (its tests took 65 s of
# processor time with the sort at -O0, three quarters of it in the sort). Paths below tests/.
set(QIR8_TEST_SOURCES_OPTIMISED setdrawings/carrier_parts_sweep_test.cpp)

function(qir8_optimise_test_sources target level)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests "${src}")
    if(rel IN_LIST QIR8_TEST_SOURCES_OPTIMISED)
      # The source's options come after the target's: LEVEL holds.
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${level}"
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

function(qir8_sanitized_test_level)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize="
     OR NOT CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    return()
  endif()
  qir8_targets_below(${PROJECT_SOURCE_DIR}/tests targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR t IN_LIST QIR8_SANITIZED_TESTS_OPTIMISED)
      continue()
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(libs ${t} LINK_LIBRARIES)
    # GoogleTest programs with no options of their own beyond the warnings (a fuzzer or an outside
    # reader built without the sanitizers keeps its own).
    if(NOT "GTest::gtest" IN_LIST libs OR (options AND NOT options STREQUAL "${QIR8_WARNINGS}"))
      continue()
    endif()
    # After the configuration's flags on the command line, so it is the level that holds.
    target_compile_options(${t} PRIVATE -O0)
    qir8_optimise_test_sources(${t} -O1)
  endforeach()
endfunction()

# The test programs' own code under g++: the optimiser is most of a test source's compile time (a
# kernel test batch: 36 s at -O2, 24 s at -O1, 11 s at -O0), while a test's run time is mostly the
# libraries' code, which keeps the build's own level; the benchmarks keep it too. The GoogleTest
# programs compile at -O0 (their sources: 660 s of compiler time at -O1, 509 s at -O0), measured
# per program with every test of the ordinary run: all ran in the same processor time at either
# level but the reports tests, whose own checks compare reports over sets and files (2.6 times as
# long at -O0): they keep -O1 (QIR8_TESTS_OPTIMISED), as do the test libraries and the outside
# readers (the IGES reader's own loops). No effect on a build whose level is -O1 already (the
# sanitizer build, cmake function above) or that optimises nothing (Debug).
option(QIR8_TESTS_O1 "Compile the test programs' own sources at -O1/-O0 in an optimised build" ON)
set(QIR8_TESTS_OPTIMISED qir8_reports_tests)

function(qir8_test_optimisation)
  if(NOT QIR8_TESTS_O1 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  qir8_targets_below(${PROJECT_SOURCE_DIR}/tests targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    set(level -O1)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND "GTest::gtest" IN_LIST libs AND NOT t IN_LIST QIR8_TESTS_OPTIMISED)
      set(level -O0)
      qir8_optimise_test_sources(${t} $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
    endif()
    # After the configuration's flags on the command line, so it is the level that holds.
    target_compile_options(${t} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:${level}>)
  endforeach()
endfunction()

# The optimised members of std::string first on every GoogleTest program's link line: the linker
# keeps the first copy of each it is given, and a test program's own objects (at -O0 in the ordinary
# and the sanitizer build alike) come before its libraries, whose optimised code then ran the -O0
# copies (tests/support/string_instances.cpp). Link options stand ahead of the objects.
# The window walk: 12.3 to 9.0 s of processor time.
function(qir8_optimised_strings_first)
  if(NOT TARGET qir8_string_instances)
    return()
  endif()
  qir8_targets_below(${PROJECT_SOURCE_DIR}/tests targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT "GTest::gtest" IN_LIST libs)
      continue()
    endif()
    target_link_options(${t} BEFORE PRIVATE $<TARGET_OBJECTS:qir8_string_instances>)
    set_property(TARGET ${t} APPEND PROPERTY LINK_DEPENDS $<TARGET_OBJECTS:qir8_string_instances>)
    add_dependencies(${t} qir8_string_instances)
  endforeach()
endfunction()
