# Turns binary files into a C++ source that registers them as named resources.
# Called in script mode: cmake -DOUT=... -DNAMES="a;b" -DFILES="x;y" -P Embed.cmake
set(body "// Generated from the files in src/resources; do not edit.\n#include \"platform/Resources.h\"\n\nvoid RegisterProgramResources() {\n")
foreach(name file IN ZIP_LISTS NAMES FILES)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "    platform::RegisterResource(\"${name}\", {${bytes}});\n")
endforeach()
string(APPEND body "}\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
