# The fuzz target bodies as a plain library: the fuzz targets wrap them and
# the fault tests replay the regression inputs through them, with or without
# libFuzzer. Included from both places; defined once.
include_guard(GLOBAL)
add_library(pellomar_fuzz_bodies STATIC ${CMAKE_CURRENT_LIST_DIR}/FuzzBodies.cpp ${CMAKE_CURRENT_LIST_DIR}/DiffFuzzBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectContract.cpp ${CMAKE_CURRENT_LIST_DIR}/SessionFuzzBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditFuzzBody.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportFuzzBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderFuzzBody.cpp ${CMAKE_CURRENT_LIST_DIR}/ChangedCopyMerge.cpp)
target_link_libraries(pellomar_fuzz_bodies PUBLIC pellomar_session pellomar_gltf pellomar_objects pellomar_outline pellomar_pose pellomar_render)
target_link_libraries(pellomar_fuzz_bodies PRIVATE pellomar_test_kit)
pellomar_export_headers(pellomar_fuzz_bodies fuzz ${CMAKE_CURRENT_LIST_DIR})

# The one list of targets (fuzz/targets.list) as CMake pairs and as the
# initialisers of kFuzzTargets, so that the executables and the replay test
# cannot disagree.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.list pellomar_fuzz_lines REGEX "^[a-z]")
set(PELLOMAR_FUZZ_TARGETS "")
set(pellomar_fuzz_entries "")
foreach(line ${pellomar_fuzz_lines})
  string(REGEX MATCH "^([a-z_]+)[ \t]+([A-Za-z_]+)$" matched "${line}")
  if(NOT matched)
    message(FATAL_ERROR "fuzz/targets.list: not \"name Body\": ${line}")
  endif()
  list(APPEND PELLOMAR_FUZZ_TARGETS ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  string(APPEND pellomar_fuzz_entries "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
endforeach()
set(pellomar_fuzz_generated ${PROJECT_BINARY_DIR}/include/pellomar_fuzz_targets)
file(CONFIGURE OUTPUT ${pellomar_fuzz_generated}/FuzzTargetList.inc CONTENT "${pellomar_fuzz_entries}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets.list)
target_include_directories(pellomar_fuzz_bodies PUBLIC ${pellomar_fuzz_generated})
