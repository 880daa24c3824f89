#!/usr/bin/python3
"""The Vulkan backend's SPIR-V modules, as the build compiled them: each is
valid SPIR-V 1.3 for Vulkan 1.1 (spirv-val), preserves signed zeros,
infinities and NaNs of 32-bit floats, has its entry point "main", the
interlock fragment programs run in the ordered pixel interlock and their
barrier twins do not, and the resolve runs 16 x 16 x 1 invocations a group.
Exits 77 (skipped) without the SPIR-V tools.

    spirv_check.py <folder of .spv modules>"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spirv_tools  # noqa: E402


def main():
    folder = sys.argv[1]
    spirv_tools.require("spirv-val", "spirv-dis")
    modules = sorted(glob.glob(os.path.join(folder, "*.spv")))
    assert len(modules) == 10, modules
    failures = []
    for path in modules:
        name = os.path.basename(path)[:-4]
        problem, text = spirv_tools.validate(path)
        if problem:
            failures.append("%s: %s" % (name, problem))
            continue
        wants = ["; Version: 1.3", 'OpEntryPoint', '"main"', "SignedZeroInfNanPreserve 32"]
        if name.endswith(".frag") and not name.endswith("_barrier.frag"):
            wants.append("PixelInterlockOrderedEXT")
        if name == "resolve.comp":
            wants.append("LocalSize 16 16 1")
        for want in wants:
            if want not in text:
                failures.append("%s lacks %r" % (name, want))
        if name.endswith("_barrier.frag") and "Interlock" in text:
            failures.append("%s uses the interlock" % name)
    for f in failures:
        print(f)
    print("%d modules, %d failures" % (len(modules), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
