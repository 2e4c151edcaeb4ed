# vadoduvo_wayland_protocol(XML SOURCES_VAR): a Wayland protocol's client header and code, made
# by wayland-scanner in the current binary directory from its description; appends both to
# SOURCES_VAR. The generated C is in the generator's style, not ours: its warnings are off, and
# users include the header as a system header from CMAKE_CURRENT_BINARY_DIR.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
enable_language(C)

function(vadoduvo_wayland_protocol xml sources_var)
  get_filename_component(protocol ${xml} NAME_WE)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${protocol}-client-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${protocol}-protocol.c)
  add_custom_command(
    OUTPUT ${header} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    VERBATIM)
  set_source_files_properties(${code} PROPERTIES COMPILE_OPTIONS -w)
  set(${sources_var} ${${sources_var}} ${header} ${code} PARENT_SCOPE)
endfunction()
