# Run by CPack on the staged tree of the .deb before it is packed (CPACK_PRE_BUILD_SCRIPTS): what
# Debian's helpers do for a package built from a debian/ folder. The executables are stripped as
# dh_strip strips them, their debug information, when the build has any, goes into a separate
# vadoduvo-dbgsym package beside the .deb, and the copyright, the changelog and the lintian
# overrides are added. A plain `cmake --install` gets none of this.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
set(usr ${stage}${CPACK_PACKAGING_INSTALL_PREFIX})
set(package ${CPACK_PACKAGE_NAME})
set(version ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(architecture ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
if(NOT architecture)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGV}: ${error}")
  endif()
endfunction()

function(install_data source destination)
  get_filename_component(dir ${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${source} ${destination})
  file(CHMOD ${destination} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

set(dbgsym ${CPACK_TOPLEVEL_DIRECTORY}/${package}-dbgsym)
file(REMOVE_RECURSE ${dbgsym})
set(build_ids)
file(GLOB_RECURSE files LIST_DIRECTORIES false ${usr}/bin/* ${usr}/libexec/*)
foreach(file IN LISTS files)
  file(READ ${file} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND ${CPACK_VADODUVO_READELF} --wide --notes --section-headers ${file}
                  OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  if(headers MATCHES "\\.debug_info" AND headers MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    set(debug_file ${dbgsym}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
    list(APPEND build_ids ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
    get_filename_component(dir ${debug_file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    run(${CPACK_VADODUVO_OBJCOPY} --only-keep-debug --compress-debug-sections ${file} ${debug_file})
    file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  run(${CPACK_VADODUVO_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
      ${file})
  if(debug_file)
    run(${CPACK_VADODUVO_OBJCOPY} --add-gnu-debuglink=${debug_file} ${file})
    unset(debug_file)
  endif()
endforeach()

set(doc ${usr}/share/doc/${package})
install_data(${CPACK_VADODUVO_COPYRIGHT} ${doc}/copyright)
# Debian asks for the strongest compression, and no name or time in the header.
run(gzip -9n ${CPACK_VADODUVO_CHANGELOG} -c OUTPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/changelog.gz)
install_data(${CPACK_TOPLEVEL_DIRECTORY}/changelog.gz ${doc}/changelog.Debian.gz)
if(CPACK_VADODUVO_LINTIAN_OVERRIDES)
  install_data(${CPACK_VADODUVO_LINTIAN_OVERRIDES} ${usr}/share/lintian/overrides/${package})
endif()

# The debug symbols as Debian's own builds ship them: a package named after this one with
# -dbgsym, of the same version, that only this very version may go with.
if(build_ids)
  list(JOIN build_ids " " build_ids)
  file(MAKE_DIRECTORY ${dbgsym}/DEBIAN ${dbgsym}/usr/share/doc)
  file(CREATE_LINK ${package} ${dbgsym}/usr/share/doc/${package}-dbgsym SYMBOLIC)
  file(WRITE ${dbgsym}/DEBIAN/control
       "Package: ${package}-dbgsym
Source: ${package}
Version: ${version}
Auto-Built-Package: debug-symbols
Architecture: ${architecture}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Depends: ${package} (= ${version})
Section: debug
Priority: optional
Description: debug symbols for ${package}
Build-Ids: ${build_ids}
")
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false RELATIVE ${dbgsym} ${dbgsym}/usr/lib/*)
  set(md5sums "")
  foreach(file IN LISTS debug_files)
    file(MD5 ${dbgsym}/${file} md5)
    string(APPEND md5sums "${md5}  ${file}\n")
  endforeach()
  file(WRITE ${dbgsym}/DEBIAN/md5sums "${md5sums}")
  file(MAKE_DIRECTORY ${CPACK_PACKAGE_DIRECTORY})
  # The debug sections are compressed already: xz would take seconds to save nothing.
  run(dpkg-deb --root-owner-group -Zgzip -z1 --build ${dbgsym}
      ${CPACK_PACKAGE_DIRECTORY}/${package}-dbgsym_${version}_${architecture}.ddeb)
endif()
