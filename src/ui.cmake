# The graphical editor: norvia_ui (everything with GTK) and the executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)

file(GLOB NORVIA_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/drawing/*.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/src/views/*.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/*.cpp
  ${CMAKE_SOURCE_DIR}/src/editor/*.cpp
  ${CMAKE_SOURCE_DIR}/src/pages/*.cpp
  ${CMAKE_SOURCE_DIR}/src/libraries/*.cpp)
list(FILTER NORVIA_UI_SOURCES EXCLUDE REGEX ".*/shell/main\\.cpp$")
add_library(norvia_ui STATIC ${NORVIA_UI_SOURCES})
target_include_directories(norvia_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(norvia_ui PUBLIC norvia_core PkgConfig::GTKMM PkgConfig::RSVG)
# gtkmm's own headers trip -Wpedantic in places; keep our warnings, not theirs.
target_include_directories(norvia_ui SYSTEM PUBLIC ${GTKMM_INCLUDE_DIRS})

add_executable(norvia-preset-editor ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(norvia-preset-editor PRIVATE norvia_ui)
