# SPDX-License-Identifier: GPL-3.0-or-later
# Each folder is one static library; its sources are the .cpp/.h/.ui/.qrc files below it.
# The link lines given here are the only dependencies a layer has, so they fix the
# direction of the layering.

# Warnings are errors only where the compiler is known (QOR_WERROR, which scripts/test.sh turns on): a newer
# compiler's new warnings must not break a user's build.
function(qor_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(QOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(qor_add_layer name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_code FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_code TRUE)
    endif()
  endforeach()
  if(has_code)
    add_library(${name} STATIC ${sources})
    qor_strict_warnings(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/ui)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# One GoogleTest executable per test folder. HEADLESS tests need no screen; GUI tests get a QApplication on
# the offscreen platform. Both kinds run in the sanitizer pass. SHARDS splits a long executable into that
# many CTest tests (GoogleTest's sharding), so that a parallel ctest spreads it over the cores; every shard
# gets a home folder of its own, as the shards run at the same time.
function(qor_add_tests name)
  cmake_parse_arguments(ARG "HEADLESS;GUI" "SHARDS" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  qor_strict_warnings(${name})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE qor_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE qor_test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set(labels gui)
  if(ARG_HEADLESS)
    set(labels headless)
    add_dependencies(headless_tests ${name})
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    set(env "")
    if(ARG_SHARDS GREATER 1)
      set(test ${name}_${shard})
      set(env "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};")
    endif()
    add_test(NAME ${test} COMMAND ${name})
    # A temporary folder of each test's own: the instance sockets of tests running side by side (or of
    # another build's tests) must not answer each other. It is short, as a socket's whole path must fit
    # 107 bytes.
    string(MD5 build_id "${CMAKE_BINARY_DIR}")
    string(SUBSTRING "${build_id}" 0 8 build_id)
    set(tmp "/tmp/qor-${build_id}-${test}")
    file(MAKE_DIRECTORY "${tmp}")
    # FONTCONFIG_FILE: every run sees the same fonts (tests/fonts/fonts.conf), so no result depends on
    # what the machine has installed.
    set_tests_properties(${test} PROPERTIES
      LABELS "${labels}"
      ENVIRONMENT "${env}QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/fonts/fonts.conf;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache;XDG_RUNTIME_DIR=;TMPDIR=${tmp};DICPATH=;QOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/${test}/config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/${test}/data"
      TIMEOUT 900)
  endforeach()
endfunction()

# The name the dynamic loader knows a shared library by ("libzip.so.4"), for a library the program loads
# itself on first use: the library's file name up to its major version, as Debian's libraries are named.
function(qor_library_soname out library)
  file(REAL_PATH "${library}" real)
  get_filename_component(name "${real}" NAME)
  if(NOT name MATCHES "^(lib.+\\.so\\.[0-9]+)")
    message(FATAL_ERROR "Cannot tell the loader's name of ${library} (${name})")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
