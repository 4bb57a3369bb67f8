# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# that CPack makes of the same files:
#   bin/lotrema                      the program
#   share/doc/lotrema/README.md      the README, beside docs/ (the guide and the
#   share/doc/lotrema/docs/          other notes), so that the README's links hold
#   share/doc/lotrema/examples       a link to the examples, for the docs' links
#   share/lotrema/examples/          the bundled example cases and their scripts

install(TARGETS lotrema RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The examples as they are in the source tree, without what running them
# there leaves behind (results, the planned sweep, the prepared map study).
set(LOTREMA_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/lotrema/examples)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${LOTREMA_EXAMPLES_DIR}
        USE_SOURCE_PERMISSIONS
        PATTERN "__pycache__" EXCLUDE
        PATTERN "out" EXCLUDE
        PATTERN "*.irv" EXCLUDE
        PATTERN "sweep/groins" EXCLUDE
        PATTERN "sweep/hindcast_*.dat" EXCLUDE
        PATTERN "map/site" EXCLUDE
        PATTERN "map/study" EXCLUDE
        PATTERN "calibration/calib" EXCLUDE)

# The docs link to ../examples/...: a relative symbolic link beside them
# leads to the installed examples, whatever the prefix.
file(RELATIVE_PATH LOTREMA_EXAMPLES_FROM_DOCS /${CMAKE_INSTALL_DOCDIR} /${LOTREMA_EXAMPLES_DIR})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
file(CREATE_LINK ${LOTREMA_EXAMPLES_FROM_DOCS} ${PROJECT_BINARY_DIR}/install-links/examples
     SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install-links/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB (from the build folder): lotrema_VERSION_ARCH.deb. Its
# dependencies are the shared libraries the program links (the C and C++
# runtime), found by dpkg-shlibdeps. A package for other machines is best
# built with -DLOTREMA_AVX2=OFF: a program built for AVX2 refuses to start on
# a processor without it.
set(CPACK_PACKAGE_NAME lotrema)
set(CPACK_PACKAGE_VENDOR "Lotrema developers")
set(LOTREMA_PACKAGE_CONTACT "Lotrema developers <lotrema@localhost>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(CPACK_PACKAGE_CONTACT ${LOTREMA_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "one-line model of shoreline change with a reservoir model of tidal inlets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Lotrema is a batch simulation program for coastal engineers: the shoreline of a "
       "reach of coast moves by the longshore sand transport that breaking waves drive, with "
       "groins, breakwaters, seawalls, beach fills, sand bypassing and tidal inlets. The "
       "package holds the program, its guide and documentation, and the bundled examples.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
