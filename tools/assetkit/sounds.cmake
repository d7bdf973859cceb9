# The asset kit's voice clips, effects and music loops, generated into ${CMAKE_BINARY_DIR}/assets
# by sounds.py (espeak-ng, sox, lame). Rendered clips are cached in the build tree, so a changed
# manifest line only renders its own clips again.

find_program(ASSETKIT_ESPEAK espeak-ng REQUIRED)
find_program(ASSETKIT_SOX sox REQUIRED)
find_program(ASSETKIT_LAME lame REQUIRED)
set(ASSETKIT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the asset kit's generators")

set(ASSETKIT_SOUNDS_ARGS
    --manifest ${CMAKE_CURRENT_LIST_DIR}/manifest/sounds.txt
    --words ${CMAKE_CURRENT_LIST_DIR}/words.txt
    --out ${CMAKE_BINARY_DIR}/assets)
set(ASSETKIT_SOUNDS_STAMP ${CMAKE_BINARY_DIR}/assets/.sounds.stamp)

add_custom_command(
  OUTPUT ${ASSETKIT_SOUNDS_STAMP}
  COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/sounds.py build ${ASSETKIT_SOUNDS_ARGS}
          --cache ${CMAKE_BINARY_DIR}/assetkit/sound_cache
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sounds.py ${CMAKE_CURRENT_LIST_DIR}/kitmanifest.py
          ${CMAKE_CURRENT_LIST_DIR}/kitfiles.py ${CMAKE_CURRENT_LIST_DIR}/manifest/sounds.txt
          ${CMAKE_CURRENT_LIST_DIR}/words.txt
  COMMENT "Generating the asset kit's sounds"
  VERBATIM)
add_custom_target(assetkit_sounds ALL DEPENDS ${ASSETKIT_SOUNDS_STAMP})

add_test(NAME assetkit_sounds
         COMMAND ${ASSETKIT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/sounds_test.py ${ASSETKIT_SOUNDS_ARGS})
