# Read by cpack before it packs: a Debian package installs under /usr, so the
# tree must have been configured for /usr too, or the paths in its manual
# pages would name another place.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_VOCATA_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package needs a tree configured with -DCMAKE_INSTALL_PREFIX=/usr "
                        "(this one has ${CPACK_VOCATA_INSTALL_PREFIX})")
endif()
