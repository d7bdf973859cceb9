# The asset kit's pictures, particle effects, fonts and skeletons, generated into
# ${CMAKE_BINARY_DIR}/assets by assetkit.py (PIL), and the contact sheets in
# ${CMAKE_BINARY_DIR}/assets-contact. Each group has its own stamp, so a change to one
# generator or manifest file only redoes that group; a file whose bytes come out the same is
# not rewritten.

set(ASSETKIT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the asset kit's generators")
set(ASSETKIT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ASSETKIT_OUT ${CMAKE_BINARY_DIR}/assets)
set(ASSETKIT_SHEETS ${CMAKE_BINARY_DIR}/assets-contact)
set(ASSETKIT_COMMON ${ASSETKIT_DIR}/assetkit.py ${ASSETKIT_DIR}/kitdraw.py ${ASSETKIT_DIR}/kitmanifest.py
                    ${ASSETKIT_DIR}/kitfiles.py ${ASSETKIT_DIR}/kitart.py
                    ${ASSETKIT_DIR}/kitlicences.py)
option(ILVORA_ASSET_LABELS "Draw each placeholder picture's file name on it, for artists" OFF)
find_program(ASSETKIT_RSVG rsvg-convert REQUIRED)
set(ASSETKIT_ARGS --manifest ${ASSETKIT_DIR}/manifest --words ${ASSETKIT_DIR}/words.txt
                  --art ${ASSETKIT_DIR}/wordart --game-data ${ASSETKIT_GAME_DATA} --out ${ASSETKIT_OUT})
set(ASSETKIT_LABELS)
if(ILVORA_ASSET_LABELS)
  set(ASSETKIT_LABELS --labels)
endif()
# The word pictures are rendered from the committed SVGs only (kitart.py fetches them).
file(GLOB ASSETKIT_WORD_ART CONFIGURE_DEPENDS ${ASSETKIT_DIR}/wordart/* ${ASSETKIT_DIR}/licences/*/*)

set(ASSETKIT_STAMPS)
foreach(group pictures particles fonts skeletons)
  set(stamp ${ASSETKIT_OUT}/.${group}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${ASSETKIT_PYTHON} ${ASSETKIT_DIR}/assetkit.py build ${group} ${ASSETKIT_ARGS} ${ASSETKIT_LABELS} --jobs 4
    DEPENDS ${ASSETKIT_COMMON} ${ASSETKIT_DIR}/kit${group}.py ${ASSETKIT_DIR}/manifest/${group}.txt
            ${ASSETKIT_DIR}/words.txt ${ASSETKIT_GAME_DATA} ${ASSETKIT_WORD_ART}
    COMMENT "Generating the asset kit's ${group}"
    VERBATIM)
  add_custom_target(assetkit_${group} ALL DEPENDS ${stamp})
  add_dependencies(assetkit_${group} assetkit_game_data)
  list(APPEND ASSETKIT_STAMPS ${stamp})
endforeach()

# Sheets of every manifest group, drawn from what is in the kit (a missing file shows red).
file(GLOB ASSETKIT_MANIFEST_FILES CONFIGURE_DEPENDS ${ASSETKIT_DIR}/manifest/*.txt)
add_custom_command(
  OUTPUT ${ASSETKIT_SHEETS}/.contact.stamp
  COMMAND ${ASSETKIT_PYTHON} ${ASSETKIT_DIR}/assetkit.py contact --manifest ${ASSETKIT_DIR}/manifest
          --out ${ASSETKIT_OUT} --sheets ${ASSETKIT_SHEETS}
  DEPENDS ${ASSETKIT_STAMPS} ${ASSETKIT_COMMON} ${ASSETKIT_DIR}/kitcontact.py
          ${ASSETKIT_DIR}/kitparticles.py ${ASSETKIT_DIR}/kitfonts.py ${ASSETKIT_DIR}/kitskeletons.py
          ${ASSETKIT_MANIFEST_FILES}
  COMMENT "Drawing the asset kit's contact sheets"
  VERBATIM)
add_custom_target(assetkit_contact ALL DEPENDS ${ASSETKIT_SHEETS}/.contact.stamp)
# The group targets build their stamps first, so a parallel build never runs one group's
# generator twice at once.
add_dependencies(assetkit_contact assetkit_pictures assetkit_particles assetkit_fonts
                 assetkit_skeletons)

add_test(NAME assetkit
         COMMAND ${ASSETKIT_PYTHON} ${ASSETKIT_DIR}/assetkit_test.py ${ASSETKIT_ARGS})
