# Bakes the authored SVGs to PNG and copies the fonts into ${POPRIDE_BAKED_DIR}.
#
#   assets/<path>.svg         -> baked/<path>.png          (rsvg-convert, zoom 2 = 200 px per unit)
#   assets/<path>.sprite.json -> baked/<path>.sprite.json  (copied unchanged)
#   Andika (fonts-sil-andika) -> baked/fonts/Andika-Regular.ttf, Andika-Bold.ttf, Andika-OFL.txt
#   every SVG's zoom          -> baked/bake_zooms.json    (path without .svg -> zoom)
#
# assets/bake.json maps a file ("sprites/test/sky.svg") or a folder ("sprites/landscape/") to
# another zoom; the longest matching key wins; keys starting with "_" are comments.
# One command per file, so only what changed is baked again and -j bakes in parallel.

if(NOT DEFINED POPRIDE_ASSET_DIR OR NOT DEFINED POPRIDE_BAKED_DIR)
  message(FATAL_ERROR "Assets.cmake needs POPRIDE_ASSET_DIR and POPRIDE_BAKED_DIR")
endif()

find_program(POPRIDE_RSVG_CONVERT rsvg-convert)
if(NOT POPRIDE_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found; install the Debian package librsvg2-bin")
endif()

set(POPRIDE_BAKE_ZOOM 2 CACHE STRING "Default zoom for baking SVGs (pixels per reference pixel)")
set(_popride_bake_json "${POPRIDE_ASSET_DIR}/bake.json")

# Zoom overrides from bake.json, as parallel lists of keys and zooms.
set(_popride_zoom_keys)
set(_popride_zoom_values)
if(EXISTS "${_popride_bake_json}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_popride_bake_json}")
  file(READ "${_popride_bake_json}" _json)
  string(JSON _type ERROR_VARIABLE _err TYPE "${_json}")
  if(_err OR NOT _type STREQUAL "OBJECT")
    message(FATAL_ERROR "${_popride_bake_json}: expected a JSON object of path -> zoom (${_err})")
  endif()
  string(JSON _count LENGTH "${_json}")
  if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _key MEMBER "${_json}" ${_i})
      if(_key MATCHES "^_")
        continue()
      endif()
      string(JSON _type TYPE "${_json}" "${_key}")
      string(JSON _zoom GET "${_json}" "${_key}")
      if(NOT _type STREQUAL "NUMBER" OR NOT _zoom MATCHES "^[0-9]*\\.?[0-9]+$"
         OR _zoom MATCHES "^[0.]+$")
        message(FATAL_ERROR "${_popride_bake_json}: \"${_key}\" needs a positive number, got ${_zoom}")
      endif()
      list(APPEND _popride_zoom_keys "${_key}")
      list(APPEND _popride_zoom_values "${_zoom}")
    endforeach()
  endif()
endif()

# The zoom for one SVG, given by its path under assets/: the longest matching key of bake.json
# (the exact path, the path without ".svg", or a folder ending in "/"), else the default.
function(_popride_zoom_for rel out)
  set(best_len -1)
  set(best "${POPRIDE_BAKE_ZOOM}")
  string(REGEX REPLACE "\\.svg$" "" stem "${rel}")
  set(i 0)
  foreach(key ${_popride_zoom_keys})
    set(match FALSE)
    if(key STREQUAL rel OR key STREQUAL stem)
      set(match TRUE)
    elseif(key MATCHES "/$")
      string(LENGTH "${key}" klen)
      string(SUBSTRING "${rel}" 0 ${klen} head)
      if(head STREQUAL key)
        set(match TRUE)
      endif()
    endif()
    string(LENGTH "${key}" klen)
    if(match AND klen GREATER best_len)
      set(best_len ${klen})
      list(GET _popride_zoom_values ${i} best)
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _popride_svgs CONFIGURE_DEPENDS RELATIVE "${POPRIDE_ASSET_DIR}"
     "${POPRIDE_ASSET_DIR}/*.svg")
