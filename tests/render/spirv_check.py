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
import shutil
import subprocess
import sys


def main():
    folder = sys.argv[1]
    if not shutil.which("spirv-val") or not shutil.which("spirv-dis"):
        print("skipped: spirv-val or spirv-dis missing (spirv-tools)")
        sys.exit(77)
    modules = sorted(glob.glob(os.path.join(folder, "*.spv")))
    assert len(modules) == 10, modules
    failures = []
    for path in modules:
        name = os.path.basename(path)[:-4]
        val = subprocess.run(["spirv-val", "--target-env", "vulkan1.1", path], capture_output=True, text=True)
        if val.returncode != 0:
            failures.append("%s: %s" % (name, val.stdout + val.stderr))
            continue
        text = subprocess.run(["spirv-dis", path], capture_output=True, text=True, check=True).stdout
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
