# Sound effects and music: mksound synthesises every recipe (.snd) under
# content/sounds/ and content/music/ into an .ogg of the same name. Effects
# are decoded whole at start-up; music is streamed.
foreach(kind sounds music)
  file(GLOB_RECURSE recipes CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${kind}
    ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/*.snd)
  foreach(rel ${recipes})
    string(REGEX REPLACE "\\.snd$" ".ogg" out_rel ${rel})
    set(out ${OLVANI_CONTENT_OUT}/${kind}/${out_rel})
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND mksound ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${rel} ${out}
      DEPENDS mksound ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${rel}
      COMMENT "content: ${kind}/${out_rel}" VERBATIM)
    list(APPEND content_outputs ${out})
  endforeach()
endforeach()
