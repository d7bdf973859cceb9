# The tracing pictures of every letter, drawn by tracing.py into ${CMAKE_BINARY_DIR}/assets from
# the game's own stroke data, which letterdump writes as JSON; the contact sheet goes beside the
# other groups' sheets. A rebuild reruns the drawing only when the data or the script changed.

set(ASSETKIT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the asset kit's generators")

add_executable(letterdump ${CMAKE_CURRENT_LIST_DIR}/letterdump.cpp)
target_link_libraries(letterdump PRIVATE game nlohmann_json::nlohmann_json)

set(ASSETKIT_LETTERS ${CMAKE_BINARY_DIR}/assetkit/letters.json)
set(ASSETKIT_TRACING_STAMP ${CMAKE_BINARY_DIR}/assets/.tracing.stamp)
set(ASSETKIT_TRACING_ARGS --letters ${ASSETKIT_LETTERS} --out ${CMAKE_BINARY_DIR}/assets)

add_custom_command(
  OUTPUT ${ASSETKIT_TRACING_STAMP}
  BYPRODUCTS ${ASSETKIT_LETTERS} ${CMAKE_BINARY_DIR}/assets-contact/tracing.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assetkit
  COMMAND letterdump ${ASSETKIT_LETTERS}
  COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/tracing.py build ${ASSETKIT_TRACING_ARGS}
          --manifest ${CMAKE_CURRENT_LIST_DIR}/manifest/tracing.txt
          --sheet ${CMAKE_BINARY_DIR}/assets-contact/tracing.png
  DEPENDS letterdump ${CMAKE_CURRENT_LIST_DIR}/tracing.py ${CMAKE_CURRENT_LIST_DIR}/kitmanifest.py
          ${CMAKE_CURRENT_LIST_DIR}/kitfiles.py ${CMAKE_CURRENT_LIST_DIR}/manifest/tracing.txt
  COMMENT "Drawing the tracing pictures"
  VERBATIM)
add_custom_target(assetkit_tracing ALL DEPENDS ${ASSETKIT_TRACING_STAMP})

add_test(NAME assetkit_tracing
         COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/tracing_test.py ${ASSETKIT_TRACING_ARGS})
