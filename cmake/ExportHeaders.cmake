# pellomar_export_headers(<target> <prefix> [<source folder>])
#
# Users of <target> include its headers as "<prefix>/<File>.h" and through
# nothing else: the target's include folder, <build>/include/<target>, holds
# only a link named <prefix> to the source folder (by default the calling
# CMakeLists.txt's folder). A target that does not link <target> has no such
# folder on its include path, so an include against the layering finds no
# file. The repository root is never an include folder.
#
# The link lives in the build tree, which is always on the build machine, so
# cross-builds (MinGW) use it as well.
function(pellomar_export_headers target prefix)
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${source} ${root}/${prefix} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
