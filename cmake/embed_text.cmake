# cmake -DIN=<file> -DOUT=<file.cpp> -DHEADER=<include> -DNAMESPACE=<ns> (-DFUNCTION=<name> | -DNAME=<identifier>)
#       -P embed_text.cmake
# Writes the text of IN as a NUL-terminated byte array, declared by HEADER in
# NAMESPACE: with FUNCTION, a function that answers it as a string view
# (without the terminating zero); with NAME, `const char* const NAME`.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
if(DEFINED FUNCTION)
  set(access "std::string_view ${FUNCTION}() { return std::string_view(kText, sizeof kText - 1); }")
else()
  set(access "const char* const ${NAME} = kText;")
endif()
set(text "// Written by the build from ${IN}.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n\nconst char kText[] = {${bytes}0};\n\n}  // namespace\n\n${access}\n\n}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
