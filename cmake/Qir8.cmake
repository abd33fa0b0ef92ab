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
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${area})
endfunction()