file(GLOB_RECURSE _popride_sidecars CONFIGURE_DEPENDS RELATIVE "${POPRIDE_ASSET_DIR}"
     "${POPRIDE_ASSET_DIR}/*.sprite.json")

set(_popride_outputs)
set(_popride_zoom_list "")
foreach(rel ${_popride_svgs})
  _popride_zoom_for("${rel}" zoom)
  string(REGEX REPLACE "\\.svg$" "" stem "${rel}")
  set(jzoom "${zoom}")
  if(jzoom MATCHES "^\\.")
    set(jzoom "0${jzoom}")  # JSON numbers need a digit before the point
  endif()
  string(APPEND _popride_zoom_list "  \"${stem}\": ${jzoom},\n")
  string(REGEX REPLACE "\\.svg$" ".png" png_rel "${rel}")
  set(png "${POPRIDE_BAKED_DIR}/${png_rel}")
  get_filename_component(png_dir "${png}" DIRECTORY)
  set(deps "${POPRIDE_ASSET_DIR}/${rel}")
  if(EXISTS "${_popride_bake_json}")
    list(APPEND deps "${_popride_bake_json}")
  endif()
  # Written under a temporary name first: a failed bake never leaves a PNG that looks current.
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${png_dir}"
    COMMAND "${POPRIDE_RSVG_CONVERT}" --zoom=${zoom} --format=png --output=${png}.tmp
            "${POPRIDE_ASSET_DIR}/${rel}"
    COMMAND "${CMAKE_COMMAND}" -E rename "${png}.tmp" "${png}"
    DEPENDS ${deps}
    COMMENT "Baking ${rel} (zoom ${zoom})"
    VERBATIM)
  list(APPEND _popride_outputs "${png}")
endforeach()

# Copies (assets/atlas.json "copies": new path -> path of an SVG): the same picture baked under
# a second path, so that it can lie on a second atlas page. A world places its own copy of an
# emoji the lobby or the balloons show, and each jeep has its own wheels, on the page of what is
# drawn around them: a picture shared between scenes would cost each of them a draw call.
set(_popride_copy_svgs)  # the copies' paths, as "<path>.svg" like the SVGs'
set(_popride_copy_sources)
set(_popride_copy_deps)
if(EXISTS "${_popride_bake_json}")
  set(_popride_copy_deps "${_popride_bake_json}")
endif()
set(_popride_atlas_json "${POPRIDE_ASSET_DIR}/atlas.json")
file(READ "${_popride_atlas_json}" _ajson)
string(JSON _n ERROR_VARIABLE _err LENGTH "${_ajson}" copies)
if(NOT _err AND _n GREATER 0)
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE ${_last})
    string(JSON copy MEMBER "${_ajson}" copies ${_i})
    string(JSON source GET "${_ajson}" copies "${copy}")
    if(NOT copy MATCHES "^sprites/[A-Za-z0-9_/-]+$" OR copy MATCHES "//|/$"
       OR NOT source MATCHES "^sprites/[A-Za-z0-9_/-]+$"
       OR NOT EXISTS "${POPRIDE_ASSET_DIR}/${source}.svg")
      message(FATAL_ERROR "${_popride_atlas_json}: copy \"${copy}\" of \"${source}\": "
                          "needs a path under sprites/ and an SVG to copy")
    endif()
    if(EXISTS "${POPRIDE_ASSET_DIR}/${copy}.svg")
      message(FATAL_ERROR "${_popride_atlas_json}: copy \"${copy}\" has an SVG of its own")
    endif()
    _popride_zoom_for("${source}.svg" zoom)
    set(jzoom "${zoom}")
    if(jzoom MATCHES "^\\.")
      set(jzoom "0${jzoom}")
    endif()
    string(APPEND _popride_zoom_list "  \"${copy}\": ${jzoom},\n")
    set(png "${POPRIDE_BAKED_DIR}/${copy}.png")
    get_filename_component(png_dir "${png}" DIRECTORY)
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${png_dir}"
      COMMAND "${POPRIDE_RSVG_CONVERT}" --zoom=${zoom} --format=png --output=${png}.tmp
              "${POPRIDE_ASSET_DIR}/${source}.svg"
      COMMAND "${CMAKE_COMMAND}" -E rename "${png}.tmp" "${png}"
      DEPENDS "${POPRIDE_ASSET_DIR}/${source}.svg" ${_popride_copy_deps}
      COMMENT "Baking ${source}.svg as ${copy} (zoom ${zoom})"
      VERBATIM)
    list(APPEND _popride_outputs "${png}")
    if(EXISTS "${POPRIDE_ASSET_DIR}/${source}.sprite.json")
      add_custom_command(
        OUTPUT "${POPRIDE_BAKED_DIR}/${copy}.sprite.json"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different
                "${POPRIDE_ASSET_DIR}/${source}.sprite.json" "${POPRIDE_BAKED_DIR}/${copy}.sprite.json"
        DEPENDS "${POPRIDE_ASSET_DIR}/${source}.sprite.json"
        COMMENT "Copying ${source}.sprite.json as ${copy}"
        VERBATIM)
      list(APPEND _popride_outputs "${POPRIDE_BAKED_DIR}/${copy}.sprite.json")
    endif()
    list(APPEND _popride_copy_svgs "${copy}.svg")
    list(APPEND _popride_copy_sources "${source}")
  endforeach()
