# cmake -DIN=<file> -DOUT=<file.cpp> -DHEADER=<include> -DNAMESPACE=<ns> -DFUNCTION=<name> -P embed_text.cmake
# Writes the text of IN as a byte array with a function that answers it as a
# string view (without a terminating zero).
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
set(text "// Written by the build from ${IN}.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n\nconst char kText[] = {${bytes}0};\n\n}  // namespace\n\nstd::string_view ${FUNCTION}() { return std::string_view(kText, sizeof kText - 1); }\n\n}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
