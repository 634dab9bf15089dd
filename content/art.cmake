# Art: every picture is an SVG under content/art/, rasterised by rsvg-convert
# (Debian's librsvg2-bin) at the size the SVG gives.
#   art/pictures/<name>.svg  a whole texture: pictures/<name>.png
#   art/bp4/<name>.svg       a whole texture in the game's raw format: pictures/<name>.bp4
#   art/jpa/<name>.svg       a whole texture as JPEG plus alpha: pictures/<name>.jpa
#   art/<atlas>/<name>.svg   a sprite <name>, packed by mkatlas into atlases/<atlas>.atl
#                            and its pages atlases/<atlas>_0.png, ...
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(art_source ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(art_raster ${CMAKE_CURRENT_BINARY_DIR}/art)

# Rasterises one SVG to the PNG named.
function(olvani_rasterise svg png)
  file(RELATIVE_PATH rel ${art_source} ${svg})
  get_filename_component(dir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --format png -o ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "art: ${rel}" VERBATIM)
endfunction()

file(GLOB art_folders CONFIGURE_DEPENDS LIST_DIRECTORIES true ${art_source}/*)
foreach(folder ${art_folders})
  if(NOT IS_DIRECTORY ${folder})
    continue()
  endif()
  get_filename_component(kind ${folder} NAME)
  file(GLOB svgs CONFIGURE_DEPENDS ${folder}/*.svg)
  set(sprite_pngs "")
  foreach(svg ${svgs})
    get_filename_component(name ${svg} NAME_WE)
    if(kind STREQUAL "pictures")
      set(out ${OLVANI_CONTENT_OUT}/pictures/${name}.png)
      olvani_rasterise(${svg} ${out})
      list(APPEND content_outputs ${out})
    elseif(kind STREQUAL "bp4" OR kind STREQUAL "jpa")
      set(png ${art_raster}/${kind}/${name}.png)
      set(out ${OLVANI_CONTENT_OUT}/pictures/${name}.${kind})
      olvani_rasterise(${svg} ${png})
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVANI_CONTENT_OUT}/pictures
        COMMAND mkimg ${png} ${out}
        DEPENDS mkimg ${png}
        COMMENT "content: pictures/${name}.${kind}" VERBATIM)
      list(APPEND content_outputs ${out})
    else()
      set(png ${art_raster}/${kind}/${name}.png)
      olvani_rasterise(${svg} ${png})
      list(APPEND sprite_pngs ${png})
    endif()
  endforeach()
  if(sprite_pngs)
    set(out ${OLVANI_CONTENT_OUT}/atlases/${kind}.atl)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVANI_CONTENT_OUT}/atlases
      COMMAND mkatlas ${OLVANI_CONTENT_OUT}/atlases ${kind} ${sprite_pngs}
      DEPENDS mkatlas ${sprite_pngs}
      COMMENT "content: atlases/${kind}.atl" VERBATIM)
    list(APPEND content_outputs ${out})
  endif()
endforeach()
