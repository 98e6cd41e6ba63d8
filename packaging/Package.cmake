# The Debian package: `cpack -G DEB` in the build folder. Its Depends come
# from the binaries (dpkg-shlibdeps), the rest from the project.
set(CPACK_PACKAGE_NAME pellomar)
set(CPACK_PACKAGE_VENDOR "The Pellomar developers")
set(CPACK_PACKAGE_CONTACT "The Pellomar developers <pellomar@pellomar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspector and repair tool for Tomb Raider Level Editor WAD files")
set(CPACK_PACKAGE_DESCRIPTION
    "Pellomar opens the object archives (WAD files) of the Tomb Raider Level
Editor and shows every part of them as a read-only outline: texture table,
mesh pointers, animations, state changes, anim dispatches and commands, the
mesh tree, every keyframe, the movables and the static meshes. It shows what
is damaged in a WAD, repairs it, re-packs the animation data of a
single-object WAD, dumps the outline as text and saves the WAD back byte for
byte.

The package holds the window (pellomar) and the command line (pellomar-cli)
on the same core.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pellomar.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")

include(CPack)
