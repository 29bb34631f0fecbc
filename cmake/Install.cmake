# Installs TELVARO like any Linux desktop program and packages it as a .deb:
#   bin/telvaro, bin/telvaro-eval, bin/telvaro-makedb
#   share/telvaro/            the database and the settings file (installed by data/)
#   share/applications/       the menu entry, share/metainfo/ the software-centre entry
#   share/icons/hicolor/      the icon, scalable and at six bitmap sizes
#   share/man/man1/           a page for each program
#   share/doc/telvaro/        copyright, changelog.gz (from NEWS.md) and the README
#   share/lintian/overrides/  the one lintian remark that does not apply
# The programs find share/telvaro/ from bin/, so any prefix works.

# The reverse-DNS id names the desktop entry and the AppStream file. The
# project owns no domain yet, so it lies under the reserved .invalid domain,
# like the maintainer's address.
set(TELVARO_APP_ID invalid.telvaro.Telvaro)
set(TELVARO_MAINTAINER "The TELVARO developers <developers@telvaro.invalid>")
set(TELVARO_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(TELVARO_PACKAGING_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging)

foreach(program telvaro telvaro-eval telvaro-makedb)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (cpack) also drops the compiler's notes, as Debian's
  # own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

install(FILES ${TELVARO_PACKAGING_DIR}/${TELVARO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TELVARO_PACKAGING_DIR}/${TELVARO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The bitmap icons are rendered from the SVG, never kept beside it.
set(icon_svg ${TELVARO_PACKAGING_DIR}/icons/telvaro.svg)
find_program(TELVARO_RSVG_CONVERT rsvg-convert)
if(NOT TELVARO_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the icons: install the Debian package librsvg2-bin "
                      "(scripts/install-deps.sh does)")
endif()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  set(png ${TELVARO_PACKAGING_OUTPUT_DIR}/icons/${size}x${size}/telvaro.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TELVARO_PACKAGING_OUTPUT_DIR}/icons/${size}x${size}
    COMMAND ${TELVARO_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND packaging_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  # The build tree has them where an installation has them, so the program
  # run from build/bin finds its window icon as an installed one does.
  set(tree_png ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/telvaro.png)
  add_custom_command(OUTPUT ${tree_png}
    COMMAND ${CMAKE_COMMAND} -E copy ${png} ${tree_png}
    DEPENDS ${png}
    VERBATIM)
  list(APPEND packaging_outputs ${tree_png})
endforeach()

# Man pages and the changelog go in compressed, as Debian expects them
# (-n: no name or time stamp, so the bytes depend on the text alone).
find_program(TELVARO_GZIP gzip REQUIRED)
foreach(page telvaro.1 telvaro-eval.1 telvaro-makedb.1)
  set(source ${TELVARO_PACKAGING_DIR}/man/${page})
  set(packed ${TELVARO_PACKAGING_OUTPUT_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TELVARO_PACKAGING_OUTPUT_DIR}/man
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${TELVARO_GZIP} ${source} ${packed}
    DEPENDS ${source}
    COMMENT "Compressing man page ${page}"
    VERBATIM)
  list(APPEND packaging_outputs ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(changelog ${TELVARO_PACKAGING_OUTPUT_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${CMAKE_CURRENT_SOURCE_DIR}/NEWS.md -DOUTPUT=${changelog}
          -DPACKAGE=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${TELVARO_MAINTAINER}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$1.gz\"" ${TELVARO_GZIP} ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/NEWS.md ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from NEWS.md"
  VERBATIM)
list(APPEND packaging_outputs ${changelog}.gz)
install(FILES ${TELVARO_PACKAGING_DIR}/debian/copyright ${changelog}.gz
              ${CMAKE_CURRENT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${TELVARO_PACKAGING_DIR}/debian/lintian-overrides RENAME telvaro
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)

add_custom_target(telvaro_packaging_files ALL DEPENDS ${packaging_outputs})

# The .deb: `cpack` in a build directory writes telvaro_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TELVARO developers")
set(CPACK_PACKAGE_CONTACT "${TELVARO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "A small desktop wizard with which a student who plans to apply to graduate\n\
school estimates his or her chances. Four question screens, a crude hand-tuned\n\
evaluation model and a read-only database of universities (a fictional\n\
sample) give an overall score, an acceptance level and the fitting\n\
universities. telvaro-eval runs the same evaluation on JSON Lines;\n\
telvaro-makedb builds a database from your own figures.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE ${TELVARO_SPDX_LICENSE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TELVARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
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
