# Shared build helpers: warnings, sanitizers and folder-globbed libraries.

set(OLVANI_TOP_LIBRARY "" CACHE INTERNAL "")

# Warnings are errors in every tree, the clang one with the fuzz targets too:
# a warning only clang knows must fail the test run, or the plain clang
# sanitizer configuration stops building unnoticed. An override must say so:
# a member that overrides by accident (a screen's own Release hiding the
# App's) is then an error.
function(olvani_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wsuggest-override)
endfunction()

# Every program of a sanitizer build carries the LeakSanitizer suppressions.
if(OLVANI_SANITIZE OR OLVANI_FUZZ)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/lsan.supp)
  file(READ ${CMAKE_SOURCE_DIR}/cmake/lsan.supp OLVANI_LSAN_SUPPRESSIONS)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp.in
                 ${CMAKE_BINARY_DIR}/lsan_suppressions.cpp @ONLY)
endif()

if(OLVANI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # ctest starts a test program once per test: a position-independent one
  # first relocates half a million pointers, page by page, a fifth of the
  # start's time here.
  add_link_options(-fsanitize=address,undefined -no-pie)
endif()
# -DOLVANI_TSAN=ON: ThreadSanitizer, for the tests of the threaded code.
if(OLVANI_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(OLVANI_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A static library of every .cpp below one or more folders (a list), except
# the entry point. The library links the one below it, so a top folder may
# call everything beneath; folders that call each other share one library.
function(olvani_library name folders)
  set(sources "")
  foreach(folder ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/screens/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  olvani_warnings(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGC GREATER 2 AND TARGET ${ARGV2})
    target_link_libraries(${name} PUBLIC ${ARGV2})
  elseif(ARGC GREATER 2)
    # The folder below had no code yet: link what it would have linked.
    target_link_libraries(${name} PUBLIC ${OLVANI_TOP_LIBRARY})
  endif()
  set(OLVANI_TOP_LIBRARY ${name} CACHE INTERNAL "")
endfunction()

# ---- Build time -----------------------------------------------------------
# Every target of the project shares precompiled headers: the engine library
# makes one of the standard headers nearly every file includes and the engine
# headers most files include, and the test support library one that adds the
# test framework. Reusing a header needs the owner's flags: clang refuses one
# made with another value of a definition or another optimisation level, so a
# target that changes either gets its own with olvani_own_precompiled_headers.
# gcc 12 reports warnings inside the standard headers when they come from a
# precompiled header into optimised code (-Warray-bounds and its kin), which
# -Werror turns into failures: with gcc only code built without optimisation
# (the test code, the Debug trees) uses them.
option(OLVANI_PCH "Precompiled headers" ON)
set(OLVANI_PCH_HEADERS
  <algorithm> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <map> <memory> <mutex> <string> <string_view> <unordered_map> <utility> <vector>
  [["engine/data/vfs.h"]] [["engine/platform/platform.h"]] [["engine/render/renderer.h"]]
  [["engine/render/texture_manager.h"]])

function(olvani_own_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE ${OLVANI_PCH_HEADERS} ${ARGN})
  set_target_properties(${target} PROPERTIES OLVANI_OWN_PCH ON)
endfunction()

# Whether code built with these flags may use a precompiled header.
function(olvani_pch_allowed test_code out)
  if(NOT OLVANI_PCH)
    set(${out} OFF PARENT_SCOPE)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR test_code OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# The test command builds every tree in unity batches (-DCMAKE_UNITY_BUILD=ON): each
# batch joins up to eight files of one source folder, so a batch changes only
# when its own folder does. Files of one folder must therefore not repeat a
# file-local name (in an anonymous namespace or static). The batches named in
# OLVANI_UNITY_SKIP (the test command fills it with the ones that failed) are
# built file by file, the rest stay batched.
set(OLVANI_UNITY_BATCH 8 CACHE STRING "Files of one folder per unity batch")
set(OLVANI_UNITY_SKIP "" CACHE STRING "Unity batches built file by file")

function(olvani_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(absolute "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${base})
    list(APPEND absolute ${path})
  endforeach()
  list(SORT absolute)
  set(folder "")
  foreach(path ${absolute})
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(dir ${path} DIRECTORY)
    if(NOT dir STREQUAL folder)
      set(folder ${dir})
      set(count 0)
    endif()
    math(EXPR batch "${count} / ${OLVANI_UNITY_BATCH}")
    math(EXPR count "${count} + 1")
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}_${batch}" group)
    if(group IN_LIST OLVANI_UNITY_SKIP)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    else()
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Every library and program of the project, below folder.
function(olvani_collect_targets folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subfolders})
    olvani_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Test code needs no optimisation and only line tables (for backtraces and
# sanitizer reports); most of a test file's compile time goes to optimising
# and describing the test framework's expanded macros. The code under test
# keeps the tree's flags.
function(olvani_test_code_flags target)
  target_compile_options(${target} PRIVATE -O0 -g1)
endfunction()

# Run once, after every folder was added: test code gets its flags, the
# engine library and the test support library make their precompiled headers
# and the targets that link them reuse those, and in a unity tree every
# target is batched by folder.
function(olvani_speed_up_targets)
  olvani_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(engine_libraries olvani_engine olvani_gui olvani_game olvani_screens)
  olvani_pch_allowed(OFF engine_pch)
  olvani_pch_allowed(ON test_pch)
  if(engine_pch)
    olvani_own_precompiled_headers(olvani_engine)
  endif()
  if(test_pch)
    olvani_own_precompiled_headers(olvani_test_support <gtest/gtest.h>)
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE" AND (OLVANI_SANITIZE OR OLVANI_FUZZ))
      target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/lsan_suppressions.cpp)
    endif()
    if(CMAKE_UNITY_BUILD)
      olvani_unity_batches(${target})
      # gcc takes a batched file for a header and warns of every test
      # fixture in an anonymous namespace; built alone it says nothing.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    set(test_code OFF)
    if(target STREQUAL "olvani_test_support" OR olvani_test_support IN_LIST links)
      olvani_test_code_flags(${target})
      set(test_code ON)
    endif()
    get_target_property(own ${target} OLVANI_OWN_PCH)
    if(own)
      continue()
    endif()
    if(test_code)
      if(test_pch)
        target_precompile_headers(${target} REUSE_FROM olvani_test_support)
      endif()
      continue()
    endif()
    foreach(library ${engine_libraries})
      if(engine_pch AND library IN_LIST links)
        target_precompile_headers(${target} REUSE_FROM olvani_engine)
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
