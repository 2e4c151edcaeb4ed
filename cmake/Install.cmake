# Installs Vado Duvo as a desktop program (executables, desktop entry, AppStream metainfo,
# hicolor icons, manual pages, bash completions) and packages the same tree as a .deb through
# CPack.
# The launcher and the desktop program have their install rules beside their targets in src/.
include(GNUInstallDirs)

set(VADODUVO_APP_ID io.github.korvel.vadoduvo)
set(VADODUVO_DATA ${PROJECT_SOURCE_DIR}/data)

install(TARGETS vadoduvo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VADODUVO_DATA}/${VADODUVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VADODUVO_DATA}/${VADODUVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48)
  install(FILES ${VADODUVO_DATA}/icons/vadoduvo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vadoduvo.png)
endforeach()

# bash-completion loads a completion on first use by the executable's name, from here.
install(FILES ${VADODUVO_DATA}/completions/vadoduvo ${VADODUVO_DATA}/completions/vadoduvo-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Debian ships manual pages compressed; -n keeps the archive free of names and times.
set(man_pages)
foreach(page vadoduvo.1 vadoduvo-cli.1)
  set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${VADODUVO_DATA}/man/${page} ${out}
    DEPENDS ${VADODUVO_DATA}/man/${page}
    VERBATIM)
  list(APPEND man_pages ${out})
endforeach()
add_custom_target(vadoduvo_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vadoduvo)
set(CPACK_PACKAGE_VENDOR "Korvel")
set(CPACK_PACKAGE_CONTACT "Korvel Darnup <korvel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard text hacker: look-alike letters, digits, case")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The layouts are measured in a sans font of 11 pixels; the backend maps them to these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xclip")
# The synopsis line comes from the summary; CPack indents each line of the long text itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vado Duvo rewrites the text on the clipboard into a look-alike form: letters
become accented letters and signs, or digits and a vertical line, or the text
turns to ASCII upper or lower case. A small always-on-top window and a tray
icon run the commands.
.
vadoduvo-cli runs the same conversions as a stream filter for pipelines and
scripts.")
include(CPack)

# Installs into a temporary prefix and packages into a temporary folder; the build tree and
# the system stay as they are.
add_test(NAME install.package
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/test_install.sh
                 ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(install.package PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS install)

add_test(NAME install.completion
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/completion/test_completion.sh
                 ${VADODUVO_DATA}/completions)
set_tests_properties(install.completion PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS install)
