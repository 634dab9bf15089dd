# Bitmap fonts: each content/fonts/<name>.recipe becomes <name>.bmf and its
# glyph texture <name>_glyphs.png, baked by mkfont from free TrueType faces
# (Debian's fonts-dejavu-core and fonts-quicksand). mkfont reads the string
# files, so that every character of their texts gets a glyph.
file(GLOB font_recipes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fonts/*.recipe)
file(GLOB font_string_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/strings/*.txt)
set(font_out ${OLVANI_CONTENT_OUT}/fonts)
foreach(recipe ${font_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  set(outputs ${font_out}/${name}.bmf ${font_out}/${name}_glyphs.png)
  add_custom_command(OUTPUT ${outputs}
    COMMAND mkfont ${recipe} ${name} ${font_out} --strings ${CMAKE_CURRENT_SOURCE_DIR}/strings
    DEPENDS mkfont ${recipe} ${font_string_sources}
    COMMENT "content: fonts/${name}" VERBATIM)
  list(APPEND content_outputs ${outputs})
endforeach()

# The faces' licences travel with the glyphs made from them.
foreach(pair "fonts-dejavu-core;dejavu_license.txt" "fonts-quicksand;quicksand_license.txt")
  list(GET pair 0 package)
  list(GET pair 1 file)
  set(out ${font_out}/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${package}/copyright ${out}
    DEPENDS /usr/share/doc/${package}/copyright
    COMMENT "content: fonts/${file}" VERBATIM)
  list(APPEND content_outputs ${out})
endforeach()
