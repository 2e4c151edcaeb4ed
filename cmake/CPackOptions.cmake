# Read by CPack for each package it makes: what belongs to the .deb stays out of the source
# tarball, which holds the tree as it is.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Stripping, the debug symbols' package, the copyright and the changelog, on the staged tree.
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_VADODUVO_SOURCE_DIR}/cmake/DebianPackage.cmake)
endif()