endif()

# What was baked and at which zoom, for the loader: the installed game ships no SVGs.
string(REGEX REPLACE ",\n$" "\n" _popride_zoom_list "${_popride_zoom_list}")
file(CONFIGURE OUTPUT "${POPRIDE_BAKED_DIR}/bake_zooms.json"
     CONTENT "{\n${_popride_zoom_list}}\n" @ONLY)

# A bake.json key that matches nothing is almost always a typo or a moved folder.
foreach(key ${_popride_zoom_keys})
  set(hit FALSE)
  foreach(rel ${_popride_svgs})
    string(REGEX REPLACE "\\.svg$" "" stem "${rel}")
    string(LENGTH "${key}" klen)
    string(SUBSTRING "${rel}" 0 ${klen} head)
    if(key STREQUAL rel OR key STREQUAL stem OR (key MATCHES "/$" AND head STREQUAL key))
      set(hit TRUE)
      break()
    endif()
  endforeach()
  if(NOT hit)
    message(WARNING "${_popride_bake_json}: \"${key}\" matches no SVG under ${POPRIDE_ASSET_DIR}")
  endif()
endforeach()

foreach(rel ${_popride_sidecars})
  set(out "${POPRIDE_BAKED_DIR}/${rel}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${POPRIDE_ASSET_DIR}/${rel}" "${out}"
    DEPENDS "${POPRIDE_ASSET_DIR}/${rel}"
    COMMENT "Copying ${rel}"
    VERBATIM)
  list(APPEND _popride_outputs "${out}")
endforeach()

# Fonts come from Debian's fonts-sil-andika; the OFL asks for its licence to travel with them.
set(POPRIDE_ANDIKA_DIR "/usr/share/fonts/truetype/andika" CACHE PATH "Folder with Andika-*.ttf")
if(NOT EXISTS "${POPRIDE_ANDIKA_DIR}/Andika-Regular.ttf")
  message(FATAL_ERROR "Andika-Regular.ttf not found in ${POPRIDE_ANDIKA_DIR}; "
                      "install the Debian package fonts-sil-andika")
endif()
set(_popride_fonts "${POPRIDE_ANDIKA_DIR}/Andika-Regular.ttf")
if(EXISTS "${POPRIDE_ANDIKA_DIR}/Andika-Bold.ttf")
  list(APPEND _popride_fonts "${POPRIDE_ANDIKA_DIR}/Andika-Bold.ttf")
else()
  message(WARNING "Andika-Bold.ttf not found in ${POPRIDE_ANDIKA_DIR}; baking Regular only")
