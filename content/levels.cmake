# Levels: mklevel turns each recipe content/levels/lvl_SS_LL.txt into the level
# text levels/lvl_SS_LL.dat and the SVG of its background, which is rasterised
# and written as the full-screen picture pictures/lvl_SS_LL_bg.jpa.
set(levels_source ${CMAKE_CURRENT_SOURCE_DIR}/levels)
set(levels_raster ${CMAKE_CURRENT_BINARY_DIR}/levels)
file(GLOB level_lands CONFIGURE_DEPENDS ${levels_source}/lands/*.svg)
file(GLOB level_recipes CONFIGURE_DEPENDS ${levels_source}/lvl_*.txt)
foreach(recipe ${level_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  set(level ${OLVANI_CONTENT_OUT}/levels/${name}.dat)
  set(svg ${levels_raster}/${name}_bg.svg)
  set(png ${levels_raster}/${name}_bg.png)
  set(picture ${OLVANI_CONTENT_OUT}/pictures/${name}_bg.jpa)
  add_custom_command(OUTPUT ${level} ${svg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVANI_CONTENT_OUT}/levels ${levels_raster}
    COMMAND mklevel ${levels_source}/catalogue.txt ${recipe} ${level} ${svg}
    DEPENDS mklevel ${recipe} ${levels_source}/catalogue.txt ${level_lands}
    COMMENT "content: levels/${name}.dat" VERBATIM)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${RSVG_CONVERT} --format png -o ${png} ${svg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVANI_CONTENT_OUT}/pictures
    COMMAND mkimg ${png} ${picture}
    DEPENDS mkimg ${svg}
    COMMENT "content: pictures/${name}_bg.jpa" VERBATIM)
  list(APPEND content_outputs ${level} ${picture})
  list(APPEND level_texts ${level})
endforeach()
# The level texts alone, for the unit tests that play shipped levels in a
# build that makes no other content (the sanitizer build).
add_custom_target(content_levels DEPENDS ${level_texts})
