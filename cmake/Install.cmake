# Installs TELVARO like any Linux desktop program (the Debian package in
# debian/ installs exactly this, so a file installed here is packaged):
#   bin/telvaro, bin/telvaro-eval, bin/telvaro-makedb
#   share/telvaro/            the database and the settings file (installed by data/)
#   share/applications/       the menu entry, share/metainfo/ the software-centre entry
#   share/icons/hicolor/      the icon, scalable and at six bitmap sizes
#   share/man/man1/           a page for each program
#   share/doc/telvaro/        copyright and a README for the installed system
# The programs find share/telvaro/ from bin/, so any prefix works.

# The reverse-DNS id names the desktop entry and the AppStream file. The
# project owns no domain yet, so it lies under the reserved .invalid domain,
# like the maintainer's address.
set(TELVARO_APP_ID invalid.telvaro.Telvaro)
set(TELVARO_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(TELVARO_PACKAGING_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging)

foreach(program telvaro telvaro-eval telvaro-makedb)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

# Man pages go in compressed, as Debian expects them
# (-n: no name or time stamp, so the bytes depend on the text alone). The
# pages' footer names the project's version, written in here
# (cmake/ManPageVersion.cmake), so that it never falls behind.
find_program(TELVARO_GZIP gzip REQUIRED)
foreach(page telvaro.1 telvaro-eval.1 telvaro-makedb.1)
  set(source ${TELVARO_PACKAGING_DIR}/man/${page})
  set(versioned ${TELVARO_PACKAGING_OUTPUT_DIR}/man/${page})
  set(packed ${versioned}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TELVARO_PACKAGING_OUTPUT_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DPAGE=${source} -DOUTPUT=${versioned} -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPageVersion.cmake
    COMMAND sh -c "\"$0\" -9 -n -c \"$1\" > \"$2\"" ${TELVARO_GZIP} ${versioned} ${packed}
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/ManPageVersion.cmake
    COMMENT "Compressing man page ${page}"
    VERBATIM)
  list(APPEND packaging_outputs ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The installed system gets a README of its own (the repository's speaks of
# build/ and screenshots); the Debian package adds the changelog.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${TELVARO_PACKAGING_DIR}/README.installed.md RENAME README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(telvaro_packaging_files ALL DEPENDS ${packaging_outputs})
