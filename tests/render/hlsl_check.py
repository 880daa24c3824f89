#!/usr/bin/python3
"""The Direct3D backends' HLSL programs through glslangValidator's HLSL front
end: each of the seven entry points compiles for its stage (the rasterizer
ordered textures taken as their unordered kind, which the front end lacks),
the module is valid SPIR-V for Vulkan 1.1 (spirv-val), and the resolve runs
16 x 16 x 1 threads a group. Exits 77 (skipped) without the tools.

    hlsl_check.py <d3d_programs.hlsl>"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spirv_tools  # noqa: E402

ENTRIES = [("vs_raster", "vert"), ("ps_raster", "frag"), ("vs_mask", "vert"), ("ps_mask", "frag"),
           ("vs_full", "vert"), ("ps_shadow", "frag"), ("cs_resolve", "comp")]


def main():
    source = sys.argv[1]
    spirv_tools.require("glslangValidator", "spirv-val", "spirv-dis")
    text = open(source).read()
    failures = []
    # The backends' compiler sees the ordered kinds.
    for kind in ("RasterizerOrderedTexture2D", "RasterizerOrderedTexture2DArray"):
        if "#define ORDERED_TEXTURE2D%s %s" % ("_ARRAY" if kind.endswith("Array") else "", kind) not in text:
            failures.append("the source does not take %s by default" % kind)
    with tempfile.TemporaryDirectory() as tmp:
        for entry, stage in ENTRIES:
            out = os.path.join(tmp, entry + ".spv")
            problem = spirv_tools.compile_d3d_entry(source, entry, stage, out)
            if not problem:
                problem, dis = spirv_tools.validate(out)
            if problem:
                failures.append("%s: %s" % (entry, problem))
                continue
            if entry == "cs_resolve" and "LocalSize 16 16 1" not in dis:
                failures.append("cs_resolve does not run 16 x 16 x 1 threads a group")
            print("%s (%s): valid" % (entry, stage))
    for f in failures:
        print(f)
    print("%d entry points, %d failures" % (len(ENTRIES), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
