# cmake -DDIR=<folder> -DNAMES=<a,b,...> -DOUT=<file.cpp> -P embed_spirv.cmake
# Writes the SPIR-V modules <folder>/<name>.spv as byte arrays with a table
# by name (render/vulkan_spirv.h).
string(REPLACE "," ";" names "${NAMES}")
set(text "// Written by the build from the Vulkan programs' SPIR-V modules.\n#include \"render/vulkan_spirv.h\"\n\nnamespace orvek::vk {\n\nnamespace {\n\n")
set(table "")
foreach(name IN LISTS names)
  file(READ ${DIR}/${name}.spv hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(APPEND text "alignas(4) const unsigned char kSpirv_${id}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", kSpirv_${id}, sizeof kSpirv_${id}},\n")
endforeach()
string(APPEND text "\n}  // namespace\n\nconst SpirvModule* spirv_module(const std::string& name) {\n  static const SpirvModule modules[] = {\n${table}  };\n  for (const SpirvModule& m : modules)\n    if (name == m.name) return &m;\n  return nullptr;\n}\n\n}  // namespace orvek::vk\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
