# Shared build helpers: warnings, sanitizers and folder-globbed libraries.

set(OLVANI_TOP_LIBRARY "" CACHE INTERNAL "")

# Warnings are errors in the gcc builds; the clang fuzz build only reports them,
# so that a warning only clang knows does not hide the fuzz runs.
function(olvani_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(NOT OLVANI_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(OLVANI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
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
