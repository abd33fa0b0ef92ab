# Writes the CTest file that registers a GoogleTest program suite by suite (QIR8_TESTS_BY_SUITE):
# run after the program is linked, as cmake -P with
#   EXE       the test program
#   OUT       the CTest file to write
#   WORKDIR   the folder the tests run in
#   FILTER    a --gtest_filter the listing applies (may be empty)
#   PROPS     the properties every test gets, as key=value lines joined by the character \x1f
#   LONG_DIR  the folder whose *.cmake files name tests by their whole name (set_tests_properties
#             of a long test's cost or time limit): those stay tests of their own, so that what
#             the files set still applies to them
#   KEEP      a file of CTest names, one a line ('#' starts a comment): a suite named there as
#             "Suite.*" and a test named by its whole name stay CTest tests of their own
#             (tests/sanitized_elsewhere.txt names the entries the sanitizer run leaves out)
# The other tests run in few processes, one after the other: the program starts, builds its window
# system and reads its tables once for them instead of once a test. A suite of more than kChunk
# tests runs in parts of at most kChunk; the smaller suites run together, several in one process, up
# to kGroup tests (below). A test fails its CTest test; the output names the GoogleTest test that
# failed.

cmake_minimum_required(VERSION 3.25)

set(list_args --gtest_list_tests)
if(FILTER)
  list(APPEND list_args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${EXE}" ${list_args} WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed (${listed}):\n${listing}${listing_err}")
endif()

# The names the long tests' files give their tests: Suite.Test, Prefix/Suite.Test/Param.
set(alone "")
if(LONG_DIR)
  file(GLOB long_files "${LONG_DIR}/*.cmake")
  foreach(f IN LISTS long_files)
    file(READ "${f}" text)
    string(REGEX MATCHALL "[A-Za-z0-9_/]+\\.[A-Za-z0-9_/]+" names "${text}")
    list(APPEND alone ${names})
  endforeach()
endif()

# The suites and the tests that stay CTest tests of their own.
set(kept "")
if(KEEP AND EXISTS "${KEEP}")
  file(STRINGS "${KEEP}" keep_lines)
  foreach(line IN LISTS keep_lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.\\*$")
      list(APPEND kept "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[A-Za-z0-9_/]+\\.[A-Za-z0-9_/]+$")
      list(APPEND alone "${line}")
    endif()
  endforeach()
endif()

# The listing: "Suite." (a typed suite adds "  # TypeParam = ..."), then "  Test" lines (a value-
# parameterised test adds "  # GetParam() = ..."). Other lines (a program's own output) are left.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 MATCHES "^DISABLED_" OR suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    if(test IN_LIST alone)
      list(APPEND singles "${test}")
    else()
      string(MAKE_C_IDENTIFIER "${suite}" key)
      if(NOT key IN_LIST suites)
        list(APPEND suites ${key})
        set(name_${key} "${suite}")
        set(tests_${key} "")
      endif()
      list(APPEND tests_${key} "${test}")
    endif()
  endif()
endforeach()

string(ASCII 31 sep)
string(REPLACE "${sep}" ";" props "${PROPS}")
set(prop_text "")
foreach(p IN LISTS props)
  if(p MATCHES "^([A-Z_]+)=(.*)$")
    string(APPEND prop_text " ${CMAKE_MATCH_1} [==[${CMAKE_MATCH_2}]==]")
  endif()
endforeach()

set(content "# Written by cmake/Qir8SuiteTests.cmake from the listing of ${EXE}.\n")
macro(qir8_register name filter)
  string(APPEND content "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]${prop_text})\n")
endmacro()
foreach(test IN LISTS singles)
  qir8_register("${test}" "${test}")
  # A test alone is shown as skipped when it skips (a suite's run is not: its other tests ran).
  string(APPEND content "set_tests_properties([==[${test}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endforeach()
# A suite of more than kChunk tests (a test over every project file, one instance a file) runs in
# parts of at most kChunk, side by side within CTest's jobs. The smaller suites run together in the
# order the program lists them, as many in one process as hold at most kGroup tests; such a CTest
# test is named by its suites ("A.*:B.*", as a GoogleTest filter names them). CTest starts the tests
# of the highest COST first: a test costs its count of tests, so that the long ones do not end a run.
# The sanitized kernel tests ran in 18 s of processor time as 41 processes, in 2.4 s as one.
set(kChunk 16)
set(kGroup 24)
set(group_names "")
set(group_tests "")
set(group_count 0)
macro(qir8_register_group)
  if(group_count GREATER 0)
    list(LENGTH group_names suites_in)
    if(suites_in EQUAL 1 AND group_count EQUAL 1)
      # A suite of one test alone keeps the test's own name.
      set(name "${group_tests}")
    else()
      list(JOIN group_names ":" name)
    endif()
    list(JOIN group_tests ":" filter)
    qir8_register("${name}" "${filter}")
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES COST ${group_count})\n")
  endif()
  set(group_names "")
  set(group_tests "")
  set(group_count 0)
endmacro()
foreach(key IN LISTS suites)
  list(LENGTH tests_${key} n)
  if(n GREATER kChunk OR name_${key} IN_LIST kept)
    math(EXPR parts "(${n} + ${kChunk} - 1) / ${kChunk}")
    math(EXPR last "${parts} - 1")
    foreach(part RANGE ${last})
      math(EXPR from "${part} * ${kChunk}")
      list(SUBLIST tests_${key} ${from} ${kChunk} chunk)
      list(LENGTH chunk count)
      list(JOIN chunk ":" filter)
      set(name "${name_${key}}.*")
      if(parts GREATER 1)
        math(EXPR shown "${part} + 1")
        set(name "${name} (${shown}/${parts})")
      endif()
      qir8_register("${name}" "${filter}")
      string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES COST ${count})\n")
    endforeach()
    continue()
  endif()
  math(EXPR together "${group_count} + ${n}")
  if(together GREATER kGroup)
    qir8_register_group()
  endif()
  list(APPEND group_names "${name_${key}}.*")
  list(APPEND group_tests ${tests_${key}})
  math(EXPR group_count "${group_count} + ${n}")
endforeach()
qir8_register_group()
file(WRITE "${OUT}" "${content}")
