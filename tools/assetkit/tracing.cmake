# The tracing pictures of every letter, drawn by tracing.py into ${CMAKE_BINARY_DIR}/assets from
# the game's own stroke data (gamedata.cmake); the contact sheet goes beside the other groups'
# sheets. A rebuild reruns the drawing only when the data or the script changed.

set(ASSETKIT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the asset kit's generators")

set(ASSETKIT_TRACING_STAMP ${CMAKE_BINARY_DIR}/assets/.tracing.stamp)
set(ASSETKIT_TRACING_ARGS --game-data ${ASSETKIT_GAME_DATA} --out ${CMAKE_BINARY_DIR}/assets)

add_custom_command(
  OUTPUT ${ASSETKIT_TRACING_STAMP}
  BYPRODUCTS ${CMAKE_BINARY_DIR}/assets-contact/tracing.png
  COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/tracing.py build ${ASSETKIT_TRACING_ARGS}
          --manifest ${CMAKE_CURRENT_LIST_DIR}/manifest/tracing.txt
          --sheet ${CMAKE_BINARY_DIR}/assets-contact/tracing.png
  DEPENDS ${ASSETKIT_GAME_DATA} ${CMAKE_CURRENT_LIST_DIR}/tracing.py ${CMAKE_CURRENT_LIST_DIR}/kitmanifest.py
          ${CMAKE_CURRENT_LIST_DIR}/kitfiles.py ${CMAKE_CURRENT_LIST_DIR}/manifest/tracing.txt
  COMMENT "Drawing the tracing pictures"
  VERBATIM)
add_custom_target(assetkit_tracing ALL DEPENDS ${ASSETKIT_TRACING_STAMP})
add_dependencies(assetkit_tracing assetkit_game_data)

add_test(NAME assetkit_tracing
         COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/tracing_test.py ${ASSETKIT_TRACING_ARGS})
