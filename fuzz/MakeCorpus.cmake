# The writer of the generated seed WADs: fuzz-make-corpus <folder>. Built
# with the fuzz targets, and with the tests, since the Windows build compares
# pellomar-cli's outputs with the Linux build's on the same seeds. Included
# from both places; defined once.
include_guard(GLOBAL)
add_executable(fuzz-make-corpus ${CMAKE_CURRENT_LIST_DIR}/MakeCorpus.cpp)
target_link_libraries(fuzz-make-corpus PRIVATE pellomar_test_kit pellomar_objects)
# The same place whichever folder included this: <build>/fuzz/.
set_target_properties(fuzz-make-corpus PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