endif()
foreach(font ${_popride_fonts})
  get_filename_component(name "${font}" NAME)
  set(out "${POPRIDE_BAKED_DIR}/fonts/${name}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${font}" "${out}"
    DEPENDS "${font}"
    COMMENT "Copying font ${name}"
    VERBATIM)
  list(APPEND _popride_outputs "${out}")
endforeach()
set(_popride_ofl "/usr/share/doc/fonts-sil-andika/copyright")
if(EXISTS "${_popride_ofl}")
  set(out "${POPRIDE_BAKED_DIR}/fonts/Andika-OFL.txt")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_popride_ofl}" "${out}"
    DEPENDS "${_popride_ofl}"
    COMMENT "Copying the Andika licence"
    VERBATIM)
  list(APPEND _popride_outputs "${out}")
endif()

# Atlas pages (tools/atlas, assets/atlas.json): pictures drawn together share pages. A picture
# goes to the group of the longest "groups" prefix that matches its path (a prefix with "*" in
# it must match the whole path, "*" standing for any part of a file name); else an emoji that only
# one the balloons carry goes to ride_emoji (below); else one that only one world's scene
# (assets/scenes/<World>.json) places, and no template, goes with that world's landscape; else,
# unless its folder is excluded, to its folder's group. The index
# baked/atlas/index.json (path -> group) tells the game where to look.
add_executable(popride_atlas "${CMAKE_SOURCE_DIR}/tools/atlas/atlas.cpp")
find_package(PNG REQUIRED)
target_link_libraries(popride_atlas PRIVATE SDL2::SDL2 SDL2_image::SDL2_image PNG::PNG
                                            nlohmann_json::nlohmann_json)
set(_popride_atlas_json "${POPRIDE_ASSET_DIR}/atlas.json")
set(_popride_atlas_page 2048)
set(_popride_atlas_pad 2)
set(_popride_atlas_exclude)
set(_popride_atlas_prefixes)  # parallel lists: prefix, group
set(_popride_atlas_prefix_groups)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_popride_atlas_json}")
file(READ "${_popride_atlas_json}" _ajson)
string(JSON _v ERROR_VARIABLE _err GET "${_ajson}" pageSize)
if(NOT _err)
  set(_popride_atlas_page "${_v}")
endif()
string(JSON _v ERROR_VARIABLE _err GET "${_ajson}" pad)
if(NOT _err)
  set(_popride_atlas_pad "${_v}")
endif()
string(JSON _n ERROR_VARIABLE _err LENGTH "${_ajson}" exclude)
if(NOT _err AND _n GREATER 0)
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _v GET "${_ajson}" exclude ${_i})
    list(APPEND _popride_atlas_exclude "${_v}")
  endforeach()
endif()
string(JSON _n ERROR_VARIABLE _err LENGTH "${_ajson}" groups)
if(NOT _err AND _n GREATER 0)
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _g MEMBER "${_ajson}" groups ${_i})
    string(JSON _m LENGTH "${_ajson}" groups "${_g}")
    math(EXPR _mlast "${_m} - 1")
    foreach(_k RANGE ${_mlast})
      string(JSON _v GET "${_ajson}" groups "${_g}" ${_k})
      list(APPEND _popride_atlas_prefixes "${_v}")
      list(APPEND _popride_atlas_prefix_groups "${_g}")
    endforeach()
  endforeach()
endif()

# The emoji each world's scene places. One that the lobby or another world shows too keeps its
# own file: packed with one world it would load that world's pages wherever else it is drawn.
file(GLOB _popride_world_dirs LIST_DIRECTORIES true RELATIVE "${POPRIDE_ASSET_DIR}/sprites/landscape"
     "${POPRIDE_ASSET_DIR}/sprites/landscape/*")
