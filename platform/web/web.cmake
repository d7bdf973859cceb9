# The wasm build's libraries: built from Debian's sources by platform/web/deps.sh into
# ILVORA_WEB_DEPS/prefix, static and without threads. The targets are named as the desktop
# build's are, so the engine, the game, the runner and the tests build unchanged.
set(ILVORA_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Where deps.sh built the libraries")
set(ILVORA_WEB_ASSETS "" CACHE PATH "The asset kit a native build made (its build/assets)")
set(prefix "${ILVORA_WEB_DEPS}/prefix")
list(PREPEND CMAKE_PREFIX_PATH "${prefix}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${prefix}")

# SDL and its three libraries by path: -lSDL2_mixer would make emcc fetch its own port.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/SDL2;${prefix}/include"
  INTERFACE_LINK_LIBRARIES
  "${prefix}/lib/libSDL2_mixer.a;${prefix}/lib/libSDL2_ttf.a;${prefix}/lib/libSDL2_image.a;${prefix}/lib/libfreetype.a;${prefix}/lib/libSDL2.a")
find_package(box2d REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

# No threads: the page needs no cross-origin isolation headers, so any static host serves it.
# SDL's audio wants these two library functions, which 3.1.6 does not pull in by itself.
# (Read from a file: CMake escapes their dollar signs on the command line.)
add_link_options("SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.json")
add_compile_definitions(ILVORA_NO_THREADS)
# The skeleton reader catches one exception.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The kit is the one a native build made: the wasm tree links to it.
if(NOT ILVORA_WEB_ASSETS OR NOT EXISTS "${ILVORA_WEB_ASSETS}")
  message(FATAL_ERROR "ILVORA_WEB_ASSETS must name a native build's assets folder")
endif()
file(CREATE_LINK "${ILVORA_WEB_ASSETS}" "${CMAKE_BINARY_DIR}/assets" SYMBOLIC)
add_library(assetkit_manifest INTERFACE)
target_compile_definitions(assetkit_manifest INTERFACE
  ILVORA_ASSET_MANIFEST_DIR="${PROJECT_SOURCE_DIR}/tools/assetkit/manifest"
  ILVORA_ASSET_KIT_DIR="${CMAKE_BINARY_DIR}/assets")
foreach(part assetkit assetkit_particles assetkit_fonts assetkit_skeletons assetkit_tracing)
  add_custom_target(${part})
endforeach()
