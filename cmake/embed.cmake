# Writes a C++ source that holds the given files' bytes, so the program
# carries its shipped data wherever it is installed.
# Usage: cmake -DOUT=file.cpp -DNAMES="a;b" -DFILES="path_a;path_b" -P embed.cmake
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
set(body "// Generated from the files in data/; do not edit.\n#include \"data/shipped_data.h\"\n\nnamespace velkan::shipped {\n")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "namespace { const char ${name}_bytes[] = {${bytes} 0}; }\n")
  string(APPEND body "std::string_view ${name}() { return {${name}_bytes, ${size}}; }\n")
endforeach()
string(APPEND body "}  // namespace velkan::shipped\n")
file(WRITE "${OUT}.tmp" "${body}")
file(RENAME "${OUT}.tmp" "${OUT}")