list(SORT _popride_world_dirs)
file(GLOB _popride_scene_files "${POPRIDE_ASSET_DIR}/scenes/*.json")
file(GLOB_RECURSE _popride_template_files "${POPRIDE_ASSET_DIR}/templates/*.json")
set(_popride_emoji_worlds)  # parallel lists: emoji path, group ("" once a second user shows up)
set(_popride_emoji_paths)
foreach(user ${_popride_scene_files} ${_popride_template_files})
  get_filename_component(sname "${user}" NAME_WE)
  string(TOLOWER "${sname}" lname)
  set(group "")
  list(FIND _popride_world_dirs "${lname}" _w)
  if(_w GREATER_EQUAL 0 AND user MATCHES "/scenes/")
    set(group "sprites_landscape_${lname}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${user}")
  file(READ "${user}" _stext)
  string(REGEX MATCHALL "sprites/emoji/[A-Za-z0-9_-]+" _used "${_stext}")
  list(REMOVE_DUPLICATES _used)
  foreach(e ${_used})
    list(FIND _popride_emoji_paths "${e}" _at)
    if(_at LESS 0)
      list(APPEND _popride_emoji_paths "${e}")
      list(APPEND _popride_emoji_worlds "${group}")
    else()
      list(GET _popride_emoji_worlds ${_at} _was)
      if(NOT _was STREQUAL group)
        list(REMOVE_AT _popride_emoji_worlds ${_at})
        list(INSERT _popride_emoji_worlds ${_at} "none")
      endif()
    endif()
  endforeach()
endforeach()

# The emoji the balloons and their effects carry (templates/balloons, the balloon data): a ride
# draws them over its balloons whatever the world, so they share one page (ride_emoji), which a
# world's scene placing one of them uses too. One that a template outside the ride shows (the
# lobby, a popup) keeps to the rules above: it would load the ride's page there.
file(GLOB_RECURSE _popride_ride_users "${POPRIDE_ASSET_DIR}/templates/balloons/*.json")
list(APPEND _popride_ride_users "${POPRIDE_ASSET_DIR}/Data/DataGuid.json")
set(_popride_ride_emoji)
foreach(user ${_popride_ride_users})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${user}")
  file(READ "${user}" _stext)
  string(REGEX MATCHALL "sprites/emoji/[A-Za-z0-9_-]+" _used "${_stext}")
  list(APPEND _popride_ride_emoji ${_used})
endforeach()
foreach(user ${_popride_template_files})
  if(user MATCHES "/templates/balloons/")
    continue()
  endif()
  file(READ "${user}" _stext)
  string(REGEX MATCHALL "sprites/emoji/[A-Za-z0-9_-]+" _used "${_stext}")
  list(REMOVE_ITEM _popride_ride_emoji ${_used})
endforeach()
list(REMOVE_DUPLICATES _popride_ride_emoji)

set(_popride_atlas_groups)
set(_popride_atlas_index "")
foreach(rel ${_popride_svgs} ${_popride_copy_svgs})
  string(REGEX REPLACE "\\.svg$" "" path "${rel}")
  if(NOT path MATCHES "^sprites/")
    continue()
  endif()
  set(group "")
  set(best_len -1)
  set(i 0)
  foreach(prefix ${_popride_atlas_prefixes})
    string(LENGTH "${prefix}" plen)
    string(SUBSTRING "${path}" 0 ${plen} head)
    set(hit FALSE)
    if(prefix MATCHES "\\*")
      # A "*" stands for any part of one file name: the whole path must match.
      string(REPLACE "*" "[^/]*" pattern "${prefix}")
      if(path MATCHES "^${pattern}$")
        set(hit TRUE)
      endif()
    elseif(head STREQUAL prefix)
      set(hit TRUE)
    endif()
    if(hit AND plen GREATER best_len)
      set(best_len ${plen})
      list(GET _popride_atlas_prefix_groups ${i} group)
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(group STREQUAL "" AND "${path}" IN_LIST _popride_ride_emoji)
    set(group "ride_emoji")
  endif()
  if(group STREQUAL "")
    list(FIND _popride_emoji_paths "${path}" _at)
    if(_at GREATER_EQUAL 0)
      list(GET _popride_emoji_worlds ${_at} group)
      if(group STREQUAL "none")
        set(group "")
      endif()
    endif()
  endif()
  if(group STREQUAL "")
    get_filename_component(dir "${path}" DIRECTORY)
    set(skip FALSE)
    foreach(ex ${_popride_atlas_exclude})
      string(LENGTH "${ex}" exlen)
      string(SUBSTRING "${dir}/" 0 ${exlen} head)
      if(head STREQUAL ex)
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      continue()
    endif()
    string(REPLACE "/" "_" group "${dir}")
  endif()
  list(APPEND _popride_atlas_groups "${group}")
  list(APPEND _popride_atlas_paths_${group} "${path}")
  list(APPEND _popride_atlas_deps_${group} "${POPRIDE_BAKED_DIR}/${path}.png")
  list(FIND _popride_copy_svgs "${rel}" _at)
  if(_at GREATER_EQUAL 0)
    list(GET _popride_copy_sources ${_at} _src)
    if(EXISTS "${POPRIDE_ASSET_DIR}/${_src}.sprite.json")
      list(APPEND _popride_atlas_deps_${group} "${POPRIDE_BAKED_DIR}/${path}.sprite.json")
    endif()
  elseif(EXISTS "${POPRIDE_ASSET_DIR}/${path}.sprite.json")
    list(APPEND _popride_atlas_deps_${group} "${POPRIDE_BAKED_DIR}/${path}.sprite.json")
  endif()
  string(APPEND _popride_atlas_index "  \"${path}\": \"${group}\",\n")
