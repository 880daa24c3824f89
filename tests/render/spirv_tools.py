"""What the program checks share of the SPIR-V tools: the skip when one is
missing, glslangValidator's HLSL front end on the Direct3D programs, and
spirv-val with spirv-dis on a module."""
import shutil
import subprocess
import sys

SKIPPED = 77


def require(*tools):
    """Exits SKIPPED unless every tool is on the path."""
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        print("skipped: %s missing" % ", ".join(missing))
        sys.exit(SKIPPED)


def compile_d3d_entry(source, entry, stage, out):
    """Compiles one entry of the Direct3D programs, with the ordered views
    taken as their unordered kind; None on success, else the compiler's text."""
    r = subprocess.run(["glslangValidator", "-D", "-V", "-e", entry, "-S", stage, "-DORVEK_PLAIN_VIEWS",
                        "-o", out, source], capture_output=True, text=True)
    return None if r.returncode == 0 else (r.stdout + r.stderr).strip()


def validate(path):
    """(None, its disassembly) when the module is valid SPIR-V for Vulkan
    1.1, else (spirv-val's text, None)."""
    val = subprocess.run(["spirv-val", "--target-env", "vulkan1.1", path], capture_output=True, text=True)
    if val.returncode != 0:
        return (val.stdout + val.stderr).strip(), None
    return None, subprocess.run(["spirv-dis", path], capture_output=True, text=True, check=True).stdout
