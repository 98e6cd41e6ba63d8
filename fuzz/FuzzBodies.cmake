# The fuzz target bodies as a plain library: the fuzz targets wrap them and
# the fault tests replay the regression inputs through them, with or without
# libFuzzer. Included from both places; defined once.
include_guard(GLOBAL)
add_library(pellomar_fuzz_bodies STATIC ${CMAKE_CURRENT_LIST_DIR}/FuzzBodies.cpp)
target_link_libraries(pellomar_fuzz_bodies PUBLIC pellomar_outline)
pellomar_export_headers(pellomar_fuzz_bodies fuzz ${CMAKE_CURRENT_LIST_DIR})
