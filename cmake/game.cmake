# The game: one unit per class, named after it, in folders by role (app, kit, host,
# screens, games/<game>); includes name their folder from Classes/.
set(GAME_DIR ${PROJECT_SOURCE_DIR}/Classes)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${GAME_DIR}/*.cpp)
# The JNI host is the one unit that needs jni.h; it gets a library of its own below.
list(REMOVE_ITEM GAME_SOURCES ${GAME_DIR}/host/JniHost.cpp)
add_library(game STATIC ${GAME_SOURCES})
set_target_properties(game PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(game PUBLIC ${GAME_DIR})
target_link_libraries(game PUBLIC engine ${CMAKE_DL_LIBS})

# The Android host over JNI. On Linux it builds against the JDK's jni.h (OpenJDK 17 by
# default) so that the JVM tests can drive it; on Android the NDK gives jni.h.
set(ILVORA_JDK_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK for jni.h and the JVM tests")
if(NOT DEFINED JAVA_HOME AND EXISTS ${ILVORA_JDK_HOME})
  set(JAVA_HOME ${ILVORA_JDK_HOME})
endif()
find_package(JNI COMPONENTS JVM)
if(JNI_FOUND)
  add_library(game_jni STATIC ${GAME_DIR}/host/JniHost.cpp)
  target_include_directories(game_jni PUBLIC ${JNI_INCLUDE_DIRS})
  target_link_libraries(game_jni PUBLIC game)
else()
  message(STATUS "No JDK found: the JNI host and its JVM tests are not built")
endif()
