# cmake -DIN=<file> -DNAME=<identifier> -DNAMESPACE=<ns> -DHEADER=<include> -DOUT=<file.cpp> -P embed_text.cmake
# Writes a text file as a NUL-terminated byte array: `const char* const
# <NAME>` in namespace <NAMESPACE>, declared by <HEADER>.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
set(text "// Written by the build from ${IN}.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\nconst unsigned char kEmbedded[] = {${bytes}0x00};\n}  // namespace\n\nconst char* const ${NAME} = reinterpret_cast<const char*>(kEmbedded);\n\n}  // namespace ${NAMESPACE}\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
