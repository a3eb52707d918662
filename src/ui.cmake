# The graphical editor: norvia_ui (everything with GTK) and the executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)

# The platform layer and the update check's protocol: GLib, GIO, libsoup
# and libsodium, no GTK, so their tests need no display.
file(GLOB NORVIA_UPDATE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/update_check*.cpp)
add_library(norvia_update STATIC ${NORVIA_UPDATE_SOURCES})
target_include_directories(norvia_update PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(norvia_update PUBLIC PkgConfig::GIO PkgConfig::SOUP PkgConfig::SODIUM)

file(GLOB NORVIA_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/drawing/*.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/src/views/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp
  ${CMAKE_SOURCE_DIR}/src/editor/*.cpp
  ${CMAKE_SOURCE_DIR}/src/pages/*.cpp
  ${CMAKE_SOURCE_DIR}/src/libraries/*.cpp)
list(FILTER NORVIA_UI_SOURCES EXCLUDE REGEX ".*/shell/main\\.cpp$")
list(FILTER NORVIA_UI_SOURCES EXCLUDE REGEX ".*/shell/update_check[^/]*\\.cpp$")
list(FILTER NORVIA_UI_SOURCES EXCLUDE REGEX ".*/libraries/svg_render\\.cpp$")
add_library(norvia_ui STATIC ${NORVIA_UI_SOURCES})
target_include_directories(norvia_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(norvia_ui PUBLIC norvia_core norvia_update PkgConfig::GTKMM)

# The description pictures are drawn by librsvg in a program module, loaded
# with the first picture (libraries/svg_module.h): the program starts without
# librsvg and the XML and Unicode libraries it pulls in. Every executable
# built on norvia_ui finds it beside itself.
add_library(norvia_svg MODULE ${CMAKE_SOURCE_DIR}/src/libraries/svg_render.cpp)
set_target_properties(norvia_svg PROPERTIES PREFIX "" OUTPUT_NAME norvia-svg
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(norvia_svg PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(norvia_svg PRIVATE PkgConfig::RSVG)
add_dependencies(norvia_ui norvia_svg)
install(TARGETS norvia_svg LIBRARY DESTINATION ${NORVIA_MODULE_INSTALL_DIR})
# gtkmm's own headers trip -Wpedantic in places; keep our warnings, not theirs.
target_include_directories(norvia_ui SYSTEM PUBLIC ${GTKMM_INCLUDE_DIRS})

add_executable(norvia-preset-editor ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(norvia-preset-editor PRIVATE norvia_ui)
add_dependencies(norvia-preset-editor catalogues)
# --version prints the project's own version.
target_compile_definitions(norvia-preset-editor PRIVATE NORVIA_VERSION="${PROJECT_VERSION}")

# The program finds its run-time data next to the executable: in a build tree
# through this link, in an install under share/norvia-preset-editor.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/data SYMBOLIC)

include(GNUInstallDirs)
set(NORVIA_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/norvia-preset-editor)
install(TARGETS norvia-preset-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/man/norvia-preset-editor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Debug DESTINATION ${NORVIA_DATA_INSTALL_DIR})
# The libraries are read as "DEBUG/lib/...": the same link as in data/.
install(CODE "
  set(dest \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${NORVIA_DATA_INSTALL_DIR}\")
  file(REMOVE \"\${dest}/DEBUG\")
  file(CREATE_LINK Debug \"\${dest}/DEBUG\" SYMBOLIC)
")
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/org.norvia.PresetEditor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/org.norvia.PresetEditor.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/norvia-preset-editor-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME norvia-preset-editor.xml)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/norvia-preset-editor-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME org.norvia.PresetEditor.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/norvia-preset-editor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME org.norvia.PresetEditor.svg)
