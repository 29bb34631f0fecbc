# Installs TELVARO like any Linux desktop program and packages it as a .deb:
#   bin/telvaro, bin/telvaro-eval, bin/telvaro-makedb
#   share/telvaro/            the database and the settings file (installed by data/)
#   share/applications/       the menu entry
#   share/icons/hicolor/      the icon
#   share/man/man1/           a page for each command-line tool
# The programs find share/telvaro/ from bin/, so any prefix works.

foreach(program telvaro telvaro-eval telvaro-makedb)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

set(TELVARO_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

install(FILES ${TELVARO_PACKAGING_DIR}/telvaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TELVARO_PACKAGING_DIR}/icons/telvaro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
  set(png ${TELVARO_PACKAGING_DIR}/icons/telvaro-${size}.png)
  if(EXISTS ${png})
    install(FILES ${png} RENAME telvaro.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endif()
endforeach()

# Man pages go in compressed, as Debian's man-db expects them.
find_program(TELVARO_GZIP gzip)
set(man_pages telvaro-eval.1 telvaro-makedb.1)
foreach(page ${man_pages})
  set(source ${TELVARO_PACKAGING_DIR}/man/${page})
  if(TELVARO_GZIP)
    set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${TELVARO_GZIP} -9 -n -c ${source} > ${packed}
      DEPENDS ${source}
      COMMENT "Compressing man page ${page}")
    list(APPEND packed_pages ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(packed_pages)
  add_custom_target(telvaro_man_pages ALL DEPENDS ${packed_pages})
endif()

# The .deb: `cpack` in a build directory writes telvaro_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TELVARO")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop wizard with which a student who plans to apply to graduate\n\
school estimates his or her chances. Four question screens, a crude hand-tuned\n\
evaluation model and a read-only database of universities (a fictional\n\
sample) give an overall score, an acceptance level and the fitting\n\
universities. telvaro-eval runs the same evaluation on JSON Lines;\n\
telvaro-makedb builds a database from your own figures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TELVARO maintainers")
# The runtime libraries: computed from the programs when dpkg-shlibdeps is
# there (it is part of dpkg-dev), otherwise the packages of Debian 12.
find_program(TELVARO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TELVARO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libsqlite3-0 (>= 3.7), libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)
