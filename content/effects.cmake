# Particle effects: the ".pyro" texts are used as they stand (their format is
# in engine/platform/particlekit/FORMAT.md); the shapes they draw are built
# into the kit, so no images are needed.
file(GLOB effect_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/effects
  ${CMAKE_CURRENT_SOURCE_DIR}/effects/*.pyro)
foreach(rel ${effect_files})
  set(out ${OLVANI_CONTENT_OUT}/effects/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/effects/${rel} ${out}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/effects/${rel}
    COMMENT "content: effects/${rel}" VERBATIM)
  list(APPEND content_outputs ${out})
endforeach()
