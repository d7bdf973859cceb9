# The game's own data the kit draws from (stroke data, word tables, where the world map and the
# jigsaw place things), written by letterdump into ${ASSETKIT_GAME_DATA}. letterdump leaves the
# file alone when its data did not change, so relinking the game redraws nothing.

add_executable(letterdump ${CMAKE_CURRENT_LIST_DIR}/letterdump.cpp)
target_link_libraries(letterdump PRIVATE game nlohmann_json::nlohmann_json)

set(ASSETKIT_GAME_DATA ${CMAKE_BINARY_DIR}/assetkit/gamedata.json)
add_custom_command(
  OUTPUT ${ASSETKIT_GAME_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetkit
  COMMAND letterdump ${ASSETKIT_GAME_DATA}
  DEPENDS letterdump
  COMMENT "Writing the game's data for the asset kit"
  VERBATIM)
# The one owner of the command, so that the groups reading the file never run it twice at once.
add_custom_target(assetkit_game_data DEPENDS ${ASSETKIT_GAME_DATA})