endforeach()
list(REMOVE_DUPLICATES _popride_atlas_groups)
list(SORT _popride_atlas_groups)
foreach(group ${_popride_atlas_groups})
  set(out "${POPRIDE_BAKED_DIR}/atlas/${group}.json")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND popride_atlas --root "${POPRIDE_BAKED_DIR}" --out "atlas/${group}"
            --page ${_popride_atlas_page} --pad ${_popride_atlas_pad} ${_popride_atlas_paths_${group}}
    DEPENDS popride_atlas ${_popride_atlas_deps_${group}} "${_popride_atlas_json}"
    COMMENT "Packing the atlas ${group}"
    VERBATIM)
  list(APPEND _popride_outputs "${out}")
endforeach()
# Pages of a group that is gone (atlas.json changed) would still be installed: remove them.
file(GLOB _popride_old_atlases RELATIVE "${POPRIDE_BAKED_DIR}/atlas" "${POPRIDE_BAKED_DIR}/atlas/*.json")
foreach(old ${_popride_old_atlases})
  string(REGEX REPLACE "\\.json$" "" old "${old}")
  list(FIND _popride_atlas_groups "${old}" _at)
  if(_at LESS 0 AND NOT old STREQUAL "index")
    file(GLOB _popride_old_pages "${POPRIDE_BAKED_DIR}/atlas/${old}_[0-9]*.png")
    file(REMOVE "${POPRIDE_BAKED_DIR}/atlas/${old}.json" ${_popride_old_pages})
    message(STATUS "Removed the atlas ${old}: no group of that name any more")
  endif()
endforeach()
string(REGEX REPLACE ",\n$" "\n" _popride_atlas_index "${_popride_atlas_index}")
file(CONFIGURE OUTPUT "${POPRIDE_BAKED_DIR}/atlas/index.json"
     CONTENT "{\n${_popride_atlas_index}}\n" @ONLY)

add_custom_target(popride_assets ALL DEPENDS ${_popride_outputs})
list(LENGTH _popride_svgs _n_svgs)
message(STATUS "Assets: ${_n_svgs} SVGs to bake into ${POPRIDE_BAKED_DIR}")

# Checks every SVG (size, references, no outside files) and every baked PNG (size, not blank).
if(POPRIDE_TESTS)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME assets_check
             COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/art/check_assets.py"
                     --assets "${POPRIDE_ASSET_DIR}" --baked "${POPRIDE_BAKED_DIR}"
                     --default-zoom "${POPRIDE_BAKE_ZOOM}")
  endif()
endif()
