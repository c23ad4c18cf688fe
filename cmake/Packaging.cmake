# The Debian package (cpack -G DEB, or make deb): the install tree under /usr.
set(CPACK_PACKAGE_NAME vltr)
set(CPACK_PACKAGE_VENDOR "the vltr developers")
set(CPACK_PACKAGE_CONTACT "the vltr developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cyclist's training log for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "Seven cooperating text-mode programs with which a rider keeps a training log and studies it:
record forms for rides, bikes, routes, events, riders and goals; reports, monthly and annual
summaries and charts; gear tables and tire pressures. They run in any terminal of at least
80 x 25, locally or over SSH.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The shared libraries the programs link (ncursesw, libpng, libsixel, libc ...) become the
# package's dependencies through dpkg-shlibdeps, so a new library cannot be forgotten here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
