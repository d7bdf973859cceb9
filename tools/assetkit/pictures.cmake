# The asset kit's pictures, particle effects, fonts and skeletons, generated into
# ${CMAKE_BINARY_DIR}/assets by assetkit.py (PIL). Each group has its own stamp, so a change to one
# generator or manifest file only redoes that group; a file whose bytes come out the same is
# not rewritten.

set(ASSETKIT_PYTHON /usr/bin/python3 CACHE FILEPATH "The Python that runs the asset kit's generators")
set(ASSETKIT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ASSETKIT_OUT ${CMAKE_BINARY_DIR}/assets)
set(ASSETKIT_SHEETS ${CMAKE_BINARY_DIR}/assets-contact)
set(ASSETKIT_COMMON ${ASSETKIT_DIR}/assetkit.py ${ASSETKIT_DIR}/kitdraw.py ${ASSETKIT_DIR}/kitmanifest.py)
set(ASSETKIT_ARGS --manifest ${ASSETKIT_DIR}/manifest --words ${ASSETKIT_DIR}/words.txt
                  --out ${ASSETKIT_OUT})

set(ASSETKIT_STAMPS)
foreach(group pictures skeletons)
  set(stamp ${ASSETKIT_OUT}/.${group}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${ASSETKIT_PYTHON} ${ASSETKIT_DIR}/assetkit.py build ${group} ${ASSETKIT_ARGS} --jobs 4
    DEPENDS ${ASSETKIT_COMMON} ${ASSETKIT_DIR}/kit${group}.py ${ASSETKIT_DIR}/manifest/${group}.txt
            ${ASSETKIT_DIR}/words.txt
    COMMENT "Generating the asset kit's ${group}"
    VERBATIM)
  add_custom_target(assetkit_${group} ALL DEPENDS ${stamp})
  list(APPEND ASSETKIT_STAMPS ${stamp})
endforeach()

add_test(NAME assetkit
         COMMAND ${ASSETKIT_PYTHON} ${ASSETKIT_DIR}/assetkit_test.py ${ASSETKIT_ARGS})
