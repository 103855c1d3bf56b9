# Writes OUT, a C++ source defining `const std::string& FUNCTION()` that returns the exact bytes of
# IN. Used at configure time so the script library texts keep their CR line ends untouched.
function(zerifex_embed_text IN OUT FUNCTION)
  file(READ "${IN}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  file(SIZE "${IN}" size)
  file(WRITE "${OUT}.tmp"
    "// Generated from ${IN}; edit that file instead.\n#include <string>\n"
    "const std::string& ${FUNCTION}() {\n"
    "    static const char bytes[] = {${bytes} '\\0'};\n"
    "    static const std::string text(bytes, ${size});\n"
    "    return text;\n}\n")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${IN}")
endfunction()
