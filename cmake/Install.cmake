# Installing the game: `cmake --install build --prefix P --strip`, or `cpack -G DEB` in build/.
#
#   bin/popride
#   lib/popride/libpopride_*.so                     private libraries (RUNPATH $ORIGIN/...)
#   share/popride/assets/                           one asset folder: the authored assets (no
#                                                   SVGs) with the baked pictures, atlas pages
#                                                   and fonts over them
#   share/applications/<id>.desktop                 menu entry, popride: links
#   share/metainfo/<id>.metainfo.xml                software centres
#   share/icons/hicolor/{16..512}/apps/<id>.png     from packaging/icons/<id>.svg
#   share/icons/hicolor/scalable/apps/<id>.svg
#   share/doc/popride/CREDITS.md
#
# The game finds share/popride/assets from its own location (platform/core/asset_roots.h).

set(POPRIDE_APP_ID "io.github.popride.PopRide")
set(POPRIDE_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")

set(_popride_libs ${POPRIDE_LIBRARIES})
# Each library finds the others beside it.
set_target_properties(${_popride_libs} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS popride RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS ${_popride_libs} LIBRARY DESTINATION "${POPRIDE_INSTALL_LIBDIR}")

# What the game reads, once: not the SVGs and build inputs (the loader takes each baked
# picture's zoom from baked/bake_zooms.json), and a picture packed into an atlas only on its page
# (tools/atlas lists what it packed in atlas/<group>.json).
set(_popride_assets_dest "${CMAKE_INSTALL_DATADIR}/popride/assets")
install(DIRECTORY "${POPRIDE_ASSET_DIR}/" DESTINATION "${_popride_assets_dest}"
        PATTERN "*.md" EXCLUDE PATTERN "*.svg" EXCLUDE
        REGEX "/(bake|atlas)\\.json$" EXCLUDE)
install(CODE "set(POPRIDE_BAKED_DIR \"${POPRIDE_BAKED_DIR}\")
  set(POPRIDE_ASSETS_DEST \"${_popride_assets_dest}\")")
install(SCRIPT "${CMAKE_SOURCE_DIR}/cmake/InstallBaked.cmake")
install(FILES "${POPRIDE_ASSET_DIR}/CREDITS.md" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/popride")

# Icons: the scalable one as drawn, the fixed sizes baked from it.
find_program(POPRIDE_RSVG_CONVERT rsvg-convert REQUIRED)
set(_popride_icon_svg "${POPRIDE_PACKAGING_DIR}/icons/${POPRIDE_APP_ID}.svg")
set(_popride_icons)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/${POPRIDE_APP_ID}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
    COMMAND "${POPRIDE_RSVG_CONVERT}" --width=${size} --height=${size} --format=png
            --output=${png}.tmp "${_popride_icon_svg}"
    COMMAND "${CMAKE_COMMAND}" -E rename "${png}.tmp" "${png}"
    DEPENDS "${_popride_icon_svg}"
    COMMENT "Baking the ${size}x${size} icon"
    VERBATIM)
  list(APPEND _popride_icons "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(popride_icons ALL DEPENDS ${_popride_icons})
install(FILES "${_popride_icon_svg}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

configure_file("${POPRIDE_PACKAGING_DIR}/${POPRIDE_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/packaging/${POPRIDE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${POPRIDE_PACKAGING_DIR}/${POPRIDE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${POPRIDE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# --- cpack -G DEB -------------------------------------------------------------------------------
set(CPACK_PACKAGE_NAME "popride")
set(CPACK_PACKAGE_VENDOR "Pop Ride developers")
set(CPACK_PACKAGE_CONTACT "Pop Ride developers <popride@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Pick a world and a balloon set, ride through a scrolling landscape, pop the balloons and "
    "play short drag-and-drop games with letters, numbers, colours and shapes. Made for children "
    "of two to six: no text to read, no adverts, nothing to buy, and the grown-up buttons sit behind "
    "a parental gate. --kiosk keeps a young child inside the game.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps must find the private libraries in the staging tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${POPRIDE_INSTALL_LIBDIR}")
include(CPack)
