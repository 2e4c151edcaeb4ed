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
# The screenshots are the README's, as the release's tag holds them.
set(VADODUVO_RAW_URL
    "https://raw.githubusercontent.com/korvel/vadoduvo/v${PROJECT_VERSION}")
configure_file(${VADODUVO_DATA}/${VADODUVO_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/${VADODUVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${VADODUVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48)
  install(FILES ${VADODUVO_DATA}/icons/vadoduvo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vadoduvo.png)
endforeach()

# bash-completion loads a completion on first use by the executable's name, from here.
install(FILES ${VADODUVO_DATA}/completions/vadoduvo ${VADODUVO_DATA}/completions/vadoduvo-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Debian ships manual pages compressed; -n keeps the archive free of names and times. The
# pages take their version and date from the project.
set(man_pages)
foreach(page vadoduvo.1 vadoduvo-cli.1)
  configure_file(${VADODUVO_DATA}/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PROJECT_BINARY_DIR}/man/${page} ${out}
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first package of each version; a package of the same version with other packaging
# counts this up.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(VADODUVO_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# Depends from the libraries that the executables link, through dpkg-shlibdeps.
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

# The install prefix and the steps of a Debian build (cmake/DebianPackage.cmake) are the .deb's
# alone (cmake/CPackOptions.cmake). CPack's own stripping would leave what Debian's strips off.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake)
set(CPACK_VADODUVO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_STRIP_FILES OFF)
set(CPACK_VADODUVO_STRIP ${CMAKE_STRIP})
set(CPACK_VADODUVO_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_VADODUVO_READELF ${CMAKE_READELF})
set(CPACK_VADODUVO_COPYRIGHT ${PROJECT_SOURCE_DIR}/packaging/copyright)
# lintian's tags that do not apply to this package, each with the reason beside it.
set(CPACK_VADODUVO_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
# The changelog gives the release's time as Debian's tools write it (RFC 5322).
execute_process(COMMAND date -u -R -d ${VADODUVO_RELEASE_DATE} OUTPUT_VARIABLE VADODUVO_RELEASE_TIME
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog.Debian
               @ONLY)
set(CPACK_VADODUVO_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)

# The source release: the tree as git would take it, without builds and the benchmark corpus.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
string(REPLACE "." "\\." source_dir "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_dir}/\\.git(/|$)" "^${source_dir}/build/"
    "^${source_dir}/bench/corpus/" "\\.swp$" "/compile_commands\\.json$")
include(CPack)

# Installs into a temporary prefix and packages into a temporary folder; the build tree and
# the system stay as they are.
add_test(NAME install.package
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/test_install.sh
                 ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${VADODUVO_RELEASE_DATE})
set_tests_properties(install.package PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS install)

add_test(NAME install.completion
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/completion/test_completion.sh
                 ${VADODUVO_DATA}/completions)
set_tests_properties(install.completion PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS install)
